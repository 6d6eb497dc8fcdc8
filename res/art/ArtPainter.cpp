// ArtPainter: the entry kinds, the window backgrounds and the keyboard pictures. The controls
// are drawn in ArtPainterControls.cpp, the icons in ArtPainterIcons.cpp.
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

QImage ArtPainter::HexBackground(QSize size) const {
  return Painted(size, C("panel"), [&](QPainter& p) {
    p.setPen(QPen(QColor("#2c2931"), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 4, 4);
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
