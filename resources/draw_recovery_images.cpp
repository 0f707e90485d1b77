// Draws the recovery window's pictures, button faces and animations into
// images/ (after draw_result_icons.cpp, whose backup icon it builds on). The files are
// kept in the repository; run this again after a change:
//   g++ -std=c++20 -fPIC draw_recovery_images.cpp $(pkg-config --cflags --libs Qt6Gui) -o
//   /tmp/draw_recovery_images QT_QPA_PLATFORM=offscreen /tmp/draw_recovery_images images
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <functional>
#include <vector>

namespace {
// Folder for all output, set by main before the first drawing function runs.
// DrawEncryptedBackupIcon also reads its source picture from here.
QString gOutputFolder;

const QColor kBlue(27, 112, 168);
const QColor kSky(0, 176, 255);
const QColor kGreyText(90, 90, 90);

// The look of a button in one state; Shade turns it into a colour and DrawFaceSet into a file name
// suffix.
enum class Face
{
    Normal,
    Hover,
    Pressed,
    Disabled
};

// The fill is needed because a new QImage has undefined contents. The animations pass white, since
// SaveGif drops the alpha channel.
QImage Canvas(int width, int height, QColor fill = Qt::transparent)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

void Save(const QImage& image, const QString& name)
{
    image.save(gOutputFolder + QLatin1Char('/') + name, "PNG");
}

QColor Shade(QColor color, Face face)
{
    switch (face) {
    case Face::Hover:
        // Qt takes percentages here: 115 raises the brightness by 15%, and darker(120) below
        // divides it by 1.2.
        return color.lighter(115);
    case Face::Pressed:
        return color.darker(120);
    case Face::Disabled: {
        // The colour is replaced by its luminance and then brightened, so disabled buttons of
        // different colours look alike. The Save green (40, 150, 70) gives grey 99 and ends near
        // 138.
        const int grey = qGray(color.rgb());
        return QColor(grey, grey, grey).lighter(140);
    }
    case Face::Normal:
        break;
    }
    return color;
}

// A rounded button face with a vertical gradient and a centred caption.
QImage ButtonFace(int width, int height, QColor base, Face face, const QString& caption,
                  int pointSize = 11)
{
    QImage image = Canvas(width, height);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = Shade(base, face);
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0, color.lighter(125));
    gradient.setColorAt(1, color.darker(110));
    painter.setPen(QPen(color.darker(140), 1));
    painter.setBrush(gradient);
    // With a 1-pixel pen centred on the path, the half-pixel inset makes the straight edges cover
    // whole pixels and keeps the outline inside the image.
    painter.drawRoundedRect(QRectF(0.5, 0.5, width - 1, height - 1), 6, 6);
    painter.setPen(face == Face::Disabled ? QColor(245, 245, 245) : Qt::white);
    // The caption keeps a margin at both ends: a long one is set smaller.
    const int margin = 10;
    QFont font(QStringLiteral("DejaVu Sans"), pointSize, QFont::Bold);
    // Drops one point at a time until the caption fits, or stops at 7 points even if it does not.
    // A 117-pixel button leaves 97 pixels for the text. The metrics are taken for the image, so
    // they match the resolution it is painted with.
    while (font.pointSize() > 7 &&
           QFontMetrics(font, &image).horizontalAdvance(caption) > width - 2 * margin)
        font.setPointSize(font.pointSize() - 1);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, width, height), Qt::AlignCenter, caption);
    return image;
}

// The toolbar strip: a light metallic gradient with a darker bottom edge.
void DrawToolbarStrip()
{
    QImage image = Canvas(1071, 42);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, 42);
    gradient.setColorAt(0, QColor(248, 249, 250));
    gradient.setColorAt(1, QColor(214, 218, 222));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QColor(170, 175, 180));
    // Row 41 is the last of the 42, so the dark edge closes the strip at the bottom.
    painter.drawLine(0, 41, 1071, 41);
    Save(image, QStringLiteral("img_Bottom.png"));
}

