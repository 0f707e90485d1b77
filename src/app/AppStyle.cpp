// Application-wide style and font.
#include "app/AppStyle.h"

#include <QApplication>
#include <QFont>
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
}

void UseLayoutFontResolution()
{
    if (!qEnvironmentVariableIsSet("QT_FONT_DPI"))
        qputenv("QT_FONT_DPI", "72");
}
