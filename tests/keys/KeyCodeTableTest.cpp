#include "keys/KeyCodeTable.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "GlobalsFixture.h"

namespace {

// Minimal first-match searches, from row 0 up, as the table's users run them.
int FindByUsage(BYTE ucUsage) {
  for (int i = 0; i < g_KeyCodeTable.GetSize(); ++i)
    if (g_KeyCodeTable[i].ucHidUsage == ucUsage) return i;
  return -1;
}

int FindByKeyCode(DWORD dwKeyCode) {
  for (int i = 0; i < g_KeyCodeTable.GetSize(); ++i) {
    const KeyCodeInfo& row = g_KeyCodeTable[i];
    if (dwKeyCode > 0xFFFF ? row.GetKeyCode() == dwKeyCode : row.usVKey == dwKeyCode) return i;
  }
  return -1;
}

int FindByName(const char16_t* pszName) {
  for (int i = 0; i < g_KeyCodeTable.GetSize(); ++i)
    if (g_KeyCodeTable[i].strName == pszName) return i;
  return -1;
}

template <typename Key>
std::map<Key, std::vector<int>> RowsBy(Key (*key)(const KeyCodeInfo&)) {
  std::map<Key, std::vector<int>> rows;
  for (int i = 0; i < g_KeyCodeTable.GetSize(); ++i) rows[key(g_KeyCodeTable[i])].push_back(i);
  return rows;
}

}  // namespace

using KeyCodeTable = BuiltGlobals;