// Back and next: a small rounded square with an arrow.
void DrawArrowButtons()
{
    for (bool forward : {false, true}) {
        for (bool disabled : {false, true}) {
            QImage image = Canvas(26, 24);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            const QColor frame = disabled ? QColor(200, 200, 200) : QColor(120, 126, 132);
            painter.setPen(frame);
            QLinearGradient gradient(0, 0, 0, 24);
            gradient.setColorAt(0, Qt::white);
            gradient.setColorAt(1, QColor(225, 228, 232));
            painter.setBrush(gradient);
            painter.drawRoundedRect(QRectF(0.5, 0.5, 25, 23), 5, 5);
            QPainterPath arrow;
            // Swapping tip and tail mirrors the arrow about x 13, the middle of the 26-pixel
            // button, so one path serves both directions.
            const qreal tip = forward ? 18 : 8;
            const qreal tail = forward ? 8 : 18;
            arrow.moveTo(tip, 12);
            arrow.lineTo(tail, 5);
            arrow.lineTo(tail, 19);
            arrow.closeSubpath();
            painter.setPen(Qt::NoPen);
            painter.setBrush(disabled ? QColor(205, 205, 205) : kBlue);
            painter.drawPath(arrow);
            Save(image, forward ? (disabled ? QStringLiteral("img_NextDisable.png")
                                            : QStringLiteral("img_Next.png"))
                                : (disabled ? QStringLiteral("img_GoBackDisable.png")
                                            : QStringLiteral("img_GoBack.png")));
        }
    }
}

void DrawCloud(QPainter& painter, QRectF area, QColor color)
{
    QPainterPath cloud;
    // The parts overlap. With the default odd-even rule the overlaps would count as outside and
    // leave holes; winding fill joins them into one shape.
    cloud.setFillRule(Qt::WindingFill);
    const qreal w = area.width();
    const qreal h = area.height();
    // All parts are fractions of the area, so the cloud scales with it. It spans 5% to 92% of the
    // width and 15% to 90% of the height, not the full rectangle.
    cloud.addEllipse(QRectF(area.left() + w * 0.05, area.top() + h * 0.45, w * 0.35, h * 0.45));
    cloud.addEllipse(QRectF(area.left() + w * 0.22, area.top() + h * 0.15, w * 0.42, h * 0.62));
    cloud.addEllipse(QRectF(area.left() + w * 0.50, area.top() + h * 0.32, w * 0.42, h * 0.56));
    cloud.addRect(QRectF(area.left() + w * 0.22, area.top() + h * 0.60, w * 0.52, h * 0.30));
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(cloud.simplified());
}

// A phone outline with a screen; `screen` receives the screen's rectangle.
QRectF DrawPhone(QPainter& painter, QRectF body, QColor frame, bool tablet)
{
    // The screen's rectangle is the return value, and callers place their own drawing by it. On
    // return the painter has no pen and a dark brush, so a caller sets what it needs.
    painter.setPen(QPen(frame.darker(130), 2));
    QLinearGradient gradient(body.topLeft(), body.bottomRight());
    gradient.setColorAt(0, frame.lighter(120));
    gradient.setColorAt(1, frame);
    painter.setBrush(gradient);
    const qreal radius = body.width() * (tablet ? 0.08 : 0.14);
    painter.drawRoundedRect(body, radius, radius);
    const qreal side = body.width() * (tablet ? 0.08 : 0.07);
    const qreal top = body.height() * (tablet ? 0.07 : 0.13);
    // The body shrunk by a narrow border at the sides and a wider one at top and bottom. A phone
    // body of 131 x 300 gets borders of about 9 and 39 pixels.
    QRectF screen = body.adjusted(side, top, -side, -top);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(236, 244, 250));
    painter.drawRect(screen);
    painter.setBrush(frame.darker(150));
    const qreal button = top * 0.45;
    // The home button sits in the middle of the bottom border and takes 45% of its height, so it
    // stays clear of the screen.
    painter.drawEllipse(QPointF(body.center().x(), body.bottom() - top / 2), button / 2,
                        button / 2);
    return screen;
}

