#include "keys/KeyGeometry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "keys/KeyOrder.h"

namespace {

constexpr KeyPicture kAllPictures[] = {KeyPicture::FullUs,    KeyPicture::FullUk,    KeyPicture::Compact84,
                                       KeyPicture::Compact85, KeyPicture::Compact86, KeyPicture::Compact87,
                                       KeyPicture::Combination, KeyPicture::OnScreen};

std::string NameOf(KeyPicture picture) {
  switch (picture) {
    case KeyPicture::FullUs: return "FullUs";
    case KeyPicture::FullUk: return "FullUk";
    case KeyPicture::Compact84: return "Compact84";
    case KeyPicture::Compact85: return "Compact85";
    case KeyPicture::Compact86: return "Compact86";
    case KeyPicture::Compact87: return "Compact87";
    case KeyPicture::Combination: return "Combination";
    case KeyPicture::OnScreen: return "OnScreen";
  }
  return "?";
}

// The device key a slot of the picture's own order stands for, by the key orders.
int DeviceKeyOfSlot(KeySlotOrder order, int nSlot) {
  switch (order) {
    case KeySlotOrder::Device: return nSlot;
    case KeySlotOrder::Compact84: return CompactToDeviceIndex(nSlot, CompactLayout::Keys84);
    case KeySlotOrder::Compact86: return CompactToDeviceIndex(nSlot, CompactLayout::Keys86);
    case KeySlotOrder::Picker: return PickerToDeviceIndex(nSlot);
  }
  return -1;
}

std::set<int> Range(int first, int last) {
  std::set<int> s;
  for (int i = first; i <= last; ++i) s.insert(i);
  return s;
}

}  // namespace

TEST(KeyGeometry, EveryPictureIsSound) {
  for (KeyPicture picture : kAllPictures) {
    SCOPED_TRACE(NameOf(picture));
    const KeyPictureLayout& layout = LayoutOf(picture);
    EXPECT_EQ(layout.picture, picture);
    std::set<int> devices, slots;
    int nPreviousSlot = -1;
    for (const PictureKey& key : layout.keys) {
      SCOPED_TRACE(key.nSlot);
      const KeyRect& rc = key.rc;
      EXPECT_FALSE(rc.IsEmpty());
      EXPECT_GE(rc.x, 0);
      EXPECT_GE(rc.y, 0);
      EXPECT_LE(rc.x + rc.width, layout.nWidth);
      EXPECT_LE(rc.y + rc.height, layout.nHeight);
      EXPECT_GT(key.nSlot, nPreviousSlot) << "slots ascend";
      nPreviousSlot = key.nSlot;
      EXPECT_TRUE(slots.insert(key.nSlot).second);
      if (key.nDeviceKey != kNoDeviceKey) {
        EXPECT_TRUE(devices.insert(key.nDeviceKey).second) << "device key " << key.nDeviceKey << " twice";
      }
      // The slot names the same key in the picture's legend order as the device key does.
      EXPECT_EQ(DeviceKeyOfSlot(layout.order, key.nSlot), key.nDeviceKey);
      for (const PictureKey& other : layout.keys) {
        if (&other != &key) {
          EXPECT_FALSE(rc.Intersects(other.rc)) << "overlaps slot " << other.nSlot;
        }
      }
      // The key's centre and its corners hit the key itself.
      const PictureKey* hit = HitTestKey(layout, rc.CentreX(), rc.CentreY());
      ASSERT_NE(hit, nullptr);
      EXPECT_EQ(hit, &key);
      EXPECT_EQ(HitTestKey(layout, rc.x, rc.y), &key);
      EXPECT_EQ(HitTestKey(layout, rc.x + rc.width - 1, rc.y + rc.height - 1), &key);
      if (key.nDeviceKey != kNoDeviceKey) {
        KeyRect out;
        EXPECT_EQ(HitTestDeviceKey(layout, rc.CentreX(), rc.CentreY(), &out), key.nDeviceKey);
        EXPECT_EQ(out, rc);
        EXPECT_EQ(DeviceKeyRect(layout, key.nDeviceKey), rc);
        EXPECT_EQ(DeviceKeyToSlot(layout, key.nDeviceKey), key.nSlot);
      }
      EXPECT_EQ(SlotToDeviceKey(layout, key.nSlot), key.nDeviceKey);
    }
  }
}

