// The keyboard pictures agree with the key geometry: each picture shows a key face wherever its
// table puts a key, and bare plate between the keys, so a click lands on the key a person sees.
#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "keys/KeyGeometry.h"
#include "platform/win32/files/Resources.h"

namespace {

QImage PictureOf(const KeyPictureLayout& layout) {
  const std::span<const std::uint8_t> png = tv::platform::FindPngResource(layout.nImageId);
  QImage image;
  image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG");
  return image.convertToFormat(QImage::Format_ARGB32);
}

qreal Lightness(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)).lightnessF(); }

// Key tops are drawn in a mid grey; the plate under the keys is nearly black.
constexpr qreal kKeyTopLightness = 0.18;
constexpr qreal kPlateLightness = 0.13;

bool NearAnyKey(const KeyPictureLayout& layout, int x, int y, int margin) {
  for (const PictureKey& key : layout.keys) {
    const KeyRect& rc = key.rc;
    if (x >= rc.x - margin && x < rc.x + rc.width + margin && y >= rc.y - margin && y < rc.y + rc.height + margin)
      return true;
  }
  return false;
}

}  // namespace

TEST(KeyPictures, EveryPictureShowsItsKeysWhereItsTablePutsThem) {
  const KeyPicture pictures[] = {KeyPicture::FullUs,    KeyPicture::FullUk,    KeyPicture::Compact84,
                                 KeyPicture::Compact85, KeyPicture::Compact86, KeyPicture::Compact87,
                                 KeyPicture::Combination};
  for (KeyPicture picture : pictures) {
    const KeyPictureLayout& layout = LayoutOf(picture);
    SCOPED_TRACE("PNG " + std::to_string(layout.nImageId));
    const QImage image = PictureOf(layout);
    ASSERT_EQ(image.width(), layout.nWidth);
    ASSERT_EQ(image.height(), layout.nHeight);
    int left = layout.nWidth, top = layout.nHeight, right = 0, bottom = 0;  // the keys' bounds, without the knob
    for (const PictureKey& key : layout.keys) {
      if (key.nDeviceKey == 105) continue;
      SCOPED_TRACE("device key " + std::to_string(key.nDeviceKey));
      const KeyRect& rc = key.rc;
      // Two points of the key's top, away from its centred legend.
      EXPECT_GT(Lightness(image, rc.x + rc.width * 15 / 100, rc.y + rc.height * 30 / 100), kKeyTopLightness);
      EXPECT_GT(Lightness(image, rc.x + rc.width * 85 / 100, rc.y + rc.height * 62 / 100), kKeyTopLightness);
      left = std::min(left, rc.x);
      top = std::min(top, rc.y);
      right = std::max(right, rc.x + rc.width);
      bottom = std::max(bottom, rc.y + rc.height);
    }
    // Between the keys there is only plate (the knob and its lights aside).
    const KeyRect& knob = layout.knob;
    int plate = 0;
    for (int y = top; y < bottom; y += 2) {
      for (int x = left; x < right; x += 2) {
        if (NearAnyKey(layout, x, y, 2)) continue;
        if (!knob.IsEmpty() && x >= knob.x - 100 && y < knob.y + knob.height + 10) continue;
        ++plate;
        ASSERT_LT(Lightness(image, x, y), kPlateLightness) << "something drawn at " << x << "," << y;
      }
    }
    EXPECT_GT(plate, 100) << "the gaps between the keys were looked at";
  }
}
