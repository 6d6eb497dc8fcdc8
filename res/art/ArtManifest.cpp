#include "res/art/ArtManifest.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <set>

namespace tv::art {

bool ArtManifest::Load(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("cannot read %1").arg(path);
    return false;
  }
  QJsonParseError parse{};
  const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
  if (doc.isNull() || !doc.isObject()) {
    *error = QStringLiteral("%1: %2").arg(path, parse.errorString());
    return false;
  }
  const QJsonObject root = doc.object();
  const QJsonObject palette = root.value("palette").toObject();
  for (auto it = palette.begin(); it != palette.end(); ++it) m_palette.insert(it.key(), QColor(it.value().toString()));

  std::set<unsigned> seen;
  auto readEntry = [&](const QJsonValue& v, bool icon, ArtEntry* out) {
    const QJsonObject o = v.toObject();
    out->id = static_cast<unsigned>(o.value("id").toInt());
    out->kind = o.value("kind").toString();
    out->look = o.value("look").toString();
    out->params = o;
    if (icon) {
      for (const QJsonValue& s : o.value("sizes").toArray()) out->sizes << s.toInt();
      std::sort(out->sizes.begin(), out->sizes.end());
      if (out->sizes.isEmpty() || out->sizes.front() <= 0) return false;
    } else {
      const QJsonArray size = o.value("size").toArray();
      out->size = QSize(size.at(0).toInt(), size.at(1).toInt());
      if (out->size.width() <= 0 || out->size.height() <= 0) return false;
    }
    return out->id > 0 && !out->kind.isEmpty() && seen.insert(out->id).second;
  };
  for (const QJsonValue& v : root.value("images").toArray()) {
    ArtEntry e;
    if (!readEntry(v, false, &e)) {
      *error = QStringLiteral("malformed or repeated image entry %1").arg(e.id);
      return false;
    }
    m_images << e;
  }
  seen.clear();
  for (const QJsonValue& v : root.value("icons").toArray()) {
    ArtEntry e;
    if (!readEntry(v, true, &e)) {
      *error = QStringLiteral("malformed or repeated icon entry %1").arg(e.id);
      return false;
    }
    m_icons << e;
  }
  auto byId = [](const ArtEntry& a, const ArtEntry& b) { return a.id < b.id; };
  std::sort(m_images.begin(), m_images.end(), byId);
  std::sort(m_icons.begin(), m_icons.end(), byId);
  return true;
}

}  // namespace tv::art
