// Draws the home window's and the About dialog's pictures into resources/images/.
// The PNG files are kept in the repository; run this again after a change:
//   g++ -std=c++20 -fPIC scripts/draw-home-images.cpp $(pkg-config --cflags --libs Qt6Gui) \
//       -o /tmp/draw-home-images && QT_QPA_PLATFORM=offscreen /tmp/draw-home-images resources/images
#include "ImageDrawing.h"

#include <functional>

namespace {
// Paints the button pictures in their mouse states and one side strip, and saves them as PNG
// files. main sets the shared output folder, which Save reads, so that has to come before the
// first picture. For the large cards it loops over three states and passes Card the colours, the
// texts and an icon function; Card lays out the areas, calls the icon function and then writes the
// text. ToolFace paints the small buttons in one go. Both take their colours through Shade, which
// turns a state into a tint.
QString gOutputFolder;

// The state a picture shows. Shade turns it into a colour change, and Card also varies the inset
// and the border width. The cards use the first three states; the tool faces use Normal, Click and
// Disabled.
enum class Face { Normal, Over, Click, Disabled };

// Needs gOutputFolder to be set, and the folder to exist, since saving does not create it.
void Save(const QImage& image, const QString& name)
{
    SavePng(image, gOutputFolder, name);
}

// Derives a state's colour from the normal one, so callers give only one set of colours.
QColor Shade(QColor color, Face face)
{
    switch (face) {
    case Face::Over:
        return color.lighter(112);
    case Face::Click:
        return color.darker(115);
    case Face::Disabled: {
        // The weighted grey drops the hue and is then lightened: (70, 110, 170) gives 105, which
        // becomes about 136.
        const int grey = qGray(color.rgb());
        return QColor(grey, grey, grey).lighter(130);
    }
    case Face::Normal:
        break;
    }
    return color;
}

// A rounded card with a vertical gradient, an icon area and two lines of text.
QImage Card(QSize size, QColor top, QColor bottom, Face face, const QString& title, const QString& subtitle,
            const std::function<void(QPainter&, QRectF)>& drawIcon, bool iconAbove)
{
    QImage image = BlankImage(size);
    QPainter painter(&image);
    SmoothPainting(painter);
    // A pressed card is 2 pixels smaller on each side while the image keeps its size, so the
    // states can replace each other in place. The areas below are measured from the card and move
    // with it.
    const qreal inset = face == Face::Click ? 10 : 8;
    QRectF card = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(inset, inset, -inset, -inset);
    // The border is derived from the shaded bottom colour, so it follows the state too.
    painter.setPen(QPen(Shade(bottom, face).darker(125), face == Face::Over ? 3 : 1.5));
    painter.setBrush(VerticalGradient(card, Shade(top, face), Shade(bottom, face)));
    painter.drawRoundedRect(card, 18, 18);

    QRectF iconArea, textArea;
    if (iconAbove) {
        iconArea = QRectF(card.left(), card.top() + 30, card.width(), card.height() * 0.55);
        // The 20 taken off the height is the gap of 10 under the icon plus 10 above the card's
        // bottom edge. For a 423 x 410 picture in the normal state the text runs from about y 265
        // to 392.
        textArea = QRectF(card.left() + 20, iconArea.bottom() + 10, card.width() - 40,
                          card.bottom() - iconArea.bottom() - 20);
    } else {
        // A square as high as the card less 20 on each side: 153 pixels for a 435 x 209 picture in
        // the normal state.
        iconArea = QRectF(card.left() + 20, card.top() + 20, card.height() - 40, card.height() - 40);
        // The 40 is the gap of 20 beside the icon plus 20 at the right edge, which leaves 206
        // pixels of width in that case.
        textArea = QRectF(iconArea.right() + 20, card.top() + 20, card.right() - iconArea.right() - 40,
                          card.height() - 40);
    }
    // The icon functions leave their own pen and brush on the painter, so the text pen has to be
    // set after this call.
    drawIcon(painter, iconArea);

    painter.setPen(Qt::white);
    QFont titleFont(QStringLiteral("DejaVu Sans"), 17, QFont::Bold);
    painter.setFont(titleFont);
    const int alignment = (iconAbove ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::TextWordWrap;
    QRectF titleRect = textArea;
    titleRect.setHeight(textArea.height() * 0.5);
    // The title sits at the bottom of the upper half and the subtitle at the top of the lower
    // half, so they stay together however many lines each wraps to.
    painter.drawText(titleRect, alignment | Qt::AlignBottom, title);
    QFont subtitleFont(QStringLiteral("DejaVu Sans"), 10);
    painter.setFont(subtitleFont);
    painter.setPen(QColor(255, 255, 255, 220));
    QRectF subtitleRect = textArea;
    // setTop leaves the bottom edge where it is, so the rectangle shrinks and does not slide out
    // of the text area.
    subtitleRect.setTop(titleRect.bottom() + 8);
    painter.drawText(subtitleRect, alignment | Qt::AlignTop, subtitle);
    return image;
}

// Draws the phone in the upper 80 percent of the area and leaves the rest for the cable. `plugged`
// picks the screen colour and the point where the cable starts.
void DrawPhone(QPainter& painter, QRectF area, bool plugged)
{
    const qreal height = area.height() * 0.8;
    const qreal width = height * 0.5;
    QRectF body(area.center().x() - width / 2, area.top(), width, height);
    painter.setPen(QPen(QColor(30, 30, 40), 3));
    painter.setBrush(QColor(40, 44, 56));
    painter.drawRoundedRect(body, 16, 16);
    painter.setBrush(plugged ? QColor(120, 200, 255) : QColor(150, 155, 165));
    painter.setPen(Qt::NoPen);
    // The larger bottom inset leaves room for the button: its upper edge is 15 + 8 = 23 pixels
    // above the body's end, 7 below the screen. These are fixed pixels, so the body must be well
    // over 56 high.
    painter.drawRoundedRect(body.adjusted(8, 26, -8, -30), 4, 4);
    painter.setBrush(QColor(90, 95, 110));
    painter.drawEllipse(QPointF(body.center().x(), body.bottom() - 15), 8, 8);
    // The cable: attached below the phone, or lying loose beside it.
    QPen cablePen(QColor(245, 245, 245), 5, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(cablePen);
    painter.setBrush(Qt::NoBrush);
    QPainterPath cable;
    const QPointF plug = plugged ? QPointF(body.center().x(), body.bottom() + 6)
                                 : QPointF(body.right() + 30, body.bottom() - 10);
    cable.moveTo(plug);
    // The points are offsets from the plug. The last one adds area.bottom() - plug.y(), so the
    // cable ends on the area's bottom edge in both cases.
    cable.cubicTo(plug + QPointF(0, 30), plug + QPointF(60, 10), plug + QPointF(70, area.bottom() - plug.y()));
    painter.drawPath(cable);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(245, 245, 245));
    // Painted last to cover the cable's round end. When plugged in, its top is 6 - 4 = 2 pixels
    // below the phone.
    painter.drawRoundedRect(QRectF(plug.x() - 7, plug.y() - 4, 14, 12), 2, 2);
}

void DrawComputer(QPainter& painter, QRectF area)
{
    // The screen ends at 0.12 + 0.56 = 0.68 of the height; the stand adds 0.12, so the foot starts
    // at 0.8.
    QRectF screen(area.left() + area.width() * 0.08, area.top() + area.height() * 0.12, area.width() * 0.84,
                  area.height() * 0.56);
    painter.setPen(QPen(QColor(40, 60, 50), 3));
    painter.setBrush(QColor(235, 245, 240));
    painter.drawRoundedRect(screen, 6, 6);
    painter.setBrush(QColor(40, 60, 50));
    painter.drawRect(QRectF(screen.center().x() - 8, screen.bottom(), 16, area.height() * 0.12));
    painter.drawRoundedRect(QRectF(screen.center().x() - 35, screen.bottom() + area.height() * 0.12, 70, 8), 3, 3);
    // A folder on the screen: the backup.
    QRectF folder = screen.adjusted(screen.width() * 0.25, screen.height() * 0.25, -screen.width() * 0.25,
                                    -screen.height() * 0.2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(245, 190, 60));
    // The tab starts 8 pixels above the folder and is 12 high, so it overlaps by 4. With one
    // colour and no pen the two shapes read as one.
    painter.drawRoundedRect(QRectF(folder.left(), folder.top() - 8, folder.width() * 0.45, 12), 3, 3);
    painter.drawRoundedRect(folder, 3, 3);
}

void DrawCloud(QPainter& painter, QRectF area)
{
    const QPointF center = area.center();
    // The cloud reaches at most 2.45 units from the centre, within the 3 units available on each
    // side.
    const qreal unit = area.width() / 6;
    QPainterPath cloud;
    // Counts spots covered by several shapes as inside. Under the default odd-even rule a spot
    // covered by two of them would be left out.
    cloud.setFillRule(Qt::WindingFill);
    cloud.addEllipse(QPointF(center.x() - unit * 1.3, center.y() + unit * 0.3), unit * 1.1, unit * 1.0);
    cloud.addEllipse(QPointF(center.x(), center.y() - unit * 0.4), unit * 1.5, unit * 1.45);
    cloud.addEllipse(QPointF(center.x() + unit * 1.4, center.y() + unit * 0.3), unit * 1.05, unit * 0.95);
    cloud.addRoundedRect(QRectF(center.x() - unit * 2.3, center.y(), unit * 4.6, unit * 1.3), unit * 0.6,
                         unit * 0.6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 235));
    painter.drawPath(cloud.simplified());
    // A down arrow: the download.
    painter.setPen(QPen(QColor(40, 120, 200), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QPointF(center.x(), center.y() - unit * 0.9), QPointF(center.x(), center.y() + unit * 0.8));
    // The two head strokes go 0.5 units sideways and 0.5 up from the tip, so they stand at 45
    // degrees.
    painter.drawLine(QPointF(center.x() - unit * 0.5, center.y() + unit * 0.3),
                     QPointF(center.x(), center.y() + unit * 0.8));
    painter.drawLine(QPointF(center.x() + unit * 0.5, center.y() + unit * 0.3),
                     QPointF(center.x(), center.y() + unit * 0.8));
}

// A 43 x 25 toolbar face: a rounded chip with a symbol in a circle.
QImage ToolFace(const QString& symbol, Face face)
{
    QImage image = BlankImage(QSize(43, 25));
    QPainter painter(&image);
    SmoothPainting(painter);
    // Shaded once here; the border and the gradient are derived from the result. The circle and
    // the symbol stay white in each state.
    const QColor base = Shade(QColor(70, 110, 170), face);
    painter.setPen(QPen(base.darker(130), 1));
    painter.setBrush(VerticalGradient(QRectF(0, 0, 43, 25), base.lighter(130), base));
    painter.drawRoundedRect(QRectF(1.5, 1.5, 40, 22), 6, 6);
    painter.setPen(QPen(Qt::white, 1.6));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(21.5, 12.5), 7.5, 7.5);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 8, QFont::Bold));
    // This is the bounding square of the circle above, 21.5 - 7.5 = 14 and 12.5 - 7.5 = 5, so the
    // symbol is centred in it.
    painter.drawText(QRectF(14, 5, 15, 15), Qt::AlignCenter, symbol);
    return image;
}

