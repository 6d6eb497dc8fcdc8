#include "keys/KeyLabels.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "GlobalsFixture.h"
#include "keys/KeyCodeTable.h"

namespace {

using Legends = std::vector<CString>;

template <int N>
Legends Copy(const CKeyLegendTable<N>& table) {
  return Legends(table.begin(), table.end());
}

struct NamedTable {
  const char* name;
  Legends legends;
};

std::vector<NamedTable> AllTables() {
  return {{"Full", Copy(g_KeyLabelsFull)},   {"84", Copy(g_KeyLabels84)},
          {"86", Copy(g_KeyLabels86)},       {"Color", Copy(g_KeyLabelsColor)},
          {"Select", Copy(g_KeyLabelsSelect)}, {"Us", Copy(g_KeyLabelsUs)},
          {"UsMouse", Copy(g_KeyLabelsUsMouse)}};
}

// derived[i] == base[i] for every i below nCommon except the slots listed in changed, which
// hold the given legends instead.
void ExpectDerived(const Legends& derived, const Legends& base, size_t nCommon,
                   const std::map<int, const char16_t*>& changed) {
  ASSERT_LE(nCommon, derived.size());
  ASSERT_LE(nCommon, base.size());
  for (size_t i = 0; i < nCommon; ++i) {
    auto it = changed.find(static_cast<int>(i));
    if (it == changed.end()) {
      EXPECT_EQ(derived[i], base[i]) << "slot " << i;
    } else {
      EXPECT_EQ(derived[i], CString(it->second)) << "slot " << i;
      EXPECT_NE(derived[i], base[i]) << "slot " << i;
    }
  }
}

}  // namespace

using KeyTables = BuiltGlobals;

TEST_F(KeyTables, EveryTableHasItsSize) {
  struct Case {
    const char* name;
    int nSize;
    size_t nFilled;
    int nExpected;
  };
  const Case cases[] = {
      {"Full", g_KeyLabelsFull.GetSize(), Copy(g_KeyLabelsFull).size(), 106},
      {"84", g_KeyLabels84.GetSize(), Copy(g_KeyLabels84).size(), 106},
      {"86", g_KeyLabels86.GetSize(), Copy(g_KeyLabels86).size(), 106},
      {"Color", g_KeyLabelsColor.GetSize(), Copy(g_KeyLabelsColor).size(), 106},
      {"Select", g_KeyLabelsSelect.GetSize(), Copy(g_KeyLabelsSelect).size(), 105},
      {"Us", g_KeyLabelsUs.GetSize(), Copy(g_KeyLabelsUs).size(), 105},
      {"UsMouse", g_KeyLabelsUsMouse.GetSize(), Copy(g_KeyLabelsUsMouse).size(), 110},
      {"KeyCode", g_KeyCodeTable.GetSize(),
       static_cast<size_t>(g_KeyCodeTable.end() - g_KeyCodeTable.begin()), 106},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.nSize, c.nExpected);
    EXPECT_EQ(c.nFilled, static_cast<size_t>(c.nExpected));
  }
}

TEST_F(KeyTables, IndexOutsideATableGivesTheEmptyLegend) {
  EXPECT_TRUE(g_KeyLabelsFull[-1].IsEmpty());
  EXPECT_TRUE(g_KeyLabelsFull[106].IsEmpty());
  EXPECT_EQ(g_KeyLabelsFull[105], CString(u"Volume"));
  EXPECT_TRUE(g_KeyLabelsSelect[105].IsEmpty());  // the knob has no slot here
  EXPECT_TRUE(g_KeyLabelsUs[105].IsEmpty());
  EXPECT_EQ(g_KeyLabelsUsMouse[109], CString(u"Scroll Down"));
  EXPECT_TRUE(g_KeyLabelsUsMouse[110].IsEmpty());
  EXPECT_TRUE(g_KeyLabels84[static_cast<size_t>(-1)].IsEmpty());
  EXPECT_TRUE(g_KeyLabels86[0x1'0000'0000LL].IsEmpty());  // would be slot 0 if cut to 32 bits
  EXPECT_TRUE(g_KeyLabelsColor[static_cast<unsigned char>(200)].IsEmpty());
}

