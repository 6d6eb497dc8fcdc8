// The macro block's layout: size, build, parse, and blocks that are not what they claim.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>

#include "protocol/MacroFlashImage.h"
#include "macros/MacroTestSupport.h"

namespace {

DeviceMacro Macro(const char* name, std::vector<WORD> codes, SHORT repeat = 0) {
  DeviceMacro m;
  std::memcpy(m.szName, name, std::min(std::strlen(name), sizeof m.szName));
  m.sRepeat = repeat;
  WORD i = 0;
  for (WORD code : codes) {
    DeviceMacroEvent e;
    e.wCode = code;
    e.dwDelay = 20u + i;
    if (DeviceMacroEventFlashSize(code) == 12)
      for (int k = 0; k < 6; ++k) e.abyData[k] = static_cast<BYTE>(i + k + 1);
    m.vecEvents.push_back(e);
    ++i;
  }
  m.wEventCount = static_cast<WORD>(m.vecEvents.size());
  return m;
}

DWORD Le32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24); }
void PutLe32(BYTE* p, DWORD v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

std::vector<BYTE> AreaOf(const std::vector<DeviceMacro>& list) {
  std::vector<BYTE> image(MACRO_BLOCK_SIZE), area(MACRO_BLOCK_SIZE);
  DWORD size = 0;
  EXPECT_TRUE(BuildMacroImage(list, image.data(), size));
  CopyMacroImageToArea(image.data(), area.data());
  return area;
}

TEST(MacroFlashImageTest, ImageSizeCountsHeadersAndEventsOfAtMost24Macros) {
  EXPECT_EQ(CalcMacroImageSize({}), 0u);
  EXPECT_EQ(CalcMacroImageSize({Macro("a", {0x8001})}), 136u);
  EXPECT_EQ(CalcMacroImageSize({Macro("a", {0x4001, 0x8000, 0x8001, 0x5000, 0x6000, 0x0000, 0x4800})}),
            100u + 24 + 8 + 8 + 12 + 12 + 12 + 12 + 8);
  std::vector<DeviceMacro> many(30, Macro("x", {0x8001}));
  EXPECT_EQ(CalcMacroImageSize(many), 100u + 24 * 36);
}

TEST(MacroFlashImageTest, OneMacroWithOneEventIsA140ByteBlock) {
  const std::vector<BYTE> area = AreaOf({Macro("Macro1", {0x8001}, 3)});
  EXPECT_EQ(Le32(&area[0]), 0x4D41524Bu);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&area[0]), 4), "KRAM");
  EXPECT_EQ(Le32(&area[4]), 1u);
  EXPECT_EQ(Le32(&area[8]), 0x68u);
  EXPECT_EQ(Le32(&area[12]), 0x8Cu);
  const BYTE header[24] = {1, 0, 3, 0, 'M', 'a', 'c', 'r', 'o', '1'};
  EXPECT_EQ(0, std::memcmp(&area[0x68], header, sizeof header));
  const BYTE event[12] = {0x01, 0x80, 20, 0, 0, 0, 1, 2, 3, 4, 5, 6};
  EXPECT_EQ(0, std::memcmp(&area[0x80], event, sizeof event));
  EXPECT_TRUE(std::all_of(area.begin() + 0x8C, area.end(), [](BYTE b) { return b == 0; }));
}

TEST(MacroFlashImageTest, EightByteEventsAreStoredShortAndReadBackWithZeroPayload) {
  DeviceMacro m = Macro("s", {0x4001, 0x8000});
  m.vecEvents[0].abyData[0] = 0x77;  // not stored for a short event
  const std::vector<BYTE> area = AreaOf({m});
  EXPECT_EQ(Le32(&area[12]), 0x68u + 24 + 16);
  std::vector<DeviceMacro> parsed;
  ASSERT_EQ(ParseMacroArea(area.data(), MACRO_BLOCK_SIZE, parsed), MacroAreaStatus::Ok);
  ASSERT_EQ(parsed.size(), 1u);
  EXPECT_EQ(parsed[0].vecEvents[0].abyData[0], 0);
  const DWORD dwDelay = parsed[0].vecEvents[1].dwDelay;  // a copy: the field is unaligned
  EXPECT_EQ(dwDelay, 21u);
}