TEST_F(KeyCodeTable, ChosenRowsHoldTheirCodes) {
  struct Case {
    int nRow;
    WORD usVKey;
    WORD usScanCode;
    BYTE ucUsage;
    const char16_t* name;
    const char16_t* desc;
  };
  const Case cases[] = {
      {0, 0x08, 0x0E, 0x2A, u"Backspace", u"BACKSPACE KEY"},
      {3, 0x13, 0x1D, 0x48, u"Pause", u"PAUSE KEY"},
      {6, 0x20, 0x39, 0x2C, u"SpaceBar", u"SPACEBAR"},
      {7, 0x21, 0xE049, 0x4B, u"PageUp", u"PAGE UP KEY"},
      {11, 0x25, 0xE04B, 0x50, u"\u2190", u"LEFT ARROW KEY"},
      {15, 0x2C, 0xE037, 0x46, u"PrintScreen", u"PRINT SCREEN KEY"},
      {18, 0x30, 0x0B, 0x27, u"0", u"0 KEY"},
      {53, 0x5A, 0x2C, 0x1D, u"Z", u"Z KEY"},
      {54, 0x5B, 0x5B, 0xE3, u"LeftWin", u"Left Windows KEY"},
      {71, 0x6E, 0x53, 0x63, u".", u"Num ."},
      {72, 0x0D, 0xE01C, 0x58, u"NumEnter", u"Num ENTER KEY"},
      {84, 0x7B, 0x58, 0x45, u"F12", u"F12 KEY"},
      {90, 0x19, 0x1D, 0xE4, u"RightCtrl", u"Right CONTROL KEY"},
      {91, 0x5D, 0x5D, 0x65, u"RightMenu", u"Right MENU KEY"},
      {93, 0x15, 0x38, 0xE6, u"RightAlt", u"Right ALT KEY"},
      {104, 0xDE, 0x28, 0x34, u"'", u"' KEY"},
      {105, 0xE2, 0x56, 0x64, u"\\", u"\\ eu KEY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nRow);
    const KeyCodeInfo& row = g_KeyCodeTable[c.nRow];
    EXPECT_EQ(row.usVKey, c.usVKey);
    EXPECT_EQ(row.usScanCode, c.usScanCode);
    EXPECT_EQ(row.ucHidUsage, c.ucUsage);
    EXPECT_EQ(row.strName, CString(c.name));
    EXPECT_EQ(row.strDesc, CString(c.desc));
  }
  EXPECT_EQ(g_KeyCodeTable[7].GetKeyCode(), 0xE0490021u);  // scan code high, virtual key low
  // Outside the table: the empty row.
  for (int nRow : {-1, 106, 1000}) {
    EXPECT_EQ(g_KeyCodeTable[nRow].ucHidUsage, 0) << nRow;
    EXPECT_TRUE(g_KeyCodeTable[nRow].strName.IsEmpty()) << nRow;
  }
}

TEST_F(KeyCodeTable, UsagesCoverTheKeyboardPage) {
  const auto rows = RowsBy<BYTE>([](const KeyCodeInfo& r) { return r.ucHidUsage; });
  std::set<int> expected;
  for (int u = 0x04; u <= 0x65; ++u)
    if (u != 0x32) expected.insert(u);
  for (int u = 0xE0; u <= 0xE7; ++u) expected.insert(u);

  std::set<int> actual;
  for (const auto& [usage, list] : rows) {
    actual.insert(usage);
    EXPECT_EQ(list.size(), usage == 0x65 ? 2u : 1u) << std::hex << int(usage);
  }
  EXPECT_EQ(actual, expected);
  EXPECT_EQ(rows.at(0x65), (std::vector<int>{56, 91}));
}

TEST_F(KeyCodeTable, SharedCodesAndNamesAreExactlyTheListedOnes) {
  struct Shared {
    const char* what;
    std::map<CString, std::vector<int>> repeated;  // every value that stands in more than one row
    std::map<CString, std::vector<int>> expected;
  };
  auto repeated = [](auto rows) {
    std::map<CString, std::vector<int>> out;
    for (const auto& [key, list] : rows)
      if (list.size() > 1) {
        CString str;
        str.Format(u"%X", static_cast<unsigned>(key));
        out[str] = list;
      }
    return out;
  };
  const auto byName = RowsBy<CString>([](const KeyCodeInfo& r) { return r.strName; });
  const auto byDesc = RowsBy<CString>([](const KeyCodeInfo& r) { return r.strDesc; });
  std::map<CString, std::vector<int>> repeatedNames;
  for (const auto& [name, list] : byName)
    if (list.size() > 1) repeatedNames[name] = list;
  for (const auto& [desc, list] : byDesc) EXPECT_EQ(list.size(), 1u) << desc;

  const Shared cases[] = {
      {"virtual-key code",
       repeated(RowsBy<WORD>([](const KeyCodeInfo& r) { return r.usVKey; })),
       {{CString(u"D"), {2, 72}}, {CString(u"10"), {87, 88}}, {CString(u"5D"), {56, 91}}}},
      {"key code",
       repeated(RowsBy<DWORD>([](const KeyCodeInfo& r) { return r.GetKeyCode(); })),
       {{CString(u"5D005D"), {56, 91}}}},
      {"name", repeatedNames,
       {{CString(u"-"), {68, 97}}, {CString(u"/"), {70, 99}}, {CString(u"."), {71, 98}},
        {CString(u"\\"), {102, 105}}}},
  };
  for (const Shared& c : cases) EXPECT_EQ(c.repeated, c.expected) << c.what;
}

TEST_F(KeyCodeTable, NamesAndDescriptions) {
  const std::map<int, char16_t> arrows = {{11, u'\u2190'}, {12, u'\u2191'}, {13, u'\u2192'}, {14, u'\u2193'}};
  for (int i = 0; i < g_KeyCodeTable.GetSize(); ++i) {
    const KeyCodeInfo& row = g_KeyCodeTable[i];
    EXPECT_NE(row.ucHidUsage, 0) << i;
    auto it = arrows.find(i);
    if (it != arrows.end()) {
      EXPECT_EQ(row.strName, CString(it->second)) << i;
    } else {
      for (char16_t ch : row.strName.str()) EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << i;
    }
    for (char16_t ch : row.strDesc.str()) EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << i;
    const bool bEndsInKey = row.strDesc.Right(4) == CString(u" KEY");
    EXPECT_EQ(bEndsInKey, i != 6 && i != 71) << i << " " << row.strDesc;
  }
}

TEST_F(KeyCodeTable, FirstMatchingRowWins) {
  struct Case {
    const char* search;
    int nFound;
    int nExpected;
  };
  const Case cases[] = {
      {"usage 0x65", FindByUsage(0x65), 56},
      {"usage 0x32", FindByUsage(0x32), -1},
      {"usage 0x00", FindByUsage(0x00), -1},
      {"vk 0x0D", FindByKeyCode(0x0D), 2},
      {"vk 0x0D scan 0xE01C", FindByKeyCode(MAKELONG(0x0D, 0xE01C)), 72},
      {"vk 0x10", FindByKeyCode(0x10), 87},
      {"vk 0x10 scan 0x36", FindByKeyCode(MAKELONG(0x10, 0x36)), 88},
      {"vk 0x11", FindByKeyCode(0x11), 89},
      {"vk 0x19", FindByKeyCode(0x19), 90},
      {"vk 0x12", FindByKeyCode(0x12), 92},
      {"vk 0x15", FindByKeyCode(0x15), 93},
      {"vk 0xA3 (no row)", FindByKeyCode(0xA3), -1},
      {"name -", FindByName(u"-"), 68},
      {"name /", FindByName(u"/"), 70},
      {"name .", FindByName(u"."), 71},
      {"name \\", FindByName(u"\\"), 102},
      {"name RightMenu", FindByName(u"RightMenu"), 91},
      {"name rightmenu (case matters)", FindByName(u"rightmenu"), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.nFound, c.nExpected) << c.search;
}
