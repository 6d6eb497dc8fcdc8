// The five process-wide images: copies, patches and ranges through the one lock.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>

#include "profiles/SettingsImages.h"

namespace {

class SettingsImagesTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAll(); }
  void TearDown() override { ResetAll(); }

  static void ResetAll() {
    auto zero = std::make_unique<SettingsImage>();
    std::memset(zero.get(), 0, sizeof(*zero));
    for (SharedSettingsImage* img :
         {&g_Settings, &g_SettingsDefault, &g_SettingsIncoming, &g_SettingsLoaded, &g_SettingsSaved})
      img->Store(*zero);
  }

  static std::unique_ptr<SettingsImage> Filled(BYTE value) {
    auto rec = std::make_unique<SettingsImage>();
    std::memset(rec.get(), value, sizeof(*rec));
    return rec;
  }
};

TEST_F(SettingsImagesTest, ImagesStartZeroAndCopyWhole) {
  auto snap = g_Settings.Snapshot();
  auto zero = Filled(0);
  EXPECT_EQ(std::memcmp(snap.get(), zero.get(), sizeof(SettingsImage)), 0);

  auto def = std::make_unique<SettingsImage>();
  BuildDefaultSettings(*def);
  g_SettingsDefault.Store(*def);
  // Create-default: working and saved := default.
  g_Settings.CopyFrom(g_SettingsDefault);
  g_SettingsSaved.CopyFrom(g_SettingsDefault);
  EXPECT_EQ(std::memcmp(g_Settings.Snapshot().get(), def.get(), sizeof(SettingsImage)), 0);
  EXPECT_EQ(std::memcmp(g_SettingsSaved.Snapshot().get(), def.get(), sizeof(SettingsImage)), 0);
  // The others are untouched.
  EXPECT_EQ(std::memcmp(g_SettingsIncoming.Snapshot().get(), zero.get(), sizeof(SettingsImage)), 0);
  // Copying an image onto itself is harmless.
  g_Settings.CopyFrom(g_Settings);
  EXPECT_EQ(std::memcmp(g_Settings.Snapshot().get(), def.get(), sizeof(SettingsImage)), 0);
}

TEST_F(SettingsImagesTest, PatchAndInspectWorkOnFields) {
  g_Settings.Patch([](SettingsImage& s) {
    s.bySideLedMode = 9;
    s.dwWriteMacros = 1;
  });
  EXPECT_EQ(g_Settings.Inspect([](const SettingsImage& s) { return s.bySideLedMode; }), 9);
  BYTE b = 0;
  ASSERT_TRUE(g_Settings.Read(SETTINGS_OFS_SIDE_LED_MODE, &b, 1));
  EXPECT_EQ(b, 9);
  DWORD w = 0;
  ASSERT_TRUE(g_Settings.Read(SETTINGS_OFS_WRITE_MACROS, &w, 4));
  EXPECT_EQ(w, 1u);
  // A patch may copy between images while it holds the lock.
  g_Settings.Patch([](SettingsImage&) { g_SettingsSaved.CopyFrom(g_Settings); });
  EXPECT_FALSE(IsSettingsChanged(g_SettingsSaved, g_Settings));
}

TEST_F(SettingsImagesTest, RegionsMoveAsBlocks) {
  auto def = std::make_unique<SettingsImage>();
  BuildDefaultSettings(*def);
  g_SettingsDefault.Store(*def);
  g_Settings.Store(*Filled(0x33));

  // The lighting reset: the 462-byte settings head from the default, nothing else.
  ASSERT_TRUE(g_Settings.CopyRangeFrom(g_SettingsDefault, 0, SETTINGS_HEAD_SIZE));
  auto s = g_Settings.Snapshot();
  EXPECT_EQ(std::memcmp(s.get(), def.get(), SETTINGS_HEAD_SIZE), 0);
  EXPECT_EQ(s->abyRemapTable[0], 0x33);

  // The remap region from a table buffer and back.
  BYTE table[SETTINGS_REMAP_TABLE_SIZE];
  std::memset(table, 0x5C, sizeof(table));
  ASSERT_TRUE(g_Settings.Write(SETTINGS_OFS_REMAP_TABLE, table, sizeof(table)));
  BYTE back[SETTINGS_REMAP_TABLE_SIZE] = {};
  ASSERT_TRUE(g_Settings.Read(SETTINGS_OFS_REMAP_TABLE, back, sizeof(back)));
  EXPECT_EQ(std::memcmp(table, back, sizeof(table)), 0);
  s = g_Settings.Snapshot();
  EXPECT_EQ(s->abyReserved442[19], 0);  // part of the head, from the default
  EXPECT_EQ(DWORD{s->dwWriteMacros}, 0x33333333u);
}

