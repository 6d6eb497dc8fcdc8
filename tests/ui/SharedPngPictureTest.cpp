// The decoded page backgrounds shared by the pages on them: one picture while any page holds
// it, with the pixels a decode of its own gives, and decoded again once all let it go.
#include <gtest/gtest.h>

#include <memory>

#include "UiTestSupport.h"
#include "platform/gdiplus/GdiPlus.h"
#include "ui/CGdiPlusBitmap.h"
#include "ui/SharedPngPicture.h"

namespace {

constexpr UINT kSettingsPageBackground = 473;  // 500 x 270
constexpr UINT kSettingsWindowBackground = 472;  // 1,140 x 350
constexpr UINT kMissing = 9999;

TEST(SharedPngPicture, PagesOnOneBackgroundHoldOnePictureWithTheDecodedPixels) {
  auto first = SharedPngPicture(kSettingsPageBackground);
  auto second = SharedPngPicture(kSettingsPageBackground);
  ASSERT_TRUE(first);
  EXPECT_EQ(first.get(), second.get());
  auto other = SharedPngPicture(kSettingsWindowBackground);
  ASSERT_TRUE(other);
  EXPECT_NE(other.get(), first.get());
  EXPECT_EQ(other->GetWidth(), 1140u);

  // The same pixels as a picture decoded for itself.
  std::unique_ptr<Gdiplus::Bitmap> own(DecodePngResource(kSettingsPageBackground));
  ASSERT_TRUE(own);
  ASSERT_EQ(own->GetWidth(), first->GetWidth());
  ASSERT_EQ(own->GetHeight(), first->GetHeight());
  for (UINT y = 0; y < own->GetHeight(); y += 37)
    for (UINT x = 0; x < own->GetWidth(); x += 41) {
      Gdiplus::Color a, b;
      own->GetPixel(static_cast<INT>(x), static_cast<INT>(y), &a);
      first->GetPixel(static_cast<INT>(x), static_cast<INT>(y), &b);
      ASSERT_EQ(a.GetValue(), b.GetValue()) << x << ", " << y;
    }

  // Once every page let it go, it is gone; the next page decodes it again.
  std::weak_ptr<Gdiplus::Bitmap> gone = first;
  first.reset();
  second.reset();
  EXPECT_TRUE(gone.expired());
  auto again = SharedPngPicture(kSettingsPageBackground);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->GetWidth(), 500u);
  EXPECT_FALSE(SharedPngPicture(kMissing));
}

}  // namespace
