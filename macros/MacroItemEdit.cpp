#include "macros/MacroItemEdit.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr DWORD kPositionAndAbsolute = MACRO_MOUSE_ABSOLUTE_POS;  // 0xB000

MacroItem Delay(DWORD ms) { return {MACRO_ITEM_DELAY, static_cast<std::int32_t>(ms), 0, 0}; }

MacroItem Mouse(std::int32_t x, std::int32_t y, DWORD flags) {
  return {MACRO_ITEM_MOUSE, x, y, static_cast<std::int32_t>(flags)};
}

// The down and up flags of a click held in `button`, FALSE when it holds no click.
BOOL ClickPair(DWORD button, DWORD& down, DWORD& up) {
  const DWORD high = button >> 16;
  if ((button & 0x6) == 0x6) {
    down = MACRO_MOUSE_LEFTDOWN, up = MACRO_MOUSE_LEFTUP;
  } else if ((button & 0x18) == 0x18) {
    down = MACRO_MOUSE_RIGHTDOWN, up = MACRO_MOUSE_RIGHTUP;
  } else if ((button & 0x60) == 0x60) {
    down = MACRO_MOUSE_MIDDLEDOWN, up = MACRO_MOUSE_MIDDLEUP;
  } else if ((button & 0x180) == 0x180 && (high == 1 || high == 2)) {
    const DWORD hw = high << 16;
    down = hw | MACRO_MOUSE_XDOWN, up = hw | MACRO_MOUSE_XUP;
  } else {
    return FALSE;
  }
  return TRUE;
}

BOOL IsPlainDelay(const MacroItem& item) {
  return item.nType == MACRO_ITEM_DELAY && (static_cast<DWORD>(item.nData2) & MACRO_DELAY_MODE_MASK) == 0;
}

int ClampRow(int nRow, int nSize) { return std::clamp(nRow, 1, std::max(1, nSize)); }

}  // namespace

BOOL ExpandMacroItem(int nItems, const MacroItem& item, DWORD nKeyDelay, DWORD nMouseDelay,
                     std::vector<MacroItem>& vecOut) {
  vecOut.clear();
  if (item.nType == MACRO_ITEM_KEY && item.nData2 == MACRO_KEY_PRESS) {
    if (nItems >= MACRO_MAX_ITEMS_FOR_PRESS) return FALSE;
    vecOut = {{MACRO_ITEM_KEY, item.nData1, MACRO_KEY_DOWN, 0},
              Delay(nKeyDelay),
              {MACRO_ITEM_KEY, item.nData1, MACRO_KEY_UP, 0}};
    return TRUE;
  }
  if (item.nType != MACRO_ITEM_MOUSE) {
    if (nItems >= MACRO_MAX_ITEMS) return FALSE;
    vecOut = {item};
    return TRUE;
  }

  // Mouse: the position row first, then the button part.
  const DWORD flags = static_cast<DWORD>(item.nData3);
  int nCount = nItems;
  const BOOL bPosition = (flags & MACRO_MOUSE_POSITION) != 0;
  std::int32_t x = item.nData1, y = item.nData2;
  if (bPosition) {
    if (nCount >= MACRO_MAX_ITEMS) return FALSE;
    const BOOL bAbsolute = (flags & MACRO_MOUSE_ABSOLUTE) != 0;
    // The "*SI" mark belongs to the position row, where the item texts look for it.
    vecOut.push_back(Mouse(x, y, (bAbsolute ? kPositionAndAbsolute : MACRO_MOUSE_POSITION) | (flags & MACRO_MOUSE_SI)));
    ++nCount;
    if (!bAbsolute) x = y = 0;
  }
  DWORD button = flags & ~kPositionAndAbsolute;
  if (bPosition) button &= ~MACRO_MOUSE_SI;
  DWORD down = 0, up = 0;
  if (ClickPair(button, down, up)) {
    if (nCount >= MACRO_MAX_ITEMS_FOR_PRESS) {
      vecOut.clear();
      return FALSE;
    }
    if (bPosition) vecOut.push_back(Delay(nMouseDelay));
    vecOut.push_back(Mouse(x, y, down));
    vecOut.push_back(Delay(nMouseDelay));
    vecOut.push_back(Mouse(x, y, up));
  } else if (button != 0) {
    if (nCount >= MACRO_MAX_ITEMS) {
      vecOut.clear();
      return FALSE;
    }
    if (bPosition) vecOut.push_back(Delay(nMouseDelay));
    vecOut.push_back(Mouse(x, y, button));
  }
  return TRUE;
}

