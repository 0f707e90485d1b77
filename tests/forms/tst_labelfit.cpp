// Every window and dialog laid out offscreen with the program's own style and
// fonts: each label, button and list header has room for its whole text, no
// two text buttons touch, and typed text and selected rows are readable
// (a contrast of at least 4.5 to 1).
#include "app/AboutDlg.h"
#include "app/AppStyle.h"
#include "app/FocusFrames.h"
#include "app/LocalBackups.h"
#include "app/MainWindow.h"
#include "app/QLicenseAgreement.h"
#include "app/UpdateOffer.h"
#include "app/state/AppState.h"
#include "app/state/HomeState.h"
#include "platform/FakeDeviceBackend.h"
#include "platform/Quandrel.h"
#include "recovery/QCloudWidget.h"
#include "recovery/QEncPassDialog.h"
#include "recovery/QIPhoneDescWdgt.h"
#include "recovery/QIPhoneDetailWdgt.h"
#include "recovery/QIPhonePreviewWdgt.h"
#include "recovery/QIPhoneProgressWdgt.h"
#include "recovery/QProgressWait.h"
#include "recovery/QSaveDialog.h"
#include "recovery/QSaveProgressDialog.h"
#include "recovery/QScanIPhoneRecovery.h"
#include "recovery/QTrustDialog.h"
#include "recovery/state/RecoveryState.h"
#include "recovery/state/RecoveryWindowState.h"
#include "ui_CheckUpdate.h"
#include "ui_DownloadUpdate.h"
#include "ui_WaitDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

// Relative luminance and contrast ratio as the web's accessibility rules define them.
double Luminance(const QColor& color)
{
    const auto channel = [](double value) {
        value /= 255.0;
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.red()) + 0.7152 * channel(color.green()) +
           0.0722 * channel(color.blue());
}

double Contrast(const QColor& first, const QColor& second)
{
    const double a = Luminance(first) + 0.05;
    const double b = Luminance(second) + 0.05;
    return a > b ? a / b : b / a;
}

QString Where(const QWidget* widget)
{
    QStringList names;
    for (const QWidget* level = widget; level; level = level->parentWidget())
        names.prepend(level->objectName().isEmpty()
                          ? QString::fromLatin1(level->metaObject()->className())
                          : level->objectName());
    return names.join(QLatin1Char('/'));
}

// Allowed rounding: a pixel.
constexpr int kSlack = 1;

void CheckLabel(QLabel* label, QStringList& problems)
{
    if (label->text().isEmpty() || !label->pixmap().isNull() || label->movie())
        return;
    const QRect room = label->contentsRect();
    if (label->wordWrap()) {
        const int needed = label->heightForWidth(label->width());
        if (needed > label->height() + kSlack)
            problems << QStringLiteral("%1: wrapped text needs %2 px of height, has %3")
                            .arg(Where(label))
                            .arg(needed)
                            .arg(label->height());
        return;
    }
    const QSize needed = label->sizeHint();
    if (needed.width() > label->width() + kSlack || needed.height() > label->height() + kSlack)
        problems << QStringLiteral("%1: text needs %2x%3, has %4x%5 (\"%6\")")
                        .arg(Where(label))
                        .arg(needed.width())
                        .arg(needed.height())
                        .arg(label->width())
                        .arg(label->height())
                        .arg(label->text().left(60));
    Q_UNUSED(room);
}

void CheckButton(QAbstractButton* button, QStringList& problems)
{
    const QString text = QString(button->text()).remove(QLatin1Char('&'));
    if (text.isEmpty())
        return;
    int needed = 0;
    if (qobject_cast<QPushButton*>(button)) {
        const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        needed = button->fontMetrics().horizontalAdvance(text) + 2 * margin;
        if (!button->icon().isNull())
            needed += button->iconSize().width() + 4;
    } else {
        needed = button->sizeHint().width();
    }
    if (needed > button->width() + kSlack ||
        button->fontMetrics().height() > button->height() + kSlack)
        problems << QStringLiteral("%1: \"%2\" needs %3 px, has %4")
                        .arg(Where(button), text)
                        .arg(needed)
                        .arg(button->width());
}

