// The keyboard's answer to 19 07: which data byte lands in which field, and what too few bytes
// give.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "protocol/LedState.h"

namespace {

struct LedStateCase {
  const char* name;
  std::vector<BYTE> data;  // reply bytes 1..
  std::optional<LedState> expected;
};

TEST(LedState, DecodesEachDataByteIntoItsFieldAndRefusesTooFewBytes) {
  const LedStateCase cases[] = {
      {"defaults of a fresh keyboard", {1, 6, 3, 0, 0, 0, 11}, LedState{1, 6, 3, 0, 0, 0, 11}},
      {"every byte its own value", {0x01, 0x02, 0x04, 0x85, 0x09, 0x01, 0x04}, LedState{1, 2, 4, 0x85, 9, 1, 4}},
      {"lights off, wave", {0, 2, 2, 10, 0, 1, 0}, LedState{0, 2, 2, 10, 0, 1, 0}},
      {"high values pass as they are", {0xFF, 0xFE, 0xFD, 0xFC, 0xFB, 0xFA, 0xF9},
       LedState{0xFF, 0xFE, 0xFD, 0xFC, 0xFB, 0xFA, 0xF9}},
      {"bytes after the seventh are not looked at", {1, 6, 7, 0x80, 0, 0, 11, 0xAA, 0xBB},
       LedState{1, 6, 7, 0x80, 0, 0, 11}},
      {"six bytes", {1, 6, 3, 0, 0, 0}, std::nullopt},
      {"one byte", {1}, std::nullopt},
      {"nothing", {}, std::nullopt},
  };
  for (const LedStateCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeLedState(c.data), c.expected);
  }
}

TEST(LedState, FieldsFollowTheReplyOrder) {
  const std::vector<BYTE> data = {10, 11, 12, 13, 14, 15, 16};
  const LedState s = *DecodeLedState(data);
  EXPECT_EQ(s.bLedOn, 10);
  EXPECT_EQ(s.nTouchEffectMode, 11);
  EXPECT_EQ(s.nEffectKind, 12);
  EXPECT_EQ(s.nEffectMode, 13);
  EXPECT_EQ(s.bySideLedMode2, 14);
  EXPECT_EQ(s.bSpmOff, 15);
  EXPECT_EQ(s.nSideLedMode, 16);
}

}  // namespace
