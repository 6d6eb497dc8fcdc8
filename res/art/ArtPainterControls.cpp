// ArtPainter: the controls: button faces, segments, page buttons, cards, checks, sliders,
// strips, switches and the polling-rate pictures.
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

QImage ArtPainter::Face(QSize size, const QJsonObject& params) const {
  return Painted(size, [&](QPainter& p) {
    const QRectF r(0, 0, size.width(), size.height());
    const qreal radius = params.contains("radius") ? params.value("radius").toDouble() : std::min(6.0, r.height() / 2);
    const QString tone = params.value("tone").toString();
    if (tone == "lit" || tone == "accent") {
      const bool lit = tone == "lit";
      DrawFace(p, r, radius, lit ? QColor("#d8181e") : QColor("#c2141a"), lit ? QColor("#8c0a0e") : QColor("#7e090c"),
               lit ? QColor("#ff4a50") : QColor("#e0363c"), 45);
    } else if (tone == "outline") {
      DrawFace(p, r, radius, QColor("#25222a"), QColor("#1d1b21"), C("accent"), 18);
      p.setPen(QPen(Alpha(C("accentBright"), 120), 1));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(r.adjusted(2.5, 2.5, -2.5, -2.5), radius - 2, radius - 2);
    } else {
      DrawFace(p, r, radius, QColor("#37333c"), QColor("#26232a"), QColor("#4a4550"), 24);
    }
    const QString glyph = params.value("glyph").toString();
    if (!glyph.isEmpty()) {
      const qreal g = std::min(r.width(), r.height()) * 0.8;
      DrawGlyph(p, glyph, QRectF(r.center().x() - g / 2, r.center().y() - g / 2, g, g), C("text"), 1.8);
    }
  });
}

QImage ArtPainter::Effect(QSize size, bool lit) const {
  return Painted(size, [&](QPainter& p) {
    const QRectF r(0, 0, size.width(), size.height());
    if (lit)
      DrawFace(p, r, 6, QColor("#5c1217"), QColor("#380b0e"), QColor("#d8262c"), 30);
    else
      DrawFace(p, r, 6, QColor("#34303a"), QColor("#25222a"), QColor("#47424e"), 22);
    // The indicator at the left, before the label (which starts 20 pixels in).
    const QRectF bar(7, 11, 4, r.height() - 22);
    if (lit) {
      QRadialGradient glow(bar.center(), 12);
      glow.setColorAt(0, Alpha(QColor("#ff3a40"), 150));
      glow.setColorAt(1, Alpha(QColor("#ff3a40"), 0));
      p.setPen(Qt::NoPen);
      p.setBrush(glow);
      p.drawEllipse(bar.center(), 12, 12);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(lit ? QColor("#ff4a50") : QColor("#55505c"));
    p.drawRoundedRect(bar, 2, 2);
  });
}

QImage ArtPainter::Segment(QSize size, const QString& position, bool lit, bool hover) const {
  return Painted(size, [&](QPainter& p) {
    const QRectF r(0.5, 0.5, size.width() - 1, size.height() - 1);
    const qreal rad = 7;
    QPainterPath path;
    const bool roundTop = position == "first", roundBottom = position == "last";
    path.moveTo(r.left(), r.top() + (roundTop ? rad : 0));
    if (roundTop) path.arcTo(QRectF(r.left(), r.top(), 2 * rad, 2 * rad), 180, -90);
    path.lineTo(r.right() - (roundTop ? rad : 0), r.top());
    if (roundTop) path.arcTo(QRectF(r.right() - 2 * rad, r.top(), 2 * rad, 2 * rad), 90, -90);
    path.lineTo(r.right(), r.bottom() - (roundBottom ? rad : 0));
    if (roundBottom) path.arcTo(QRectF(r.right() - 2 * rad, r.bottom() - 2 * rad, 2 * rad, 2 * rad), 0, -90);
    path.lineTo(r.left() + (roundBottom ? rad : 0), r.bottom());
    if (roundBottom) path.arcTo(QRectF(r.left(), r.bottom() - 2 * rad, 2 * rad, 2 * rad), 270, -90);
    path.closeSubpath();
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, lit ? QColor("#561116") : hover ? QColor("#3a3641") : QColor("#2b2830"));
    g.setColorAt(1, lit ? QColor("#3a0b0e") : hover ? QColor("#2c2932") : QColor("#222026"));
    p.setPen(QPen(lit ? QColor("#b8242a") : hover ? QColor("#6a6572") : QColor("#393540"), 1));
    p.setBrush(g);
    p.drawPath(path);
    if (!roundBottom) {
      p.setPen(QPen(QColor("#18171b"), 1));
      p.drawLine(QPointF(8, size.height() - 1.5), QPointF(size.width() - 8, size.height() - 1.5));
    }
    // Only the chosen row carries the side mark; the row under the pointer is just lighter,
    // so it never reads as a second chosen row.
    if (lit) {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor("#ff3a40"));
      p.drawRoundedRect(QRectF(4, 8, 4, size.height() - 16), 2, 2);
    }
  });
}