void DrawDevicePictures()
{
    for (bool tablet : {false, true}) {
        for (bool blue : {false, true}) {
            QImage image = Canvas(227, 321);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            const QColor frame = blue ? QColor(60, 140, 210) : QColor(150, 154, 160);
            const QRectF body = tablet ? QRectF(8, 30, 211, 270) : QRectF(48, 8, 131, 300);
            // The tiles below have no outline because DrawPhone leaves the painter without a pen.
            const QRectF screen = DrawPhone(painter, body, frame, tablet);
            // A few app tiles on the screen.
            painter.setBrush(blue ? QColor(120, 180, 230) : QColor(200, 204, 210));
            // The divisor has to match the column count: the tiles need 0.4 + 2 * 1.25 + 1 = 3.9
            // widths of the 4.5 on a phone, and 6.4 of the 6.5 for the five columns of a tablet.
            const qreal tile = screen.width() / (tablet ? 6.5 : 4.5);
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < (tablet ? 5 : 3); ++column)
                    painter.drawRoundedRect(
                        QRectF(screen.left() + tile * 0.4 + column * tile * 1.25,
                               screen.top() + tile * 0.4 + row * tile * 1.25, tile, tile),
                        4, 4);
            Save(image, QStringLiteral("%1_%2.png")
                            .arg(tablet ? QStringLiteral("iPad") : QStringLiteral("iPhone"),
                                 blue ? QStringLiteral("Blue") : QStringLiteral("Gray")));
        }
    }
}

// Backup logo: a disc with a circular arrow.
void DrawBackupLogo()
{
    QImage image = Canvas(170, 146);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient gradient(QPointF(85, 60), 80);
    gradient.setColorAt(0, QColor(120, 200, 255));
    gradient.setColorAt(1, kBlue);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(QRectF(20, 3, 130, 130));
    painter.setPen(QPen(Qt::white, 9, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // drawArc counts in sixteenths of a degree, counter-clockwise from three o'clock: from 60
    // degrees over 280 to 340, which leaves a gap of 80 degrees at the right. The arrow head is
    // drawn next to the upper end of that gap.
    painter.drawArc(QRectF(50, 33, 70, 70), 60 * 16, 280 * 16);
    QPainterPath head;
    head.moveTo(112, 30);
    head.lineTo(126, 52);
    head.lineTo(100, 52);
    head.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(head);
    Save(image, QStringLiteral("iTune logo.png"));
}

void DrawDetailPanel()
{
    QImage image = Canvas(281, 191);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(210, 214, 218));
    painter.setBrush(QColor(246, 248, 250));
    painter.drawRoundedRect(QRectF(0.5, 0.5, 280, 190), 10, 10);
    painter.setPen(kGreyText);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 11, QFont::Bold));
    // Starting at 14 with a width of 253 leaves the same 14-pixel margin on the right of the
    // 281-pixel panel; the wrapped text below uses the same column.
    painter.drawText(QRect(14, 12, 253, 24), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Backup details"));
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    painter.setPen(QColor(130, 134, 138));
    painter.drawText(QRect(14, 44, 253, 130), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     QStringLiteral("Choose a backup in the list to see its device, its date and "
                                    "whether it is encrypted."));
    Save(image, QStringLiteral("img_iTunesBackUpDetail.png"));
}

void DrawInfoIcon(const QString& name, int size)
{
    QImage image = Canvas(size, size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kSky);
    painter.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    painter.setPen(Qt::white);
    // The letter's point size follows the icon: a size of 31 gives 15 by integer division.
    painter.setFont(QFont(QStringLiteral("DejaVu Serif"), size / 2, QFont::Bold));
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("i"));
    Save(image, name);
}

