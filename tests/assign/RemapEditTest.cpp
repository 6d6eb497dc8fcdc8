// Editing the key remap table (add, replace, remove, the macro purge) and the names an
// assignment is shown with.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "assign/AssignText.h"
#include "assign/RemapEdit.h"
#include "keys/GlobalObjects.h"
#include "keys/KeyLabels.h"

namespace {

KeyAssignRecord Record(int nKey, BYTE byByte, BYTE byMask, BYTE byMacro = 0) {
  KeyAssignRecord rec{};
  EXPECT_TRUE(MakeRemapSource(nKey, rec.abySource));
  rec.abyTarget[byByte] = byMask;
  rec.byMacro = byMacro;
  return rec;
}

std::unique_ptr<KeyRemapTable> EmptyTable() {
  auto t = std::make_unique<KeyRemapTable>();
  InitRemapTable(*t);
  return t;
}

TEST(RemapEdit, AddAppendsReplacesAndRefusesAFullOrUntaggedTable) {
  auto t = EmptyTable();
  EXPECT_EQ(AddRemapRecord(*t, Record(59, 2, 0x01)), RemapAddResult::Added);
  EXPECT_EQ(AddRemapRecord(*t, Record(1, 0, REMAP_MOUSE_LEFT)), RemapAddResult::Added);
  t->aEntry[0].byReserved = 0x5A;
  // The same key again: replaced in place, the count unchanged, byReserved kept.
  EXPECT_EQ(AddRemapRecord(*t, Record(59, 4, 0x01)), RemapAddResult::Replaced);
  EXPECT_EQ(static_cast<int>(t->wCount), 2);
  EXPECT_EQ(t->aEntry[0].abyTarget[4], 0x01);
  EXPECT_EQ(t->aEntry[0].abyTarget[2], 0x00);
  EXPECT_EQ(t->aEntry[0].byReserved, 0x5A);
  EXPECT_EQ(t->aEntry[1].abyTarget[0], REMAP_MOUSE_LEFT);

  // Every key once: 105 entries, and no key makes a 106th.
  auto all = EmptyTable();
  for (int k = 0; k <= KEY_INDEX_ISO_EXTRA; ++k) ASSERT_EQ(AddRemapRecord(*all, Record(k, 1, 1)), RemapAddResult::Added);
  EXPECT_EQ(static_cast<int>(all->wCount), 105);
  EXPECT_EQ(AddRemapRecord(*all, Record(7, 1, 2)), RemapAddResult::Replaced);
  EXPECT_EQ(static_cast<int>(all->wCount), 105);

  // A full table (110 entries, some naming no key) takes no new key and writes nothing.
  auto full = EmptyTable();
  full->wCount = KEY_REMAP_MAX_ENTRIES;
  for (int i = 0; i < KEY_REMAP_MAX_ENTRIES; ++i) full->aEntry[i].abyTarget[1] = static_cast<BYTE>(i);
  const auto before = std::make_unique<KeyRemapTable>(*full);
  EXPECT_EQ(AddRemapRecord(*full, Record(3, 1, 1)), RemapAddResult::Full);
  EXPECT_EQ(std::memcmp(full.get(), before.get(), sizeof *full), 0);

  // A count above 110 is read as 110: still full, and never walked past the slots.
  full->wCount = 0xFFFF;
  EXPECT_EQ(RemapEntryCount(*full), KEY_REMAP_MAX_ENTRIES);
  EXPECT_EQ(AddRemapRecord(*full, Record(3, 1, 1)), RemapAddResult::Full);

  auto untagged = EmptyTable();
  untagged->szTag[0] = 'X';
  EXPECT_EQ(AddRemapRecord(*untagged, Record(3, 1, 1)), RemapAddResult::Untagged);
  EXPECT_EQ(static_cast<int>(untagged->wCount), 0);
}

TEST(RemapEdit, RemoveTakesEveryEntryOfTheKeyAndClosesUp) {
  auto t = EmptyTable();
  const int keys[] = {5, 9, 5, 11};
  for (int i = 0; i < 4; ++i) {
    MakeRemapSource(keys[i], t->aEntry[i].abySource);
    t->aEntry[i].abyTarget[1] = static_cast<BYTE>(i + 1);
  }
  t->wCount = 4;
  KeyAssignRecord rec{};
  MakeRemapSource(5, rec.abySource);
  EXPECT_EQ(RemoveRemapSource(*t, rec.abySource), 2);
  EXPECT_EQ(static_cast<int>(t->wCount), 2);
  EXPECT_EQ(t->aEntry[0].abyTarget[1], 2);
  EXPECT_EQ(t->aEntry[1].abyTarget[1], 4);
  const KeyRemapEntry zero{};
  EXPECT_EQ(std::memcmp(&t->aEntry[2], &zero, sizeof zero), 0);
  EXPECT_EQ(std::memcmp(&t->aEntry[3], &zero, sizeof zero), 0);
  // A key without entry: nothing removed, the count kept.
  MakeRemapSource(60, rec.abySource);
  EXPECT_EQ(RemoveRemapSource(*t, rec.abySource), 0);
  EXPECT_EQ(static_cast<int>(t->wCount), 2);
}

TEST(RemapEdit, PurgeOfAKeyboardMacro) {
  // Deleting macro 2: a plain macro-2 entry goes, macro 3 becomes 2, macro 0 and 1 stay, an
  // entry with keys and macro 2 keeps its keys, a stop entry stays.
  struct Case {
    const char* name;
    BYTE byTargetByte1;  // a key bit in the target, 0 none
    BYTE byMacro;
    bool bKept;
    BYTE byMacroAfter;
  };
  const Case cases[] = {
      {"only macro 2", 0, 0x04, false, 0},   {"macro 3", 0, 0x08, true, 0x04},
      {"macro 6", 0, 0x40, true, 0x20},      {"macro 0", 0, 0x01, true, 0x01},
      {"macro 1", 0, 0x02, true, 0x02},      {"keys and macro 2", 0x01, 0x04, true, 0x00},
      {"stop", 0, 0x80, true, 0x80},         {"keys only", 0x02, 0x00, true, 0x00},
      {"macro 3 and stop", 0, 0x88, true, 0x84},
  };
  const BYTE byBit = 0x04;
  BYTE abyShape[DELETED_MACRO_SHAPE_SIZE] = {};
  abyShape[KEY_REMAP_BITMAP_SIZE] = byBit;
  auto t = EmptyTable();
  int n = 0;
  for (const Case& c : cases) {
    MakeRemapSource(n, t->aEntry[n].abySource);
    t->aEntry[n].abyTarget[1] = c.byTargetByte1;
    t->aEntry[n].byMacro = c.byMacro;
    ++n;
  }
  t->wCount = static_cast<WORD>(n);
  EXPECT_EQ(PurgeMacroFromTable(*t, abyShape, byBit), 1);
  EXPECT_EQ(static_cast<int>(t->wCount), n - 1);
  int slot = 0;
  for (int i = 0; i < n; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    if (!c.bKept) continue;
    EXPECT_EQ(FindRemapSourceKey(t->aEntry[slot].abySource), i);
    EXPECT_EQ(t->aEntry[slot].byMacro, c.byMacroAfter);
    EXPECT_EQ(t->aEntry[slot].abyTarget[1], c.byTargetByte1);
    ++slot;
  }
  const KeyRemapEntry zero{};
  EXPECT_EQ(std::memcmp(&t->aEntry[n - 1], &zero, sizeof zero), 0);
  // An empty table stays as it is.
  auto empty = EmptyTable();
  EXPECT_EQ(PurgeMacroFromTable(*empty, abyShape, byBit), 0);
  EXPECT_EQ(static_cast<int>(empty->wCount), 0);
}

TEST(AssignNames, NamingOrderModifiersMouseThenRowByRow) {
  BYTE target[KEY_REMAP_BITMAP_SIZE] = {};
  target[0] = REMAP_MOUSE_LEFT | REMAP_MOUSE_WHEEL_UP;  // mouse after the modifiers
  target[11] = 0x40 | 0x20;                              // FN, right Alt
  target[2] = 0x20 | 0x01;                               // left Ctrl, F1 (row 0)
  target[6] = 0x10;                                      // C (row 4)
  target[3] = 0x10;                                      // the ISO extra key "<"
  std::vector<int> pickers;
  std::vector<int> keys;
  for (const TargetBitName& n : ListTargetNames(target)) {
    pickers.push_back(n.nPicker);
    keys.push_back(n.nDeviceKey);
  }
  EXPECT_EQ(pickers, (std::vector<int>{97, 92, 96, PICKER_WHEEL_UP, PICKER_MOUSE_LEFT, 1, 75, 78}));
  EXPECT_EQ(keys, (std::vector<int>{96, 91, 95, -1, -1, 1, 104, 77}));
}

// Every key's target bit is named by that key's own legend: a sweep over all LED positions.
TEST(AssignNames, EveryKeyIsNamedByItsOwnLegend) {
  CGlobalObjects globals;  // fills the legend tables
  // Where the assignment texts' short names differ from the picker's legends.
  const std::map<int, std::u16string> shortNames = {
      {13, u"PS"},  {14, u"SLk"}, {15, u"BK"},  {31, u"Hom"}, {32, u"PU"},        {33, u"Num"},
      {53, u"PD"},  {90, u"Num Enter"}, {96, u"FN"}, {103, u"DEL"}, {104, u"<"},
  };
  std::set<int> named;
  for (int k = 0; k <= KEY_INDEX_ISO_EXTRA; ++k) {
    SCOPED_TRACE(k);
    BYTE byByte = 0, byMask = 0;
    ASSERT_TRUE(RemapTargetKeyBit(k, byByte, byMask));
    BYTE target[KEY_REMAP_BITMAP_SIZE] = {};
    target[byByte] = byMask;
    const std::vector<TargetBitName> names = ListTargetNames(target);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].nDeviceKey, k);
    EXPECT_EQ(names[0].nPicker, DeviceKeyToPicker(k));
    EXPECT_EQ(PickerToDeviceKey(names[0].nPicker), k);
    const auto it = shortNames.find(k);
    const CString expected = it != shortNames.end() ? CString(it->second.c_str()) : g_KeyLabelsSelect[k];
    EXPECT_EQ(g_KeyLabelsUsMouse[names[0].nPicker], expected);
    named.insert(names[0].nPicker);
  }
  EXPECT_EQ(named.size(), 105u);
  // Every name of the order is a distinct bit, and no bit outside them is named.
  std::set<std::pair<int, int>> bits;
  for (const TargetBitName& n : AllTargetNames()) bits.insert({n.byByte, n.byMask});
  EXPECT_EQ(bits.size(), AllTargetNames().size());
  EXPECT_EQ(AllTargetNames().size(), 105u + 5u);
}