MacroInsertResult InsertMacroItem(MacroRecord& rec, int nRow, const MacroItem& item, DWORD nKeyDelay,
                                  DWORD nMouseDelay) {
  MacroInsertResult result;
  std::vector<MacroItem> vecRows;
  if (!ExpandMacroItem(static_cast<int>(rec.vecItems.size()), item, nKeyDelay, nMouseDelay, vecRows)) return result;
  if (rec.vecItems.empty()) rec.vecItems.push_back(MacroItem{});
  nRow = ClampRow(nRow, static_cast<int>(rec.vecItems.size()));
  rec.vecItems.insert(rec.vecItems.begin() + nRow, vecRows.begin(), vecRows.end());
  result.bInserted = TRUE;
  result.nFirstRow = nRow;
  result.nCount = static_cast<int>(vecRows.size());
  result.nMarkRow = vecRows.empty() ? nRow - 1 : nRow + result.nCount - 1;
  g_bMacroModified = TRUE;
  return result;
}

MacroInsertResult ReplaceMacroItem(MacroRecord& rec, int nRow, const MacroItem& item, DWORD nKeyDelay,
                                   DWORD nMouseDelay) {
  MacroInsertResult result;
  const int nSize = static_cast<int>(rec.vecItems.size());
  if (nRow < 1 || nRow >= nSize) return result;
  std::vector<MacroItem> vecRows;
  // The limits as they stand once the row is gone; on refusal the row stays.
  if (!ExpandMacroItem(nSize - 1, item, nKeyDelay, nMouseDelay, vecRows)) return result;
  rec.vecItems.erase(rec.vecItems.begin() + nRow);
  rec.vecItems.insert(rec.vecItems.begin() + nRow, vecRows.begin(), vecRows.end());
  result.bInserted = TRUE;
  result.nFirstRow = nRow;
  result.nCount = static_cast<int>(vecRows.size());
  result.nMarkRow = vecRows.empty() ? nRow - 1 : nRow + result.nCount - 1;
  g_bMacroModified = TRUE;
  return result;
}

int DeleteMacroItems(MacroRecord& rec, std::vector<int> vecRows, int* pnMarkRow) {
  std::sort(vecRows.begin(), vecRows.end());
  vecRows.erase(std::unique(vecRows.begin(), vecRows.end()), vecRows.end());
  int nDeleted = 0;
  // From the bottom, so the rows above keep their numbers.
  for (auto it = vecRows.rbegin(); it != vecRows.rend(); ++it) {
    const int r = *it;
    if (r < 1 || r >= static_cast<int>(rec.vecItems.size())) continue;
    rec.vecItems.erase(rec.vecItems.begin() + r);
    ++nDeleted;
  }
  if (nDeleted) {
    g_bMacroModified = TRUE;
    // The row that stood before the deleted rows takes the mark.
    const int nFirstDeleted = *std::find_if(vecRows.begin(), vecRows.end(), [](int r) { return r >= 1; });
    if (pnMarkRow) *pnMarkRow = std::clamp(nFirstDeleted - 1, 0, static_cast<int>(rec.vecItems.size()) - 1);
  } else if (pnMarkRow) {
    *pnMarkRow = -1;
  }
  return nDeleted;
}

void DeleteAllMacroItems(MacroRecord& rec) {
  rec.vecItems.assign(1, MacroItem{});
  g_bMacroModified = TRUE;
}

BOOL CanMoveMacroItemUp(int r, int nCount) { return r >= 2 && r < nCount; }
BOOL CanMoveMacroItemDown(int r, int nCount) { return r >= 1 && r < nCount - 1; }

BOOL MoveMacroItemUp(MacroRecord& rec, int r) {
  if (!CanMoveMacroItemUp(r, static_cast<int>(rec.vecItems.size()))) return FALSE;
  std::swap(rec.vecItems[r], rec.vecItems[r - 1]);
  g_bMacroModified = TRUE;
  return TRUE;
}