TEST_F(KeyTables, LegendsAtChosenSlots) {
  struct Case {
    const char* table;
    const CString& legend;
    const char16_t* expected;
  };
  const Case cases[] = {
      {"Full", g_KeyLabelsFull[0], u"ESC"},       {"Full", g_KeyLabelsFull[15], u"PB"},
      {"Full", g_KeyLabelsFull[29], u"Back"},     {"Full", g_KeyLabelsFull[33], u"NumLk"},
      {"Full", g_KeyLabelsFull[50], u"\\"},       {"Full", g_KeyLabelsFull[51], u"Del"},
      {"Full", g_KeyLabelsFull[86], u"\u25B2"},   {"Full", g_KeyLabelsFull[99], u"\u25C0"},
      {"Full", g_KeyLabelsFull[100], u"\u25BC"},  {"Full", g_KeyLabelsFull[101], u"\u25B6"},
      {"Full", g_KeyLabelsFull[103], u"Del"},     {"Full", g_KeyLabelsFull[104], u"\\"},
      {"Full", g_KeyLabelsFull[105], u"Volume"},  {"Color", g_KeyLabelsColor[105], u""},
      {"Us", g_KeyLabelsUs[13], u"PS"},           {"Us", g_KeyLabelsUs[58], u"CapsLock"},
      {"Us", g_KeyLabelsUs[75], u"<"},            {"Us", g_KeyLabelsUs[86], u"Shift"},
      {"Us", g_KeyLabelsUs[87], u"\u25B2"},       {"Us", g_KeyLabelsUs[97], u"Win"},
      {"Us", g_KeyLabelsUs[104], u"DEL"},         {"UsMouse", g_KeyLabelsUsMouse[97], u"FN"},
      {"UsMouse", g_KeyLabelsUsMouse[105], u"M-L"}, {"UsMouse", g_KeyLabelsUsMouse[106], u"M-M"},
      {"UsMouse", g_KeyLabelsUsMouse[107], u"M-R"}, {"UsMouse", g_KeyLabelsUsMouse[108], u"Scroll Up"},
      {"84", g_KeyLabels84[32], u"PgUp"},         {"84", g_KeyLabels84[33], u"Tab"},
      {"84", g_KeyLabels84[75], u"\u25B2"},       {"84", g_KeyLabels84[79], u"Space"},
      {"84", g_KeyLabels84[81], u"Fn"},           {"84", g_KeyLabels84[87], u"\\"},
      {"86", g_KeyLabels86[81], u"Alt"},          {"86", g_KeyLabels86[82], u"Fn"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.legend, CString(c.expected)) << c.table;
}

TEST_F(KeyTables, DerivedTablesEqualTheirBaseExceptTheListedSlots) {
  const Legends full = Copy(g_KeyLabelsFull), select = Copy(g_KeyLabelsSelect),
                color = Copy(g_KeyLabelsColor), us = Copy(g_KeyLabelsUs),
                usMouse = Copy(g_KeyLabelsUsMouse), k84 = Copy(g_KeyLabels84),
                k86 = Copy(g_KeyLabels86);
  {
    SCOPED_TRACE("Select from Full");
    ExpectDerived(select, full, 105, {{33, u"NumLock"}});
  }
  {
    SCOPED_TRACE("Color from Select");
    ExpectDerived(color, select, 105, {{96, u"FN"}});
    EXPECT_EQ(color[105], CString());
  }
  {
    SCOPED_TRACE("UsMouse from Us");
    ExpectDerived(usMouse, us, 105,
                  {{14, u"SLk"}, {15, u"BK"}, {30, u"Ins"}, {31, u"Hom"}, {32, u"PU"}, {33, u"Num"},
                   {53, u"PD"}, {58, u"Caps"}, {91, u"Num Enter"}, {97, u"FN"}});
    const char16_t* mouse[] = {u"M-L", u"M-M", u"M-R", u"Scroll Up", u"Scroll Down"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(usMouse[105 + i], CString(mouse[i]));
  }
  {
    SCOPED_TRACE("86 from 84");
    ExpectDerived(k86, k84, 106, {{81, u"Alt"}, {82, u"Fn"}});
  }
}

TEST_F(KeyTables, CompactTablesNameTheKeysOfTheCompactOrder) {
  const struct {
    const char* name;
    const CKeyLegendTable<KEY_COMPACT_COUNT>& table;
    CompactLayout layout;
  } compacts[] = {{"84", g_KeyLabels84, CompactLayout::Keys84}, {"86", g_KeyLabels86, CompactLayout::Keys86}};
  for (const auto& compact : compacts) {
    SCOPED_TRACE(compact.name);
    for (int nCompact = 0; nCompact < KEY_COMPACT_COUNT; ++nCompact) {
      const int nDevice = CompactToDeviceIndex(nCompact, compact.layout);
      if (nDevice < 0)
        EXPECT_TRUE(compact.table[nCompact].IsEmpty()) << "slot " << nCompact;
      else
        EXPECT_EQ(compact.table[nCompact], g_KeyLabelsFull[nDevice]) << "slot " << nCompact;
    }
  }
}

TEST_F(KeyTables, LegendsAreAsciiExceptTheArrows) {
  const std::u16string arrows = u"\u25B2\u25C0\u25BC\u25B6";
  for (const NamedTable& table : AllTables()) {
    for (size_t i = 0; i < table.legends.size(); ++i) {
      const std::u16string& str = table.legends[i].str();
      for (char16_t ch : str) {
        if (ch < 0x20 || ch > 0x7E) {
          EXPECT_EQ(str.size(), 1u) << table.name << " slot " << i;
          EXPECT_NE(arrows.find(ch), std::u16string::npos) << table.name << " slot " << i;
        }
      }
    }
  }
}
