// Draws the icons of the category tree and the record lists into images/.
// The files are kept in the repository; run this again after a change:
//   g++ -std=c++20 -fPIC draw_result_icons.cpp $(pkg-config --cflags --libs Qt6Gui) -o
//   /tmp/draw_result_icons && QT_QPA_PLATFORM=offscreen /tmp/draw_result_icons images
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {
// Paints small PNG icons in memory and writes them to one folder. main stores that folder in the
// shared variable first, then calls Tile for the coloured icons, handing over a symbol function.
// Tile paints the background, sets a white pen with no brush and runs the symbol in an inner
// square box. The symbols place their points mostly as fractions of that box, and some build on
// others: Clip draws a Note, Calendar uses Letters. DrawDeletedMark paints its own 16-pixel image
// without a tile.
QString gOutputFolder;

using Drawing = std::function<void(QPainter&, const QRectF&)>;

// A rounded tile of `side` pixels in `color` with a white symbol drawn on it.
void Tile(const QString& name, int side, QColor color, const Drawing& symbol)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, side);
    gradient.setColorAt(0, color.lighter(130));
    gradient.setColorAt(1, color.darker(115));
    painter.setPen(QPen(color.darker(140), 1));
    painter.setBrush(gradient);
    const qreal radius = side / 5.0;
    // The half-pixel offset puts the 1-pixel border on whole pixels: for side 32 the rectangle
    // runs from 0.5 to 31.5.
    painter.drawRoundedRect(QRectF(0.5, 0.5, side - 1, side - 1), radius, radius);
    const qreal margin = side / 5.0;
    // Replaces the border pen before the symbol runs. At side 32 the stroke is 32 / 14, about 2.3
    // pixels; qMax stops it falling below 1 on tiles smaller than 14.
    painter.setPen(
        QPen(Qt::white, qMax(1.0, side / 14.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Without this the outline symbols would be filled with the tile's gradient.
    painter.setBrush(Qt::NoBrush);
    // At side 32 the margin is 6.4, which leaves a 19.2-pixel square. No clipping is set, so a
    // symbol may reach into the margin.
    symbol(painter, QRectF(margin, margin, side - 2 * margin, side - 2 * margin));
    painter.end();
    // QImage::save does not create folders, so the output folder must already exist.
    image.save(gOutputFolder + QLatin1Char('/') + name, "PNG");
}

// Returns a symbol function that keeps its own copy of the text, so it can run after the argument
// is gone.
Drawing Letters(const QString& text)
{
    return [text](QPainter& painter, const QRectF& box) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setBold(true);
        // A single character gets 0.9 of the box height, longer text 0.62 so that it fits the
        // width. The result is cut to whole pixels: 19.2 * 0.9 = 17.28 gives 17.
        font.setPixelSize(int(box.height() * (text.size() > 1 ? 0.62 : 0.9)));
        painter.setFont(font);
        painter.drawText(box, Qt::AlignCenter, text);
    };
}

void Phone(QPainter& painter, const QRectF& box)
{
    const QRectF body(box.center().x() - box.width() * 0.28, box.top(), box.width() * 0.56,
                      box.height());
    painter.drawRoundedRect(body, box.width() * 0.1, box.width() * 0.1);
    // A point is drawn as wide as the pen, so the round-capped pen from Tile makes it a small
    // round dot.
    painter.drawPoint(QPointF(body.center().x(), body.bottom() - box.height() * 0.12));
}

// A phone with an arrow pointing down beside it: a backup that can be fetched.
void PhoneToFetch(QPainter& painter, const QRectF& box)
{
    // Moving the box left by 0.2 of its width puts the phone's right edge at 0.58, clear of the
    // arrow, whose head starts at 0.8.
    Phone(painter, QRectF(box.left() - box.width() * 0.2, box.top(), box.width(), box.height()));
    const qreal x = box.right() - box.width() * 0.05;
    painter.drawLine(QPointF(x, box.top() + box.height() * 0.2), QPointF(x, box.bottom()));
    painter.drawLine(QPointF(x - box.width() * 0.15, box.bottom() - box.height() * 0.2),
                     QPointF(x, box.bottom()));
    // This half of the head ends at 1.1 of the width, outside the box but within the tile's
    // margin.
    painter.drawLine(QPointF(x + box.width() * 0.15, box.bottom() - box.height() * 0.2),
                     QPointF(x, box.bottom()));
}

void Cloud(QPainter& painter, const QRectF& box)
{
    QPainterPath path;
    const qreal w = box.width();
    const qreal h = box.height();
    // The two outer ellipses both end at 0.85 of the height, which gives the cloud a level base.
    path.addEllipse(QRectF(box.left(), box.top() + h * 0.4, w * 0.45, h * 0.45));
    path.addEllipse(QRectF(box.left() + w * 0.22, box.top() + h * 0.15, w * 0.5, h * 0.55));
    path.addEllipse(QRectF(box.left() + w * 0.5, box.top() + h * 0.38, w * 0.5, h * 0.47));
    painter.setBrush(Qt::white);
    painter.drawPath(path.simplified());
}

void Note(QPainter& painter, const QRectF& box)
{
    painter.drawRect(box);
    for (int line = 1; line <= 3; ++line) {
        // The height is a qreal, so no fraction is lost: in a 19.2-pixel box the lines sit at 4.8,
        // 9.6 and 14.4.
        const qreal y = box.top() + box.height() * line / 4.0;
        painter.drawLine(QPointF(box.left() + 2, y), QPointF(box.right() - 2, y));
    }
}

void Bubble(QPainter& painter, const QRectF& box)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(box.left(), box.top(), box.width(), box.height() * 0.75),
                        box.width() * 0.25, box.width() * 0.25);
    // The tail is a separate open stroke. Its ends lie at 0.7 and 0.72 of the height, just inside
    // the body's edge at 0.75, so it joins the outline.
    path.moveTo(box.left() + box.width() * 0.25, box.top() + box.height() * 0.7);
    path.lineTo(box.left() + box.width() * 0.15, box.bottom());
    path.lineTo(box.left() + box.width() * 0.5, box.top() + box.height() * 0.72);
    painter.drawPath(path);
}

