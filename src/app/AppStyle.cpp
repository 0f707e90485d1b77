// Application-wide style and font.
#include "app/AppStyle.h"

#include "app/FocusFrames.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyleFactory>
#include <QtGlobal>

void ApplyApplicationStyle()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont::insertSubstitutions(QStringLiteral("Lucida Grande"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                                QStringLiteral("Noto Sans")});
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Lucida Grande")});
    font.setPointSize(13);
    QApplication::setFont(font);
    // Selected rows: white text on a blue dark enough to read it (about 6:1;
    // the style's own lighter blue gives 3.7:1).
    QPalette palette = QApplication::palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, QColor(25, 103, 171));
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    QApplication::setPalette(palette);
    InstallFocusFrames();
}

void UseLayoutFontResolution()
{
    if (!qEnvironmentVariableIsSet("QT_FONT_DPI"))
        qputenv("QT_FONT_DPI", "72");
}
