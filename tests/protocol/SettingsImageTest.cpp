// The settings record as a file format: its default bytes, the changed-data test and the
// colour-compare rule. The field offsets are pinned by static assertions in the header; the
// table below pins them once more against the documented file layout.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "protocol/SettingsImage.h"

namespace {

// Offsets of the profile file layout, written out independently of the header's constants.
static_assert(offsetof(SettingsImage, byPollingRate) == 0);
static_assert(offsetof(SettingsImage, byKnobFunction) == 1);
static_assert(offsetof(SettingsImage, byBreath) == 2);
static_assert(offsetof(SettingsImage, byReserved3) == 3);
static_assert(offsetof(SettingsImage, clrKeys) == 4);
static_assert(offsetof(SettingsImage, wSideLedBrightness) == 428);
static_assert(offsetof(SettingsImage, wLedValueB) == 430);
static_assert(offsetof(SettingsImage, byLedBrightness) == 432);
static_assert(offsetof(SettingsImage, byLedSpeed) == 433);
static_assert(offsetof(SettingsImage, bySideLedSpeed) == 434);
static_assert(offsetof(SettingsImage, byLedOn) == 435);
static_assert(offsetof(SettingsImage, byKeyTouchMode) == 436);
static_assert(offsetof(SettingsImage, byEffectKind) == 437);
static_assert(offsetof(SettingsImage, byEffectMode) == 438);
static_assert(offsetof(SettingsImage, bySideLedMode2) == 439);
static_assert(offsetof(SettingsImage, byLedState5) == 440);
static_assert(offsetof(SettingsImage, bySideLedMode) == 441);
static_assert(offsetof(SettingsImage, abyReserved442) == 442);
static_assert(offsetof(SettingsImage, abyRemapTable) == 462);
static_assert(offsetof(SettingsImage, dwWriteMacros) == 4250);
static_assert(offsetof(SettingsImage, abyMacroArea) == 4254);
static_assert(sizeof(SettingsImage) == 69790 && sizeof(SettingsImage) == 0x1109E);

std::unique_ptr<SettingsImage> MakeDefault() {
  auto rec = std::make_unique<SettingsImage>();
  std::memset(rec.get(), 0xA5, sizeof(*rec));  // every byte must be written by the builder
  BuildDefaultSettings(*rec);
  return rec;
}

BYTE* Bytes(SettingsImage& rec) { return reinterpret_cast<BYTE*>(&rec); }

TEST(SettingsDefaultRecord, EveryByteMatchesTheFactoryRecord) {
  // The non-zero bytes of the factory record; every other byte is 0.
  std::vector<BYTE> expected(69790, 0);
  expected[0] = 8;                      // 8,000 Hz
  expected[428] = 0x40;                 // side-light brightness 64, low byte
  expected[429] = 0x00;
  expected[432] = 32;                   // LED brightness
  expected[433] = 7;                    // LED speed
  expected[434] = 7;                    // side-LED speed
  expected[435] = 1;                    // LED on
  expected[436] = 6;                    // key touch off
  expected[437] = 3;                    // static colours
  expected[441] = 11;                   // side LED off
  std::memcpy(&expected[462], "REPROGRAM02", 11);  // tag, then count 0 at 473..474
  expected[4250] = 1;                   // macro-write flag
  for (int i = 4254; i <= 4353; ++i) expected[i] = 0xFF;

  auto rec = MakeDefault();
  const BYTE* actual = Bytes(*rec);
  for (std::size_t i = 0; i < expected.size(); ++i)
    ASSERT_EQ(actual[i], expected[i]) << "byte " << i;
}

TEST(SettingsDefaultRecord, FieldsReadBackAsTheirDefaults) {
  auto rec = MakeDefault();
  EXPECT_EQ(rec->byPollingRate, POLLING_RATE_8000HZ);
  EXPECT_EQ(WORD{rec->wSideLedBrightness}, 64);
  EXPECT_EQ(WORD{rec->wLedValueB}, 0);
  EXPECT_EQ(DWORD{rec->dwWriteMacros}, 1u);
  EXPECT_EQ(rec->byEffectMode, 0);
  EXPECT_EQ(rec->byLedState5, 0);
  // The macro area starts with 0xFFFFFFFF, never with the commit word, so applying a
  // default profile leaves the keyboard's macro block alone.
  EXPECT_FALSE(HasCommittedMacroArea(*rec));
}

TEST(SettingsMacroArea, OnlyTheCommitWordMarksAValidImage) {
  struct Case {
    BYTE b[4];
    BOOL committed;
  };
  const Case cases[] = {
      {{0x4B, 0x52, 0x41, 0x4D}, TRUE},   // "KRAM" = 0x4D41524B little-endian
      {{0x4D, 0x41, 0x52, 0x4B}, FALSE},  // the word stored big-endian
      {{0xFF, 0xFF, 0xFF, 0xFF}, FALSE},  // erased flash / default record
      {{0x00, 0x00, 0x00, 0x00}, FALSE},
      {{0x4B, 0x52, 0x41, 0x4C}, FALSE},
  };
  auto rec = std::make_unique<SettingsImage>();
  BuildDefaultSettings(*rec);
  for (const Case& c : cases) {
    std::memcpy(rec->abyMacroArea, c.b, 4);
    EXPECT_EQ(HasCommittedMacroArea(*rec), c.committed)
        << std::hex << int(c.b[0]) << " " << int(c.b[1]) << " " << int(c.b[2]) << " " << int(c.b[3]);
  }
}

// One byte of the working record differs from the loaded one.
struct ChangedCase {
  std::size_t offset;
  bool changed;          // the changed-data test reports a change
  bool colorsDiffer;     // the colour-compare rule reports a change
};

const ChangedCase kChangedCases[] = {
    {0, true, false},        // polling rate
    {1, true, false},        // knob function
    {3, true, false},        // reserved byte 3
    {4, false, true},        // first byte of key 0's colour
    {200, false, true},      // a colour in the middle
    {427, false, true},      // last byte of key 105's colour
    {428, true, false},      // first byte after the colours
    {439, true, false},      // reserved lighting byte
    {442, true, false},      // reserved 442..461
    {461, true, false},
    {462, true, false},      // remap tag
    {473, true, false},      // remap count
    {4249, true, false},     // last remap byte
    {4250, true, false},     // macro-write flag
    {4254, true, false},     // macro area, commit word
    {40000, true, false},    // inside the macro area
    {69789, true, false},    // last byte of the record
};

TEST(SettingsChangedData, OnlyTheKeyColoursAreIgnored) {
  auto loaded = MakeDefault();
  auto working = MakeDefault();
  EXPECT_FALSE(IsSettingsChanged(*loaded, *working));
  EXPECT_FALSE(AreKeyColorsDifferent(*loaded, *working));

  for (const ChangedCase& c : kChangedCases) {
    std::memcpy(working.get(), loaded.get(), sizeof(SettingsImage));
    Bytes(*working)[c.offset] ^= 0x5A;
    EXPECT_EQ(IsSettingsChanged(*loaded, *working) != FALSE, c.changed) << "offset " << c.offset;
    EXPECT_EQ(AreKeyColorsDifferent(*loaded, *working) != FALSE, c.colorsDiffer)
        << "offset " << c.offset;
    // Both rules are symmetric.
    EXPECT_EQ(IsSettingsChanged(*working, *loaded) != FALSE, c.changed) << "offset " << c.offset;
    EXPECT_EQ(AreKeyColorsDifferent(*working, *loaded) != FALSE, c.colorsDiffer)
        << "offset " << c.offset;
  }
}

TEST(SettingsChangedData, AllColoursChangedIsStillUnchanged) {
  auto loaded = MakeDefault();
  auto working = MakeDefault();
  for (std::size_t k = 0; k < SETTINGS_KEY_COUNT; ++k) working->clrKeys[k] = RGB(0xFF, 0x10, 0x20);
  EXPECT_FALSE(IsSettingsChanged(*loaded, *working));
  EXPECT_TRUE(AreKeyColorsDifferent(*loaded, *working));
}

}  // namespace