void Person(QPainter& painter, const QRectF& box)
{
    painter.setBrush(Qt::white);
    const qreal w = box.width();
    // Vertical positions also use the width, so the figure fits only a square box.
    painter.drawEllipse(QRectF(box.left() + w * 0.3, box.top(), w * 0.4, w * 0.4));
    // Angles are in sixteenths of a degree, counter-clockwise from three o'clock, so this keeps
    // the upper half of the ellipse: shoulders ending at the box's bottom edge.
    painter.drawChord(QRectF(box.left() + w * 0.1, box.top() + w * 0.5, w * 0.8, w), 0, 180 * 16);
}

void Calendar(QPainter& painter, const QRectF& box)
{
    painter.drawRect(box);
    painter.drawLine(QPointF(box.left(), box.top() + box.height() * 0.3),
                     QPointF(box.right(), box.top() + box.height() * 0.3));
    // The number is sized from the area under the header line: 19.2 * 0.7 = 13.44, and 0.62 of
    // that gives 8 pixels.
    Letters(QStringLiteral("31"))(painter, box.adjusted(0, box.height() * 0.3, 0, 0));
}

void Picture(QPainter& painter, const QRectF& box)
{
    painter.drawRect(box);
    QPainterPath hills;
    hills.moveTo(box.left(), box.bottom());
    hills.lineTo(box.left() + box.width() * 0.35, box.top() + box.height() * 0.45);
    hills.lineTo(box.left() + box.width() * 0.6, box.top() + box.height() * 0.7);
    hills.lineTo(box.left() + box.width() * 0.75, box.top() + box.height() * 0.55);
    hills.lineTo(box.right(), box.bottom());
    // The ridge is left open; it ends in the frame's lower corners, so the frame's bottom edge
    // completes it.
    painter.drawPath(hills);
}

void Clip(QPainter& painter, const QRectF& box)
{
    Note(painter, box.adjusted(box.width() * 0.2, 0, 0, 0));
    // An arc of 360 degrees draws the whole ellipse and never fills it. It spans 0 to 0.4 of the
    // width, while the note starts at 0.2, so the two overlap.
    painter.drawArc(
        QRectF(box.left(), box.top() + box.height() * 0.2, box.width() * 0.4, box.height() * 0.6),
        0, 360 * 16);
}

void Microphone(QPainter& painter, const QRectF& box)
{
    const qreal w = box.width();
    // The corner radius is half the body's width, which makes both ends fully round.
    painter.drawRoundedRect(QRectF(box.left() + w * 0.33, box.top(), w * 0.34, box.height() * 0.6),
                            w * 0.17, w * 0.17);
    // Starts at nine o'clock and runs through the bottom to three o'clock. The lowest point is at
    // 0.25 + 0.55 = 0.8 of the height, where the stem begins.
    painter.drawArc(QRectF(box.left() + w * 0.15, box.top() + box.height() * 0.25, w * 0.7,
                           box.height() * 0.55),
                    180 * 16, 180 * 16);
    painter.drawLine(QPointF(box.center().x(), box.top() + box.height() * 0.8),
                     QPointF(box.center().x(), box.bottom()));
}

void Check(QPainter& painter, const QRectF& box)
{
    painter.drawLine(QPointF(box.left(), box.center().y()),
                     QPointF(box.left() + box.width() * 0.4, box.bottom()));
    painter.drawLine(QPointF(box.left() + box.width() * 0.4, box.bottom()),
                     QPointF(box.right(), box.top()));
}

