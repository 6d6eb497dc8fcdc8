#include "platform/mfc/AnsiText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
  const char* name;
  std::u16string text;
  std::string ansi;
};

// Texts that CP949 holds exactly, with their bytes.
const std::vector<Case> kExact = {
    {"empty", u"", ""},
    {"ascii", u"BraksoQ7M\t1.3.7", "BraksoQ7M\t1.3.7"},
    {"hangul", u"\uAC00\uB098\uB2E4", "\xB0\xA1\xB3\xAA\xB4\xD9"},
    {"extended hangul (UHC)", u"\uB620", "\x8C\x63"},
    {"euro sign", u"\u20AC", "\xA2\xE6"},
    {"mixed", u"Macro \uD14C\uC2A4\uD2B8 1", "Macro \xC5\xD7\xBD\xBA\xC6\xAE 1"},
};

TEST(AnsiText, ConvertsBothWays) {
  for (const Case& c : kExact) {
    SCOPED_TRACE(c.name);
    bool bExact = false;
    EXPECT_EQ(tv::Utf16ToAnsi(c.text, &bExact), c.ansi);
    EXPECT_TRUE(bExact);
    EXPECT_EQ(tv::AnsiToUtf16(c.ansi), c.text);
  }
}

TEST(AnsiText, EveryHangulSyllableRoundTrips) {
  std::u16string all;
  for (char16_t c = 0xAC00; c <= 0xD7A3; ++c) all += c;
  bool bExact = false;
  const std::string ansi = tv::Utf16ToAnsi(all, &bExact);
  EXPECT_TRUE(bExact);
  EXPECT_EQ(ansi.size(), all.size() * 2);
  EXPECT_EQ(tv::AnsiToUtf16(ansi), all);
}

TEST(AnsiText, InvalidBytesBecomeReplacementCharacters) {
  const struct {
    const char* name;
    std::string ansi;
    std::u16string text;
  } cases[] = {
      {"byte that starts nothing", std::string("A\xFF" "B"), u"A\uFFFDB"},
      {"lead byte cut off at the end", std::string("A\xB0"), u"A\uFFFD"},
      {"lead byte followed by a control byte", std::string("\xB0\x0A" "C"), u"\uFFFD\nC"},
      {"stray trail byte", std::string("\x80" "A"), u"\uFFFDA"},
      {"zero byte is kept", std::string("A\0B", 3), std::u16string(u"A\0B", 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tv::AnsiToUtf16(c.ansi), c.text);
  }
}

TEST(AnsiText, ReadsNoFurtherThanTheInput) {
  // The view ends inside a double-byte character; the byte after it must not be taken.
  const char buffer[] = {'X', '\xB0', '\xA1'};
  EXPECT_EQ(tv::AnsiToUtf16(std::string_view(buffer, 2)), u"X\uFFFD");
}

TEST(AnsiText, CharactersWithoutACodeBecomeQuestionMarks) {
  const struct {
    const char* name;
    std::u16string text;
    std::string ansi;
  } cases[] = {
      {"latin letter outside CP949", u"caf\u00E9", "caf?"},
      {"character outside the BMP counts once", u"a\U0001F600b", "a?b"},
      {"lone high surrogate", std::u16string(u"a") + char16_t(0xD800) + u"b", "a?b"},
      {"lone low surrogate at the end", std::u16string(u"a") + char16_t(0xDC00), "a?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool bExact = true;
    EXPECT_EQ(tv::Utf16ToAnsi(c.text, &bExact), c.ansi);
    EXPECT_FALSE(bExact);
  }
}

}  // namespace