// The phone asking "Trust This Computer?" beside a computer.
void DrawTrustIllustration()
{
    QImage image = Canvas(719, 300);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Computer.
    painter.setPen(QPen(QColor(120, 126, 132), 3));
    painter.setBrush(QColor(236, 244, 250));
    painter.drawRoundedRect(QRectF(380, 40, 300, 190), 10, 10);
    painter.setBrush(QColor(170, 176, 182));
    painter.drawRect(QRectF(505, 230, 50, 30));
    painter.drawRoundedRect(QRectF(460, 260, 140, 12), 4, 4);
    // Cable.
    painter.setPen(QPen(QColor(150, 150, 150), 4));
    painter.setBrush(Qt::NoBrush);
    QPainterPath cable;
    cable.moveTo(190, 290);
    // Ends at the computer's left edge. The phone is drawn afterwards and covers the start of the
    // cable, so the cable seems to come out from under it.
    cable.cubicTo(250, 300, 330, 290, 380, 200);
    painter.drawPath(cable);
    // Phone with the question.
    const QRectF screen =
        DrawPhone(painter, QRectF(110, 10, 150, 280), QColor(150, 154, 160), false);
    // The question box takes the middle half of the screen's height: of about 207 pixels a quarter
    // is left free above and below.
    const QRectF box = screen.adjusted(8, screen.height() * 0.25, -8, -screen.height() * 0.25);
    painter.setPen(QColor(190, 194, 198));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(box, 8, 8);
    painter.setPen(Qt::black);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 8, QFont::Bold));
    // The bottom 40 pixels of the box are kept out of the text area, because the separating line
    // and the Trust caption use the last 26.
    painter.drawText(box.adjusted(4, 6, -4, -40), Qt::AlignHCenter | Qt::TextWordWrap,
                     QStringLiteral("Trust This Computer?"));
    painter.setPen(QColor(210, 210, 210));
    painter.drawLine(QPointF(box.left(), box.bottom() - 26),
                     QPointF(box.right(), box.bottom() - 26));
    painter.setPen(QColor(0, 122, 255));
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 8, QFont::Bold));
    painter.drawText(QRectF(box.left(), box.bottom() - 26, box.width(), 26), Qt::AlignCenter,
                     QStringLiteral("Trust"));
    Save(image, QStringLiteral("deviceTrust.png"));
}

void DrawCloudLogo()
{
    QImage image = Canvas(210, 140);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, 140);
    gradient.setColorAt(0, QColor(130, 205, 255));
    gradient.setColorAt(1, kBlue);
    DrawCloud(painter, QRectF(10, 5, 190, 125), QColor(90, 170, 230));
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 15, QFont::Bold));
    painter.drawText(QRect(10, 60, 190, 60), Qt::AlignCenter, QStringLiteral("Cloud"));
    Save(image, QStringLiteral("iCloud.png"));
}

void DrawLockIcon()
{
    QImage image = Canvas(121, 111);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(120, 126, 132), 9, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Upper half of the ellipse, in sixteenths of a degree. It ends at y 40 on both sides, where
    // the two straight legs take over.
    painter.drawArc(QRectF(38, 10, 45, 60), 0, 180 * 16);
    painter.drawLine(QPointF(38, 40), QPointF(38, 52));
    painter.drawLine(QPointF(83, 40), QPointF(83, 52));
    QLinearGradient gradient(0, 50, 0, 105);
    gradient.setColorAt(0, QColor(255, 200, 60));
    gradient.setColorAt(1, QColor(220, 150, 20));
    painter.setPen(QPen(QColor(180, 120, 10), 2));
    painter.setBrush(gradient);
    // Painted after the shackle, whose legs reach y 52, so the body starting at y 50 hides their
    // round ends.
    painter.drawRoundedRect(QRectF(25, 50, 71, 55), 8, 8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(120, 80, 10));
    painter.drawEllipse(QPointF(60.5, 72), 7, 7);
    painter.drawRect(QRectF(57.5, 74, 6, 18));
    Save(image, QStringLiteral("img_ScanInfor.png"));
}

