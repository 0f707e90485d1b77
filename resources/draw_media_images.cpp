// Draws the media views' pictures (type icons, the placeholder, the group
// buttons and separator) into images/. The files are kept in the repository;
// run this again after a change:
//   g++ -std=c++20 -fPIC draw_media_images.cpp $(pkg-config --cflags --libs Qt6Gui) -o
//   /tmp/draw_media_images && QT_QPA_PLATFORM=offscreen /tmp/draw_media_images images
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {
// Prefix of each path that Save writes. main sets it before the first picture is drawn; left
// empty, a name would land in the file system's root, as Save joins the two with a slash.
QString gOutputFolder;

// Writes under exactly the given name, extension included, and replaces a picture already there.
// The folder has to exist, since QImage::save does not create one. PNG keeps the transparent
// surroundings of the icons.
void Save(const QImage& image, const QString& name)
{
    image.save(gOutputFolder + QLatin1Char('/') + name, "PNG");
}

// A sheet of paper with a folded corner, a coloured band and a label.
QImage Document(const QColor& band, const QString& label)
{
    QImage image(125, 84, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so the canvas is cleared before anything is
    // painted; whatever stays unpainted is transparent in the icon.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The sheet covers x 40 to 86 and y 4 to 80 of the 125 x 84 canvas, which leaves room at both
    // sides for the wider band.
    const QRectF sheet(40, 4, 46, 76);
    QPainterPath outline;
    outline.moveTo(sheet.left(), sheet.top());
    // The top edge stops 12 pixels short and slopes down to the right edge, from (74, 4) to (86,
    // 16): this is the cut corner.
    outline.lineTo(sheet.right() - 12, sheet.top());
    outline.lineTo(sheet.right(), sheet.top() + 12);
    outline.lineTo(sheet.right(), sheet.bottom());
    outline.lineTo(sheet.left(), sheet.bottom());
    outline.closeSubpath();
    painter.setPen(QPen(QColor(150, 150, 150), 1.2));
    painter.setBrush(QColor(250, 250, 250));
    painter.drawPath(outline);
    painter.setBrush(QColor(220, 220, 220));
    // The flap fills the triangle below the cut, with its right angle at (74, 16). It shares the
    // cut's two end points, so a change of the 12 has to be made in both shapes.
    painter.drawPolygon(QPolygonF({QPointF(sheet.right() - 12, sheet.top()),
                                   QPointF(sheet.right() - 12, sheet.top() + 12),
                                   QPointF(sheet.right(), sheet.top() + 12)}));
    painter.setPen(Qt::NoPen);
    painter.setBrush(band);
    // Six pixels wider than the sheet on each side, so the band runs from x 34 to 92. The label
    // below is centred in the same rectangle; keep the two equal.
    painter.drawRoundedRect(QRectF(sheet.left() - 6, 46, sheet.width() + 12, 18), 3, 3);
    QFont font(QStringLiteral("Sans"));
    // A size in pixels keeps the label's height independent of the screen's resolution; the
    // longest label, PAGES, has 58 pixels of band to fit into.
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(sheet.left() - 6, 46, sheet.width() + 12, 18), Qt::AlignCenter, label);
    return image;
}

// Supplies the same cleared canvas and smoothing as Document and leaves the motif to the callback,
// which has to set its own pen and brush.
QImage Framed(const std::function<void(QPainter&)>& draw)
{
    QImage image(125, 84, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return image;
}

// Both triangles are centred on x or y 7.5, the middle of the 15-pixel canvas, so the symbol keeps
// its place when a group opens or closes.
QImage Button(bool expand)
{
    QImage image(15, 15, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(90, 90, 90));
    // A triangle pointing right (expand) or down (collapse).
    if (expand)
        painter.drawPolygon(QPolygonF({QPointF(4, 2), QPointF(12, 7.5), QPointF(4, 13)}));
    else
        painter.drawPolygon(QPolygonF({QPointF(2, 4), QPointF(13, 4), QPointF(7.5, 12)}));
    return image;
}
} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    gOutputFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");

    Save(Document(QColor(200, 40, 40), QStringLiteral("PDF")), QStringLiteral("img_pdf.png"));
    Save(Document(QColor(40, 130, 60), QStringLiteral("VCF")), QStringLiteral("img_vcf.png"));
    Save(Document(QColor(110, 110, 110), QStringLiteral("TXT")), QStringLiteral("txtpic.png"));
    Save(Document(QColor(30, 110, 200), QStringLiteral("KEY")), QStringLiteral("keypic.png"));
    Save(Document(QColor(230, 140, 20), QStringLiteral("PAGES")), QStringLiteral("pagespic.png"));
    Save(Document(QColor(120, 90, 160), QStringLiteral("FILE")), QStringLiteral("MixfilePic.png"));

    Save(Framed([](QPainter& painter) {
             painter.setPen(Qt::NoPen);
             painter.setBrush(QColor(40, 40, 40));
             painter.drawRoundedRect(QRectF(22, 10, 81, 64), 6, 6);
             painter.setBrush(QColor(245, 245, 245));
             for (int hole = 0; hole < 6; ++hole) {
                 // Film perforation: the holes start at x 27, 40, 53, 66, 79 and 92 and the last
                 // ends at 98, inside the film's right edge at 103. The second row mirrors the
                 // first one near the bottom edge.
                 painter.drawRect(QRectF(27 + hole * 13, 13, 6, 5));
                 painter.drawRect(QRectF(27 + hole * 13, 66, 6, 5));
             }
             painter.setBrush(Qt::white);
             painter.drawPolygon(QPolygonF({QPointF(54, 30), QPointF(76, 42), QPointF(54, 54)}));
         }),
         QStringLiteral("img_video.png"));
    Save(Framed([](QPainter& painter) {
             painter.setPen(QPen(QColor(30, 110, 200), 5, Qt::SolidLine, Qt::RoundCap));
             painter.setBrush(Qt::NoBrush);
             for (int bar = 0; bar < 7; ++bar) {
                 const int height = QList<int>{12, 30, 48, 60, 40, 24, 10}[bar];
                 // Each bar grows equally up and down from y 42. The fourth, of height 60, runs
                 // from y 12 to 72; dividing by 2.0 avoids an integer division should a height
                 // become odd.
                 painter.drawLine(QPointF(38 + bar * 8, 42 - height / 2.0),
                                  QPointF(38 + bar * 8, 42 + height / 2.0));
             }
         }),
         QStringLiteral("img_audio.png"));
    Save(Framed([](QPainter& painter) {
             painter.setPen(QPen(QColor(150, 150, 150), 1.5));
             painter.setBrush(QColor(235, 240, 245));
             painter.drawRoundedRect(QRectF(28, 10, 69, 64), 4, 4);
             painter.setPen(Qt::NoPen);
             painter.setBrush(QColor(120, 170, 90));
             // Two peaks, at (52, 38) and (74, 46), with a dip between them and a common base at y
             // 68, inside the frame that ends at y 74.
             painter.drawPolygon(QPolygonF({QPointF(32, 68), QPointF(52, 38), QPointF(66, 56),
                                            QPointF(74, 46), QPointF(93, 68)}));
             painter.setBrush(QColor(240, 190, 40));
             painter.drawEllipse(QPointF(82, 24), 6, 6);
         }),
         QStringLiteral("img_picture.png"));
    // The placeholder an item shows until its thumbnail arrives.
    Save(Framed([](QPainter& painter) {
             painter.setPen(QPen(QColor(205, 205, 205), 1.5, Qt::DashLine));
             painter.setBrush(QColor(246, 246, 246));
             painter.drawRoundedRect(QRectF(6, 4, 113, 76), 6, 6);
         }),
         QStringLiteral("img_placeholder.png"));

    Save(Button(true), QStringLiteral("img_expand.png"));
    Save(Button(false), QStringLiteral("img_collapse.png"));
    // One opaque row, 800 pixels long; fill covers the whole image, so no painter is needed.
    QImage line(800, 1, QImage::Format_ARGB32_Premultiplied);
    line.fill(QColor(210, 210, 210));
    Save(line, QStringLiteral("img_Line.png"));
    return 0;
}