TEST_F(SettingsImagesTest, RangesOutsideTheRecordCopyNothing) {
  g_Settings.Store(*Filled(0x11));
  g_SettingsIncoming.Store(*Filled(0x22));
  BYTE buf[8];
  std::memset(buf, 0xEE, sizeof(buf));
  struct Range {
    std::size_t offset;
    std::size_t size;
    bool ok;
  };
  const Range ranges[] = {
      {0, 0, true},
      {SETTINGS_IMAGE_SIZE, 0, true},
      {SETTINGS_IMAGE_SIZE - 4, 4, true},
      {SETTINGS_IMAGE_SIZE - 3, 4, false},
      {SETTINGS_IMAGE_SIZE, 1, false},
      {SETTINGS_IMAGE_SIZE + 1, 0, false},
      {16, SIZE_MAX - 8, false},  // offset + size wraps around
  };
  for (const Range& r : ranges) {
    const std::size_t n = r.size <= sizeof(buf) ? r.size : sizeof(buf);
    EXPECT_EQ(g_Settings.Read(r.offset, buf, r.ok ? n : r.size) != FALSE, r.ok) << r.offset;
    EXPECT_EQ(g_Settings.Write(r.offset, buf, r.ok ? n : r.size) != FALSE, r.ok) << r.offset;
    EXPECT_EQ(g_Settings.CopyRangeFrom(g_SettingsIncoming, r.offset, r.size) != FALSE, r.ok)
        << r.offset;
  }
  // The refused calls changed nothing; the accepted ones copied what they were given.
  auto s = g_Settings.Snapshot();
  const BYTE* p = reinterpret_cast<const BYTE*>(s.get());
  EXPECT_EQ(p[0], 0x11);
  EXPECT_EQ(p[SETTINGS_IMAGE_SIZE - 5], 0x11);
  EXPECT_EQ(p[SETTINGS_IMAGE_SIZE - 1], 0x22);
  EXPECT_EQ(p[SETTINGS_IMAGE_SIZE - 4], 0x22);
}

TEST_F(SettingsImagesTest, ChangedDataAndColourRulesOverImages) {
  auto def = std::make_unique<SettingsImage>();
  BuildDefaultSettings(*def);
  g_SettingsLoaded.Store(*def);
  g_Settings.Store(*def);
  g_SettingsSaved.Store(*def);
  g_Settings.Patch([](SettingsImage& s) { s.clrKeys[17] = RGB(1, 2, 3); });
  EXPECT_FALSE(IsSettingsChanged(g_SettingsLoaded, g_Settings));
  EXPECT_TRUE(AreKeyColorsDifferent(g_Settings, g_SettingsSaved));
  g_Settings.Patch([](SettingsImage& s) { s.abyMacroArea[65535] = 1; });
  EXPECT_TRUE(IsSettingsChanged(g_SettingsLoaded, g_Settings));
}

// Copies are never torn: a writer keeps storing records filled with one byte value while
// readers snapshot and copy; every record seen holds a single value throughout.
TEST_F(SettingsImagesTest, ConcurrentCopiesAreNeverTorn) {
  constexpr int kRounds = 300;
  std::atomic<bool> torn{false};
  auto a = Filled(0xA1);
  auto b = Filled(0xB2);

  auto uniform = [](const SettingsImage& rec) {
    const BYTE* p = reinterpret_cast<const BYTE*>(&rec);
    for (std::size_t i = 1; i < sizeof(rec); ++i)
      if (p[i] != p[0]) return false;
    return true;
  };

  std::thread writer([&] {
    for (int i = 0; i < kRounds; ++i) {
      g_Settings.Store(i % 2 ? *a : *b);
      g_Settings.Patch([&](SettingsImage& s) { std::memset(&s, i % 2 ? 0xB2 : 0xA1, sizeof(s)); });
    }
  });
  std::thread copier([&] {
    for (int i = 0; i < kRounds; ++i) g_SettingsSaved.CopyFrom(g_Settings);
  });
  auto snap = std::make_unique<SettingsImage>();
  for (int i = 0; i < kRounds; ++i) {
    g_Settings.Snapshot(*snap);
    if (!uniform(*snap)) torn = true;
    g_SettingsSaved.Snapshot(*snap);
    if (!uniform(*snap)) torn = true;
  }
  writer.join();
  copier.join();
  EXPECT_FALSE(torn.load());
}

}  // namespace