// The row icon of an encrypted backup: the plain backup's icon (drawn by
// draw_result_icons.cpp into the same folder, which must run first) with a
// padlock over its lower right corner.
void DrawEncryptedBackupIcon()
{
    QImage image(gOutputFolder + QStringLiteral("/IPhone_iTunes.png"));
    // Without the plain icon nothing is written here, and main goes on with the other pictures.
    if (image.isNull())
        return;
    // A loaded PNG can have a format QPainter cannot paint on, such as an indexed one; the
    // conversion also gives room for smooth edges.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A wider white arc goes under the brown one. The widths 4.0 and 2.2 leave a white rim of 0.9
    // pixels on each side, which sets the padlock off from the icon behind it.
    painter.setPen(QPen(Qt::white, 4.0, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(QRectF(19, 13, 9, 11), 0, 180 * 16);
    painter.setPen(QPen(QColor(120, 80, 10), 2.2, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(QRectF(19, 13, 9, 11), 0, 180 * 16);
    painter.drawLine(QPointF(19, 18.5), QPointF(19, 21));
    painter.drawLine(QPointF(28, 18.5), QPointF(28, 21));
    painter.setPen(QPen(Qt::white, 1.2));
    painter.setBrush(QColor(245, 175, 30));
    painter.drawRoundedRect(QRectF(16.5, 20.5, 14, 10.5), 2, 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(110, 70, 0));
    painter.drawEllipse(QPointF(23.5, 25.2), 1.6, 1.6);
    painter.end();
    Save(image, QStringLiteral("IPhoneEncryption.png"));
}

// The three view buttons: list, timeline and album symbols.
void DrawViewButtons()
{
    // Indexed by view; the file names count from 1, so the first symbol ends up in the ListView1
    // pictures. The symbols are plain fillRect calls and do not depend on the pen or brush of the
    // button.
    const std::function<void(QPainter&, QColor)> symbols[3] = {
        [](QPainter& painter, QColor color) {
            for (int row = 0; row < 4; ++row) {
                painter.fillRect(QRectF(6, 8 + row * 5, 3, 3), color);
                painter.fillRect(QRectF(11, 8 + row * 5, 11, 3), color);
            }
        },
        [](QPainter& painter, QColor color) {
            painter.fillRect(QRectF(8, 6, 2, 20), color);
            for (int row = 0; row < 3; ++row) {
                painter.fillRect(QRectF(6, 7 + row * 7, 6, 4), color);
                painter.fillRect(QRectF(14, 7 + row * 7, 8, 4), color);
            }
        },
        [](QPainter& painter, QColor color) {
            for (int row = 0; row < 2; ++row)
                for (int column = 0; column < 2; ++column)
                    painter.fillRect(QRectF(6 + column * 9, 7 + row * 9, 7, 7), color);
        },
    };
    // The position in this list is the state number tested below: 1 gets a flat fill, 2 a darker
    // gradient and a blue symbol. Reordering the names would put the wrong look into the files.
    const char* states[3] = {"normal", "pressed", "down"};
    for (int view = 0; view < 3; ++view) {
        for (int state = 0; state < 3; ++state) {
            QImage image = Canvas(28, 32);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            const bool down = state == 2;
            QLinearGradient gradient(0, 0, 0, 32);
            gradient.setColorAt(0, down ? QColor(190, 200, 210) : QColor(252, 252, 252));
            gradient.setColorAt(1, down ? QColor(160, 172, 184) : QColor(222, 226, 230));
            painter.setPen(QColor(140, 146, 152));
            painter.setBrush(state == 1 ? QBrush(QColor(200, 206, 212)) : QBrush(gradient));
            painter.drawRect(QRectF(0.5, 0.5, 27, 31));
            symbols[view](painter, down ? kBlue : QColor(90, 96, 102));
            Save(image, QStringLiteral("ListView%1_%2.png")
                            .arg(view + 1)
                            .arg(QLatin1String(states[state])));
        }
    }
}

// Writes four files for one caption: the stem alone for the normal face, and the stem with H, P or
// D for the others. The stem img_Save gives img_Save.png, img_SaveH.png, img_SaveP.png and
// img_SaveD.png.
void DrawFaceSet(const QString& stem, const QString& caption, QColor base)
{
    const struct
    {
        Face face;
        const char* suffix;
    } faces[] = {
        {Face::Normal, ""}, {Face::Hover, "H"}, {Face::Pressed, "P"}, {Face::Disabled, "D"}};
    for (const auto& face : faces)
        Save(ButtonFace(117, 32, base, face.face, caption),
             stem + QLatin1String(face.suffix) + QStringLiteral(".png"));
}

void DrawSignInButton()
{
    for (bool disabled : {false, true}) {
        QImage image = Canvas(31, 31);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(disabled ? QColor(215, 215, 215) : kSky);
        painter.drawEllipse(QRectF(2, 2, 27, 27));
        painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(QPointF(9, 15.5), QPointF(21, 15.5));
        painter.drawLine(QPointF(16, 10), QPointF(21, 15.5));
        painter.drawLine(QPointF(16, 21), QPointF(21, 15.5));
        Save(image, disabled ? QStringLiteral("iCloudLoginBtn_dis.png")
                             : QStringLiteral("iCloudLoginBtn_normal.png"));
    }
}

// GIF writing: one local colour table per frame, pixels packed with the
// format's LZW code (8-bit symbols, codes of 9 to 12 bits).
class CodeWriter
{
public:
    // Puts the code above the bits still waiting, lowest bit first, and moves out full bytes. Code
    // 256 in 9 bits gives the byte 0 and leaves a single 1 bit waiting. The code has to fit its
    // width, since nothing is masked; at most 7 waiting bits plus 12 new ones stay well inside 32.
    void Write(int code, int width)
    {
        value |= quint32(code) << count;
        count += width;
        while (count >= 8) {
            bits.append(char(value & 0xFF));
            value >>= 8;
            count -= 8;
        }
    }
    // Pads the last partial byte with zero bits. Call it once, after the last Write: the waiting
    // bits are not cleared, so a second call would append them again.
    QByteArray Finish()
    {
        if (count)
            bits.append(char(value & 0xFF));
        return bits;
    }

private:
    QByteArray bits;
    // Bits not yet written, the oldest lowest; between calls count is below 8.
    quint32 value = 0;
    int count = 0;
};

// Returns the frame's complete image data: the symbol size, the packed codes in length-prefixed
// blocks and the end marker. The image has to be Indexed8, one byte per pixel, and must not be
// empty, since the first pixel starts the first string.
QByteArray LzwCompressed(const QImage& indexed)
{
    // Codes 0 to 255 stand for single pixels, 256 empties the decoder's table and 257 ends the
    // data. The first string therefore gets 258, which is why 0 can mean "none" in the table.
    constexpr int kClear = 256;
    constexpr int kEnd = 257;
    // children[code * 256 + symbol]: the code of that string plus one symbol, 0 when none.
    std::vector<quint16> children(4096 * 256, 0);
    CodeWriter writer;
    int width = 9;
    int lastCode = kEnd;
    int current = -1;
    writer.Write(kClear, width);
    for (int y = 0; y < indexed.height(); ++y) {
        const uchar* line = indexed.constScanLine(y);
        for (int x = 0; x < indexed.width(); ++x) {
            const int symbol = line[x];
            if (current < 0) {
                current = symbol;
                continue;
            }
            // Extends the current string while the table knows the longer one. For four pixels of
            // value 7, the second writes 7 and defines 258 as "7 7", the third turns the current
            // string into 258, and the fourth writes 258 and starts again with 7, which is written
            // after the loop.
            const quint16 child = children[size_t(current) * 256 + symbol];
            if (child) {
                current = child;
                continue;
            }
            writer.Write(current, width);
            children[size_t(current) * 256 + symbol] = quint16(++lastCode);
            // The width grows when code 512 is assigned, not 511. A decoder learns each string one
            // code later than the writer, so at this point it has just filled entry 511 and
            // changes to 10 bits as well. The same holds at 1024 and 2048.
            if (lastCode >= (1 << width))
                ++width;
            // Codes may not exceed 12 bits, so at the last one the decoder is told to start over
            // and table, width and counter return to their initial values. All three have to be
            // reset together, or both sides would number the strings differently.
            if (lastCode == 4095) {
                writer.Write(kClear, width);
                std::fill(children.begin(), children.end(), 0);
                width = 9;
                lastCode = kEnd;
            }
            // The pixel that broke the match is not in the code just written; it begins the next
            // string, also after a reset.
            current = symbol;
        }
    }
    // The string still being matched has not been written yet when the pixels run out.
    writer.Write(current, width);
    writer.Write(kClear, width);
    // Nine bits, because the clear code before it sets the decoder back to its starting width.
    writer.Write(kEnd, 9);
    const QByteArray bits = writer.Finish();
    // The data opens with the symbol size in bits, from which a decoder derives the clear and end
    // codes and the starting width of 9.
    QByteArray blocks(1, char(8));
    // A block's length is a single byte, so 255 is the limit: 600 bytes become blocks of 255, 255
    // and 90. The empty block after the loop marks the end.
    for (qsizetype offset = 0; offset < bits.size(); offset += 255) {
        const QByteArray chunk = bits.mid(offset, 255);
        blocks.append(char(chunk.size()));
        blocks.append(chunk);
    }
    blocks.append(char(0));
    return blocks;
}

// GIF stores numbers low byte first: 256 becomes the bytes 0 and 1.
void AppendWord(QByteArray& out, int value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

// Builds the whole file in memory and then writes it in one go. The list must not be empty, and
// all frames need the size of the first, which is used for the file and for each frame.
void SaveGif(const QList<QImage>& frames, int delayHundredths, const QString& name)
{
    const int width = frames.first().width();
    const int height = frames.first().height();
    QByteArray out("GIF89a");
    AppendWord(out, width);
    AppendWord(out, height);
    // No global colour table, as each frame brings its own; background index and pixel aspect stay
    // 0.
    out.append(char(0x00)).append(char(0)).append(char(0));
    // The length is given because the block contains zero bytes, at which a plain string would
    // end. It makes the animation repeat, and the loop count 0 means without end.
    out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (const QImage& frame : frames) {
        // The step through RGB32 drops the alpha channel, so no palette entry is spent on
        // transparency. Dithering softens the colour steps that 256 entries would show in the
        // gradients.
        QImage indexed = frame.convertToFormat(QImage::Format_RGB32)
                             .convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
        QList<QRgb> table = indexed.colorTable();
        // The frame header below announces 256 entries, so a shorter palette is filled up;
        // otherwise a reader would take image data for colours.
        while (table.size() < 256)
            table.append(qRgb(0, 0, 0));
        // Graphic control block: the last byte leaves the frame in place when the next one comes,
        // which works because each frame is opaque and covers the full size.
        out.append("\x21\xF9\x04\x04", 4);
        AppendWord(out, delayHundredths);
        out.append(char(0)).append(char(0));
        out.append(char(0x2C));
        AppendWord(out, 0);
        AppendWord(out, 0);
        AppendWord(out, width);
        AppendWord(out, height);
        // The high bit announces a local colour table and the low three bits, 7, give its size as
        // 2^(7+1) = 256.
        out.append(char(0x87));
        for (QRgb colour : table)
            out.append(char(qRed(colour))).append(char(qGreen(colour))).append(char(qBlue(colour)));
        out.append(LzwCompressed(indexed));
    }
    out.append(char(0x3B));
    QFile file(gOutputFolder + QLatin1Char('/') + name);
    if (file.open(QIODevice::WriteOnly))
        file.write(out);
}

// Busy spinner: twelve spokes, one bright spoke going round.
void DrawSpinner()
{
    QList<QImage> frames;
    for (int frame = 0; frame < 12; ++frame) {
        QImage image = Canvas(51, 51, Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Moves the origin to the centre of the 51-pixel image, so that the rotation below turns
        // about it.
        painter.translate(25.5, 25.5);
        for (int spoke = 0; spoke < 12; ++spoke) {
            // Number of frames since this spoke was the bright one. In frame 3 spoke 3 has age 0,
            // spoke 2 age 1 and spoke 4 age 11; adding 12 keeps the remainder from going negative.
            const int age = (frame - spoke + 12) % 12;
            QColor color = kBlue;
            // Mixes the blue with white in proportion to the age: age 0 is the full colour, age 6
            // is halfway and age 11 keeps a twelfth of it.
            color = QColor::fromRgbF(1 - (1 - color.redF()) * (1 - age / 12.0),
                                     1 - (1 - color.greenF()) * (1 - age / 12.0),
                                     1 - (1 - color.blueF()) * (1 - age / 12.0));
            painter.setPen(QPen(color, 4, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(0, -12), QPointF(0, -21));
            // The turns add up: twelve of 30 degrees complete the circle, so the same line serves
            // all spokes.
            painter.rotate(30);
        }
        frames.append(image);
    }
    // Twelve frames of 8 hundredths make one turn in 0.96 seconds.
    SaveGif(frames, 8, QStringLiteral("img_Scan.gif"));
}

// The source animations: a phone or a cloud with a scanning beam sweeping over it.
void DrawSourceAnimation(bool cloud)
{
    QList<QImage> frames;
    const int count = 16;
    for (int frame = 0; frame < count; ++frame) {
        QImage image = Canvas(256, 256, Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QRectF area;
        if (cloud) {
            area = QRectF(18, 50, 220, 150);
            DrawCloud(painter, area, QColor(110, 180, 235));
        } else {
            // The returned screen rectangle becomes the beam's area, so the beam stays as wide as
            // the screen and off the phone's frame; the cloud uses its whole rectangle.
            area = DrawPhone(painter, QRectF(73, 10, 110, 236), QColor(150, 154, 160), false);
        }
        // Goes from 0 at frame 0 to 1 at frame 8 and back, slowing down at both ends. Frame 16
        // would equal frame 0, so the animation repeats without a jump.
        const qreal phase = (1 - std::cos(2 * M_PI * frame / count)) / 2;
        const qreal y = area.top() + 8 + phase * (area.height() - 16);
        QLinearGradient beam(0, y - 14, 0, y + 14);
        beam.setColorAt(0, QColor(0, 176, 255, 0));
        beam.setColorAt(0.5, QColor(0, 176, 255, 200));
        // The outer stops are the same blue with alpha 0, so the beam fades out in its own colour
        // on both sides of the line.
        beam.setColorAt(1, QColor(0, 176, 255, 0));
        painter.fillRect(QRectF(area.left(), y - 14, area.width(), 28), beam);
        painter.setPen(QPen(QColor(0, 140, 220), 2));
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        frames.append(image);
    }
    SaveGif(frames, 8,
            cloud ? QStringLiteral("Animation-iCloud.gif")
                  : QStringLiteral("Animation-iPhone.gif"));
}

} // namespace

int main(int argc, char** argv)
{
    // Has to exist before the first text is painted, because Qt's fonts depend on it.
    QGuiApplication application(argc, argv);
    gOutputFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("images");
    DrawToolbarStrip();
    DrawArrowButtons();
    DrawDevicePictures();
    DrawBackupLogo();
    DrawDetailPanel();
    DrawInfoIcon(QStringLiteral("info.png"), 31);
    DrawTrustIllustration();
    DrawCloudLogo();
    DrawLockIcon();
    DrawEncryptedBackupIcon();
    DrawViewButtons();
    DrawFaceSet(QStringLiteral("img_Save"), QStringLiteral("Save"), QColor(40, 150, 70));
    DrawFaceSet(QStringLiteral("img_Stop"), QStringLiteral("Stop"), QColor(200, 60, 50));
    // The scan button is saved as a single picture, in the Normal look although its name ends in H
    // like the hover pictures of DrawFaceSet.
    Save(ButtonFace(117, 32, kSky, Face::Normal, QStringLiteral("Scan")),
         QStringLiteral("img_ScanH.png"));
    Save(ButtonFace(186, 29, QColor(200, 60, 50), Face::Normal, QStringLiteral("Delete Downloaded"),
                    10),
         QStringLiteral("img_DeleteDownloaded.png"));
    Save(ButtonFace(128, 28, QColor(130, 136, 142), Face::Normal, QStringLiteral("Cancel"), 10),
         QStringLiteral("img_Cancel.png"));
    Save(ButtonFace(129, 27, kSky, Face::Normal, QStringLiteral("Scan Downloaded"), 10),
         QStringLiteral("img_ScanDownloaded.png"));
    DrawSignInButton();
    DrawSpinner();
    DrawSourceAnimation(false);
    DrawSourceAnimation(true);
    return 0;
}
