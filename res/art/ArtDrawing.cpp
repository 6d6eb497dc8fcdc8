#include "res/art/ArtDrawing.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace tv::art {

namespace {

constexpr char kFontFamily[] = "Noto Sans";

}  // namespace

QFont Font(qreal pixels, QFont::Weight weight, qreal spacing) {
  QFont f(QString::fromLatin1(kFontFamily));
  f.setPixelSize(std::max(1, qRound(pixels)));
  f.setWeight(weight);
  if (spacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

QColor Alpha(QColor c, int alpha) {
  c.setAlpha(alpha);
  return c;
}

// A rounded face: vertical gradient, a one-pixel border and a soft highlight along its top.
void DrawFace(QPainter& p, const QRectF& r, qreal radius, const QColor& top, const QColor& bottom,
              const QColor& border, int highlight) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  const QRectF inner = r.adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(border, 1));
  p.setBrush(g);
  p.drawRoundedRect(inner, radius, radius);
  if (highlight > 0 && r.height() > 8) {
    p.setPen(QPen(QColor(255, 255, 255, highlight), 1));
    const qreal y = r.top() + 1.5;
    p.drawLine(QPointF(r.left() + radius, y), QPointF(r.right() - radius, y));
  }
}

// Line glyphs drawn in a box, in one colour.
void DrawGlyph(QPainter& p, const QString& name, const QRectF& box, const QColor& colour, qreal width) {
  p.save();
  QPen pen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  const qreal l = box.left(), t = box.top(), w = box.width(), h = box.height();
  auto P = [&](qreal x, qreal y) { return QPointF(l + x * w, t + y * h); };
  if (name == "close") {
    p.drawLine(P(0.2, 0.2), P(0.8, 0.8));
    p.drawLine(P(0.8, 0.2), P(0.2, 0.8));
  } else if (name == "minimise") {
    p.drawLine(P(0.2, 0.62), P(0.8, 0.62));
  } else if (name == "back") {
    p.drawPolyline(QPolygonF({P(0.62, 0.18), P(0.3, 0.5), P(0.62, 0.82)}));
  } else if (name == "plus") {
    p.drawLine(P(0.5, 0.2), P(0.5, 0.8));
    p.drawLine(P(0.5 - 0.3 * h / w, 0.5), P(0.5 + 0.3 * h / w, 0.5));
  } else if (name == "minus") {
    p.drawLine(P(0.5 - 0.3 * h / w, 0.5), P(0.5 + 0.3 * h / w, 0.5));
  } else if (name == "check") {
    p.drawPolyline(QPolygonF({P(0.2, 0.52), P(0.42, 0.74), P(0.8, 0.28)}));
  } else if (name == "home") {
    p.drawPolyline(QPolygonF({P(0.12, 0.5), P(0.5, 0.14), P(0.88, 0.5)}));
    p.drawPolyline(QPolygonF({P(0.24, 0.4), P(0.24, 0.86), P(0.76, 0.86), P(0.76, 0.4)}));
    p.drawPolyline(QPolygonF({P(0.42, 0.86), P(0.42, 0.62), P(0.58, 0.62), P(0.58, 0.86)}));
  } else if (name == "pulse") {
    p.drawPolyline(QPolygonF({P(0.02, 0.55), P(0.26, 0.55), P(0.36, 0.2), P(0.5, 0.88), P(0.62, 0.38), P(0.7, 0.55),
                              P(0.98, 0.55)}));
  } else if (name == "key") {
    p.drawRoundedRect(QRectF(P(0.08, 0.14), P(0.92, 0.86)), 0.14 * w, 0.14 * w);
    p.drawRoundedRect(QRectF(P(0.24, 0.26), P(0.76, 0.64)), 0.08 * w, 0.08 * w);
  } else if (name == "bulb") {
    p.drawEllipse(QRectF(P(0.22, 0.06), P(0.78, 0.62)));
    p.drawLine(P(0.38, 0.74), P(0.62, 0.74));
    p.drawLine(P(0.42, 0.88), P(0.58, 0.88));
    p.drawPolyline(QPolygonF({P(0.42, 0.6), P(0.5, 0.36), P(0.58, 0.6)}));
  } else if (name == "list") {
    for (int i = 0; i < 3; ++i) {
      const qreal y = 0.24 + 0.26 * i;
      p.drawPoint(P(0.14, y));
      p.drawLine(P(0.34, y), P(0.9, y));
    }
  } else if (name == "gear") {
    QPainterPath path;
    const QPointF c = P(0.5, 0.5);
    const qreal ro = 0.46 * std::min(w, h), ri = 0.34 * std::min(w, h);
    for (int i = 0; i < 32; ++i) {
      const qreal a = i * M_PI / 16.0;
      const qreal r = ((i / 2) % 2 == 0) ? ro : ri;
      const QPointF q(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
      if (i == 0) path.moveTo(q); else path.lineTo(q);
    }
    path.closeSubpath();
    p.drawPath(path);
    p.drawEllipse(c, 0.13 * std::min(w, h), 0.13 * std::min(w, h));
  } else if (name == "play") {
    p.setBrush(colour);
    p.drawPolygon(QPolygonF({P(0.22, 0.14), P(0.86, 0.5), P(0.22, 0.86)}));
  }
  p.restore();
}

}  // namespace tv::art
