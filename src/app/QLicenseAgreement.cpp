// The agreement dialog: its form, its scroll-bar style and its text from the resource folder.
#include "app/QLicenseAgreement.h"

#include "app/MacStyle.h"
#include "app/state/AppState.h"

#include <QFile>
#include <QScrollBar>

namespace {
void setBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, colour);
        palette.setColor(group, QPalette::Base, colour);
    }
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}
} // namespace

QLicenseAgreement::QLicenseAgreement(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    setBackground(this, Qt::white);
    setBackground(AgreementTextEdit, QColor(238, 238, 238));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    connect(DisagreeButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(AgreeButton, &QPushButton::clicked, this, &QDialog::accept);
    StyleScrollBars();
    LoadAgreementText();
}

void QLicenseAgreement::StyleScrollBars()
{
    // A widget does not own a style set on it: these two live as long as the process.
    static MacStyle* const horizontalStyle = new MacStyle;
    static MacStyle* const verticalStyle = new MacStyle;
    AgreementTextEdit->horizontalScrollBar()->setStyle(horizontalStyle);
    AgreementTextEdit->verticalScrollBar()->setStyle(verticalStyle);
}

void QLicenseAgreement::LoadAgreementText()
{
    QFile text(gResourcesFolder + QStringLiteral("/Eula.txt"));
    if (!text.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    AgreementTextEdit->setPlainText(QString::fromUtf8(text.readAll()));
}