TEST(MacroFlashImageTest, EraseCoversTheCommitWordAndTheImage) {
  struct Case {
    DWORD size, blocks;
  };
  const Case cases[] = {{0, 1}, {136, 1}, {508, 1}, {509, 2}, {512, 2}, {1000, 2}, {1020, 2}, {1021, 3}, {0xFFFC, 128}};
  for (const Case& c : cases) {
    EXPECT_EQ(MacroEraseBlockCount(c.size), c.blocks) << c.size;
    if (c.size != 0) {
      EXPECT_GE(c.blocks * DATAFLASH_ERASE_BLOCK, 4 + c.size);
    }
  }
}

TEST(MacroFlashImageTest, BuildRefusesEmptyAndOversizedLists) {
  std::vector<BYTE> image(MACRO_BLOCK_SIZE, 0xEE);
  DWORD size = 7;
  EXPECT_FALSE(BuildMacroImage({}, image.data(), size));
  std::vector<WORD> codes(5451, 0x5000);  // 100 + 24 + 65,412 > 65,532
  EXPECT_FALSE(BuildMacroImage({Macro("big", codes)}, image.data(), size));
  EXPECT_EQ(size, 7u);
  EXPECT_EQ(image[0], 0xEE);
  codes.pop_back();
  EXPECT_TRUE(BuildMacroImage({Macro("big", codes)}, image.data(), size));
  EXPECT_EQ(size, 65524u);
}

TEST(MacroFlashImageTest, EveryMacroTheWriterPlacesIsReadBackWhole) {
  // Six macros filling the block to its limit: the last ones begin far beyond 0xF000.
  std::vector<DeviceMacro> list;
  for (int i = 0; i < 5; ++i) list.push_back(Macro("part", std::vector<WORD>(1030, 0x5000)));
  list.push_back(Macro("tail", std::vector<WORD>(290, 0x5000)));
  ASSERT_LE(CalcMacroImageSize(list), MACRO_IMAGE_MAX_SIZE);
  const std::vector<BYTE> area = AreaOf(list);
  EXPECT_GT(Le32(&area[8 + 4 * 5]), 0xF000u);
  std::vector<DeviceMacro> parsed;
  ASSERT_EQ(ParseMacroArea(area.data(), MACRO_BLOCK_SIZE, parsed), MacroAreaStatus::Ok);
  EXPECT_EQ(parsed, list);
}

TEST(MacroFlashImageTest, CountsOutsideOneTo24MeanNoMacros) {
  std::vector<BYTE> area = AreaOf({Macro("a", {0x8001})});
  const std::vector<DeviceMacro> before = {Macro("old", {})};
  std::vector<DeviceMacro> list = before;

  PutLe32(&area[4], 0);
  EXPECT_EQ(ParseMacroArea(area.data(), MACRO_BLOCK_SIZE, list), MacroAreaStatus::Ok);
  EXPECT_TRUE(list.empty());

  for (DWORD dwCount : {25u, 0xFFFFFFFFu}) {
    list = before;
    PutLe32(&area[4], dwCount);
    EXPECT_EQ(ParseMacroArea(area.data(), MACRO_BLOCK_SIZE, list), MacroAreaStatus::BadCount) << dwCount;
    EXPECT_TRUE(list.empty()) << dwCount;
  }

  // Without the commit word the area holds nothing to apply: the list stays as it was.
  list = before;
  PutLe32(&area[0], 0xFFFFFFFF);  // erased flash
  EXPECT_EQ(ParseMacroArea(area.data(), MACRO_BLOCK_SIZE, list), MacroAreaStatus::NoCommit);
  EXPECT_EQ(list, before);
}