TEST(KeyGeometry, EachPictureShowsExactlyItsKeys) {
  auto without = [](std::set<int> s, std::initializer_list<int> gone) {
    for (int k : gone) s.erase(k);
    return s;
  };
  const std::set<int> full = Range(0, 103);
  // The compact pictures: no keypad, and each variant its own keys right of Space.
  const std::set<int> compact = without(Range(0, 103), {33, 34, 35, 36, 54, 55, 56, 57, 71, 72, 73, 87, 88, 89, 90,
                                                        102, 103, 97});
  std::set<int> fullUs = full, fullUk = full;
  fullUs.insert(KEY_DEVICE_KNOB);
  fullUk.insert(KEY_DEVICE_ISO);
  fullUk.insert(KEY_DEVICE_KNOB);
  std::set<int> c84 = without(compact, {92, 95}), c86 = compact;
  std::set<int> c85 = c84, c87 = c86;
  c85.insert(KEY_DEVICE_ISO);
  c87.insert(KEY_DEVICE_ISO);
  struct Case {
    KeyPicture picture;
    std::set<int> keys;
    size_t nCount;
  };
  const Case cases[] = {
      {KeyPicture::FullUs, fullUs, 105},     {KeyPicture::FullUk, fullUk, 106},
      {KeyPicture::Compact84, c84, 84},      {KeyPicture::Compact85, c85, 85},
      {KeyPicture::Compact86, c86, 86},      {KeyPicture::Compact87, c87, 87},
      {KeyPicture::Combination, full, 104},  {KeyPicture::OnScreen, without(Range(0, 103), {}), 104},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(NameOf(c.picture));
    const KeyPictureLayout& layout = LayoutOf(c.picture);
    EXPECT_EQ(c.keys.size(), c.nCount);
    std::set<int> shown;
    for (const PictureKey& key : layout.keys)
      if (key.nDeviceKey != kNoDeviceKey) shown.insert(key.nDeviceKey);
    EXPECT_EQ(shown, c.keys);
    // Keys a picture does not show have no rectangle and no slot.
    for (int nDevice = 0; nDevice < KEY_DEVICE_COUNT; ++nDevice) {
      if (c.keys.count(nDevice) != 0) continue;
      SCOPED_TRACE(nDevice);
      EXPECT_TRUE(DeviceKeyRect(layout, nDevice).IsEmpty());
      EXPECT_EQ(DeviceKeyToSlot(layout, nDevice), -1);
    }
    EXPECT_TRUE(DeviceKeyRect(layout, -1).IsEmpty());
    EXPECT_TRUE(DeviceKeyRect(layout, KEY_DEVICE_COUNT).IsEmpty());
  }
}

