// Draws the start-up pictures of Kestrune (logo and the agreement dialog's side strip).
// Build and run once when a picture changes:
//   g++ -std=c++20 -fPIC scripts/draw-startup-images.cpp $(pkg-config --cflags --libs Qt6Gui) \
//       -o /tmp/draw-startup-images && QT_QPA_PLATFORM=offscreen /tmp/draw-startup-images src/app/images
#include "ImageDrawing.h"

static void drawLogo(QPainter& painter, const QRectF& box)
{
    const qreal unit = box.width() / 128.0;
    // Diagonal, unlike the vertical gradients of the other pictures.
    QLinearGradient background(box.topLeft(), box.bottomRight());
    background.setColorAt(0, QColor(33, 150, 196));
    background.setColorAt(1, QColor(21, 79, 140));
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawRoundedRect(box, 24 * unit, 24 * unit);

    // A phone with a circular arrow around it: data brought back.
    const QRectF phone(box.x() + 44 * unit, box.y() + 26 * unit, 40 * unit, 76 * unit);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(phone, 7 * unit, 7 * unit);
    painter.setBrush(QColor(27, 112, 168));
    painter.drawRect(phone.adjusted(4 * unit, 10 * unit, -4 * unit, -14 * unit));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(phone.center().x(), phone.bottom() - 7 * unit), 3 * unit, 3 * unit);

    QPen arc(QColor(255, 200, 60), 7 * unit, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(arc);
    painter.setBrush(Qt::NoBrush);
    const QRectF ring = box.adjusted(16 * unit, 16 * unit, -16 * unit, -16 * unit);
    painter.drawArc(ring, 200 * 16, 250 * 16);
    // Arrow head at the arc's end.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 200, 60));
    QPainterPath head;
    const QPointF tip(ring.center().x() + ring.width() / 2 * std::cos(qDegreesToRadians(90.0)),
                      ring.center().y() - ring.height() / 2 * std::sin(qDegreesToRadians(90.0)));
    // The arc runs counter-clockwise, so at the top it heads left.
    head.moveTo(tip + QPointF(12 * unit, -9 * unit));
    head.lineTo(tip + QPointF(12 * unit, 9 * unit));
    head.lineTo(tip + QPointF(-2 * unit, 0));
    head.closeSubpath();
    painter.drawPath(head.translated(QPointF(-6 * unit, 0)));
}

int main(int argc, char* argv[])
{
    QGuiApplication application(argc, argv);
    const QString folder = OutputFolder(argc, argv, QStringLiteral("."));

    QImage logo = BlankImage(QSize(128, 128));
    {
        QPainter painter(&logo);
        SmoothPainting(painter);
        drawLogo(painter, QRectF(2, 2, 124, 124));
    }
    SavePng(logo, folder, QStringLiteral("logo.png"));

    QImage strip(160, 421, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&strip);
        SmoothPainting(painter);
        painter.fillRect(strip.rect(),
                         VerticalGradient(strip.rect(), QColor(24, 96, 156), QColor(16, 52, 92)));
        drawLogo(painter, QRectF(32, 40, 96, 96));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(20);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(0, 150, 160, 30), Qt::AlignCenter, QStringLiteral("Kestrune"));
        font.setPixelSize(11);
        font.setBold(false);
        painter.setFont(font);
        painter.setPen(QColor(200, 225, 245));
        painter.drawText(QRectF(10, 180, 140, 40), Qt::AlignCenter | Qt::TextWordWrap,
                         QStringLiteral("iPhone data recovery"));
        // Soft rings near the bottom.
        painter.setBrush(Qt::NoBrush);
        for (int ring = 0; ring < 4; ++ring) {
            painter.setPen(QPen(QColor(255, 255, 255, 28 - ring * 5), 2));
            painter.drawEllipse(QPointF(80, 380), 40.0 + ring * 28, 40.0 + ring * 28);
        }
    }
    SavePng(strip, folder, QStringLiteral("img_AboutDlg.png"));
    return 0;
}
