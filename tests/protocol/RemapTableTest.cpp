// The remap table format and the key position tables.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "protocol/RemapTable.h"
#include "protocol/SettingsImage.h"

namespace {

// Offsets of the flash format, written out independently of the header.
static_assert(sizeof(KeyRemapTable) == 3788);
static_assert(offsetof(KeyRemapTable, szTag) == 0);
static_assert(offsetof(KeyRemapTable, wCount) == 11);
static_assert(offsetof(KeyRemapTable, aEntry) == 13);
static_assert(offsetof(KeyRemapTable, aEntry) + 110 * 34 == 3753);
static_assert(offsetof(KeyRemapTable, knobDown) == 3753);
static_assert(offsetof(KeyRemapTable, knobUp) == 3770);
static_assert(offsetof(KeyRemapTable, byRandomTime) == 3787);
static_assert(sizeof(KeyRemapEntry) == 34 && sizeof(KeyAssignRecord) == 33 && sizeof(KnobAssign) == 17);
static_assert(offsetof(KeyRemapEntry, abySource) == 0);
static_assert(offsetof(KeyRemapEntry, abyTarget) == 16);
static_assert(offsetof(KeyRemapEntry, byMacro) == 32);
static_assert(offsetof(KeyRemapEntry, byReserved) == 33);

// The source bitmap as a grid: byte (row) x bit (column) -> device key index, -1 unused.
constexpr int kSourceGrid[16][7] = {
    {0, 1, 2, 3, 4, 5, 6},          {7, 8, 9, 10, 11, 12, -1},
    {16, 17, 18, 19, 20, 21, 22},   {23, 24, 25, 26, 27, 28, 29},
    {37, 38, 39, 40, 41, 42, 43},   {44, 45, 46, 47, 48, 49, 50},
    {58, 59, 60, 61, 62, 63, 64},   {65, 66, 67, 68, 69, -1, 70},
    {74, 75, 76, 77, 78, 79, 80},   {81, 82, 83, 84, -1, 85, 86},
    {91, 92, 93, 94, 95, 96, 97},   {98, 99, 100, -1, 101, 102, 103},
    {13, 14, 15, 30, 31, 32, 51},   {52, 53, -1, 33, 34, 35, 36},
    {-1, 54, 55, 56, 57, 73, 104},  {72, -1, 71, 87, 88, 89, 90},
};

TEST(RemapTableFormat, EmptyTableIsTagCountZeroAndZeros) {
  auto table = std::make_unique<KeyRemapTable>();
  std::memset(table.get(), 0xCC, sizeof(*table));
  InitRemapTable(*table);
  const BYTE* p = reinterpret_cast<const BYTE*>(table.get());
  EXPECT_EQ(std::memcmp(p, "REPROGRAM02", 11), 0);
  for (std::size_t i = 11; i < sizeof(*table); ++i) ASSERT_EQ(p[i], 0) << "byte " << i;
  EXPECT_TRUE(IsRemapTableTagged(*table));
  EXPECT_TRUE(IsRemapTableValid(*table));
}

TEST(RemapTableFormat, DefaultSettingsHoldTheEmptyTable) {
  auto table = std::make_unique<KeyRemapTable>();
  InitRemapTable(*table);
  auto rec = std::make_unique<SettingsImage>();
  BuildDefaultSettings(*rec);
  EXPECT_EQ(std::memcmp(rec->abyRemapTable, table.get(), sizeof(*table)), 0);
}

TEST(RemapTableFormat, Validity) {
  auto table = std::make_unique<KeyRemapTable>();
  struct Case {
    const char* tag;
    WORD count;
    BOOL tagged;
    BOOL valid;
  };
  const Case cases[] = {
      {"REPROGRAM02", 0, TRUE, TRUE},
      {"REPROGRAM02", 110, TRUE, TRUE},
      {"REPROGRAM02", 111, TRUE, FALSE},
      {"REPROGRAM02", 0xFFFF, TRUE, FALSE},
      {"REPROGRAM01", 0, FALSE, FALSE},
      {"reprogram02", 1, FALSE, FALSE},
      {"\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 0xFFFF, FALSE, FALSE},  // erased flash
  };
  for (const Case& c : cases) {
    InitRemapTable(*table);
    std::memcpy(table->szTag, c.tag, 11);
    table->wCount = c.count;
    EXPECT_EQ(IsRemapTableTagged(*table), c.tagged) << c.tag << " " << c.count;
    EXPECT_EQ(IsRemapTableValid(*table), c.valid) << c.tag << " " << c.count;
  }
  // The count is little-endian at bytes 11..12.
  InitRemapTable(*table);
  table->wCount = 0x0102;
  const BYTE* p = reinterpret_cast<const BYTE*>(table.get());
  EXPECT_EQ(p[11], 0x02);
  EXPECT_EQ(p[12], 0x01);
}

TEST(RemapKeyPositions, SourceTableMatchesTheBitmapGrid) {
  std::set<std::pair<int, int>> seen;
  for (int byte = 0; byte < 16; ++byte) {
    for (int bit = 0; bit < 7; ++bit) {
      const int key = kSourceGrid[byte][bit];
      if (key < 0) continue;
      EXPECT_EQ(g_abyRemapKeyPos[key][0], byte) << "key " << key;
      EXPECT_EQ(g_abyRemapKeyPos[key][1], bit) << "key " << key;
    }
  }
  for (int k = 0; k <= 104; ++k) {
    EXPECT_LT(g_abyRemapKeyPos[k][0], 16) << k;
    EXPECT_LT(g_abyRemapKeyPos[k][1], 7) << k;  // bit 7 never used
    EXPECT_TRUE(seen.insert({g_abyRemapKeyPos[k][0], g_abyRemapKeyPos[k][1]}).second)
        << "key " << k << " shares its source bit";
  }
  EXPECT_EQ(seen.size(), 105u);  // 105 distinct source bits, fewer than the 110 slots
  // The knob has Esc's pair, so no entry can name it.
  EXPECT_EQ(g_abyRemapKeyPos[105][0], 0);
  EXPECT_EQ(g_abyRemapKeyPos[105][1], 0);
}

TEST(RemapKeyPositions, SourceBitmapsAndTheirKeys) {
  BYTE src[16];
  for (int k = 0; k <= 104; ++k) {
    ASSERT_TRUE(MakeRemapSource(k, src));
    int bits = 0;
    for (BYTE b : src) bits += __builtin_popcount(b);
    EXPECT_EQ(bits, 1) << k;
    EXPECT_EQ(FindRemapSourceKey(src), k);
  }
  // Esc is byte 0 bit 0; the knob and indices outside the keys give no bitmap.
  ASSERT_TRUE(MakeRemapSource(0, src));
  EXPECT_EQ(src[0], 0x01);
  for (int k : {105, 106, -1, 1000}) {
    std::memset(src, 0xFF, sizeof(src));
    EXPECT_FALSE(MakeRemapSource(k, src)) << k;
    for (BYTE b : src) EXPECT_EQ(b, 0);
  }
  // A bitmap naming no key or two keys is found nowhere.
  std::memset(src, 0, sizeof(src));
  EXPECT_EQ(FindRemapSourceKey(src), -1);
  src[0] = 0x03;
  EXPECT_EQ(FindRemapSourceKey(src), -1);
  std::memset(src, 0, sizeof(src));
  src[1] = 0x40;  // unused bit
  EXPECT_EQ(FindRemapSourceKey(src), -1);
}

TEST(LedKeyPositions, MatrixInvariants) {
  std::set<std::pair<int, int>> seen;
  for (int k = 0; k <= 103; ++k) {
    const int col = g_abyLedKeyPos[k][0];
    const int row = g_abyLedKeyPos[k][1];
    EXPECT_GE(col, 1) << k;
    EXPECT_LE(col, 15) << k;
    EXPECT_LE(row, 7) << k;
    EXPECT_TRUE(seen.insert({col, row}).second) << "key " << k << " shares its LED position";
  }
  // 104 shares "\"'s position; 105..107 are empty.
  EXPECT_EQ(g_abyLedKeyPos[104][0], g_abyLedKeyPos[50][0]);
  EXPECT_EQ(g_abyLedKeyPos[104][1], g_abyLedKeyPos[50][1]);
  for (int k = 105; k < 108; ++k) {
    EXPECT_EQ(g_abyLedKeyPos[k][0], 0);
    EXPECT_EQ(g_abyLedKeyPos[k][1], 0);
  }
  // The FN key is the target bit byte 11, mask 0x40; no other key holds it.
  EXPECT_EQ(g_abyLedKeyPos[KEY_INDEX_FN][0], REMAP_TARGET_FN_BYTE);
  EXPECT_EQ(1 << g_abyLedKeyPos[KEY_INDEX_FN][1], REMAP_TARGET_FN_MASK);
  // The ISO extra key's target bit (column 3, row 4) is not any other key's position.
  EXPECT_FALSE(seen.count({3, 4}));
}

// Every target key bit that the assignment texts name, by LED row (mask) and column (byte),
// with the picker index of its name. Picker order = device order with "<" (104) at 75, so
// the device keys 75..104 sit one higher.
int PickerToDevice(int picker) {
  if (picker < 75) return picker;
  if (picker == 75) return 104;
  return picker - 1;
}

TEST(RemapTargetBits, AgreeWithTheNamedBitsOfTheAssignmentTexts) {
  struct RowNames {
    BYTE mask;
    std::initializer_list<std::pair<int, int>> columnToPicker;
  };
  const RowNames rows[] = {
      {0x01, {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 6}, {8, 7}, {9, 8}, {10, 9},
              {11, 10}, {12, 11}, {13, 12}, {14, 13}, {15, 14}}},
      {0x02, {{2, 16}, {3, 17}, {4, 18}, {5, 19}, {6, 20}, {7, 21}, {8, 22}, {9, 23}, {10, 24},
              {11, 25}, {12, 26}, {13, 27}, {14, 28}}},
      {0x04, {{2, 37}, {3, 38}, {4, 39}, {5, 40}, {6, 41}, {7, 42}, {8, 43}, {9, 44}, {10, 45},
              {11, 46}, {12, 47}, {13, 48}, {14, 49}, {15, 50}}},
      {0x08, {{2, 58}, {3, 59}, {4, 60}, {5, 61}, {6, 62}, {7, 63}, {8, 64}, {9, 65}, {10, 66},
              {11, 67}, {12, 68}, {13, 69}, {15, 70}}},
      {0x10, {{3, 75}, {4, 76}, {5, 77}, {6, 78}, {7, 79}, {8, 80}, {9, 81}, {10, 82}, {11, 83},
              {12, 84}, {13, 85}}},
      {0x20, {{5, 87}, {6, 88}, {7, 71}, {8, 72}, {9, 73}, {12, 98}, {13, 100}, {14, 102},
              {15, 104}}},
      {0x40, {{2, 93}, {4, 95}, {5, 51}, {6, 52}, {7, 53}, {8, 54}, {9, 55}, {13, 101},
              {14, 103}, {15, 91}}},
      {0x80, {{3, 29}, {4, 30}, {5, 31}, {6, 32}, {7, 33}, {8, 34}, {9, 35}, {10, 36},
              {11, 56}, {12, 57}, {13, 90}, {14, 89}, {15, 15}}},
  };
  for (const RowNames& r : rows) {
    for (auto [column, picker] : r.columnToPicker) {
      const int key = PickerToDevice(picker);
      BYTE byte = 0;
      BYTE mask = 0;
      ASSERT_TRUE(RemapTargetKeyBit(key, byte, mask)) << key;
      EXPECT_EQ(byte, column) << "picker " << picker;
      EXPECT_EQ(mask, r.mask) << "picker " << picker;
      EXPECT_EQ(RemapTargetBitKey(column, r.mask), key) << "picker " << picker;
    }
  }
  // The modifiers, by device index.
  const std::pair<int, std::pair<int, BYTE>> modifiers[] = {
      {96, {11, 0x40}}, {74, {2, 0x10}}, {85, {15, 0x10}}, {91, {2, 0x20}},
      {98, {12, 0x40}}, {93, {3, 0x20}}, {95, {11, 0x20}},
  };
  for (auto [key, bit] : modifiers) {
    BYTE byte = 0;
    BYTE mask = 0;
    ASSERT_TRUE(RemapTargetKeyBit(key, byte, mask));
    EXPECT_EQ(byte, bit.first) << key;
    EXPECT_EQ(mask, bit.second) << key;
    EXPECT_EQ(RemapTargetBitKey(bit.first, bit.second), key);
  }
}

TEST(RemapTargetBits, IsoExtraKeyAndOutOfRange) {
  BYTE byte = 0;
  BYTE mask = 0;
  ASSERT_TRUE(RemapTargetKeyBit(104, byte, mask));
  EXPECT_EQ(byte, 3);
  EXPECT_EQ(mask, 0x10);
  EXPECT_EQ(RemapTargetBitKey(3, 0x10), 104);
  EXPECT_EQ(RemapTargetBitKey(15, 0x04), 50);  // the LED position 104 shares names "\"
  for (int k : {105, 106, -1}) EXPECT_FALSE(RemapTargetKeyBit(k, byte, mask)) << k;
  EXPECT_EQ(RemapTargetBitKey(0, 0x01), -1);   // mouse byte
  EXPECT_EQ(RemapTargetBitKey(16, 0x01), -1);
  EXPECT_EQ(RemapTargetBitKey(1, 0x03), -1);   // two bits
  EXPECT_EQ(RemapTargetBitKey(1, 0x02), -1);   // unnamed matrix cell
}

TEST(LedKeyMask, BitsOfEveryKey) {
  std::optional<std::pair<int, BYTE>> bits[106];
  for (int k = 0; k <= 105; ++k) {
    BYTE byte = 0;
    BYTE mask = 0;
    ASSERT_TRUE(LedKeyMaskBit(k, byte, mask)) << k;
    EXPECT_LT(byte, LED_KEY_MASK_SIZE - 1) << k;  // byte 16 is never set
    bits[k] = {byte, mask};
    if (k <= 103) {
      EXPECT_EQ(byte, g_abyLedKeyPos[k][0]) << k;
      EXPECT_EQ(mask, 1 << g_abyLedKeyPos[k][1]) << k;
    }
  }
  EXPECT_EQ(bits[104], (std::pair<int, BYTE>{0, 0x01}));
  EXPECT_EQ(bits[105], (std::pair<int, BYTE>{1, 0x01}));
  EXPECT_EQ(bits[105], bits[0]);  // the knob shares Esc's bit
  BYTE byte = 0;
  BYTE mask = 0;
  EXPECT_FALSE(LedKeyMaskBit(106, byte, mask));
  EXPECT_FALSE(LedKeyMaskBit(-1, byte, mask));
}

}  // namespace