TEST(KeyGeometry, RowsTheKeyPicturesWereDrawnWithStayInPlace) {
  struct Case {
    KeyPicture picture;
    int nDeviceKey;
    KeyRect rc;
  };
  const Case cases[] = {
      // Key-assignment and COLOR pages, full-size US.
      {KeyPicture::FullUs, 0, {102, 74, 26, 26}},     // Esc
      {KeyPicture::FullUs, 29, {568, 122, 61, 26}},   // Backspace
      {KeyPicture::FullUs, 37, {102, 158, 44, 26}},   // Tab
      {KeyPicture::FullUs, 50, {586, 158, 43, 26}},   // backslash
      {KeyPicture::FullUs, 57, {878, 158, 26, 62}},   // keypad +
      {KeyPicture::FullUs, 58, {102, 194, 52, 26}},   // Caps Lock
      {KeyPicture::FullUs, 70, {558, 194, 71, 26}},   // Enter
      {KeyPicture::FullUs, 74, {102, 229, 71, 26}},   // left Shift
      {KeyPicture::FullUs, 85, {542, 229, 87, 26}},   // right Shift
      {KeyPicture::FullUs, 90, {878, 229, 26, 62}},   // keypad Enter
      {KeyPicture::FullUs, 94, {237, 265, 212, 26}},  // Space
      {KeyPicture::FullUs, 102, {771, 265, 62, 26}},  // keypad 0
      {KeyPicture::FullUs, 105, {857, 50, 62, 62}},   // knob
      // Full-size UK: the knob wheel at the top right.
      {KeyPicture::FullUk, 105, {907, 38, 57, 29}},
      // Compact 84 keys.
      {KeyPicture::Compact84, 0, {90, 37, 36, 37}},    // Esc
      {KeyPicture::Compact84, 37, {90, 130, 55, 36}},  // Tab
      {KeyPicture::Compact84, 40, {221, 129, 36, 36}},  // E
      // Key-combination picker.
      {KeyPicture::Combination, 0, {62, 45, 16, 16}},
      {KeyPicture::Combination, 29, {345, 74, 38, 16}},
      {KeyPicture::Combination, 37, {62, 96, 27, 16}},
      {KeyPicture::Combination, 50, {356, 96, 27, 16}},
      {KeyPicture::Combination, 57, {534, 96, 16, 38}},
      {KeyPicture::Combination, 58, {62, 118, 32, 16}},
      {KeyPicture::Combination, 70, {339, 118, 44, 16}},
      {KeyPicture::Combination, 74, {62, 139, 43, 16}},
      {KeyPicture::Combination, 85, {329, 139, 54, 16}},
      {KeyPicture::Combination, 90, {534, 139, 16, 38}},
      {KeyPicture::Combination, 91, {62, 161, 21, 16}},
      {KeyPicture::Combination, 94, {144, 161, 130, 16}},
      {KeyPicture::Combination, 102, {468, 161, 38, 16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(NameOf(c.picture) + " key " + std::to_string(c.nDeviceKey));
    EXPECT_EQ(DeviceKeyRect(LayoutOf(c.picture), c.nDeviceKey), c.rc);
  }
  // The widths the compact pictures were drawn with.
  const struct {
    int nDeviceKey;
    int nWidth;
  } widths[] = {{29, 73}, {58, 64}, {70, 83}, {74, 83}, {85, 101}, {94, 280}};
  for (const auto& w : widths) {
    SCOPED_TRACE(w.nDeviceKey);
    EXPECT_EQ(DeviceKeyRect(LayoutOf(KeyPicture::Compact84), w.nDeviceKey).width, w.nWidth);
  }
}

// A click on a picture names the key it shows, on every picture code: the UK and compact
// pictures count their places in their own orders, but the hit test answers in device keys.
TEST(KeyGeometry, HitsOnEveryPictureCodeNameTheKeyShown) {
  struct Case {
    int nPictureCode;
    int nSlot;        // place in the picture's own order
    int nDeviceKey;   // the key it shows
    const char* key;
  };
  const Case cases[] = {
      {0, 33, 33, "Num Lock"},
      {1, 104, KEY_DEVICE_ISO, "ISO key"},
      {1, 105, KEY_DEVICE_KNOB, "knob"},
      {2, 96, 96, "Fn"},
      {3, 33, 37, "Tab"},
      {3, 50, 58, "Caps Lock"},
      {3, 81, 96, "Fn right of Space"},
      {3, 63, 74, "left Shift"},
      {4, 87, KEY_DEVICE_ISO, "ISO key"},
      {4, 75, 86, "Up arrow"},
      {5, 79, 94, "Space"},
      {6, 81, 95, "right Alt"},
      {6, 82, 96, "Fn"},
      {7, 87, KEY_DEVICE_ISO, "ISO key"},
      {7, 83, 98, "right Ctrl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " on picture code " + std::to_string(c.nPictureCode));
    const KeyPictureLayout& layout = PagePictureLayout(c.nPictureCode);
    EXPECT_EQ(SlotToDeviceKey(layout, c.nSlot), c.nDeviceKey);
    const KeyRect rc = DeviceKeyRect(layout, c.nDeviceKey);
    ASSERT_FALSE(rc.IsEmpty());
    EXPECT_EQ(HitTestDeviceKey(layout, rc.CentreX(), rc.CentreY()), c.nDeviceKey);
  }
}

TEST(KeyGeometry, PictureCodesChooseTheirPictures) {
  const struct {
    int nCode;
    KeyPicture picture;
    unsigned nImageId;
  } cases[] = {
      {0, KeyPicture::FullUs, 420},    {1, KeyPicture::FullUk, 951},    {2, KeyPicture::FullUs, 420},
      {3, KeyPicture::Compact84, 952}, {4, KeyPicture::Compact85, 953}, {5, KeyPicture::Compact84, 952},
      {6, KeyPicture::Compact86, 954}, {7, KeyPicture::Compact87, 955},
      // Codes outside 0..7 fall back to the full-size US picture rather than to no keys at all.
      {-1, KeyPicture::FullUs, 420},   {8, KeyPicture::FullUs, 420},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nCode);
    EXPECT_EQ(PagePictureOf(c.nCode), c.picture);
    EXPECT_EQ(PagePictureLayout(c.nCode).nImageId, c.nImageId);
    EXPECT_EQ(PagePictureLayout(c.nCode).nWidth, 1010);
    EXPECT_EQ(PagePictureLayout(c.nCode).nHeight, 327);
  }
  // The knob is drawn on the full-size pictures and the picker, and can be picked where the table
  // lists it.
  for (KeyPicture picture : kAllPictures) {
    SCOPED_TRACE(NameOf(picture));
    const KeyPictureLayout& layout = LayoutOf(picture);
    const KeyRect knob = DeviceKeyRect(layout, KEY_DEVICE_KNOB);
    if (!knob.IsEmpty()) {
      EXPECT_EQ(knob, layout.knob);
    }
    for (const PictureKey& key : layout.keys) {
      if (key.nDeviceKey != KEY_DEVICE_KNOB) {
        EXPECT_FALSE(key.rc.Intersects(layout.knob)) << "the knob covers slot " << key.nSlot;
      }
    }
  }
  EXPECT_FALSE(LayoutOf(KeyPicture::Combination).knob.IsEmpty());
  EXPECT_TRUE(DeviceKeyRect(LayoutOf(KeyPicture::Combination), KEY_DEVICE_KNOB).IsEmpty());
  EXPECT_EQ(LayoutOf(KeyPicture::Combination).nWidth, 614);
  EXPECT_EQ(LayoutOf(KeyPicture::Combination).nHeight, 199);
}

TEST(KeyGeometry, PointsOffEveryKeyHitNothing) {
  const KeyPictureLayout& us = LayoutOf(KeyPicture::FullUs);
  const struct {
    int x, y;
  } misses[] = {{0, 0}, {-5, 80}, {101, 80}, {128, 80}, {1009, 326}, {5000, 5000}, {115, 100}};
  for (const auto& m : misses) {
    SCOPED_TRACE(std::to_string(m.x) + "," + std::to_string(m.y));
    KeyRect out{1, 2, 3, 4};
    EXPECT_EQ(HitTestDeviceKey(us, m.x, m.y, &out), -1);
    EXPECT_EQ(out, (KeyRect{1, 2, 3, 4})) << "left untouched";
    EXPECT_EQ(HitTestKey(us, m.x, m.y), nullptr);
  }
  // The on-screen keyboard's mouse entries are places without a device key.
  const KeyPictureLayout& osk = LayoutOf(KeyPicture::OnScreen);
  for (int nSlot = KEY_PICKER_MOUSE_LEFT; nSlot <= KEY_PICKER_WHEEL_DOWN; ++nSlot) {
    SCOPED_TRACE(nSlot);
    EXPECT_EQ(SlotToDeviceKey(osk, nSlot), kNoDeviceKey);
    const PictureKey* entry = nullptr;
    for (const PictureKey& key : osk.keys)
      if (key.nSlot == nSlot) entry = &key;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(HitTestKey(osk, entry->rc.CentreX(), entry->rc.CentreY()), entry);
    EXPECT_EQ(HitTestDeviceKey(osk, entry->rc.CentreX(), entry->rc.CentreY()), -1);
  }
  EXPECT_EQ(SlotToDeviceKey(osk, KEY_PICKER_ISO), -1) << "the hidden \"<\" button has no place";
}
