// Drawing helpers shared by the programs that draw Kestrune's pictures
// (draw-home-images.cpp, draw-startup-images.cpp, and
// resources/draw_export_images.cpp, draw_preview_icons.cpp): a blank image with an
// antialiasing painter, a top-to-bottom gradient, the output folder and saving.
#pragma once

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>

// A transparent image ready to be painted on.
inline QImage BlankImage(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Antialiasing on, as every picture is drawn.
inline void SmoothPainting(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
}

// A gradient from `top` at the rectangle's top edge to `bottom` at its bottom edge.
inline QLinearGradient VerticalGradient(const QRectF& area, const QColor& top, const QColor& bottom)
{
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

// The folder named by the first argument, else `fallback`.
inline QString OutputFolder(int argc, char* argv[], const QString& fallback)
{
    return argc > 1 ? QString::fromLocal8Bit(argv[1]) : fallback;
}

// Saves `image` as the PNG file `folder`/`name`.
inline bool SavePng(const QImage& image, const QString& folder, const QString& name)
{
    return image.save(folder + QLatin1Char('/') + name, "PNG");
}