TEST(AssignNames, KnobRulesLastMatchDecides) {
  KnobAssign knob{};
  EXPECT_TRUE(MatchKnobRules(knob).empty());
  knob.abyTarget[0] = REMAP_MOUSE_WHEEL_DOWN;
  auto rules = MatchKnobRules(knob);
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(std::u16string(rules.back()->pszText), u"Scroll");
  EXPECT_EQ(rules.back()->nButton, 1142u);
  // FN rules need FN: F5 alone names nothing, with FN it is "PrevNext" on Prev/Next.
  knob = KnobAssign{};
  knob.abyTarget[6] = 0x01;
  EXPECT_TRUE(MatchKnobRules(knob).empty());
  knob.abyTarget[REMAP_TARGET_FN_BYTE] = REMAP_TARGET_FN_MASK;
  rules = MatchKnobRules(knob);
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(std::u16string(rules.back()->pszText), u"PrevNext");
  EXPECT_EQ(rules.back()->nButton, 1139u);
  // The knob names FN+F2 "Volume Up" (the palette pairs it with Volume Down).
  knob = KnobAssign{};
  knob.abyTarget[REMAP_TARGET_FN_BYTE] = REMAP_TARGET_FN_MASK;
  knob.abyTarget[3] = 0x01;
  EXPECT_EQ(std::u16string(MatchKnobRules(knob).back()->pszText), u"Volume Up");
  knob.abyTarget[13] = 0x40;  // and Down: Keyboard Brightness, the last rule
  EXPECT_EQ(MatchKnobRules(knob).back(), &KnobRules().back());
}

}  // namespace
