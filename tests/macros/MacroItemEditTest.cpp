// Item editing of one PC macro: expansions, the item limits, replace, delete, move, the delay
// tools and the repeat word.
#include <gtest/gtest.h>

#include <vector>

#include "macros/MacroItemEdit.h"

namespace {

constexpr DWORD kKeyDelay = 33;
constexpr DWORD kMouseDelay = 40;

MacroItem Key(int action, std::int32_t code = 0x1E0041) { return {MACRO_ITEM_KEY, code, action, 0}; }
MacroItem Delay(int ms, int mode = 0) { return {MACRO_ITEM_DELAY, ms, mode, 0}; }
MacroItem Mouse(int x, int y, DWORD flags) { return {MACRO_ITEM_MOUSE, x, y, static_cast<std::int32_t>(flags)}; }

MacroRecord WithItems(int n) {
  MacroRecord rec = MacroRecord::CreateNew(u"m");
  for (int i = 1; i < n; ++i) rec.vecItems.push_back(Delay(100 + i));
  return rec;
}

struct ExpansionCase {
  const char* name;
  MacroItem item;
  std::vector<MacroItem> rows;
};

TEST(MacroItemEdit, InsertionExpandsPressesAndClicks) {
  const ExpansionCase cases[] = {
      {"key press", Key(3), {Key(1), Delay(kKeyDelay), Key(2)}},
      {"key down stays one row", Key(1), {Key(1)}},
      {"absolute left click",
       Mouse(10, 20, 0xB000 | 0x6),
       {Mouse(10, 20, 0xB000), Delay(kMouseDelay), Mouse(10, 20, 0x2), Delay(kMouseDelay), Mouse(10, 20, 0x4)}},
      {"relative right click",
       Mouse(5, 6, 0x3000 | 0x18),
       {Mouse(5, 6, 0x3000), Delay(kMouseDelay), Mouse(0, 0, 0x8), Delay(kMouseDelay), Mouse(0, 0, 0x10)}},
      {"middle click without position", Mouse(1, 2, 0x60), {Mouse(1, 2, 0x20), Delay(kMouseDelay), Mouse(1, 2, 0x40)}},
      {"back click", Mouse(0, 0, 0x10180), {Mouse(0, 0, 0x10080), Delay(kMouseDelay), Mouse(0, 0, 0x10100)}},
      {"forward click", Mouse(0, 0, 0x20180), {Mouse(0, 0, 0x20080), Delay(kMouseDelay), Mouse(0, 0, 0x20100)}},
      {"wheel alone is one row", Mouse(0, 0, 0xFFEC0800), {Mouse(0, 0, 0xFFEC0800)}},
      {"position then a single press", Mouse(7, 8, 0xB000 | 0x2), {Mouse(7, 8, 0xB000), Delay(kMouseDelay), Mouse(7, 8, 0x2)}},
      {"position alone", Mouse(7, 8, 0xB000), {Mouse(7, 8, 0xB000)}},
      {"the *SI mark stays with the position", Mouse(7, 8, 0xB200 | 0x4),
       {Mouse(7, 8, 0xB200), Delay(kMouseDelay), Mouse(7, 8, 0x4)}},
      {"no flags inserts nothing", Mouse(1, 1, 0), {}},
  };
  for (const auto& c : cases) {
    MacroRecord rec = WithItems(3);
    g_bMacroModified = FALSE;
    const MacroInsertResult r = InsertMacroItem(rec, 3, c.item, kKeyDelay, kMouseDelay);
    ASSERT_TRUE(r.bInserted) << c.name;
    EXPECT_EQ(std::vector<MacroItem>(rec.vecItems.begin() + 3, rec.vecItems.end()), c.rows) << c.name;
    EXPECT_EQ(r.nFirstRow, 3) << c.name;
    EXPECT_EQ(r.nCount, static_cast<int>(c.rows.size())) << c.name;
    if (!c.rows.empty()) {
      EXPECT_EQ(r.nMarkRow, 3 + static_cast<int>(c.rows.size()) - 1) << c.name;
      EXPECT_TRUE(g_bMacroModified) << c.name;
    }
  }
}

TEST(MacroItemEdit, InsertionBetweenRowsKeepsTheRestInOrder) {
  MacroRecord rec = WithItems(4);  // start, 101, 102, 103
  const MacroInsertResult r = InsertMacroItem(rec, 3, Key(3), kKeyDelay, kMouseDelay);
  ASSERT_TRUE(r.bInserted);
  EXPECT_EQ(r.nMarkRow, 5);
  EXPECT_EQ(rec.vecItems, (std::vector<MacroItem>{MacroItem{}, Delay(101), Delay(102), Key(1), Delay(kKeyDelay), Key(2),
                                                  Delay(103)}));
  // Row 0 stays the start item whatever row is asked for.
  InsertMacroItem(rec, 0, Delay(7), kKeyDelay, kMouseDelay);
  EXPECT_EQ(rec.vecItems[0], MacroItem{});
  EXPECT_EQ(rec.vecItems[1], Delay(7));
}

TEST(MacroItemEdit, TheItemLimits) {
  struct Case {
    int nItems;
    MacroItem item;
    bool bAccepted;
  };
  const Case cases[] = {
      {4986, Key(3), true},
      {4987, Key(3), false},
      {4987, Key(1), true},
      {4989, Delay(50), true},
      {4990, Delay(50), false},
      {4990, Key(1), false},
      {4987, Mouse(0, 0, 0x6), false},
      {4986, Mouse(0, 0, 0x6), true},
      // A click after its position row: the click is checked with the position row counted,
      // and a refusal leaves nothing behind.
      {4986, Mouse(1, 1, 0xB006), false},
      {4985, Mouse(1, 1, 0xB006), true},
      {4989, Mouse(1, 1, 0xB000), true},
      {4990, Mouse(1, 1, 0xB000), false},
  };
  for (const auto& c : cases) {
    MacroRecord rec = WithItems(c.nItems);
    const std::vector<MacroItem> before = rec.vecItems;
    const MacroInsertResult r = InsertMacroItem(rec, 1, c.item, kKeyDelay, kMouseDelay);
    EXPECT_EQ(static_cast<bool>(r.bInserted), c.bAccepted) << c.nItems;
    if (!c.bAccepted) {
      EXPECT_EQ(rec.vecItems, before) << c.nItems;
    }
  }
  // 4,987 items refuse a press but take three single items, then nothing more.
  MacroRecord rec = WithItems(4987);
  EXPECT_FALSE(InsertMacroItem(rec, 1, Key(3), kKeyDelay, kMouseDelay).bInserted);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(InsertMacroItem(rec, 1, Key(1), kKeyDelay, kMouseDelay).bInserted);
  EXPECT_EQ(rec.vecItems.size(), 4990u);
  EXPECT_FALSE(InsertMacroItem(rec, 1, Key(2), kKeyDelay, kMouseDelay).bInserted);
}

TEST(MacroItemEdit, ReplaceChecksTheLimitsBeforeTheOriginalGoes) {
  // At 4,990 items a single item replaces a row: the row's own place is free again.
  MacroRecord full = WithItems(4990);
  EXPECT_TRUE(ReplaceMacroItem(full, 5, Key(1), kKeyDelay, kMouseDelay).bInserted);
  EXPECT_EQ(full.vecItems[5], Key(1));
  EXPECT_EQ(full.vecItems.size(), 4990u);
  // A press does not fit: the original stays where it was.
  const MacroItem original = full.vecItems[6];
  g_bMacroModified = FALSE;
  EXPECT_FALSE(ReplaceMacroItem(full, 6, Key(3), kKeyDelay, kMouseDelay).bInserted);
  EXPECT_EQ(full.vecItems[6], original);
  EXPECT_EQ(full.vecItems.size(), 4990u);
  EXPECT_FALSE(g_bMacroModified);
  // A replaced press is expanded again; the start row cannot be replaced.
  MacroRecord rec = WithItems(3);
  const MacroInsertResult r = ReplaceMacroItem(rec, 1, Key(3), kKeyDelay, kMouseDelay);
  EXPECT_TRUE(r.bInserted);
  EXPECT_EQ(r.nMarkRow, 3);
  EXPECT_EQ(rec.vecItems, (std::vector<MacroItem>{MacroItem{}, Key(1), Delay(kKeyDelay), Key(2), Delay(102)}));
  EXPECT_FALSE(ReplaceMacroItem(rec, 0, Key(1), kKeyDelay, kMouseDelay).bInserted);
  EXPECT_FALSE(ReplaceMacroItem(rec, 5, Key(1), kKeyDelay, kMouseDelay).bInserted);
}

TEST(MacroItemEdit, DeleteSkipsTheStartRow) {
  MacroRecord rec = WithItems(6);  // start, 101..105
  int nMark = 0;
  g_bMacroModified = FALSE;
  EXPECT_EQ(DeleteMacroItems(rec, {0}, &nMark), 0);
  EXPECT_EQ(nMark, -1);
  EXPECT_FALSE(g_bMacroModified);
  EXPECT_EQ(rec.vecItems.size(), 6u);

  EXPECT_EQ(DeleteMacroItems(rec, {4, 0, 2, 99}, &nMark), 2);
  EXPECT_TRUE(g_bMacroModified);
  EXPECT_EQ(rec.vecItems, (std::vector<MacroItem>{MacroItem{}, Delay(101), Delay(103), Delay(105)}));
  EXPECT_EQ(nMark, 1);

  DeleteAllMacroItems(rec);
  EXPECT_EQ(rec.vecItems, std::vector<MacroItem>{MacroItem{}});
}

TEST(MacroItemEdit, MoveButtonsAndDragging) {
  EXPECT_FALSE(CanMoveMacroItemUp(1, 5));
  EXPECT_TRUE(CanMoveMacroItemUp(2, 5));
  EXPECT_FALSE(CanMoveMacroItemDown(0, 5));
  EXPECT_TRUE(CanMoveMacroItemDown(3, 5));
  EXPECT_FALSE(CanMoveMacroItemDown(4, 5));

  MacroRecord rec = WithItems(5);  // start, 101, 102, 103, 104
  EXPECT_FALSE(MoveMacroItemUp(rec, 1));
  EXPECT_TRUE(MoveMacroItemUp(rec, 3));
  EXPECT_TRUE(MoveMacroItemDown(rec, 1));
  EXPECT_EQ(rec.vecItems, (std::vector<MacroItem>{MacroItem{}, Delay(103), Delay(101), Delay(102), Delay(104)}));

  struct Case {
    std::vector<int> selected;
    int from, to;
    std::vector<int> order;  // delays after the start row
    int last;
  };
  const Case cases[] = {
      {{1}, 1, 3, {102, 103, 101, 104}, 3},
      {{4}, 4, 2, {101, 104, 102, 103}, 2},
      {{1, 2}, 1, 4, {103, 104, 101, 102}, 4},
      {{3, 4}, 3, 1, {103, 104, 101, 102}, 2},
      {{1}, 1, 1, {101, 102, 103, 104}, -1},
      {{1}, 1, 0, {101, 102, 103, 104}, -1},
      {{0}, 0, 2, {101, 102, 103, 104}, -1},
  };
  for (const auto& c : cases) {
    MacroRecord r = WithItems(5);
    EXPECT_EQ(MoveMacroItems(r, c.selected, c.from, c.to), c.last) << c.from << "->" << c.to;
    std::vector<int> order;
    for (size_t i = 1; i < r.vecItems.size(); ++i) order.push_back(r.vecItems[i].nData1);
    EXPECT_EQ(order, c.order) << c.from << "->" << c.to;
    EXPECT_EQ(r.vecItems[0], MacroItem{});
  }
}

TEST(MacroItemEdit, DelayPlusAndMinusChangePlainDelaysOnly) {
  struct Case {
    int ms, percent;
    bool increase;
    int expected;
  };
  const Case cases[] = {
      {10, 50, false, 10},         // 5 ms below the bound
      {30, 100, false, 10},        // 0 becomes 10
      {65530, 10, true, 65535},    // above the bound
      {15, 1, true, 16},           // at least 1 ms
      {15, 1, false, 14},
      {1000, 33, true, 1330},
      {999, 33, false, 670},       // 329.67 -> 329
  };
  for (const auto& c : cases) {
    MacroRecord rec = MacroRecord::CreateNew(u"d");
    rec.vecItems.push_back(Delay(c.ms));
    AdjustPlainDelays(rec, c.percent, c.increase);
    EXPECT_EQ(rec.vecItems[1].nData1, c.expected) << c.ms << " " << c.percent;
  }
  // Clock-time and wait-for-key delays, keys and the start row are left alone.
  MacroRecord rec = MacroRecord::CreateNew(u"d");
  rec.vecItems = {MacroItem{}, Delay(1000, 0x07), Delay(0x41, 0x10), Key(1), Delay(500)};
  g_bMacroModified = FALSE;
  EXPECT_EQ(AdjustPlainDelays(rec, 10, TRUE), 1);
  EXPECT_TRUE(g_bMacroModified);
  EXPECT_EQ(rec.vecItems, (std::vector<MacroItem>{MacroItem{}, Delay(1000, 0x07), Delay(0x41, 0x10), Key(1), Delay(550)}));
}

TEST(MacroItemEdit, DelayPercentAndRepeatWord) {
  EXPECT_EQ(ParseDelayPercent(u"150"), 33);
  EXPECT_EQ(ParseDelayPercent(u""), 33);
  EXPECT_EQ(ParseDelayPercent(u"0"), 33);
  EXPECT_EQ(ParseDelayPercent(u"-5"), 33);
  EXPECT_EQ(ParseDelayPercent(u"1"), 1);
  EXPECT_EQ(ParseDelayPercent(u"100"), 100);

  // The repeat word: the count in the high half, limited to 1..65535 and kept in every mode,
  // and the mode's bit in the low half (0x100 infinite, 0x200 while held, 0x400 count times).
  const struct {
    int mode;
    long long count;
    DWORD word;
  } repeats[] = {
      {1, 5, 0x50124},        {1, 1, 0x10124},      {1, 0, 0x10124},
      {2, 1, 0x10224},        {2, 300, 0x12C0224},  {3, 3, 0x30424},
      {3, 65535, 0xFFFF0424}, {3, 65536, 0xFFFF0424}, {3, 70000, 0xFFFF0424},
      {3, 0, 0x10424},        {3, -7, 0x10424},
  };
  for (const auto& r : repeats) EXPECT_EQ(MakeRepeatWord(r.mode, r.count), r.word) << r.mode << ", " << r.count;
  // A new macro repeats once.
  EXPECT_EQ(MacroRecord::CreateNew(u"r").dwRepeat, MakeRepeatWord(3, 1));

  MacroRecord rec = MacroRecord::CreateNew(u"r");
  rec.vecItems = {MacroItem{}, Delay(1500), Delay(2000, 0x07), Delay(250)};
  EXPECT_EQ(SumPlainDelaysMs(rec), 1750u);
}

TEST(MacroItemEdit, ACancelledDialogPutsBackTheItemsWithoutTheFile) {
  MacroRecord rec = WithItems(3);
  DeleteMacroItems(rec, {2});  // an edit not yet in the file
  const std::vector<MacroItem> edited = rec.vecItems;
  const MacroItemsSnapshot snapshot(rec);
  InsertMacroItem(rec, 1, Key(3), kKeyDelay, kMouseDelay);  // what the dialog inserted
  EXPECT_TRUE(snapshot.Restore(rec));
  EXPECT_EQ(rec.vecItems, edited);
  EXPECT_TRUE(g_bMacroModified);  // the earlier edit still waits for the file
  EXPECT_FALSE(snapshot.Restore(rec));
}

}  // namespace
