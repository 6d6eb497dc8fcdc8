// The key colours between the PC and the keyboard, against the software keyboard's protocol
// handler (no sockets): the read-back in batches of 15 and the upload of the selected keys.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "device/KeyColorTransfer.h"
#include "support/KeyboardLinkOnTestKeyboard.h"

namespace {

using Bytes = std::vector<BYTE>;

// A colour per key that survives the 16-bit wire format unchanged (low three bits zero).
COLORREF KeyColor(int k) { return RGB((k * 8) & 0xF8, (255 - k * 2) & 0xF8, (k * 40) & 0xF8); }

// The keyboard shows the committed colours: every key k of 0..103 has KeyColor(k) at its
// position (104 shares the LED of 50; the knob has none).
void CommitColors(tv::emu::DeviceState& s) {
  s.settings.effectKind = 3;
  s.settings.staticMode = 0x80;
  for (int k = 0; k < 104; ++k) {
    const LedKeyEntry e = MakeLedKeyEntry(k, LedColor16FromColorRef(KeyColor(k)));
    s.settings.committedColors[e.byRow][e.byColumn] = e.wColor;
  }
}

TEST(KeyColorReadBack, ReadsTheKeysInBatchesOf15WithTheirPositions) {
  tv::testing::KeyboardLinkOnTestKeyboard link;
  CommitColors(link.keyboard.State());
  COLORREF colors[KEY_COLOR_COUNT] = {};
  bool answered[KEY_COLOR_COUNT] = {};
  std::vector<int> progress;
  EXPECT_EQ(ReadKeyColorsInBatches(link, colors, answered, [&](int n) { progress.push_back(n); }), 0);

  const auto& p = link.keyboard.Packets();
  ASSERT_EQ(p.size(), 8u);  // seven of 15 and one of 1
  for (std::size_t b = 0; b < p.size(); ++b) {
    const int first = static_cast<int>(b) * 15;
    const int n = b < 7 ? 15 : 1;
    Bytes expected = {0x12, static_cast<BYTE>(n)};
    for (int k = first; k < first + n; ++k)
      expected.insert(expected.end(), {g_abyLedKeyPos[k][1], g_abyLedKeyPos[k][0], 0, 0});
    expected.resize(64, 0);
    EXPECT_EQ(p[b], expected) << b;
  }
  EXPECT_EQ(progress, (std::vector<int>{15, 30, 45, 60, 75, 90, 105, 106}));
  for (int k = 0; k < KEY_COLOR_COUNT; ++k) {
    EXPECT_TRUE(answered[k]) << k;
    // Key 104 shares its LED with "\" (50), and the knob (105) with the unused position 0/0.
    if (k == 104) {
      EXPECT_EQ(colors[k], KeyColor(50));
    } else if (k != 105) {
      EXPECT_EQ(colors[k], KeyColor(k)) << k;
    }
  }
}

TEST(KeyColorReadBack, ABatchWithoutAnswerKeepsItsKeysColours) {
  for (std::size_t failing : {std::size_t{1}, std::size_t{3}, std::size_t{8}}) {
    SCOPED_TRACE(failing);
    tv::testing::KeyboardLinkOnTestKeyboard link;
    CommitColors(link.keyboard.State());
    link.keyboard.FailSends({failing});
    COLORREF colors[KEY_COLOR_COUNT];
    for (COLORREF& c : colors) c = RGB(1, 2, 3);  // what the program held before
    bool answered[KEY_COLOR_COUNT] = {};
    EXPECT_EQ(ReadKeyColorsInBatches(link, colors, answered, nullptr), 1);
    EXPECT_EQ(link.keyboard.Packets().size(), 8u);  // the other batches still go
    const int first = static_cast<int>(failing - 1) * 15;
    for (int k = 0; k < 104; ++k) {
      const bool inFailed = k >= first && k < first + 15;
      EXPECT_EQ(answered[k], !inFailed) << k;
      EXPECT_EQ(colors[k], inFailed ? RGB(1, 2, 3) : KeyColor(k)) << k;
    }
  }
}

TEST(KeyColorUpload, SelectedKeysGoInBatchesOf15ThenTheMaskAndTheCommit) {
  tv::testing::KeyboardLinkOnTestKeyboard link;
  link.keyboard.State().settings.keyMask[16] = 0x5A;  // a mask bit the keyboard already has
  std::vector<unsigned int> keys(20);
  std::iota(keys.begin(), keys.end(), 30u);
  COLORREF colors[KEY_COLOR_COUNT];
  for (int k = 0; k < KEY_COLOR_COUNT; ++k) colors[k] = KeyColor(k);
  BYTE mask[LED_KEY_MASK_SIZE];
  LedColor16 last = 0;
  EXPECT_FALSE(UploadKeyColorSequence(link, keys, LayoutKeySetSize(0), colors, mask, last));

  const auto& p = link.keyboard.Packets();
  ASSERT_EQ(p.size(), 5u);
  for (std::size_t b = 0; b < 2; ++b) {
    const std::size_t n = b == 0 ? 15 : 5;
    Bytes expected = {0x11, static_cast<BYTE>(n)};
    for (std::size_t i = 0; i < n; ++i) {
      const int k = static_cast<int>(keys[b * 15 + i]);
      const LedColor16 c = LedColor16FromColorRef(colors[k]);
      expected.insert(expected.end(), {g_abyLedKeyPos[k][1], g_abyLedKeyPos[k][0], static_cast<BYTE>(c),
                                       static_cast<BYTE>(c >> 8)});
    }
    expected.resize(64, 0);
    EXPECT_EQ(p[b], expected) << b;
  }
  EXPECT_EQ(p[2][0], 0x1B);
  EXPECT_EQ(p[2][1], 0x11);
  Bytes expectedMask(LED_KEY_MASK_SIZE, 0);
  expectedMask[16] = 0x5A;
  for (unsigned int k : keys) {
    BYTE byte = 0, bit = 0;
    ASSERT_TRUE(LedKeyMaskBit(static_cast<int>(k), byte, bit));
    expectedMask[byte] |= bit;
  }
  EXPECT_EQ(Bytes(mask, mask + LED_KEY_MASK_SIZE), expectedMask);
  EXPECT_EQ(p[3][0], 0x1C);
  EXPECT_TRUE(std::equal(expectedMask.begin(), expectedMask.end(), p[3].begin() + 1));
  EXPECT_EQ(p[4], Bytes([] { Bytes b(64, 0); b[0] = 0x13; return b; }()));
  EXPECT_EQ(link.pauses, (std::vector<DWORD>{500}));
  EXPECT_EQ(last, LedColor16FromColorRef(colors[49]));
  // The keyboard shows them.
  for (unsigned int k : keys) {
    const LedKeyEntry e = MakeLedKeyEntry(static_cast<int>(k), 0);
    EXPECT_EQ(link.keyboard.State().settings.committedColors[e.byRow][e.byColumn], LedColor16FromColorRef(colors[k]));
  }
}

TEST(KeyColorUpload, OnlyTheLayoutsWholeKeySetInOneColourIsFilled) {
  struct Case {
    const char* name;
    int nLayout;
    int nKeys;          // keys 0..nKeys-1, selected from the last to the first
    bool bOneColour;    // every key the applied colour, else each its own
    bool bFill;
  };
  const Case cases[] = {
      {"US, 104 keys, one colour", 0, 104, true, true},
      {"UK, 105 keys, one colour", 1, 105, true, true},
      {"KR, 106 keys, one colour", 2, 106, true, true},
      {"US, 105 keys (one beyond the layout)", 0, 105, true, false},
      {"UK, 104 keys (one short)", 1, 104, true, false},
      {"UK, 105 keys of mixed colours", 1, 105, false, false},
  };
  const COLORREF applied = RGB(0xF8, 0x10, 0x20);
  for (const Case& c : cases) {
    tv::testing::KeyboardLinkOnTestKeyboard link;
    std::vector<unsigned int> keys(static_cast<std::size_t>(c.nKeys));
    std::iota(keys.rbegin(), keys.rend(), 0u);
    COLORREF colors[KEY_COLOR_COUNT];
    for (int k = 0; k < KEY_COLOR_COUNT; ++k) colors[k] = c.bOneColour ? applied : KeyColor(k);
    BYTE mask[LED_KEY_MASK_SIZE];
    std::memset(mask, 0xEE, sizeof mask);
    LedColor16 last = 0;
    EXPECT_EQ(UploadKeyColorSequence(link, keys, LayoutKeySetSize(c.nLayout), colors, mask, last) != FALSE, c.bFill)
        << c.name;
    const auto& p = link.keyboard.Packets();
    if (!c.bFill) {
      ASSERT_FALSE(p.empty()) << c.name;
      EXPECT_EQ(p.front()[0], 0x11) << c.name;
      continue;
    }
    const LedColor16 c16 = LedColor16FromColorRef(applied);
    auto packet = [](Bytes head) {
      head.resize(64, 0);
      return head;
    };
    const std::vector<Bytes> expected = {packet({0x10, static_cast<BYTE>(c16), static_cast<BYTE>(c16 >> 8)}),
                                         packet({0x13}), packet({0x1C})};
    EXPECT_EQ(p, expected) << c.name;
    EXPECT_EQ(link.pauses, (std::vector<DWORD>{500, 500})) << c.name;
    EXPECT_EQ(Bytes(mask, mask + LED_KEY_MASK_SIZE), Bytes(LED_KEY_MASK_SIZE, 0)) << c.name;
    EXPECT_EQ(last, c16) << c.name;
  }
}

}  // namespace