void CheckHeader(QTreeView* view, QStringList& problems)
{
    QHeaderView* header = view->header();
    if (header->isHidden() || !view->model())
        return;
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        const QString text =
            view->model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
        if (text.trimmed().isEmpty())
            continue;
        const int needed = header->fontMetrics().horizontalAdvance(text) + 2 * margin;
        const bool stretched = header->stretchLastSection() && section == header->count() - 1;
        if (!stretched && needed > header->sectionSize(section) + kSlack)
            problems << QStringLiteral("%1: header \"%2\" needs %3 px, has %4")
                            .arg(Where(view), text.trimmed())
                            .arg(needed)
                            .arg(header->sectionSize(section));
    }
}

void CheckContrast(QWidget* widget, QStringList& problems)
{
    const QPalette& palette = widget->palette();
    const auto check = [&](const char* what, QPalette::ColorRole text, QPalette::ColorRole back) {
        const double ratio =
            Contrast(palette.color(QPalette::Active, text), palette.color(QPalette::Active, back));
        if (ratio < 4.5)
            problems << QStringLiteral("%1: %2 contrast %3:1")
                            .arg(Where(widget), QLatin1String(what))
                            .arg(ratio, 0, 'f', 1);
    };
    if (qobject_cast<QLineEdit*>(widget))
        check("typed text", QPalette::Text, QPalette::Base);
    if (qobject_cast<QAbstractItemView*>(widget)) {
        check("list text", QPalette::Text, QPalette::Base);
        // A list whose selection colour barely differs from its background
        // shows no selection at all (the device cards, whose texts are their
        // own labels): no selected text to read there.
        if (Contrast(palette.color(QPalette::Active, QPalette::Highlight),
                     palette.color(QPalette::Active, QPalette::Base)) >= 1.2)
            check("selected row", QPalette::HighlightedText, QPalette::Highlight);
    }
}

// Buttons with a text beside each other keep a gap.
void CheckButtonGaps(QWidget* parent, QStringList& problems)
{
    QList<QPushButton*> buttons;
    for (QPushButton* button : parent->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
        if (!button->text().isEmpty() && button->width() > 0)
            buttons << button;
    }
    for (qsizetype first = 0; first < buttons.size(); ++first) {
        for (qsizetype second = first + 1; second < buttons.size(); ++second) {
            const QRect a = buttons[first]->geometry().adjusted(-2, -2, 2, 2);
            if (a.intersects(buttons[second]->geometry()))
                problems << QStringLiteral("%1 and %2 touch")
                                .arg(Where(buttons[first]), buttons[second]->objectName());
        }
    }
}

QStringList TextProblems(QWidget* top)
{
    QStringList problems;
    QList<QWidget*> widgets = top->findChildren<QWidget*>();
    widgets.prepend(top);
    for (QWidget* widget : widgets) {
        if (widget->width() <= 0 || widget->height() <= 0)
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget))
            CheckLabel(label, problems);
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            CheckButton(button, problems);
        if (auto* tree = qobject_cast<QTreeView*>(widget))
            CheckHeader(tree, problems);
        CheckContrast(widget, problems);
        CheckButtonGaps(widget, problems);
    }
    return problems;
}

// A dialog that carries a generated form and nothing else.
template <class Form> class FormDialog : public QDialog
{
public:
    FormDialog() { form.setupUi(this); }
    Form form;
};

} // namespace

class TestLabelFit : public QObject
{
    Q_OBJECT

