// ArtPainter: the icons: the program's icon, the marker and the mouse pictures.
#include "res/art/ArtPainter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <cmath>
#include <utility>

#include "res/art/ArtDrawing.h"
#include "res/art/KeyboardDrawing.h"

namespace tv::art {

QImage ArtPainter::AppIcon(int size, bool badge) const {
  // The packaged icon's design (256 units): a keyboard on a dark rounded square with a red
  // knob. Below 32 pixels the keyboard fills more of the square and shows bars for the rows.
  return PaintedIcon(size, 256.0, [&](QPainter& p) {
    const bool small = size < 32;
    p.setPen(QPen(C("border"), small ? 10 : 4));
    p.setBrush(C("background"));
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 44, 44);
    p.setPen(QPen(C("accent"), small ? 16 : 6));
    p.setBrush(C("raised"));
    p.drawRoundedRect(small ? QRectF(22, 80, 212, 120) : QRectF(36, 84, 184, 96), 14, 14);
    p.setPen(Qt::NoPen);
    p.setBrush(C("text"));
    if (small) {
      p.drawRoundedRect(QRectF(52, 104, 152, 26), 6, 6);
      p.drawRoundedRect(QRectF(80, 148, 96, 24), 6, 6);
    } else {
      const QRectF keys[] = {{52, 100, 20, 18}, {80, 100, 20, 18}, {108, 100, 20, 18}, {136, 100, 20, 18},
                             {164, 100, 40, 18}, {52, 126, 32, 18}, {92, 126, 20, 18},  {120, 126, 20, 18},
                             {148, 126, 56, 18}, {76, 152, 104, 16}};
      for (const QRectF& r : keys) p.drawRoundedRect(r, 3, 3);
    }
    p.setBrush(C("accent"));
    p.drawEllipse(QPointF(196, small ? 52 : 60), small ? 30 : 18, small ? 30 : 18);
    if (badge) {
      // A green disc with an arrow pointing up, over the lower right corner.
      const qreal r = small ? 78 : 62;
      const QPointF c(256 - r - 2, 256 - r - 2);
      p.setPen(QPen(C("background"), small ? 10 : 8));
      p.setBrush(QColor("#3fbf4f"));
      p.drawEllipse(c, r, r);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor("#ffffff"));
      const qreal a = r * 0.62;
      const QPointF arrow[] = {{c.x(), c.y() - a},          {c.x() + a * 0.85, c.y() + a * 0.05},
                               {c.x() + a * 0.32, c.y() + a * 0.05}, {c.x() + a * 0.32, c.y() + a * 0.8},
                               {c.x() - a * 0.32, c.y() + a * 0.8},  {c.x() - a * 0.32, c.y() + a * 0.05},
                               {c.x() - a * 0.85, c.y() + a * 0.05}};
      p.drawPolygon(arrow, 7);
    }
  });
}

QImage ArtPainter::Marker(int size) const {
  return PaintedIcon(size, 16.0, [&](QPainter& p) {
    p.setPen(QPen(QColor("#ff4a50"), 1));
    p.setBrush(C("accent"));
    p.drawEllipse(QRectF(1, 1, 14, 14));
    DrawGlyph(p, "check", QRectF(2.5, 2.5, 11, 11), QColor("#ffffff"), 1.8);
  });
}

QImage ArtPainter::Mouse(int size, const QString& button) const {
  // A mouse seen from above (16 units) with the named button lit: "left", "right", "middle",
  // "back" or "forward" (a side button, shown by an arrow beside a smaller mouse), or "none"
  // (the mouse greyed, nothing lit).
  return PaintedIcon(size, 16.0, [&](QPainter& p) {
    const bool side = button == "back" || button == "forward";
    const bool none = button == "none";
    const QColor outline = none ? C("caption") : C("text");
    const QColor lit = C("accentBright");
    const qreal line = size < 24 ? 1.1 : 0.8;
    // The body: its left edge, width and the line between the buttons and the palm.
    const qreal w = side ? 8.0 : 10.0;
    const qreal x = side ? (button == "back" ? 7.0 : 1.0) : 3.0;
    const QRectF body(x, 1, w, 14);
    const qreal split = 6.5;
    QPainterPath shape;
    shape.addRoundedRect(body, w / 2, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(C("raised"));
    p.drawPath(shape);
    // The lit button: the half of the top above the split line.
    if (button == "left" || button == "right") {
      const QRectF half = button == "left" ? QRectF(x, 1, w / 2, split - 1) : QRectF(x + w / 2, 1, w / 2, split - 1);
      QPainterPath area;
      area.addRect(half);
      p.setBrush(lit);
      p.drawPath(shape.intersected(area));
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(outline, line));
    p.drawPath(shape);
    p.drawLine(QPointF(x + 0.4, split), QPointF(x + w - 0.4, split));
    p.drawLine(QPointF(x + w / 2, 1.4), QPointF(x + w / 2, split));
    // The wheel.
    const bool middle = button == "middle";
    const QRectF wheel = middle ? QRectF(x + w / 2 - 1.5, 2.2, 3.0, 3.6) : QRectF(x + w / 2 - 0.9, 2.6, 1.8, 2.8);
    p.setPen(middle ? Qt::NoPen : QPen(outline, line * 0.8));
    p.setBrush(middle ? lit : C("raised"));
    p.drawRoundedRect(wheel, 0.9, 0.9);
    if (side) {
      // A side button lit on the body's left edge and an arrow pointing back or forward.
      p.setPen(Qt::NoPen);
      p.setBrush(lit);
      p.drawRoundedRect(QRectF(x - 0.2, button == "back" ? 9.0 : 7.0, 1.8, 2.6), 0.8, 0.8);
      const bool back = button == "back";
      const qreal ax = back ? 0.8 : 10.4;
      p.setPen(QPen(lit, size < 24 ? 1.6 : 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(Qt::NoBrush);
      const qreal tip = back ? ax : ax + 4.4;
      const qreal tail = back ? ax + 4.4 : ax;
      p.drawLine(QPointF(tail, 8), QPointF(tip, 8));
      const qreal d = back ? 2.2 : -2.2;
      p.drawLine(QPointF(tip, 8), QPointF(tip + d, 5.8));
      p.drawLine(QPointF(tip, 8), QPointF(tip + d, 10.2));
    }
  });
}

}  // namespace tv::art
