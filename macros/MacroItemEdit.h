// Editing the items of one PC macro: the insertion rules that turn a key press or a mouse click
// into several items, replace, delete, move, the delay tools and the repeat settings. These are
// the operations behind the macro page's item commands; the page calls them and then refreshes
// its item list and saves the macro file.
//
// Item 0 is the start item: it is never moved, replaced or deleted, and nothing moves to row 0.
// Every operation that changes a record sets g_bMacroModified.
#pragma once

#include <vector>

#include "macros/MacroModel.h"
#include "platform/string/CString.h"
#include "platform/win32/kernel/WinTypes.h"
#include "res/ResourceIds.h"

// A macro holds at most this many items; a single item is refused at this count.
inline constexpr int MACRO_MAX_ITEMS = 4990;
// A key press or a mouse click (three or four items) is refused at this count.
inline constexpr int MACRO_MAX_ITEMS_FOR_PRESS = 4987;

inline constexpr int MACRO_DELAY_MIN_MS = 10;
inline constexpr int MACRO_DELAY_MAX_MS = 65535;
inline constexpr int MACRO_DELAY_PERCENT_DEFAULT = 33;

// What an insertion did.
struct MacroInsertResult {
  BOOL bInserted = FALSE;  // FALSE: refused by the item limits, nothing was inserted
  int nFirstRow = -1;      // first inserted row
  int nCount = 0;          // rows inserted
  int nMarkRow = -1;       // the row that becomes the list's selection mark
};

// The rows an insertion of `item` into a macro of nItems items adds, with the pauses of a press
// (nKeyDelay) and of mouse clicks (nMouseDelay). A key press (action 3) becomes down, delay, up;
// a mouse item is split into its position row and its button rows (a click becomes down, delay,
// up). FALSE when the item limits refuse it (vecOut is then empty).
BOOL ExpandMacroItem(int nItems, const MacroItem& item, DWORD nKeyDelay, DWORD nMouseDelay,
                     std::vector<MacroItem>& vecOut);

// Inserts the expansion of `item` at nRow (clamped to 1..size). Nothing is inserted when the
// limits refuse it, and nothing of a refused item is left behind.
MacroInsertResult InsertMacroItem(MacroRecord& rec, int nRow, const MacroItem& item, DWORD nKeyDelay,
                                  DWORD nMouseDelay);

// Replaces row nRow (1..size-1) with the expansion of `item`. The limits are checked as if the
// row were already gone; when they refuse, the original row stays and bInserted is FALSE.
MacroInsertResult ReplaceMacroItem(MacroRecord& rec, int nRow, const MacroItem& item, DWORD nKeyDelay,
                                   DWORD nMouseDelay);

// Deletes the given rows (row 0 and rows out of range are skipped). Returns the number deleted;
// *pnMarkRow gets the row before the last deleted one (-1 when nothing was deleted).
int DeleteMacroItems(MacroRecord& rec, std::vector<int> vecRows, int* pnMarkRow = nullptr);

// Keeps only the start item.
void DeleteAllMacroItems(MacroRecord& rec);

// Move-button rules for the first selected row r of a macro of nCount rows.
BOOL CanMoveMacroItemUp(int r, int nCount);
BOOL CanMoveMacroItemDown(int r, int nCount);
// Swaps row r with the row above or below; FALSE (nothing changes) when the rules forbid it.
BOOL MoveMacroItemUp(MacroRecord& rec, int r);
BOOL MoveMacroItemDown(MacroRecord& rec, int r);

// Drag and drop: moves the selected rows (all above 0) so that they stand together, in their
// order, where the row nTo stood. Nothing happens when nFrom equals nTo or either is not above 0.
// Returns the row of the last moved item, -1 when nothing moved.
int MoveMacroItems(MacroRecord& rec, const std::vector<int>& vecSelected, int nFrom, int nTo);

// Delay + and delay -: every plain delay item after row 0 changes by
// max(1, ms / 100 * nPercent) milliseconds, kept within 10..65535. Other delay forms (clock
// time, wait for a key) are left alone. Returns the number of items changed.
int AdjustPlainDelays(MacroRecord& rec, int nPercent, BOOL bIncrease);

// The number of "Delay (%)": 1..100, else the default 33.
int ParseDelayPercent(const CString& strText);

// Repeat word for mode 1 infinite, 2 while held, 3 count times; the count is limited to 1..65535.
DWORD MakeRepeatWord(int nMode, long long nCount);

// Sum of the plain delay items in milliseconds.
unsigned long long SumPlainDelaysMs(const MacroRecord& rec);

// The items of a macro as they were before an item dialog inserted into it. A cancelled key or
// mouse dialog puts them back instead of reading the macro file again, so edits that are not yet
// in the file survive the cancel.
class MacroItemsSnapshot {
 public:
  explicit MacroItemsSnapshot(const MacroRecord& rec) : m_vecItems(rec.vecItems), m_bModified(g_bMacroModified) {}
  // Restores the items and the modified flag as they were; TRUE when the items had changed.
  BOOL Restore(MacroRecord& rec) const;

 private:
  std::vector<MacroItem> m_vecItems;
  BOOL m_bModified;
};
