// The information files of the download server, and the download progress callback.
#include <gtest/gtest.h>

#include <vector>

#include "device/Callback.h"
#include "device/UpdateInfo.h"
#include "platform/win32/kernel/Clock.h"

namespace {

std::vector<CString> Lines(std::initializer_list<const char16_t*> lines) {
  std::vector<CString> v;
  for (const char16_t* l : lines) v.emplace_back(l);
  return v;
}

TEST(SwInfo, TheVersionIsTheNumberAfterTheFirstEqualsSignOfTheSecondLine) {
  struct Case {
    const char* name;
    std::vector<CString> lines;
    BOOL ok;
    FwVersion version;
  } cases[] = {
      {"own version", Lines({u"[Tandrel Vrel]", u"Version=66311"}), TRUE, 0x10307},
      {"one newer", Lines({u"x", u"Version=66312", u"ignored=1"}), TRUE, 0x10308},
      {"second equals sign ends the number", Lines({u"x", u"V=66312=5"}), TRUE, 0x10308},
      {"anything before the sign", Lines({u"=1", u" whatever 99 = 70000"}), TRUE, 70000},
      {"blanks and plus sign", Lines({u"x", u"v=  +12abc"}), TRUE, 12},
      {"huge values clamp", Lines({u"x", u"v=99999999999"}), TRUE, 0x7FFFFFFF},
      {"negative refused", Lines({u"x", u"v=-5"}), FALSE, 0},
      {"no digits", Lines({u"x", u"v=abc"}), FALSE, 0},
      {"no equals sign", Lines({u"x", u"66312"}), FALSE, 0},
      {"one line only", Lines({u"v=66312"}), FALSE, 0},
      {"empty file", Lines({}), FALSE, 0},
  };
  for (const Case& c : cases) {
    FwVersion v = 0xDEAD;
    EXPECT_EQ(ParseSwInfo(c.lines, v), c.ok) << c.name;
    EXPECT_EQ(v, c.ok ? c.version : 0xDEADu) << c.name;
  }
}

TEST(FwInfo, VersionTexts) {
  struct Case {
    const char16_t* text;
    BOOL ok;
    FwVersion version;
  } cases[] = {
      {u"1.2.3", TRUE, 0x10203},  {u"1.2.10", TRUE, 0x1020A}, {u"1.2", TRUE, 0x10202},
      {u"1.256.0", TRUE, 0x10000}, {u"1.2.3.4", TRUE, 0x10204}, {u" 2.0.1 ", TRUE, 0x20001},
      {u"123", FALSE, 0},          {u"1.-2.3", FALSE, 0},       {u"-1.2.3", FALSE, 0},
      {u"1..3", FALSE, 0},         {u"a.b.c", FALSE, 0},
  };
  for (const Case& c : cases) {
    FwVersion v = 0;
    EXPECT_EQ(ParseFwVersionText(c.text, v), c.ok) << CString(c.text).ToUtf8();
    if (c.ok) {
      EXPECT_EQ(v, c.version) << CString(c.text).ToUtf8();
    }
  }
  EXPECT_EQ(FormatFwVersion(0x1020A), CString(u"1.210"));
  EXPECT_EQ(FormatFwVersionHex(0x1020A), CString(u"1.2A"));
}

TEST(FwInfo, LinesAndTheirFileNames) {
  struct Case {
    const char* name;
    const char16_t* line;
    BOOL ok;
    WORD vid, pid;
    FwVersion version;
    const char16_t* file;
  } cases[] = {
      {"plain", u"Q7M\t5E3BA417\t1.4.2\tQ7M_142.suf", TRUE, 0x5E3B, 0xA417, 0x10402, u"Q7M_142.suf"},
      {"two tabs are one", u"Q7M\t\t5E3BA417\t1.4.2\t\tQ7M.suf", TRUE, 0x5E3B, 0xA417, 0x10402, u"Q7M.suf"},
      {"0x prefix, line end kept", u"Q7M\t0x5E3BA417\t1.4.2\tQ7M.suf\r", TRUE, 0x5E3B, 0xA417, 0x10402, u"Q7M.suf"},
      {"Korean name", u"\uD0A4\uBCF4\uB4DC\tA417\t1.0.0\t\uD38C\uC6E8\uC5B4.suf", TRUE, 0, 0xA417, 0x10000,
       u"\uD38C\uC6E8\uC5B4.suf"},
      {"id not hexadecimal", u"Q7M\tZZ\t1.4.2\tQ7M.suf", FALSE, 0, 0, 0, nullptr},
      {"id too long", u"Q7M\t15E3BA417\t1.4.2\tQ7M.suf", FALSE, 0, 0, 0, nullptr},
      {"no version dot", u"Q7M\t5E3BA417\t142\tQ7M.suf", FALSE, 0, 0, 0, nullptr},
      {"negative version", u"Q7M\t5E3BA417\t1.-4.2\tQ7M.suf", FALSE, 0, 0, 0, nullptr},
      {"three fields", u"Q7M\t5E3BA417\t1.4.2", FALSE, 0, 0, 0, nullptr},
      {"trailing tab", u"Q7M\t5E3BA417\t1.4.2\tQ7M.suf\t", FALSE, 0, 0, 0, nullptr},
      {"slash", u"Q7M\t5E3BA417\t1.4.2\t../../.bashrc", FALSE, 0, 0, 0, nullptr},
      {"folder", u"Q7M\t5E3BA417\t1.4.2\tsub/Q7M.suf", FALSE, 0, 0, 0, nullptr},
      {"backslash", u"Q7M\t5E3BA417\t1.4.2\t..\\Q7M.suf", FALSE, 0, 0, 0, nullptr},
      {"backslash alone", u"Q7M\t5E3BA417\t1.4.2\tsub\\Q7M.suf", FALSE, 0, 0, 0, nullptr},
      {"dot dot", u"Q7M\t5E3BA417\t1.4.2\tQ7M..suf", FALSE, 0, 0, 0, nullptr},
      {"leading dot", u"Q7M\t5E3BA417\t1.4.2\t.profile", FALSE, 0, 0, 0, nullptr},
      {"control character", u"Q7M\t5E3BA417\t1.4.2\tQ7M\x1B[2J.suf", FALSE, 0, 0, 0, nullptr},
      {"delete character", u"Q7M\t5E3BA417\t1.4.2\tQ7M\x7F.suf", FALSE, 0, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    FwInfoLine info;
    EXPECT_EQ(ParseFwInfoLine(c.line, info), c.ok) << c.name;
    if (!c.ok) continue;
    EXPECT_EQ(info.wVendorId, c.vid) << c.name;
    EXPECT_EQ(info.wProductId, c.pid) << c.name;
    EXPECT_EQ(info.dwVersion, c.version) << c.name;
    EXPECT_EQ(info.strFileName, CString(c.file)) << c.name;
  }
}

TEST(FwInfo, TheFirstUsableLineOfTheKeyboardWins) {
  const auto lines = Lines({
      u"Other\t5E3B1234\t9.9.9\tother.suf",
      u"Bad name\t5E3BA417\t9.9.9\t../evil.suf",     // this keyboard, but unusable
      u"Q7M\t0000A417\t1.4.2\tfirst.suf",            // vendor half not compared
      u"Q7M again\t5E3BA417\t2.0.0\tsecond.suf",
  });
  FwInfoLine info;
  EXPECT_EQ(FindFwInfoLine(lines, 0xA417, info), 2);
  EXPECT_EQ(info.strFileName, CString(u"first.suf"));
  EXPECT_EQ(info.dwVersion, 0x10402u);
  EXPECT_EQ(FindFwInfoLine(lines, 0x6D58, info), -1);
}

TEST(ServerUrl, SpacesAreEscaped) {
  EXPECT_EQ(ServerFileUrl(u"https://h.example/", kSwInfoServerPath),
            CString(u"https://h.example/FW_SW_Download/Tandrel%20Vrel/TandrelVrelInfo.txt"));
}

// The deadline moves with each notification; one that comes more than 60 s after the one
// before abandons the download. Equal times pass.
TEST(DownloadCallback, AbandonsADownloadSilentForMoreThanSixtySeconds) {
  tv::platform::ScopedVirtualClock clock(1'000'000, /*autoAdvance=*/false);
  CCallback callback(nullptr);
  clock->Advance(60'000);
  EXPECT_EQ(callback.OnProgress(1, 10, BINDSTATUS_DOWNLOADINGDATA, nullptr), S_OK);
  clock->Advance(30'000);
  EXPECT_EQ(callback.OnProgress(2, 10, BINDSTATUS_DOWNLOADINGDATA, nullptr), S_OK);
  clock->Advance(61'000);
  EXPECT_EQ(callback.OnProgress(3, 10, BINDSTATUS_DOWNLOADINGDATA, nullptr), E_ABORT);

  CCallback off(nullptr);
  off.m_bTimeout = FALSE;
  clock->Advance(600'000);
  EXPECT_EQ(off.OnProgress(1, 10, BINDSTATUS_DOWNLOADINGDATA, nullptr), S_OK);
}

}  // namespace