TEST(MacroFlashImageTest, BadOffsetsAndEventsEndTheRebuildWithoutReadingPastTheBlock) {
  const std::vector<DeviceMacro> three = {Macro("a", {0x8001, 0x4001}), Macro("b", {0x8001}), Macro("c", {0x5000})};
  const std::vector<BYTE> good = AreaOf(three);
  struct Case {
    const char* what;
    std::function<void(std::vector<BYTE>&)> corrupt;
    std::size_t whole;  // macros rebuilt before the first bad one
  };
  const Case cases[] = {
      {"offset past the block", [](std::vector<BYTE>& a) { PutLe32(&a[12], 0x10000); }, 1},
      {"header across the block end", [](std::vector<BYTE>& a) { PutLe32(&a[12], 0xFFF0); }, 1},
      {"offset into the block header", [](std::vector<BYTE>& a) { PutLe32(&a[12], 0x10); }, 1},
      {"event count past the block", [](std::vector<BYTE>& a) { a[0x68] = 0xFE; a[0x69] = 0xFF; }, 0},
      {"last macro's events run out", [](std::vector<BYTE>& a) {
         PutLe32(&a[16], 0xFFE0);  // "c" moved to the end, its one 12-byte event cut off
         std::memcpy(&a[0xFFE0], "\x01\x00\x00\x00" "c", 5);
         a[0xFFF8] = 0x00; a[0xFFF9] = 0x50;
       }, 2},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> area = good;
    c.corrupt(area);
    std::vector<DeviceMacro> parsed;
    ASSERT_EQ(ParseMacroArea(area.data(), MACRO_BLOCK_SIZE, parsed), MacroAreaStatus::Ok) << c.what;
    ASSERT_EQ(parsed.size(), 3u) << c.what;  // macro numbers keep their places
    for (std::size_t k = 0; k < 3; ++k) {
      if (k < c.whole)
        EXPECT_EQ(parsed[k], three[k]) << c.what << " " << k;
      else
        EXPECT_EQ(parsed[k], DeviceMacro{}) << c.what << " " << k;
    }
  }

  DeviceMacro none = Macro("n", {});
  std::vector<BYTE> area = AreaOf({none});
  area[0x68] = 0xFF;  // event count 0xFFFF: no events
  area[0x69] = 0xFF;
  std::vector<DeviceMacro> parsed;
  ASSERT_EQ(ParseMacroArea(area.data(), MACRO_BLOCK_SIZE, parsed), MacroAreaStatus::Ok);
  ASSERT_EQ(parsed.size(), 1u);
  EXPECT_TRUE(parsed[0].vecEvents.empty());
}

TEST(MacroFlashImageTest, ShortOrRandomBlocksAreParsedWithinTheirBytes) {
  // The buffer is exactly as long as the valid bytes, so a read past them is caught by the
  // address sanitizer.
  const std::vector<BYTE> good = AreaOf({Macro("a", {0x8001, 0x4001, 0x5000}), Macro("b", {0x8000, 0x6000})});
  const DWORD used = Le32(&good[12 + 4]);
  for (DWORD n = 0; n <= used + 8; ++n) {
    std::vector<BYTE> cut(good.begin(), good.begin() + n);
    std::vector<DeviceMacro> parsed;
    const MacroAreaStatus st = ParseMacroArea(cut.data(), n, parsed);
    if (n < 4) {
      EXPECT_EQ(st, MacroAreaStatus::NoCommit);
    }
    if (n >= used) {
      EXPECT_EQ(parsed.size(), 2u);
    }
  }
  std::mt19937 rng(1234);
  for (int round = 0; round < 300; ++round) {
    const DWORD n = 8 + rng() % 2048;
    std::vector<BYTE> junk(n);
    for (BYTE& b : junk) b = static_cast<BYTE>(rng());
    PutLe32(&junk[0], MACRO_COMMIT_WORD);
    PutLe32(&junk[4], rng() % 26);
    std::vector<DeviceMacro> parsed;
    ParseMacroArea(junk.data(), n, parsed);
    EXPECT_LE(parsed.size(), 24u);
  }
}

TEST(MacroFlashImageTest, ReadLengthComesFromTheOffsetTableWithinTheBlock) {
  BYTE header[104] = {};
  PutLe32(header, MACRO_COMMIT_WORD);
  PutLe32(header + 8, 0x68);
  PutLe32(header + 4, 0);
  EXPECT_EQ(MacroAreaReadLength(header), 0x68u);
  PutLe32(header + 4, 1);
  PutLe32(header + 12, 0x8C);
  EXPECT_EQ(MacroAreaReadLength(header), 0x8Cu);
  PutLe32(header + 12, 0x7FFFFFFF);
  EXPECT_EQ(MacroAreaReadLength(header), 0x10000u);
  PutLe32(header + 12, 3);
  EXPECT_EQ(MacroAreaReadLength(header), 0x68u);
  PutLe32(header + 4, 24);  // no end offset for 24 macros: the whole block
  EXPECT_EQ(MacroAreaReadLength(header), 0x10000u);
}

}  // namespace
