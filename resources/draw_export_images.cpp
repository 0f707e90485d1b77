// Draws the picture the saved chat pages refer to and that no other part of
// the program draws: the draft mark. (The contact face, group and location
// pictures the pages share with the preview pane are drawn by
// draw_preview_icons.cpp.) The file is kept in the repository; run this again
// after a change:
//   g++ -std=c++20 -fPIC -I../scripts draw_export_images.cpp $(pkg-config --cflags --libs Qt6Gui)
//   -o /tmp/draw_export_images && QT_QPA_PLATFORM=offscreen /tmp/draw_export_images images
#include "ImageDrawing.h"

namespace {
QString gOutputFolder;

// 16 x 16: a red circle with a white exclamation mark (a message not delivered).
void DrawDraftMark()
{
    QImage image = BlankImage(QSize(16, 16));
    QPainter painter(&image);
    SmoothPainting(painter);
    painter.setPen(QPen(QColor(160, 20, 20), 1));
    painter.setBrush(QColor(220, 40, 40));
    painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(6.8, 3, 2.4, 6.5), 1, 1);
    painter.drawEllipse(QRectF(6.8, 10.8, 2.4, 2.4));
    painter.end();
    SavePng(image, gOutputFolder, QStringLiteral("142.png"));
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    gOutputFolder = OutputFolder(argc, argv, QStringLiteral("images"));
    DrawDraftMark();
    return 0;
}
