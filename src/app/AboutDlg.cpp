// The About dialog.
#include "app/AboutDlg.h"

#include "app/HelpLinks.h"
#include "platform/OsVersion.h"

QString LinkAnchor(const QString& url, const QString& text)
{
    return QStringLiteral("<a href=\"") + url.toHtmlEscaped() + QStringLiteral("\">") + text +
           QStringLiteral("</a>");
}

namespace {
// Turns the label into a link that opens with the desktop's default
// application; a link that cannot be opened is reported, not dropped.
void ShowLink(QLabel* label, const QString& url, const QString& text)
{
    label->setOpenExternalLinks(false);
    if (!label->property("linkConnected").toBool()) {
        QObject::connect(label, &QLabel::linkActivated, label,
                         [](const QString& link) { OpenUrlWithLaunchServices(link); });
        label->setProperty("linkConnected", true);
    }
    label->setFont(QFont(QStringLiteral("Lucida Grande"), 13));
    label->setText(LinkAnchor(url, text));
    label->show();
}
} // namespace

AboutDlg::AboutDlg(QWidget* parent) : QDialog(parent)
{
    ui.setupUi(this);
    ui.LabelPixmap->setPixmap(QPixmap(QStringLiteral(":/images/img_AboutDlg.png")));
    ShowSystemInformation();
    ShowChatLink();
    ShowSupportLink();
    connect(ui.LicenseButton, &QPushButton::clicked, this, &AboutDlg::OpenLicense);
    // Enter closes the dialog; the licence opens only when asked for.
    ui.LicenseButton->setAutoDefault(false);
    ui.LicenseButton->setDefault(false);
    ui.OKButton->setAutoDefault(true);
    ui.OKButton->setDefault(true);
}

void AboutDlg::ShowSystemInformation()
{
    ui.OSLabel->setText(OsName());
    ui.VersionLabel->setText(OsVersion());
}

void AboutDlg::ShowChatLink()
{
    const QString chatName = LinkValue(kChatNameKey);
    const QString chatLink = LinkValue(kChatLinkKey);
    if (chatLink.isEmpty()) {
        ui.ChatLabel->hide();
        return;
    }
    ShowLink(ui.ChatLabel, SupportEntryAddress(kChatLinkKey), tr("Live Chat(Monday to Friday)"));
    if (chatName.isEmpty()) {
        ui.ChatLabel->hide();
        return;
    }
    // No browser of the user's own is looked up here (the desktop's default
    // application opens the link), which is the smaller of the two sizes.
    ui.ChatLabel->setFont(QFont(QStringLiteral("Lucida Grande"), 12));
}

void AboutDlg::ShowSupportLink()
{
    const QString supportLink = LinkValue(kViewSupportLinkKey);
    if (supportLink.isEmpty()) {
        ui.TicketLabel->hide();
        return;
    }
    ShowLink(ui.TicketLabel, SupportEntryAddress(kViewSupportLinkKey), tr("Support"));
}

void AboutDlg::OpenLicense()
{
    OpenUrlWithLaunchServices(ResourceFileUrl(QStringLiteral("/Eula.txt")));
}
