// Draws the default contact photo of the saved vCard files into images/. The
// file is kept in the repository; run this again after a change:
//   g++ -std=c++20 -fPIC draw_contact_photo.cpp $(pkg-config --cflags --libs Qt6Gui) -o
//   /tmp/draw_contact_photo && QT_QPA_PLATFORM=offscreen /tmp/draw_contact_photo images
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QImage image(96, 96, QImage::Format_RGB32);
    image.fill(QColor(214, 220, 228));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(150, 160, 174));
    // Head and shoulders.
    painter.drawEllipse(QRectF(30, 16, 36, 38));
    QPainterPath shoulders;
    shoulders.moveTo(12, 96);
    shoulders.cubicTo(14, 68, 30, 58, 48, 58);
    shoulders.cubicTo(66, 58, 82, 68, 84, 96);
    shoulders.closeSubpath();
    painter.drawPath(shoulders);
    painter.end();
    return image.save(folder + QStringLiteral("/contact_default_photo.jpg"), "JPG", 80) ? 0 : 1;
}
