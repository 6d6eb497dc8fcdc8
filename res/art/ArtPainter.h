// Draws the program's images in its palette, one manifest entry at a time.
#pragma once

#include <QImage>

#include "res/art/ArtManifest.h"

namespace tv::art {

class ArtPainter {
 public:
  explicit ArtPainter(const ArtManifest& manifest) : m_manifest(manifest) {}

  // The image of an entry at its size (icons: at `size`); a null image for an unknown kind.
  QImage Render(const ArtEntry& entry, int size = 0) const;

  // The legend the key pictures print on a device key (US form), for the previews.
  static QString KeyLegend(int nDeviceKey);

 private:
  QColor C(const char* name) const { return m_manifest.Colour(QString::fromLatin1(name)); }

  QImage Launcher(QSize size) const;
  QImage MainSkin(QSize size) const;
  QImage DialogPanel(QSize size, qreal separatorY) const;
  QImage Face(QSize size, const QJsonObject& p) const;
  QImage Effect(QSize size, bool lit) const;
  QImage Segment(QSize size, const QString& position, bool lit, bool hover) const;
  QImage PageButton(QSize size, const QString& glyph, bool lit) const;
  QImage Frame(QSize size, const QString& glyph) const;
  QImage Start(QSize size, const QString& text) const;
  QImage Card(QSize size, const QString& text) const;
  QImage Check(QSize size, bool checked) const;
  QImage Keyboard(QSize size, const QString& pictureName, const QString& backdrop) const;  // "FullUs", "FullUk", "Compact84"…
  QImage Device(QSize size) const;
  QImage Keycap(QSize size) const;
  QImage Track(QSize size, bool active) const;
  QImage Thumb(QSize size, bool active) const;
  QImage Spectrum(QSize size) const;
  QImage PagePanel(QSize size) const;
  QImage SubPage(QSize size) const;
  QImage Strip(QSize size, const QString& glyph) const;
  QImage Switch(QSize size, bool on) const;
  QImage RatePicture(QSize size, int rate) const;
  QImage KeyFace(QSize size, bool ticked) const;
  QImage OnScreenBackground(QSize size) const;
  QImage HexBackground(QSize size) const;
  // The program's icon; with badge, the one of a new version (a green up-arrow badge).
  QImage AppIcon(int size, bool badge = false) const;
  QImage Marker(int size) const;
  QImage Mouse(int size, const QString& button) const;

  const ArtManifest& m_manifest;
};

}  // namespace tv::art