QImage ArtPainter::PageButton(QSize size, const QString& glyph, bool lit) const {
  return Painted(size, [&](QPainter& p) {
    const QRectF r(0, 2, size.width(), size.height() - 4);
    if (lit) {
      QLinearGradient g(r.topLeft(), r.topRight());
      g.setColorAt(0, QColor("#d0161c"));
      g.setColorAt(1, QColor("#7a0a0d"));
      p.setPen(QPen(QColor("#ff4a50"), 1));
      p.setBrush(g);
      p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
      p.setPen(QPen(QColor(255, 255, 255, 50), 1));
      p.drawLine(QPointF(8, r.top() + 1.5), QPointF(r.right() - 8, r.top() + 1.5));
    } else {
      DrawFace(p, r, 6, QColor("#211f25"), QColor("#1b1a1f"), QColor("#2f2c35"), 12);
    }
    const qreal g = 22;
    DrawGlyph(p, glyph, QRectF(12, r.center().y() - g / 2, g, g), lit ? QColor("#ffffff") : QColor("#7d7984"), 2);
  });
}

QImage ArtPainter::Frame(QSize size, const QString& glyph) const {
  return Painted(size, [&](QPainter& p) {
    const QRectF r(0, 0, size.width(), size.height());
    DrawFace(p, r, 4, QColor("#2e2b33"), QColor("#242228"), QColor("#403c47"), 0);
    const qreal g = std::min(r.width(), r.height()) * (glyph == "home" ? 0.8 : 0.72);
    DrawGlyph(p, glyph, QRectF(r.center().x() - g / 2, r.center().y() - g / 2, g, g), C("text"),
              size.width() > 24 ? 2.2 : 1.6);
  });
}

