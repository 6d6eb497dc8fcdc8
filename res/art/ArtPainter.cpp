#include "res/art/ArtPainter.h"

#include "keys/KeyGeometry.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <cmath>
#include <utility>

namespace tv::art {
namespace {

constexpr char kFontFamily[] = "Noto Sans";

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

QFont Font(qreal pixels, QFont::Weight weight = QFont::Bold, qreal spacing = 0) {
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
              const QColor& border, int highlight = 22) {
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

QString LegendOf(const PictureKey& key, bool iso) {
  if (key.nDeviceKey < 0 || key.nDeviceKey >= 106) return {};
  if (iso && key.nDeviceKey == kIsoHashKey) return QStringLiteral("#");
  return QString::fromUtf8(kLegends[key.nDeviceKey]);
}

bool IsIso(KeyPicture picture) {
  return picture == KeyPicture::FullUk || picture == KeyPicture::Compact85 || picture == KeyPicture::Compact87;
}

QRectF ToRectF(const KeyRect& rc) { return QRectF(rc.x, rc.y, rc.width, rc.height); }

QRectF KnobRect(const KeyPictureLayout& layout) { return layout.knob.IsEmpty() ? QRectF() : ToRectF(layout.knob); }

// The case around the keys: every key and the knob with a margin of most of a key.
struct KeyboardFrame {
  QRectF keys;  // the keys' bounds
  QRectF body;  // the case
  qreal keySize;
};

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

}  // namespace

QString ArtPainter::KeyLegend(int nDeviceKey) { return LegendOf(PictureKey{0, nDeviceKey, {}}, false); }

QImage ArtPainter::Render(const ArtEntry& e, int size) const {
  const QJsonObject& p = e.params;
  const QString kind = e.kind;
  const QSize s = e.size;
  if (kind == "launcher") return Launcher(s);
  if (kind == "main") return MainSkin(s);
  if (kind == "dialog") return DialogPanel(s, p.value("separator").toDouble(143.5));
  if (kind == "face") return Face(s, p);
  if (kind == "effect") return Effect(s, p.value("lit").toBool());
  if (kind == "segment")
    return Segment(s, p.value("position").toString(), p.value("lit").toBool(), p.value("hover").toBool());
  if (kind == "pagepanel") return PagePanel(s);
  if (kind == "subpage") return SubPage(s);
  if (kind == "strip") return Strip(s, p.value("glyph").toString());
  if (kind == "switch") return Switch(s, p.value("on").toBool());
  if (kind == "rate") return RatePicture(s, p.value("rate").toInt());
  if (kind == "key") return KeyFace(s, p.value("ticked").toBool());
  if (kind == "keyboardbg") return OnScreenBackground(s);
  if (kind == "page") return PageButton(s, p.value("glyph").toString(), p.value("lit").toBool());
  if (kind == "frame") return Frame(s, p.value("glyph").toString());
  if (kind == "start") return Start(s, p.value("text").toString());
  if (kind == "card") return Card(s, p.value("text").toString());
  if (kind == "check") return Check(s, p.value("checked").toBool());
  if (kind == "keyboard") return Keyboard(s, p.value("picture").toString(), p.value("backdrop").toString());
  if (kind == "device") return Device(s);
  if (kind == "keycap") return Keycap(s);
  if (kind == "track") return Track(s, p.value("active").toBool());
  if (kind == "thumb") return Thumb(s, p.value("active").toBool());
  if (kind == "spectrum") return Spectrum(s);
  if (kind == "hexbg") return HexBackground(s);
  if (kind == "appicon") return AppIcon(size, p.value("badge").toBool());
  if (kind == "marker") return Marker(size);
  if (kind == "mouse") return Mouse(size, p.value("button").toString());
  return {};
}

QImage ArtPainter::Launcher(QSize size) const {
  return Painted(size, C("background"), [&](QPainter& p) {
    const qreal w = size.width(), h = size.height();
    // Backdrop: darker edges, a warm light behind the keyboard.
    QRadialGradient light(QPointF(w / 2, h * 0.42), w * 0.55);
    light.setColorAt(0, QColor("#2a1a1e"));
    light.setColorAt(0.5, QColor("#1c181d"));
    light.setColorAt(1, QColor("#121115"));
    p.fillRect(QRect(QPoint(), size), light);
    // Fine diagonal lines.
    p.setPen(QPen(QColor(255, 255, 255, 6), 1));
    for (int x = -int(h); x < w; x += 14) p.drawLine(QPointF(x, h), QPointF(x + h, 0));
    // Top bar.
    p.fillRect(QRectF(0, 0, w, 3), C("accent"));
    p.setPen(QPen(QColor("#2c2931"), 1));
    p.drawLine(QPointF(0, 80.5), QPointF(w, 80.5));
    p.setFont(Font(15, QFont::Bold, 3));
    p.setPen(QColor("#8f8b96"));
    p.drawText(QRectF(80, 30, 400, 40), Qt::AlignVCenter | Qt::AlignLeft, "TANDREL VREL");
    // Title.
    p.setFont(Font(60, QFont::Black, 10));
    p.setPen(C("text"));
    p.drawText(QRectF(0, 130, w, 80), Qt::AlignCenter, "TANDREL VREL");
    p.setFont(Font(20, QFont::DemiBold, 6));
    p.setPen(C("accentBright"));
    p.drawText(QRectF(0, 205, w, 34), Qt::AlignCenter, "QX4410ZT  \u00B7  RGB GAMING KEYBOARD");
    // The keyboard.
    p.save();
    const qreal scale = 0.9;
    const QRectF body = FrameOf(LayoutOf(KeyPicture::FullUs)).body;
    p.translate(w / 2 - body.center().x() * scale, 255);
    p.scale(scale, scale);
    DrawKeyboardBody(p, KeyPicture::FullUs, true, C("accentBright"));
    p.restore();
    // Halo behind the START button (655, 624, 191 x 94).
    QRadialGradient halo(QPointF(750, 671), 190);
    halo.setColorAt(0, Alpha(C("accent"), 90));
    halo.setColorAt(1, Alpha(C("accent"), 0));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(QPointF(750, 671), 190, 190);
    // Footer.
    p.setPen(QPen(QColor("#2c2931"), 1));
    p.drawLine(QPointF(60, h - 70.5), QPointF(w - 60, h - 70.5));
    p.setFont(Font(14, QFont::Medium, 2));
    p.setPen(QColor("#6c6872"));
    p.drawText(QRectF(60, h - 66, w - 120, 40), Qt::AlignVCenter | Qt::AlignLeft, "Key assignment  \u00B7  Lighting  \u00B7  Macros  \u00B7  Profiles");
    p.drawText(QRectF(60, h - 66, w - 120, 40), Qt::AlignVCenter | Qt::AlignRight, "Press START to configure your keyboard");
    p.setPen(QPen(QColor("#2e2b33"), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
  });
}

QImage ArtPainter::MainSkin(QSize size) const {
  return Painted(size, C("background"), [&](QPainter& p) {
    const qreal w = size.width(), h = size.height();
    // Sidebar.
    QLinearGradient side(QPointF(0, 0), QPointF(0, h));
    side.setColorAt(0, QColor("#151418"));
    side.setColorAt(1, QColor("#121115"));
    p.fillRect(QRectF(0, 0, 335, h), side);
    p.fillRect(QRectF(334, 0, 1, h), QColor("#2a2730"));
    p.fillRect(QRectF(0, 0, w, 3), C("accent"));
    // Brand beside the Back button.
    p.setFont(Font(13, QFont::Bold, 2.5));
    p.setPen(QColor("#8f8b96"));
    p.drawText(QRectF(40, 8, 280, 24), Qt::AlignVCenter | Qt::AlignLeft, "TANDREL VREL");
    // Model line card (the program writes the model name or "Device Not Connected!").
    DrawFace(p, QRectF(40, 44, 263, 38), 6, QColor("#201e24"), QColor("#1a191e"), QColor("#2f2c35"), 0);
    p.fillRect(QRectF(40, 52, 3, 22), C("accent"));
    // Profile area: heading beside the Add and Delete buttons, frame around the list.
    p.setFont(Font(14, QFont::Bold, 2));
    p.setPen(QColor("#8f8b96"));
    p.drawText(QRectF(42, 88, 180, 24), Qt::AlignVCenter | Qt::AlignLeft, "PROFILES");
    p.setPen(QPen(QColor("#2f2c35"), 1));
    p.setBrush(C("background"));
    p.drawRoundedRect(QRectF(36.5, 116.5, 270, 142), 5, 5);
    // Separator above the page buttons.
    p.setPen(QPen(QColor("#2a2730"), 1));
    p.drawLine(QPointF(30, 372.5), QPointF(314, 372.5));
    p.drawLine(QPointF(30, 780.5), QPointF(314, 780.5));
    // Title bar line over the work area.
    p.drawLine(QPointF(335, 40.5), QPointF(w, 40.5));
    // Lower control panel (the pages sit here).
    DrawFace(p, QRectF(335, 530, 1140, 350), 10, C("panel"), C("panel"), QColor("#2c2931"), 0);
    p.setPen(QPen(Alpha(C("accent"), 200), 2));
    p.drawLine(QPointF(350, 531), QPointF(470, 531));
    // Footer.
    p.setFont(Font(12, QFont::Medium, 1.5));
    p.setPen(QColor("#55525b"));
    p.drawText(QRectF(350, 900, w - 380, 40), Qt::AlignVCenter | Qt::AlignRight, "QX4410ZT  \u00B7  RGB GAMING KEYBOARD");
    p.setPen(QPen(QColor("#2e2b33"), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
  });
}

QImage ArtPainter::DialogPanel(QSize size, qreal separatorY) const {
  return Painted(size, [&](QPainter& p) {
    const QRectF r(1, 1, size.width() - 2, size.height() - 2);
    QPainterPath shape;
    shape.addRoundedRect(r, 16, 16);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor("#26232a"));
    g.setColorAt(1, QColor("#1b1a1f"));
    p.setPen(QPen(QColor("#45414c"), 1.5));
    p.setBrush(g);
    p.drawPath(shape);
    p.save();
    p.setClipPath(shape);
    QLinearGradient bar(r.topLeft(), r.topRight());
    bar.setColorAt(0, Alpha(C("accent"), 40));
    bar.setColorAt(0.5, C("accentBright"));
    bar.setColorAt(1, Alpha(C("accent"), 40));
    p.fillRect(QRectF(r.left(), r.top(), r.width(), 4), bar);
    p.restore();
    if (separatorY < 0) return;  // a panel without the line
    p.setPen(QPen(QColor("#2f2c35"), 1));
    p.drawLine(QPointF(24, separatorY), QPointF(size.width() - 24, separatorY));
  });
}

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

QImage ArtPainter::Keyboard(QSize size, const QString& pictureName, const QString& backdrop) const {
  const KeyPicture picture = PictureNamed(pictureName);
  // What the picture lies on: the window's background, or the lower panel.
  const QColor ground = backdrop == "panel" ? C("panel") : C("background");
  return Painted(size, ground, [&](QPainter& p) {
    // A soft light on the stage, fading into the ground at the edges.
    QRadialGradient stage(QPointF(size.width() / 2.0, size.height() / 2.0), size.width() / 2.0);
    stage.setColorAt(0, QColor("#25222a"));
    stage.setColorAt(1, ground);
    p.fillRect(QRect(QPoint(), size), stage);
    DrawKeyboardBody(p, picture, true, C("accentBright"));
    // The compact keyboards leave the right of the stage free: their key count and layout go there.
    const struct {
      KeyPicture picture;
      const char* count;
      const char* layout;
    } kCompactNames[] = {{KeyPicture::Compact84, "84", "ANSI"}, {KeyPicture::Compact85, "85", "ISO"},
                         {KeyPicture::Compact86, "86", "ANSI"}, {KeyPicture::Compact87, "87", "ISO"}};
    for (const auto& n : kCompactNames) {
      if (n.picture != picture) continue;
      const QRectF body = FrameOf(LayoutOf(picture)).body;
      const QRectF free(body.right() + 10, body.top(), size.width() - body.right() - 20, body.height());
      p.setFont(Font(72, QFont::Black));
      p.setPen(QColor("#46424d"));
      p.drawText(QRectF(free.left(), free.center().y() - 70, free.width(), 90), Qt::AlignCenter, n.count);
      p.setFont(Font(16, QFont::Bold, 4));
      p.setPen(QColor("#6c6872"));
      p.drawText(QRectF(free.left(), free.center().y() + 20, free.width(), 24), Qt::AlignCenter,
                 QStringLiteral("KEYS \u00B7 %1").arg(QLatin1String(n.layout)));
      p.setPen(QPen(Alpha(C("accent"), 200), 2));
      p.drawLine(QPointF(free.center().x() - 24, free.center().y() + 54), QPointF(free.center().x() + 24, free.center().y() + 54));
    }
  });
}

QImage ArtPainter::Device(QSize size) const {
  return Painted(size, [&](QPainter& p) {
    const QRectF body = FrameOf(LayoutOf(KeyPicture::FullUs)).body;
    const qreal scale = std::min((size.width() - 8) / body.width(), (size.height() - 10) / body.height());
    p.translate((size.width() - body.width() * scale) / 2 - body.left() * scale, 2 - body.top() * scale);
    p.scale(scale, scale);
    DrawKeyboardBody(p, KeyPicture::FullUs, false, C("accentBright"));
  });
}

QImage ArtPainter::Keycap(QSize size) const {
  return Painted(size, [&](QPainter& p) {
    const QRectF r(0.5, 0.5, size.width() - 1, size.height() - 1);
    DrawFace(p, r, 5, QColor("#8e0d12"), QColor("#5c080b"), QColor("#ff4a50"), 0);
    const QRectF top = r.adjusted(3, 2, -3, -5);
    QLinearGradient g(top.topLeft(), top.bottomLeft());
    g.setColorAt(0, QColor("#d41a20"));
    g.setColorAt(1, QColor("#a51217"));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(top, 4, 4);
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

QImage ArtPainter::HexBackground(QSize size) const {
  return Painted(size, C("panel"), [&](QPainter& p) {
    p.setPen(QPen(QColor("#2c2931"), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 4, 4);
  });
}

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

QImage ArtPainter::PagePanel(QSize size) const {
  // Lies on the main window's lower panel: the same panel colour, a darker column for the tabs
  // or rows at the left (x 10..270) and a frame around the content at the right.
  return Painted(size, C("panel"), [&](QPainter& p) {
    const qreal w = size.width(), h = size.height();
    p.setPen(QPen(QColor("#2c2931"), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 10, 10);
    DrawFace(p, QRectF(10, 20, 260, h - 40), 8, QColor("#19181c"), QColor("#17161a"), QColor("#2a2730"), 0);
    p.setPen(QPen(QColor("#2a2730"), 1));
    p.drawLine(QPointF(275.5, 24), QPointF(275.5, h - 24));
    p.setPen(QPen(Alpha(C("accent"), 200), 2));
    p.drawLine(QPointF(15, 1), QPointF(135, 1));
  });
}

QImage ArtPainter::SubPage(QSize size) const {
  return Painted(size, C("panel"), [&](QPainter& p) {
    Q_UNUSED(p);
  });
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

QImage ArtPainter::KeyFace(QSize size, bool ticked) const {
  // A button of the on-screen keyboard: a keycap without legend (the button writes its own
  // caption), red when the key is ticked.
  return Painted(size, [&](QPainter& p) {
    const QRectF r(0.5, 0.5, size.width() - 1, size.height() - 1);
    if (ticked)
      DrawFace(p, r, 5, QColor("#8e0d12"), QColor("#5c080b"), QColor("#ff4a50"), 0);
    else
      DrawFace(p, r, 5, QColor("#2a272f"), QColor("#211f25"), QColor("#4a4652"), 0);
    const QRectF top = r.adjusted(3, 2, -3, -5);
    QLinearGradient g(top.topLeft(), top.bottomLeft());
    g.setColorAt(0, ticked ? QColor("#d41a20") : QColor("#413d48"));
    g.setColorAt(1, ticked ? QColor("#a51217") : QColor("#35313b"));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(top, 4, 4);
  });
}

QImage ArtPainter::OnScreenBackground(QSize size) const {
  // The on-screen keyboard's window: a dark panel with a red top edge, a plate under the keys
  // (from the key geometry) and a line above the mouse entries.
  return Painted(size, C("background"), [&](QPainter& p) {
    const qreal w = size.width(), h = size.height();
    p.setPen(QPen(QColor("#3d3942"), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    p.fillRect(QRectF(0, 0, w, 3), C("accent"));
    const KeyPictureLayout& layout = LayoutOf(KeyPicture::OnScreen);
    QRectF keys, mouse;
    for (const PictureKey& key : layout.keys) (key.nDeviceKey >= 0 ? keys : mouse) |= ToRectF(key.rc);
    p.setPen(QPen(QColor("#2e2b33"), 1));
    p.setBrush(QColor("#141317"));
    p.drawRoundedRect(keys.adjusted(-8, -8, 8, 8), 8, 8);
    p.setPen(QPen(QColor("#2c2931"), 1));
    p.drawLine(QPointF(keys.left(), mouse.top() - 10.5), QPointF(keys.right(), mouse.top() - 10.5));
  });
}

}  // namespace tv::art
