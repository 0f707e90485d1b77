// Application-wide style and font.
#include "app/AppStyle.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

void ApplyApplicationStyle()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont::insertSubstitutions(QStringLiteral("Lucida Grande"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                                QStringLiteral("Noto Sans")});
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Lucida Grande")});
    QApplication::setFont(font);
}
