#include "platform/string/CString.h"

#include <gtest/gtest.h>

namespace {

struct FormatCase {
  const char* name;
  CString expected;
  CString actual;
};

CString F(const char16_t* fmt, auto... args) {
  CString s;
  s.Format(fmt, args...);
  return s;
}

TEST(CStringFormat, DirectivesTheProgramUses) {
  const CString name(u"Gamer");
  const FormatCase cases[] = {
      {"plain %d", u"42", F(u"%d", 42)},
      {"negative %d", u"-7", F(u"%d", -7)},
      {"%d of a DWORD wraps like C", u"-1", F(u"%d", 0xFFFFFFFFu)},
      {"%u", u"4294967295", F(u"%u", 0xFFFFFFFFu)},
      {"%x", u"ff", F(u"%x", 255)},
      {"%X", u"FF", F(u"%X", 255)},
      {"%02X", u"0A", F(u"%02X", 10)},
      {"%04X of a key code", u"E01D", F(u"%04X", 0xE01D)},
      {"%08lX of an HRESULT", u"80004005", F(u"%08lX", static_cast<long>(0x80004005u))},
      {"%3d pads", u"  5", F(u"%3d", 5)},
      {"%03d zero-pads", u"005", F(u"%03d", 5)},
      {"%s of a CString", u"Gamer.WKD", F(u"%s.WKD", name)},
      {"%s of a literal", u"a\\b", F(u"%s\\%s", u"a", u"b")},
      {"%S of UTF-8", u"m\u00e4x", F(u"%S", "m\u00e4x")},
      {"%-6s pads right", u"ab    |", F(u"%-6s|", u"ab")},
      {"%c", u"Z", F(u"%c", u'Z')},
      {"%g", u"0.5", F(u"%g", 0.5)},
      {"%.1f", u"8.0", F(u"%.1f", 8.0)},
      {"%0.3f", u"1.250", F(u"%0.3f", 1.25)},
      {"%% literal", u"100%", F(u"%d%%", 100)},
      {"version %d.%d%d", u"1.37", F(u"%d.%d%d", 1, 3, 7)},
      {"missing argument formats as zero", u"x=0", F(u"x=%d")},
      {"non-ASCII text", u"\ud55c\uae00 2", F(u"\ud55c\uae00 %d", 2)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, c.actual) << c.name << ": " << c.actual.ToUtf8();
}

TEST(CString, EditingAndSearch) {
  CString s(u"  Hello, World  ");
  s.Trim();
  EXPECT_EQ(s, u"Hello, World");
  EXPECT_EQ(s.Find(u','), 5);
  EXPECT_EQ(s.Find(u"World"), 7);
  EXPECT_EQ(s.Find(u"x"), -1);
  EXPECT_EQ(s.ReverseFind(u'o'), 8);
  EXPECT_EQ(s.Left(5), u"Hello");
  EXPECT_EQ(s.Right(5), u"World");
  EXPECT_EQ(s.Mid(7, 3), u"Wor");
  EXPECT_EQ(s.Mid(50), u"");
  EXPECT_EQ(s.Left(-3), u"");
  EXPECT_EQ(s.GetAt(100), 0);
  EXPECT_EQ(CString(u"a.b.c").Replace(u".", u"::"), 2);
  CString up(u"\u00e4bc");
  EXPECT_EQ(up.MakeUpper(), u"\u00c4BC");
  EXPECT_EQ(CString(u"ABC").CompareNoCase(u"abc"), 0);
  EXPECT_LT(CString(u"abc").Compare(u"abd"), 0);
  CString d(u"abcdef");
  d.Delete(1, 2);
  EXPECT_EQ(d, u"adef");
  d.Insert(1, u"bc");
  EXPECT_EQ(d, u"abcdef");
}

TEST(CString, TokenizeWalksAllTokensThenStops) {
  const CString line(u"Q7M\t5E3BA417\t1.3.7\tfw.suf");
  std::vector<CString> tokens;
  int pos = 0;
  for (CString t = line.Tokenize(u"\t", pos); pos >= 0; t = line.Tokenize(u"\t", pos)) tokens.push_back(t);
  ASSERT_EQ(tokens.size(), 4u);
  EXPECT_EQ(tokens[1], u"5E3BA417");
  EXPECT_EQ(tokens[3], u"fw.suf");
}

TEST(CString, BufferAccess) {
  CString s;
  char16_t* p = s.GetBuffer(8);
  p[0] = u'o';
  p[1] = u'k';
  p[2] = 0;
  s.ReleaseBuffer();
  EXPECT_EQ(s, u"ok");
  EXPECT_EQ(s.GetLength(), 2);
}

TEST(CString, Utf8RoundTripAndInvalidBytes) {
  const std::string text = "Tandrel \xed\x95\x9c \xf0\x9f\x8e\xb9";  // Hangul and an emoji (surrogate pair)
  const CString s = CString::FromUtf8(text);
  EXPECT_EQ(s.GetLength(), 8 + 1 + 1 + 2);
  EXPECT_EQ(s.ToUtf8(), text);
  EXPECT_EQ(CString::FromUtf8("a\xff" "b"), u"a\ufffdb");
  EXPECT_EQ(CString::FromUtf8("\xc3"), u"\ufffd");  // truncated sequence
}

}  // namespace