QImage AboutStrip()
{
    // A new QImage has undefined pixels, so the fill below must cover the whole rectangle before
    // anything else is painted.
    QImage image(170, 421, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    SmoothPainting(painter);
    painter.fillRect(image.rect(),
                     VerticalGradient(image.rect(), QColor(34, 78, 140), QColor(18, 40, 80)));
    // The mark: a kestrel's wing over a stylised phone outline.
    painter.setPen(QPen(QColor(255, 255, 255, 90), 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(55, 60, 60, 110), 10, 10);
    QPainterPath wing;
    // The coordinates are fixed for a strip 170 wide. The third curve returns to the starting
    // point, which closes the shape.
    wing.moveTo(30, 140);
    wing.cubicTo(70, 80, 110, 70, 145, 95);
    wing.cubicTo(115, 100, 95, 115, 85, 140);
    wing.cubicTo(70, 125, 50, 128, 30, 140);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(245, 180, 70));
    painter.drawPath(wing);
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 16, QFont::Bold));
    painter.drawText(QRectF(0, 195, 170, 30), Qt::AlignCenter, QStringLiteral("Kestrune"));
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    painter.setPen(QColor(255, 255, 255, 200));
    painter.drawText(QRectF(10, 228, 150, 40), Qt::AlignHCenter | Qt::TextWordWrap,
                     QStringLiteral("iPhone and iPad data recovery"));
    return image;
}
} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication application(argc, argv);
    gOutputFolder = OutputFolder(argc, argv, QStringLiteral("resources/images"));

    // Pairs each card state with the ending of its file name.
    const struct
    {
        Face face;
        const char* suffix;
    } startFaces[] = {{Face::Normal, "normal"}, {Face::Over, "over"}, {Face::Click, "click"}};
    for (const auto& entry : startFaces) {
        const QString suffix = QLatin1String(entry.suffix);
        // DrawPhone takes a third argument, so a lambda supplies it; DrawComputer and DrawCloud
        // match the icon type and are passed directly. For Over the name becomes
        // startscan_over.png.
        Save(Card(QSize(423, 410), QColor(60, 150, 230), QColor(25, 90, 170), entry.face,
                  QStringLiteral("Recover from iOS Device"),
                  QStringLiteral("Scan the iPhone or iPad connected to this computer"),
                  [](QPainter& p, QRectF r) { DrawPhone(p, r, true); }, true),
             QStringLiteral("startscan_%1.png").arg(suffix));
        // Has the same size and title as the card above, so the two can be exchanged in place.
        Save(Card(QSize(423, 410), QColor(165, 170, 180), QColor(115, 120, 132), entry.face,
                  QStringLiteral("Recover from iOS Device"),
                  QStringLiteral("No device found: connect your iPhone or iPad with its cable"),
                  [](QPainter& p, QRectF r) { DrawPhone(p, r, false); }, true),
             QStringLiteral("startscan_unplug_%1.png").arg(suffix));
        Save(Card(QSize(435, 209), QColor(70, 180, 120), QColor(30, 125, 80), entry.face,
                  QStringLiteral("Recover from Backup"),
                  QStringLiteral("Scan a device backup stored on this computer"), DrawComputer, false),
             QStringLiteral("itune_backup_%1.png").arg(suffix));
        Save(Card(QSize(435, 209), QColor(110, 190, 240), QColor(50, 130, 205), entry.face,
                  QStringLiteral("Recover from iCloud"),
                  QStringLiteral("Sign in and download a cloud backup to scan"), DrawCloud, false),
             QStringLiteral("icloud_backup_%1.png").arg(suffix));
    }
    Save(ToolFace(QStringLiteral("i"), Face::Normal), QStringLiteral("img_About.png"));
    Save(ToolFace(QStringLiteral("i"), Face::Click), QStringLiteral("img_AboutPress.png"));
    Save(ToolFace(QStringLiteral("i"), Face::Disabled), QStringLiteral("img_AboutDisable.png"));
    Save(ToolFace(QStringLiteral("?"), Face::Normal), QStringLiteral("img_Help.png"));
    Save(ToolFace(QStringLiteral("?"), Face::Click), QStringLiteral("img_HelpPress.png"));
    Save(ToolFace(QStringLiteral("?"), Face::Disabled), QStringLiteral("img_HelpDisabler.png"));
    // draw-startup-images.cpp writes a 160-pixel-wide picture under this same name, so the two
    // programs need different output folders.
    Save(AboutStrip(), QStringLiteral("img_AboutDlg.png"));
    return 0;
}
