#include "res/art/KeyboardDrawing.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QtMath>

#include <algorithm>
#include <cmath>

#include "res/art/ArtDrawing.h"

namespace tv::art {

namespace {

// The legend printed on each key of the key pictures, by device key. The UK pictures print "#"
// on the key left of Enter and "\" on the ISO key beside left Shift.
constexpr const char* kLegends[106] = {
    "Esc", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "PrtSc", "ScrLk", "Pause",
    "`", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "=", "Backspace", "Ins", "Home", "PgUp", "Num",
    "/", "*", "-",
    "Tab", "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "[", "]", "\\", "Del", "End", "PgDn", "7", "8", "9",
    "+",
    "Caps", "A", "S", "D", "F", "G", "H", "J", "K", "L", ";", "'", "Enter", "4", "5", "6",
    "Shift", "Z", "X", "C", "V", "B", "N", "M", ",", ".", "/", "Shift", "\u2191", "1", "2", "3", "Enter",
    "Ctrl", "Win", "Alt", "", "Alt", "Fn", "Menu", "Ctrl", "\u2190", "\u2193", "\u2192", "0", ".",
    "\\", "",
};
constexpr int kIsoHashKey = 50;  // "\" on the US pictures, "#" left of Enter on the UK ones

bool IsIso(KeyPicture picture) {
  return picture == KeyPicture::FullUk || picture == KeyPicture::Compact85 || picture == KeyPicture::Compact87;
}

QRectF KnobRect(const KeyPictureLayout& layout) { return layout.knob.IsEmpty() ? QRectF() : ToRectF(layout.knob); }

void DrawKeycap(QPainter& p, const QRectF& r, qreal scale, bool legends, const QString& legend, const QColor& text) {
  const qreal rad = 3.5 * scale;
  DrawFace(p, r, rad, QColor("#2a272f"), QColor("#211f25"), QColor("#4a4652"), 0);
  const QRectF top = r.adjusted(2.2 * scale, 1.2 * scale, -2.2 * scale, -4.2 * scale);
  QLinearGradient g(top.topLeft(), top.bottomLeft());
  g.setColorAt(0, QColor("#413d48"));
  g.setColorAt(1, QColor("#35313b"));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawRoundedRect(top, rad * 0.8, rad * 0.8);
  if (legends && !legend.isEmpty()) {
    // The largest size up to the usual one at which the legend fits on the key's top.
    qreal size = (legend.size() <= 1 ? 11.5 : 9.5) * scale;
    const qreal smallest = std::max(6.0, 6.5 * scale);
    QFont font = Font(size, legend.size() <= 1 ? QFont::DemiBold : QFont::Medium);
    while (size > smallest && QFontMetricsF(font).horizontalAdvance(legend) > top.width() - 2) {
      size -= 0.5;
      font = Font(size, QFont::Medium);
    }
    p.setFont(font);
    p.setPen(text);
    p.drawText(top.adjusted(-2, 0, 2, 0), Qt::AlignCenter, legend);
  }
}

void DrawKnob(QPainter& p, const QRectF& knob, const QColor& glow) {
  if (knob.isEmpty()) return;
  if (knob.width() > knob.height() * 1.4) {
    // A wheel seen from above: a ribbed roller in its slot.
    p.setPen(QPen(QColor("#141317"), 1));
    p.setBrush(QColor("#111014"));
    p.drawRoundedRect(knob.adjusted(-3, -3, 3, 3), 6, 6);
    QLinearGradient g(knob.topLeft(), knob.bottomLeft());
    g.setColorAt(0, QColor("#3a3740"));
    g.setColorAt(0.45, QColor("#6e6a74"));
    g.setColorAt(1, QColor("#222025"));
    p.setPen(QPen(QColor("#57535e"), 1));
    p.setBrush(g);
    p.drawRoundedRect(knob, knob.height() / 2.6, knob.height() / 2.6);
    p.setPen(QPen(QColor(0, 0, 0, 90), 1));
    for (qreal x = knob.left() + 5; x < knob.right() - 3; x += 4) p.drawLine(QPointF(x, knob.top() + 3), QPointF(x, knob.bottom() - 3));
    p.setPen(QPen(glow, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(knob.center().x(), knob.top() + 4), QPointF(knob.center().x(), knob.bottom() - 4));
    return;
  }
  // A round knob: knurled metal with a red mark.
  QRadialGradient kg(knob.center() - QPointF(knob.width() * 0.16, knob.height() * 0.2), knob.width() * 0.8);
  kg.setColorAt(0, QColor("#6e6a74"));
  kg.setColorAt(0.6, QColor("#3a3740"));
  kg.setColorAt(1, QColor("#222025"));
  p.setPen(QPen(QColor("#57535e"), 1.2));
  p.setBrush(kg);
  p.drawEllipse(knob);
  p.setPen(QPen(QColor(255, 255, 255, 40), 1));
  const QPointF c = knob.center();
  const qreal r = knob.width() / 2;
  for (int i = 0; i < 36; ++i) {
    const qreal a = i * M_PI / 18;
    p.drawLine(QPointF(c.x() + (r - r * 0.13) * std::cos(a), c.y() + (r - r * 0.13) * std::sin(a)),
               QPointF(c.x() + (r - 1) * std::cos(a), c.y() + (r - 1) * std::sin(a)));
  }
  p.setPen(QPen(glow, std::max(1.5, r * 0.1), Qt::SolidLine, Qt::RoundCap));
  p.drawLine(c + QPointF(0, -r * 0.39), c + QPointF(0, -r * 0.77));
}

}  // namespace

QString LegendOf(const PictureKey& key, bool iso) {
  if (key.nDeviceKey < 0 || key.nDeviceKey >= 106) return {};
  if (iso && key.nDeviceKey == kIsoHashKey) return QStringLiteral("#");
  return QString::fromUtf8(kLegends[key.nDeviceKey]);
}

QRectF ToRectF(const KeyRect& rc) { return QRectF(rc.x, rc.y, rc.width, rc.height); }

KeyboardFrame FrameOf(const KeyPictureLayout& layout) {
  QRectF bounds;
  for (const PictureKey& key : layout.keys)
    if (key.nDeviceKey >= 0 && key.nDeviceKey != 105) bounds = bounds.united(ToRectF(key.rc));
  const qreal keySize = DeviceKeyRect(layout, 1).height;  // F1, one unit high
  const qreal m = std::round(keySize * 0.8);
  QRectF body = bounds.united(KnobRect(layout)).adjusted(-m, -m, m, m);
  body = body.intersected(QRectF(1, 1, layout.nWidth - 2, layout.nHeight - 2));
  return {bounds, body, keySize};
}

// Draws the keyboard of a key picture in picture coordinates (mapped by the painter's
// transform): every key at its place in the picture's table, so the picture and its hit test
// agree key by key.
void DrawKeyboardBody(QPainter& p, KeyPicture picture, bool legends, const QColor& glow) {
  const KeyPictureLayout& layout = LayoutOf(picture);
  const KeyboardFrame frame = FrameOf(layout);
  const QRectF body = frame.body;
  const qreal scale = frame.keySize / 26.0;
  // Case with its under-glow (the side light) and a dark plate under the keys.
  QRectF glowRect = body.adjusted(30 * scale, body.height() - 30 * scale, -30 * scale, 26 * scale);
  QRadialGradient rg(glowRect.center(), glowRect.width() / 2);
  rg.setColorAt(0, Alpha(glow, 110));
  rg.setColorAt(1, Alpha(glow, 0));
  p.save();
  p.translate(glowRect.center());
  p.scale(1.0, glowRect.height() / glowRect.width());
  p.translate(-glowRect.center());
  p.setPen(Qt::NoPen);
  p.setBrush(rg);
  p.drawEllipse(QRectF(glowRect.center().x() - glowRect.width() / 2, glowRect.center().y() - glowRect.width() / 2,
                       glowRect.width(), glowRect.width()));
  p.restore();

  DrawFace(p, body, 18 * scale, QColor("#2c2930"), QColor("#1c1a20"), QColor("#44404b"), 30);
  p.setPen(QPen(Alpha(glow, 220), 2.5 * scale));
  p.drawLine(QPointF(body.left() + 24 * scale, body.bottom() - 1.5 * scale),
             QPointF(body.right() - 24 * scale, body.bottom() - 1.5 * scale));
  const qreal inset = frame.keySize * 0.3;
  p.setPen(QPen(QColor("#141317"), 1));
  p.setBrush(QColor("#18171b"));
  p.drawRoundedRect(frame.keys.adjusted(-inset, -inset, inset, inset), 8 * scale, 8 * scale);

  const QColor text("#d9d8de");
  const bool iso = IsIso(picture);
  for (const PictureKey& key : layout.keys)
    if (key.nDeviceKey >= 0 && key.nDeviceKey != 105) DrawKeycap(p, ToRectF(key.rc), scale, legends, LegendOf(key, iso), text);

  const QRectF knob = KnobRect(layout);
  if (!knob.isEmpty()) {
    // Indicator lights left of the knob.
    for (int i = 0; i < 3; ++i) {
      p.setPen(Qt::NoPen);
      p.setBrush(i == 0 ? Alpha(glow, 230) : QColor("#3a3640"));
      p.drawEllipse(QPointF(knob.left() - 75 * scale + i * 18 * scale, knob.top() + 8 * scale), 3 * scale, 3 * scale);
    }
  }
  DrawKnob(p, knob, glow);
}

KeyPicture PictureNamed(const QString& name) {
  static const struct {
    const char* name;
    KeyPicture picture;
  } kNames[] = {{"FullUs", KeyPicture::FullUs},       {"FullUk", KeyPicture::FullUk},
                {"Compact84", KeyPicture::Compact84}, {"Compact85", KeyPicture::Compact85},
                {"Compact86", KeyPicture::Compact86}, {"Compact87", KeyPicture::Compact87},
                {"Combination", KeyPicture::Combination}};
  for (const auto& n : kNames)
    if (name == QLatin1String(n.name)) return n.picture;
  return KeyPicture::FullUs;
}

}  // namespace tv::art