void Compass(QPainter& painter, const QRectF& box)
{
    painter.drawEllipse(box);
    QPainterPath needle;
    // The four corners go around a thin rhombus from upper right to lower left. Its tips lie about
    // 0.42 of the width from the centre, inside the ring's radius of 0.5.
    needle.moveTo(box.center().x() + box.width() * 0.3, box.center().y() - box.height() * 0.3);
    needle.lineTo(box.center().x() + box.width() * 0.06, box.center().y() + box.height() * 0.06);
    needle.lineTo(box.center().x() - box.width() * 0.3, box.center().y() + box.height() * 0.3);
    needle.lineTo(box.center().x() - box.width() * 0.06, box.center().y() - box.height() * 0.06);
    needle.closeSubpath();
    // Set after the ring is drawn, so that the ring stays hollow and only the needle is filled.
    painter.setBrush(Qt::white);
    painter.drawPath(needle);
}

void Grid(QPainter& painter, const QRectF& box)
{
    painter.setBrush(Qt::white);
    // The cell size comes from the width and is used for rows too, so the box must be square.
    const qreal cell = box.width() / 2.0;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column)
            painter.drawRoundedRect(QRectF(box.left() + column * cell + 1,
                                           box.top() + row * cell + 1, cell - 2, cell - 2),
                                    2, 2);
    }
}

// The deleted-record mark: a red waste bin on a transparent square.
void DrawDeletedMark()
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor red(210, 30, 30);
    painter.setPen(QPen(red.darker(130), 1));
    painter.setBrush(red);
    // Handle and lid are centred on x = 8, as is the can below, which narrows from 9 pixels to 7.
    painter.drawRect(QRectF(5.5, 0.5, 5, 2));
    painter.drawRect(QRectF(2.5, 2.5, 11, 2));
    QPainterPath can;
    can.moveTo(3.5, 5.5);
    can.lineTo(12.5, 5.5);
    can.lineTo(11.5, 15.5);
    can.lineTo(4.5, 15.5);
    can.closeSubpath();
    painter.drawPath(can);
    painter.setPen(QPen(Qt::white, 1));
    for (qreal x : {6.5, 8.0, 9.5})
        painter.drawLine(QPointF(x, 7.5), QPointF(x, 13.5));
    painter.end();
    image.save(gOutputFolder + QStringLiteral("/thumbnail_deleted.png"), "PNG");
}

} // namespace

int main(int argc, char** argv)
{
    // Must exist before any text is drawn, because Qt's fonts depend on the application object.
    QGuiApplication application(argc, argv);
    gOutputFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("images");
    const QColor grey(110, 118, 128);
    const QColor blue(27, 112, 168);
    const QColor green(40, 160, 80);
    const QColor sky(0, 150, 230);
    const QColor purple(150, 70, 180);
    // Source roots and device items.
    Tile(QStringLiteral("icon_iphone.png"), 32, grey, Phone);
    Tile(QStringLiteral("iphone.png"), 32, blue, Phone);
    Tile(QStringLiteral("icon_icloud.png"), 32, sky, Cloud);
    Tile(QStringLiteral("iCloudBackFile_iPhone.png"), 32, sky.darker(120), Phone);
    // A cloud backup listed on the cloud page, not yet downloaded.
    Tile(QStringLiteral("iphoneRec.png"), 32, sky, PhoneToFetch);
    // One character, so Letters picks the larger size.
    Tile(QStringLiteral("icon_itunes.png"), 32, purple, Letters(QStringLiteral("\u266B")));
    Tile(QStringLiteral("IPhone_iTunes.png"), 32, purple.darker(120), Phone);
    // Categories.
    Tile(QStringLiteral("photo.png"), 32, QColor(230, 140, 30), Picture);
    Tile(QStringLiteral("PhotoStream.png"), 32, QColor(240, 110, 60), Cloud);
    Tile(QStringLiteral("wallpaper.png"), 32, QColor(80, 90, 200), Grid);
    Tile(QStringLiteral("img_contacts.png"), 32, QColor(140, 120, 100), Person);
    Tile(QStringLiteral("Calls.png"), 32, green, Phone);
    Tile(QStringLiteral("chat_blank.png"), 32, green.lighter(115), Bubble);
    Tile(QStringLiteral("sms.png"), 32, green.darker(120), Clip);
    Tile(QStringLiteral("whatsapp.png"), 32, QColor(37, 180, 100), Bubble);
    Tile(QStringLiteral("whatsapp-32.png"), 32, QColor(37, 180, 100).darker(120), Clip);
    Tile(QStringLiteral("Notes.png"), 32, QColor(220, 180, 40), Note);
    Tile(QStringLiteral("NotesAttach.png"), 32, QColor(200, 160, 30), Clip);
    Tile(QStringLiteral("cal.png"), 32, QColor(220, 60, 50), Calendar);
    Tile(QStringLiteral("ReminderNew.png"), 32, QColor(240, 120, 40), Check);
    Tile(QStringLiteral("browser.png"), 32, blue.lighter(120), Compass);
    Tile(QStringLiteral("img_VoiceMemos.png"), 32, QColor(60, 60, 70), Microphone);
    DrawDeletedMark();
    return 0;
}