BOOL MoveMacroItemDown(MacroRecord& rec, int r) {
  if (!CanMoveMacroItemDown(r, static_cast<int>(rec.vecItems.size()))) return FALSE;
  std::swap(rec.vecItems[r], rec.vecItems[r + 1]);
  g_bMacroModified = TRUE;
  return TRUE;
}

int MoveMacroItems(MacroRecord& rec, const std::vector<int>& vecSelected, int nFrom, int nTo) {
  const int nSize = static_cast<int>(rec.vecItems.size());
  if (nFrom == nTo || nFrom <= 0 || nTo <= 0 || nFrom >= nSize) return -1;
  std::vector<int> vecRows;
  for (int r : vecSelected)
    if (r >= 1 && r < nSize) vecRows.push_back(r);
  if (vecRows.empty()) vecRows.push_back(nFrom);
  std::sort(vecRows.begin(), vecRows.end());
  vecRows.erase(std::unique(vecRows.begin(), vecRows.end()), vecRows.end());
  nTo = std::min(nTo, nSize - 1);

  std::vector<MacroItem> vecMoved;
  int nAbove = 0;  // moved rows above the drop row
  for (int r : vecRows) {
    vecMoved.push_back(rec.vecItems[r]);
    if (r < nTo) ++nAbove;
  }
  for (auto it = vecRows.rbegin(); it != vecRows.rend(); ++it) rec.vecItems.erase(rec.vecItems.begin() + *it);
  // Dropped below its place, an item lands on the drop row; above, it pushes the drop row down.
  int nAt = nTo - nAbove + (nAbove > 0 ? 1 : 0);
  nAt = std::clamp(nAt, 1, static_cast<int>(rec.vecItems.size()));
  rec.vecItems.insert(rec.vecItems.begin() + nAt, vecMoved.begin(), vecMoved.end());
  g_bMacroModified = TRUE;
  return nAt + static_cast<int>(vecMoved.size()) - 1;
}

int AdjustPlainDelays(MacroRecord& rec, int nPercent, BOOL bIncrease) {
  int nChanged = 0;
  for (size_t i = 1; i < rec.vecItems.size(); ++i) {
    MacroItem& item = rec.vecItems[i];
    if (!IsPlainDelay(item)) continue;
    const long long ms = static_cast<DWORD>(item.nData1);
    const long long d = static_cast<long long>(std::floor(std::max(1.0, static_cast<double>(ms) / 100.0 * nPercent)));
    const long long v = std::clamp(bIncrease ? ms + d : ms - d, static_cast<long long>(MACRO_DELAY_MIN_MS),
                                   static_cast<long long>(MACRO_DELAY_MAX_MS));
    if (v != item.nData1) {
      item.nData1 = static_cast<std::int32_t>(v);
      ++nChanged;
    }
  }
  if (nChanged) g_bMacroModified = TRUE;
  return nChanged;
}

int ParseDelayPercent(const CString& strText) {
  CString strTrimmed = strText;
  const std::string s = strTrimmed.Trim().ToUtf8();
  if (s.empty() || s.size() > 4) return MACRO_DELAY_PERCENT_DEFAULT;
  int n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return MACRO_DELAY_PERCENT_DEFAULT;
    n = n * 10 + (c - '0');
  }
  return (n >= 1 && n <= 100) ? n : MACRO_DELAY_PERCENT_DEFAULT;
}

DWORD MakeRepeatWord(int nMode, long long nCount) {
  const DWORD count = static_cast<DWORD>(std::clamp(nCount, 1LL, 65535LL));
  const DWORD mode = nMode == 1 ? MACRO_REPEAT_INFINITE : nMode == 2 ? MACRO_REPEAT_WHILE_HELD : MACRO_REPEAT_COUNT;
  return count << 16 | mode;
}

unsigned long long SumPlainDelaysMs(const MacroRecord& rec) {
  unsigned long long sum = 0;
  for (const MacroItem& item : rec.vecItems)
    if (item.nType == MACRO_ITEM_DELAY && item.nData2 == 0) sum += static_cast<DWORD>(item.nData1);
  return sum;
}

BOOL MacroItemsSnapshot::Restore(MacroRecord& rec) const {
  const BOOL bChanged = rec.vecItems != m_vecItems;
  rec.vecItems = m_vecItems;
  g_bMacroModified = m_bModified;
  return bChanged;
}
