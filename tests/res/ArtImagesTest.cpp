// The rendered images: every manifest entry is present, decodes as PNG and has its size.
// Writes a contact sheet of all of them to the test artifacts for a person to look at.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/win32/files/Resources.h"
#include "res/ResourceIds.h"

namespace {

QString FromEnvironment(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return QString::fromUtf8(value && *value ? value : fallback);
}

QJsonObject Manifest() {
  QFile file(FromEnvironment("TV_TEST_SOURCE_DIR", TV_RES_SOURCE_DIR) + "/res/art/manifest.json");
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object();
}

QImage Decode(std::span<const std::uint8_t> png) {
  QImage image;
  image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG");
  return image;
}

TEST(ArtImages, EveryManifestImageDecodesAtItsSize) {
  const QJsonArray images = Manifest().value("images").toArray();
  ASSERT_GT(images.size(), 40);
  for (const QJsonValue& v : images) {
    const QJsonObject o = v.toObject();
    const UINT id = static_cast<UINT>(o.value("id").toInt());
    const QImage image = Decode(tv::platform::FindPngResource(id));
    ASSERT_FALSE(image.isNull()) << "PNG " << id;
    const QJsonArray size = o.value("size").toArray();
    EXPECT_EQ(image.width(), size.at(0).toInt()) << "PNG " << id;
    EXPECT_EQ(image.height(), size.at(1).toInt()) << "PNG " << id;
  }
}

TEST(ArtImages, IconsComeInEverySizeSmallestFirst) {
  const QJsonArray icons = Manifest().value("icons").toArray();
  ASSERT_FALSE(icons.isEmpty());
  for (const QJsonValue& v : icons) {
    const QJsonObject o = v.toObject();
    const UINT id = static_cast<UINT>(o.value("id").toInt());
    const auto sizes = tv::platform::FindIconImages(id);
    const QJsonArray wanted = o.value("sizes").toArray();
    ASSERT_EQ(sizes.size(), static_cast<std::size_t>(wanted.size())) << "icon " << id;
    for (int i = 0; i < wanted.size(); ++i) {
      const QImage image = Decode(sizes[i]);
      EXPECT_EQ(image.width(), wanted.at(i).toInt()) << "icon " << id;
      EXPECT_EQ(image.height(), wanted.at(i).toInt()) << "icon " << id;
    }
    EXPECT_EQ(Decode(tv::platform::FindIconResource(id)).width(), wanted.last().toInt()) << "icon " << id;
  }
  EXPECT_FALSE(tv::platform::FindIconResource(IDR_MAINFRAME).empty());
}

// The message box is a colour-keyed window: its background's corners are transparent (they
// become holes), while the panel and the button face contain no pure black, which would
// punch holes into them.
TEST(ArtImages, ColourKeyedFacesAvoidPureBlack) {
  const QImage box = Decode(tv::platform::FindPngResource(340)).convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(box.isNull());
  EXPECT_EQ(qAlpha(box.pixel(0, 0)), 0);
  for (UINT id : {340u, 529u}) {
    const QImage image = Decode(tv::platform::FindPngResource(id)).convertToFormat(QImage::Format_ARGB32);
    int black = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb px = image.pixel(x, y);
        if (qAlpha(px) == 255 && (px & 0xFFFFFF) == 0) ++black;
      }
    EXPECT_EQ(black, 0) << "PNG " << id;
  }
}

// Spectrum: every pixel is the colour it picks: white at the top, full hues in the middle.
TEST(ArtImages, SpectrumRunsThroughTheHues) {
  const QImage s = Decode(tv::platform::FindPngResource(475));
  ASSERT_EQ(s.size(), QSize(207, 140));
  EXPECT_GT(QColor(s.pixel(100, 0)).valueF(), 0.98);
  EXPECT_LT(QColor(s.pixel(100, 0)).hsvSaturationF(), 0.05);
  const QColor red = QColor(s.pixel(0, 70)), green = QColor(s.pixel(69, 70)), blue = QColor(s.pixel(138, 70));
  EXPECT_GT(red.red(), 240);
  EXPECT_LT(red.green(), 20);
  EXPECT_GT(green.green(), 240);
  EXPECT_GT(blue.blue(), 240);
  EXPECT_LT(QColor(s.pixel(100, 139)).valueF(), 0.05);
}

TEST(ArtImages, ContactSheetForALook) {
  int argc = 1;
  char name[] = "res-art-tests";
  char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  const QJsonArray images = Manifest().value("images").toArray();
  const int cell = 220, columns = 7;
  QImage sheet(columns * cell, ((images.size() + columns - 1) / columns) * cell, QImage::Format_ARGB32);
  sheet.fill(QColor("#1a191d"));
  QPainter p(&sheet);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setPen(QColor("#e4e4e4"));
  for (int i = 0; i < images.size(); ++i) {
    const UINT id = static_cast<UINT>(images.at(i).toObject().value("id").toInt());
    const QImage image = Decode(tv::platform::FindPngResource(id));
    const QRect box((i % columns) * cell + 10, (i / columns) * cell + 10, cell - 20, cell - 40);
    QSize s = image.size();
    if (s.width() > box.width() || s.height() > box.height()) s.scale(box.size(), Qt::KeepAspectRatio);
    p.drawImage(QRect(box.topLeft(), s), image);
    p.drawText(QRect(box.left(), box.bottom() + 4, box.width(), 20), Qt::AlignLeft,
               QStringLiteral("%1  %2x%3").arg(id).arg(image.width()).arg(image.height()));
  }
  p.end();
  const QString dir = FromEnvironment("TV_TEST_ARTIFACTS", TV_RES_ARTIFACTS_DIR);
  std::filesystem::create_directories(dir.toStdString());
  const QString path = dir + "/res-contact-sheet.png";
  ASSERT_TRUE(sheet.save(path, "PNG")) << path.toStdString();
}

}  // namespace