QImage ArtPainter::Start(QSize size, const QString& text) const {
  return Painted(size, [&](QPainter& p) {
    const QRectF r(2, 2, size.width() - 4, size.height() - 4);
    DrawFace(p, r, 16, QColor("#e21c22"), QColor("#7e090c"), QColor("#ff5a60"), 0);
    QLinearGradient shine(r.topLeft(), QPointF(r.left(), r.center().y()));
    shine.setColorAt(0, QColor(255, 255, 255, 60));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    p.drawRoundedRect(r.adjusted(3, 3, -3, -r.height() / 2), 13, 13);
    QFont font = Font(32, QFont::Black, 4);
    p.setFont(font);
    const QFontMetricsF fm(font);
    const qreal tw = fm.horizontalAdvance(text);
    const qreal gw = 22, gap = 12;
    const qreal x0 = r.center().x() - (tw + gw + gap) / 2;
    DrawGlyph(p, "play", QRectF(x0, r.center().y() - gw / 2, gw, gw), QColor("#ffffff"), 1);
    p.setPen(QColor("#ffffff"));
    p.drawText(QRectF(x0 + gw + gap, r.top(), tw + 8, r.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
  });
}

QImage ArtPainter::Card(QSize size, const QString& text) const {
  return Painted(size, [&](QPainter& p) {
    const QRectF r(0, 0, size.width(), size.height());
    DrawFace(p, r, 12, QColor("#26232a"), QColor("#1b1a1f"), QColor("#45414c"), 20);
    p.save();
    const QRectF body = FrameOf(LayoutOf(KeyPicture::FullUs)).body;
    const qreal scale = (r.width() - 40) / body.width();
    p.translate(20 - body.left() * scale, 90);
    p.scale(scale, scale);
    DrawKeyboardBody(p, KeyPicture::FullUs, false, C("accentBright"));
    p.restore();
    p.setFont(Font(26, QFont::Black, 4));
    p.setPen(C("text"));
    p.drawText(QRectF(0, 230, r.width(), 50), Qt::AlignCenter, text);
    p.setFont(Font(15, QFont::Medium, 1));
    p.setPen(QColor("#8f8b96"));
    p.drawText(QRectF(0, 280, r.width(), 30), Qt::AlignCenter, "Keyboards, mice and headsets");
  });
}

QImage ArtPainter::Check(QSize size, bool checked) const {
  return Painted(size, [&](QPainter& p) {
    const QRectF r(1, 1, size.width() - 2, size.height() - 2);
    if (checked) {
      DrawFace(p, r, 3, QColor("#dc1a20"), QColor("#930b10"), QColor("#ff4a50"), 0);
      DrawGlyph(p, "check", r, QColor("#ffffff"), 2);
    } else {
      DrawFace(p, r, 3, QColor("#201e24"), QColor("#29262e"), QColor("#6a6570"), 0);
    }
  });
}

QImage ArtPainter::Track(QSize size, bool active) const {
  return Painted(size, C("panel"), [&](QPainter& p) {
    const QRectF bar(8, size.height() / 2.0 - 3, size.width() - 16, 6);
    if (active) {
      QLinearGradient g(bar.topLeft(), bar.topRight());
      g.setColorAt(0, QColor("#ff8a1e"));
      g.setColorAt(1, C("hint"));
      p.setPen(QPen(QColor("#ffa24a"), 1));
      p.setBrush(g);
    } else {
      p.setPen(QPen(QColor("#48444f"), 1));
      p.setBrush(C("slider"));
    }
    p.drawRoundedRect(bar, 3, 3);
  });
}

QImage ArtPainter::Thumb(QSize size, bool active) const {
  return Painted(size, [&](QPainter& p) {
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    if (active) {
      QRadialGradient glow(c, size.width() / 2.0);
      glow.setColorAt(0.45, Alpha(C("hint"), 200));
      glow.setColorAt(1, Alpha(C("hint"), 0));
      p.setPen(Qt::NoPen);
      p.setBrush(glow);
      p.drawEllipse(c, size.width() / 2.0, size.height() / 2.0);
    }
    const qreal r = 7;
    p.setPen(QPen(QColor("#111014"), 1.2));
    QRadialGradient disc(c - QPointF(2, 2), r * 1.6);
    disc.setColorAt(0, QColor("#ffffff"));
    disc.setColorAt(1, QColor("#d6d4da"));
    p.setBrush(disc);
    p.drawEllipse(c, r - 0.5, r - 0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(C("hint"));
    p.drawEllipse(c, 2, 2);
  });
}

QImage ArtPainter::Spectrum(QSize size) const {
  // Hue from left to right; saturation rises from white at the top to full colour in the
  // middle, value falls from there to nearly black at the bottom. Every pixel is the colour
  // a click on it picks, so the image has no frame, text or transparency.
  QImage image(size, QImage::Format_ARGB32);
  const int w = size.width(), h = size.height(), half = h / 2;
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const qreal hue = qreal(x) / w;
      qreal s = 1, v = 1;
      if (y < half) s = qreal(y) / half;
      else v = 1.0 - qreal(y - half) / (h - half);
      line[x] = QColor::fromHsvF(hue, s, v).rgb();
    }
  }
  return image;
}

QImage ArtPainter::Strip(QSize size, const QString& glyph) const {
  return Painted(size, [&](QPainter& p) {
    const QRectF r(0, 0, size.width(), size.height());
    DrawFace(p, r.adjusted(0, 2, 0, -2), 8, QColor("#2a272f"), QColor("#222026"), QColor("#37333d"), 16);
    p.setPen(Qt::NoPen);
    p.setBrush(C("accent"));
    p.drawRoundedRect(QRectF(0, 14, 4, r.height() - 28), 2, 2);
    if (glyph == "globe") {
      // A globe in the free space right of the language buttons.
      const qreal d = r.height() - 40;
      const QRectF g(r.right() - d - 60, 20, d, d);
      p.setPen(QPen(QColor("#5d5965"), 2.5));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(g);
      p.drawEllipse(g.adjusted(d * 0.28, 0, -d * 0.28, 0));
      p.drawLine(QPointF(g.center().x(), g.top()), QPointF(g.center().x(), g.bottom()));
      p.drawLine(QPointF(g.left(), g.center().y()), QPointF(g.right(), g.center().y()));
      const qreal off = d * 0.25, half = std::sqrt(0.25 - 0.0625) * d;
      p.drawLine(QPointF(g.center().x() - half, g.center().y() - off), QPointF(g.center().x() + half, g.center().y() - off));
      p.drawLine(QPointF(g.center().x() - half, g.center().y() + off), QPointF(g.center().x() + half, g.center().y() + off));
    }
  });
}

QImage ArtPainter::Switch(QSize size, bool on) const {
  return Painted(size, [&](QPainter& p) {
    const QRectF r(1, 1, size.width() - 2, size.height() - 2);
    const qreal rad = r.height() / 2;
    if (on)
      DrawFace(p, r, rad, QColor("#dc1a20"), QColor("#930b10"), QColor("#ff4a50"), 0);
    else
      DrawFace(p, r, rad, QColor("#1b1a1f"), QColor("#25222a"), QColor("#5a5560"), 0);
    const qreal d = r.height() - 6;
    const QRectF knob(on ? r.right() - d - 3 : r.left() + 3, r.top() + 3, d, d);
    QRadialGradient disc(knob.center() - QPointF(2, 2), d);
    disc.setColorAt(0, on ? QColor("#ffffff") : QColor("#b9b6bf"));
    disc.setColorAt(1, on ? QColor("#dcdae0") : QColor("#86828d"));
    p.setPen(QPen(QColor("#111014"), 1));
    p.setBrush(disc);
    p.drawEllipse(knob);
  });
}

QImage ArtPainter::RatePicture(QSize size, int rate) const {
  // The report interval seen on a time line: one bar per report the keyboard sends in 4 ms,
  // and the interval in large type. The page writes "MATCHING GAME" over the top left corner.
  return Painted(size, C("panel"), [&](QPainter& p) {
    const qreal w = size.width(), h = size.height();
    DrawFace(p, QRectF(0, 0, w, h), 10, QColor("#1d1b21"), QColor("#18171b"), QColor("#2c2931"), 0);
    const QRectF plot(24, 96, w - 300, h - 140);
    // Time line with a tick per millisecond.
    p.setPen(QPen(QColor("#3a3640"), 1));
    p.drawLine(QPointF(plot.left(), plot.bottom() + 0.5), QPointF(plot.right(), plot.bottom() + 0.5));
    p.setFont(Font(13, QFont::Medium));
    for (int ms = 0; ms <= 4; ++ms) {
      const qreal x = plot.left() + plot.width() * ms / 4.0;
      p.setPen(QPen(QColor("#4a4652"), 1));
      p.drawLine(QPointF(x + 0.5, plot.bottom()), QPointF(x + 0.5, plot.bottom() + 8));
      p.setPen(QColor("#8f8b96"));
      p.drawText(QRectF(x - 30, plot.bottom() + 10, 60, 20), Qt::AlignCenter, QStringLiteral("%1 ms").arg(ms));
    }
    // One bar per report.
    const int reports = 4 * rate;
    const qreal step = plot.width() / reports;
    const qreal bar = std::max(2.0, std::min(10.0, step * 0.45));
    for (int i = 0; i < reports; ++i) {
      const qreal x = plot.left() + step * (i + 0.5);
      QLinearGradient g(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
      g.setColorAt(0, C("accentBright"));
      g.setColorAt(1, Alpha(C("accent"), 120));
      p.setPen(Qt::NoPen);
      p.setBrush(g);
      p.drawRoundedRect(QRectF(x - bar / 2, plot.top() + 20, bar, plot.height() - 20), bar / 2, bar / 2);
    }
    // The rate and its interval.
    const QRectF side(w - 260, 40, 236, h - 80);
    p.setPen(QPen(QColor("#2c2931"), 1));
    p.drawLine(QPointF(side.left() - 10.5, side.top()), QPointF(side.left() - 10.5, side.bottom()));
    p.setFont(Font(64, QFont::Black));
    p.setPen(C("text"));
    p.drawText(QRectF(side.left(), side.top() + 10, side.width(), 80), Qt::AlignCenter, QString::number(rate * 1000));
    p.setFont(Font(20, QFont::Bold, 3));
    p.setPen(C("accentBright"));
    p.drawText(QRectF(side.left(), side.top() + 88, side.width(), 30), Qt::AlignCenter, QStringLiteral("Hz"));
    p.setFont(Font(18, QFont::Medium));
    p.setPen(QColor("#8f8b96"));
    p.drawText(QRectF(side.left(), side.top() + 124, side.width(), 30), Qt::AlignCenter,
               QStringLiteral("%1 ms per report").arg(1.0 / rate, 0, 'f', 3));
  });
}

}  // namespace tv::art
