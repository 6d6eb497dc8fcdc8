// The drawing helpers every image of the art shares: painted images, the font, faces and line
// glyphs.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <utility>

namespace tv::art {

// An image of `size` filled with `fill` and drawn by `draw(QPainter&)`, antialiased.
template <typename Draw>
QImage Painted(QSize size, QColor fill, Draw&& draw) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(fill);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  draw(p);
  return image;
}

template <typename Draw>
QImage Painted(QSize size, Draw&& draw) {
  return Painted(size, Qt::transparent, std::forward<Draw>(draw));
}

// A square icon of `size` pixels, drawn by `draw(QPainter&)` in a design `units` units a side.
template <typename Draw>
QImage PaintedIcon(int size, qreal units, Draw&& draw) {
  return Painted(QSize(size, size), [&](QPainter& p) {
    const qreal k = size / units;
    p.scale(k, k);
    draw(p);
  });
}

QFont Font(qreal pixels, QFont::Weight weight = QFont::Bold, qreal spacing = 0);

QColor Alpha(QColor c, int alpha);

// A rounded face: vertical gradient, a one-pixel border and a soft highlight along its top.
void DrawFace(QPainter& p, const QRectF& r, qreal radius, const QColor& top, const QColor& bottom,
              const QColor& border, int highlight = 22);

// Line glyphs drawn in a box, in one colour.
void DrawGlyph(QPainter& p, const QString& name, const QRectF& box, const QColor& colour, qreal width);

}  // namespace tv::art
