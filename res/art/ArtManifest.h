// The PNG manifest: every image the program names, with its size and look, read from
// res/art/manifest.json.
#pragma once

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSize>
#include <QString>

namespace tv::art {

struct ArtEntry {
  unsigned id = 0;
  QSize size;        // images: the one size; icons: unused
  QList<int> sizes;  // icons: every size, smallest first
  QString kind;      // which painter draws it
  QString look;      // what a person sees, in words
  QJsonObject params;  // the painter's options (tone, glyph, text, lit…)
};

class ArtManifest {
 public:
  // False with a message when the file cannot be read or an entry is malformed.
  bool Load(const QString& path, QString* error);

  QColor Colour(const QString& name) const { return m_palette.value(name, QColor(Qt::magenta)); }
  const QList<ArtEntry>& Images() const { return m_images; }
  const QList<ArtEntry>& Icons() const { return m_icons; }

 private:
  QMap<QString, QColor> m_palette;
  QList<ArtEntry> m_images;
  QList<ArtEntry> m_icons;
};

}  // namespace tv::art