    QTemporaryDir work;
    MainWindow* home = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY(work.isValid());
        Quandrel::setSingleton(new Quandrel(new FakeDeviceBackend));
        gResourcesFolder = qEnvironmentVariable("KESTRUNE_SOURCE_DIR") + QStringLiteral("/data");
        gLinkPlistPath = gResourcesFolder + QStringLiteral("/KestruneLink.plist");
        InitWorkFolderPaths(work.path() + QStringLiteral("/AppData/"));
        home = new MainWindow;
    }

    void everyTextFits_data()
    {
        QTest::addColumn<QString>("window");
        for (const char* window : {"home",
                                   "about",
                                   "agreement",
                                   "wait",
                                   "check update",
                                   "download update",
                                   "minor update",
                                   "major update",
                                   "backup page",
                                   "backup page, empty",
                                   "device list",
                                   "device card",
                                   "trust page",
                                   "cloud page",
                                   "result page",
                                   "progress panel",
                                   "busy dialog",
                                   "password dialog",
                                   "password dialog, wrong password",
                                   "save dialog",
                                   "save progress"})
            QTest::newRow(window) << QString::fromLatin1(window);
    }

    void everyTextFits()
    {
        QFETCH(QString, window);
        ResetRecoveryState();
        ResetRecoveryWindowState();
        gMainWindow = home;
        gRecoverFromDevice = false;
        gLocalBackupList.clear();
        if (window == QLatin1String("backup page")) {
            iTunesBackupStruct backup;
            backup.name = QStringLiteral("Anna's iPhone");
            backup.lastBackupDate = QStringLiteral("September 28 2016,12:07:09 pm");
            backup.osVersion = QStringLiteral("10.0.2");
            backup.backupFolder = work.path() + QStringLiteral("/b1");
            gLocalBackupList << backup;
        }
        std::unique_ptr<QWidget> owned;
        QScanIPhoneRecovery* recovery = nullptr;
        QWidget* shown = nullptr;
        if (window == QLatin1String("home")) {
            shown = home;
        } else if (window == QLatin1String("about")) {
            owned.reset(new AboutDlg(home));
        } else if (window == QLatin1String("agreement")) {
            owned.reset(new QLicenseAgreement);
        } else if (window == QLatin1String("wait")) {
            owned.reset(new FormDialog<Ui::WaitDlg>);
        } else if (window == QLatin1String("check update")) {
            owned.reset(new FormDialog<Ui_CheckUpdate>);
        } else if (window == QLatin1String("download update")) {
            owned.reset(new FormDialog<Ui_DownloadUpdate>);
        } else if (window == QLatin1String("minor update")) {
            owned.reset(new QShowUpdate(nullptr, QStringLiteral("https://updates.kestrune.org/")));
        } else if (window == QLatin1String("major update")) {
            owned.reset(new QMajorUpdate(nullptr, QStringLiteral("https://updates.kestrune.org/")));
        } else if (window == QLatin1String("device card")) {
            auto* card = new QIPhoneDescWdgt;
            card->labelDeviceName->setText(QStringLiteral("Anna's iPhone"));
            card->labelDeviceType->setText(QStringLiteral("iPhone 6s Plus"));
            card->labelSerialNo->setText(QStringLiteral("C39XK1ABCD12"));
            owned.reset(card);
        } else {
            recovery =
                new QScanIPhoneRecovery(nullptr, window == QLatin1String("cloud page") ? 2 : 1);
            if (window.startsWith(QLatin1String("backup page")))
                shown = recovery;
            else if (window == QLatin1String("device list"))
                shown = recovery->deviceListPage;
            else if (window == QLatin1String("trust page"))
                shown = recovery->trustPage;
            else if (window == QLatin1String("cloud page"))
                shown = gCloudPage;
            else if (window == QLatin1String("result page"))
                shown = recovery->resultPage;
            else if (window == QLatin1String("progress panel"))
                shown = recovery->resultPage; // the panel lies inside the result page
            else if (window == QLatin1String("busy dialog"))
                shown = recovery->progressWait;
            else if (window.startsWith(QLatin1String("password dialog")))
                shown = recovery->encPassDialog;
            else if (window == QLatin1String("save dialog"))
                shown = recovery->saveDialog;
            else if (window == QLatin1String("save progress"))
                shown = recovery->saveProgressDialog;
            if (window == QLatin1String("password dialog, wrong password"))
                recovery->encPassDialog->label_Error->show();
            if (window == QLatin1String("backup page"))
                emit recovery->treeWidget->itemClicked(recovery->treeWidget->topLevelItem(0), 0);
            recovery->progressPanel->setVisible(window == QLatin1String("progress panel"));
            // The longest line the progress panel shows.
            recovery->progressPanel->ProgressPercentLabel->setText(
                QStringLiteral("Scanning your iCloud backup...100% completed."));
        }
        if (!shown)
            shown = owned.get();
        QVERIFY(shown);
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        const QStringList problems = TextProblems(shown);
        shown->hide();
        if (recovery) {
            recovery->EndRunningJobs();
            delete recovery;
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void cleanupTestCase() { delete home; }
};

int main(int argc, char* argv[])
{
    // The program's own font resolution, style and fonts.
    UseLayoutFontResolution();
    QApplication application(argc, argv);
    ApplyApplicationStyle();
    TestLabelFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_labelfit.moc"
