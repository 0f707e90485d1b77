// Draws the icons of the record preview pane into images/: the default contact
// face, the group face, the location pin and the unknown file. The files are
// kept in the repository; run this again after a change:
//   g++ -std=c++20 -fPIC -I../scripts draw_preview_icons.cpp $(pkg-config --cflags --libs Qt6Gui)
//   -o /tmp/draw_preview_icons && QT_QPA_PLATFORM=offscreen /tmp/draw_preview_icons images
#include "ImageDrawing.h"

#include <QRadialGradient>

#include <functional>

namespace {

// Set once by main, before the first Draw, which hands it to SavePng with each picture.
QString gOutputFolder;

// Creates a square picture and passes its side to the callback as a real number, so that the
// drawings can express sizes as fractions and divide without losing the remainder. The painter is
// ended before the image is saved, so nothing is still painting on it.
void Draw(const QString& name, int side, const std::function<void(QPainter&, qreal)>& drawing)
{
    QImage image = BlankImage(QSize(side, side));
    QPainter painter(&image);
    SmoothPainting(painter);
    drawing(painter, side);
    painter.end();
    SavePng(image, gOutputFolder, name);
}

// A head and shoulders in `color`, centred at x, filling `size` from `top`.
void Person(QPainter& painter, qreal x, qreal top, qreal size, const QColor& color)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const qreal head = size * 0.42;
    painter.drawEllipse(QRectF(x - head / 2, top, head, head));
    QPainterPath shoulders;
    const qreal width = size * 0.8;
    // Height of both control points of the shoulder curve, just below the head. The curve itself
    // stays lower: with top 25.6 and size 99.84 the head ends at 67.5, the control points lie at
    // 70.9 and the curve peaks near 84.5, which leaves a visible neck gap.
    const qreal body = top + head * 1.08;
    shoulders.moveTo(x - width / 2, top + size);
    shoulders.cubicTo(x - width / 2, body, x + width / 2, body, x + width / 2, top + size);
    shoulders.closeSubpath();
    painter.drawPath(shoulders);
}

void Face(QPainter& painter, qreal side)
{
    // The bright centre lies a third of the way down instead of in the middle, so the disc looks
    // lit from above.
    QRadialGradient background(side / 2, side / 3, side * 0.7);
    background.setColorAt(0, QColor(236, 240, 245));
    background.setColorAt(1, QColor(196, 205, 216));
    painter.setPen(QPen(QColor(160, 170, 184), side / 64));
    painter.setBrush(background);
    // The 2% margin, 2.56 pixels at side 128, leaves room for the outer half of the 2-pixel
    // outline.
    painter.drawEllipse(QRectF(side * 0.02, side * 0.02, side * 0.96, side * 0.96));
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    gOutputFolder = OutputFolder(argc, argv, QStringLiteral("."));

    Draw(QStringLiteral("ContactFace.png"), 128, [](QPainter& painter, qreal side) {
        Face(painter, side);
        // Set after Face, so the disc is painted whole and just the person is cut off at its edge;
        // the shoulders reach y 125.4 and would stick out of the round border there.
        painter.setClipRegion(QRegion(QRect(2, 2, int(side) - 4, int(side) - 4), QRegion::Ellipse));
        Person(painter, side / 2, side * 0.2, side * 0.78, QColor(128, 140, 158));
    });
    Draw(QStringLiteral("IconGroup.png"), 128, [](QPainter& painter, qreal side) {
        Face(painter, side);
        painter.setClipRegion(QRegion(QRect(2, 2, int(side) - 4, int(side) - 4), QRegion::Ellipse));
        // The two paler people come first, so that the larger, darker one in the middle overlaps
        // them and appears in front.
        Person(painter, side * 0.34, side * 0.26, side * 0.56, QColor(150, 162, 178));
        Person(painter, side * 0.66, side * 0.26, side * 0.56, QColor(150, 162, 178));
        Person(painter, side / 2, side * 0.34, side * 0.66, QColor(112, 124, 142));
    });
    Draw(QStringLiteral("img_loc.png"), 96, [](QPainter& painter, qreal side) {
        QPainterPath pin;
        const qreal x = side / 2;
        const qreal radius = side * 0.3;
        const qreal centre = side * 0.38;
        // The outline starts at the tip, climbs the left side, passes over the top and comes back
        // down as a mirror image. At side 96 the tip is at (48, 90.2) and the round head has
        // radius 28.8.
        pin.moveTo(x, side * 0.94);
        pin.cubicTo(x - radius * 0.6, side * 0.7, x - radius, centre + radius * 0.6, x - radius,
                    centre);
        // Qt counts angles counter-clockwise from three o'clock: 180 is the left end and the
        // negative sweep goes clockwise over the top to the right end, where the next curve
        // starts.
        pin.arcTo(QRectF(x - radius, centre - radius, 2 * radius, 2 * radius), 180, -180);
        pin.cubicTo(x + radius, centre + radius * 0.6, x + radius * 0.6, side * 0.7, x,
                    side * 0.94);
        painter.setPen(QPen(QColor(160, 30, 30), side / 48));
        painter.setBrush(QColor(222, 60, 50));
        painter.drawPath(pin);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(x, centre), radius * 0.38, radius * 0.38);
    });
    Draw(QStringLiteral("photoUnKnown.png"), 96, [](QPainter& painter, qreal side) {
        const qreal left = side * 0.18;
        const qreal right = side * 0.82;
        const qreal fold = side * 0.22;
        QPainterPath page;
        page.moveTo(left, side * 0.06);
        page.lineTo(right - fold, side * 0.06);
        page.lineTo(right, side * 0.06 + fold);
        page.lineTo(right, side * 0.94);
        page.lineTo(left, side * 0.94);
        page.closeSubpath();
        painter.setPen(QPen(QColor(120, 128, 140), side / 48));
        painter.setBrush(QColor(246, 247, 250));
        painter.drawPath(page);
        // Only the brush changes, so the flap gets the same outline as the page.
        painter.setBrush(QColor(214, 219, 226));
        painter.drawPolygon(QPolygonF({QPointF(right - fold, side * 0.06),
                                       QPointF(right - fold, side * 0.06 + fold),
                                       QPointF(right, side * 0.06 + fold)}));
        QFont font;
        font.setBold(true);
        font.setPixelSize(int(side * 0.42));
        painter.setFont(font);
        painter.setPen(QColor(120, 128, 140));
        // The text area starts at 30% of the side, just below the fold, which ends at 28%, so the
        // mark is centred in the free part of the page.
        painter.drawText(QRectF(left, side * 0.3, right - left, side * 0.56), Qt::AlignCenter,
                         QStringLiteral("?"));
    });
    return 0;
}
