// The list box's rows: geometry and scrolling, owner drawing, selection, string search and
// rows in and out.
#include "platform/win32/controls/ListBoxState.h"

namespace tv::win::listbox {

std::map<HWND, ListState>& States() {
  static std::map<HWND, ListState> states;
  return states;
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }
bool OwnerFixed(HWND hwnd) { return (StyleOf(hwnd) & LBS_OWNERDRAWFIXED) != 0; }
bool OwnerVariable(HWND hwnd) { return (StyleOf(hwnd) & LBS_OWNERDRAWVARIABLE) != 0; }
bool OwnerDrawn(HWND hwnd) { return (StyleOf(hwnd) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
bool HasStrings(HWND hwnd) { return !OwnerDrawn(hwnd) || (StyleOf(hwnd) & LBS_HASSTRINGS); }
bool MultiSel(HWND hwnd) { return (StyleOf(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
bool ExtendedSel(HWND hwnd) { return (StyleOf(hwnd) & LBS_EXTENDEDSEL) != 0; }
bool NoSel(HWND hwnd) { return (StyleOf(hwnd) & LBS_NOSEL) != 0; }
bool HasFrame(HWND hwnd) {
  return (StyleOf(hwnd) & WS_BORDER) || (GetWindowLongW(hwnd, GWL_EXSTYLE) & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
}
int Count(const ListState& s) { return static_cast<int>(s.items.size()); }
bool Valid(const ListState& s, int i) { return i >= 0 && i < Count(s); }

int RowHeight(HWND hwnd, const ListState& s, int i) {
  if (OwnerVariable(hwnd) && Valid(s, i)) return std::max(1, s.items[static_cast<size_t>(i)].height);
  return std::max(1, s.itemHeight);
}

// The client area inside the frame.
RECT Inner(HWND hwnd) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  if (HasFrame(hwnd)) InflateRect(&rc, -1, -1);
  return rc;
}

int TotalHeight(HWND hwnd, const ListState& s) {
  if (!OwnerVariable(hwnd)) return Count(s) * std::max(1, s.itemHeight);
  int total = 0;
  for (int i = 0; i < Count(s); ++i) total += RowHeight(hwnd, s, i);
  return total;
}

bool ScrollBarShown(HWND hwnd, const ListState& s) {
  if (!(StyleOf(hwnd) & WS_VSCROLL)) return false;
  if (StyleOf(hwnd) & LBS_DISABLENOSCROLL) return true;
  const RECT in = Inner(hwnd);
  return TotalHeight(hwnd, s) > in.bottom - in.top;
}

// Where the rows go: the inner area less the scroll bar.
RECT RowArea(HWND hwnd, const ListState& s) {
  RECT r = Inner(hwnd);
  if (ScrollBarShown(hwnd, s)) r.right = std::max(r.left, r.right - kListScrollBarWidth);
  return r;
}

RECT ScrollBarRect(HWND hwnd) {
  RECT r = Inner(hwnd);
  r.left = std::max(r.left, r.right - kListScrollBarWidth);
  return r;
}

// The largest top index that still fills the area.
int MaxTop(HWND hwnd, const ListState& s) {
  const RECT in = Inner(hwnd);
  const int room = in.bottom - in.top;
  int used = 0;
  int i = Count(s) - 1;
  while (i >= 0 && used + RowHeight(hwnd, s, i) <= room) used += RowHeight(hwnd, s, i--);
  return std::max(0, std::min(i + 1, Count(s) - 1));
}

void Repaint(HWND hwnd, const ListState& s) {
  if (s.redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

void SetTop(HWND hwnd, ListState& s, int top) {
  top = std::clamp(top, 0, MaxTop(hwnd, s));
  if (top == s.top) return;
  s.top = top;
  Repaint(hwnd, s);
}

RECT ItemRect(HWND hwnd, const ListState& s, int i) {
  const RECT area = RowArea(hwnd, s);
  int y = area.top;
  if (i >= s.top) {
    for (int k = s.top; k < i; ++k) y += RowHeight(hwnd, s, k);
  } else {
    for (int k = i; k < s.top; ++k) y -= RowHeight(hwnd, s, k);
  }
  return RECT{area.left, y, area.right, y + RowHeight(hwnd, s, i)};
}

// The row at a client point, -1 below the last row; outside is set when the point is not on
// a row (above, below or beside the rows).
int RowAt(HWND hwnd, const ListState& s, POINT pt, bool* outside) {
  const RECT area = RowArea(hwnd, s);
  int y = area.top;
  int found = -1;
  for (int i = s.top; i < Count(s) && y < area.bottom; ++i) {
    const int h = RowHeight(hwnd, s, i);
    if (pt.y >= y && pt.y < y + h) {
      found = i;
      break;
    }
    y += h;
  }
  const bool off = found < 0 || pt.x < area.left || pt.x >= area.right || pt.y < area.top;
  if (outside) *outside = off;
  if (found < 0 && Count(s) > 0) {
    // Nearest row: the first shown one above, the last shown one below.
    if (pt.y < area.top) return s.top;
    int last = s.top;
    int yy = area.top;
    for (int i = s.top; i < Count(s); ++i) {
      yy += RowHeight(hwnd, s, i);
      last = i;
      if (yy >= area.bottom) break;
    }
    return last;
  }
  return found;
}

void EnsureVisible(HWND hwnd, ListState& s, int i) {
  if (!Valid(s, i)) return;
  if (i < s.top) {
    SetTop(hwnd, s, i);
    return;
  }
  const RECT area = RowArea(hwnd, s);
  int top = s.top;
  auto bottomOf = [&](int t) {
    int y = area.top;
    for (int k = t; k <= i; ++k) y += RowHeight(hwnd, s, k);
    return y;
  };
  while (top < i && bottomOf(top) > area.bottom) ++top;
  SetTop(hwnd, s, top);
}

void Notify(HWND hwnd, UINT code) {
  if (StyleOf(hwnd) & LBS_NOTIFY) NotifyParent(hwnd, code);
}

// ---- owner drawing ----
void SendDrawItem(HWND hwnd, const ListState& s, HDC dc, int i, UINT action) {
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_LISTBOX;
  dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
  dis.itemID = static_cast<UINT>(i);
  dis.itemAction = action;
  const Item& it = s.items[static_cast<size_t>(i)];
  const bool selected = MultiSel(hwnd) ? it.selected : i == s.cur;
  if (selected) dis.itemState |= ODS_SELECTED;
  if (s.focus && i == s.caret) dis.itemState |= ODS_FOCUS;
  if (!IsWindowEnabled(hwnd)) dis.itemState |= ODS_DISABLED;
  dis.hwndItem = hwnd;
  dis.hDC = dc;
  dis.rcItem = ItemRect(hwnd, s, i);
  dis.itemData = it.data;
  if (HWND parent = GetParent(hwnd))
    SendMessageW(parent, WM_DRAWITEM, static_cast<WPARAM>(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
}

// Redraws a row at once after its selection or focus changed.
void RedrawRow(HWND hwnd, const ListState& s, int i, UINT action) {
  if (!Valid(s, i) || !s.redraw || !IsWindowVisible(hwnd)) return;
  const RECT r = ItemRect(hwnd, s, i);
  const RECT area = RowArea(hwnd, s);
  if (r.bottom <= area.top || r.top >= area.bottom) return;
  if (!OwnerDrawn(hwnd)) {
    InvalidateRect(hwnd, &r, TRUE);
    return;
  }
  HDC dc = GetDC(hwnd);
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(hwnd));
  SendDrawItem(hwnd, s, dc, i, action);
  SelectObject(dc, oldFont);
  ReleaseDC(hwnd, dc);
}

int MeasureRow(HWND hwnd, const ListState& s, int i, ULONG_PTR data) {
  MEASUREITEMSTRUCT mis{};
  mis.CtlType = ODT_LISTBOX;
  mis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
  mis.itemID = static_cast<UINT>(i);
  const RECT area = RowArea(hwnd, s);
  mis.itemWidth = static_cast<UINT>(std::max(0L, static_cast<long>(area.right - area.left)));
  mis.itemHeight = static_cast<UINT>(s.itemHeight);
  mis.itemData = data;
  if (HWND parent = GetParent(hwnd))
    SendMessageW(parent, WM_MEASUREITEM, static_cast<WPARAM>(mis.CtlID), reinterpret_cast<LPARAM>(&mis));
  return std::clamp(static_cast<int>(mis.itemHeight), 1, 32767);
}

// ---- selection ----
bool IsSelected(HWND hwnd, const ListState& s, int i) {
  if (!Valid(s, i)) return false;
  return MultiSel(hwnd) ? s.items[static_cast<size_t>(i)].selected : i == s.cur;
}

void SetCaret(HWND hwnd, ListState& s, int i) {
  if (!Valid(s, i) || i == s.caret) return;
  const int old = s.caret;
  s.caret = i;
  if (s.focus) {
    RedrawRow(hwnd, s, old, ODA_FOCUS);
    RedrawRow(hwnd, s, i, ODA_FOCUS);
  }
}

// Single selection: selects row i (-1: none). Returns whether it changed.
bool SelectSingle(HWND hwnd, ListState& s, int i) {
  if (i == s.cur) return false;
  const int old = s.cur;
  s.cur = i;
  RedrawRow(hwnd, s, old, ODA_SELECT);
  RedrawRow(hwnd, s, i, ODA_SELECT);
  if (Valid(s, i)) SetCaret(hwnd, s, i);
  return true;
}

bool SetRowSelected(HWND hwnd, ListState& s, int i, bool on) {
  Item& it = s.items[static_cast<size_t>(i)];
  if (it.selected == on) return false;
  it.selected = on;
  RedrawRow(hwnd, s, i, ODA_SELECT);
  return true;
}

// Extended selection: exactly the rows from a to b (either order) selected.
bool SelectRange(HWND hwnd, ListState& s, int a, int b, bool keepOthers) {
  const int lo = std::min(a, b), hi = std::max(a, b);
  bool changed = false;
  for (int i = 0; i < Count(s); ++i) {
    const bool inside = i >= lo && i <= hi;
    if (inside) changed |= SetRowSelected(hwnd, s, i, true);
    else if (!keepOthers) changed |= SetRowSelected(hwnd, s, i, false);
  }
  return changed;
}

// What a click or a key does to row i with the given modifiers; true when the selection changed.
bool UserSelect(HWND hwnd, ListState& s, int i, bool shift, bool control, bool toggle) {
  if (!Valid(s, i) || NoSel(hwnd)) return false;
  if (!MultiSel(hwnd)) return SelectSingle(hwnd, s, i);
  bool changed = false;
  if (ExtendedSel(hwnd)) {
    if (shift && Valid(s, s.anchor)) {
      changed = SelectRange(hwnd, s, s.anchor, i, control);
    } else if (control && toggle) {
      changed = SetRowSelected(hwnd, s, i, !s.items[static_cast<size_t>(i)].selected);
      s.anchor = i;
    } else if (!control) {
      changed = SelectRange(hwnd, s, i, i, false);
      s.anchor = i;
    }
  } else if (toggle) {  // LBS_MULTIPLESEL: a click or the space bar flips the row
    changed = SetRowSelected(hwnd, s, i, !s.items[static_cast<size_t>(i)].selected);
  }
  SetCaret(hwnd, s, i);
  return changed;
}

// ---- strings ----
char16_t Fold(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c - u'A' + u'a');
  return c;
}

int CompareNoCase(const std::u16string& a, const std::u16string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const char16_t x = Fold(a[i]), y = Fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool StartsWithNoCase(const std::u16string& text, const std::u16string& prefix) {
  if (prefix.size() > text.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (Fold(text[i]) != Fold(prefix[i])) return false;
  return true;
}

// Searches from the row after `after` (-1: from the start), all the way round.
int Find(HWND hwnd, const ListState& s, int after, LPARAM key, bool exact) {
  const int n = Count(s);
  if (n == 0) return LB_ERR;
  const int start = (after < -1 || after >= n) ? -1 : after;
  for (int k = 1; k <= n; ++k) {
    const int i = (start + k) % n;
    const Item& it = s.items[static_cast<size_t>(i)];
    if (!HasStrings(hwnd)) {
      if (it.data == static_cast<ULONG_PTR>(key)) return i;
      continue;
    }
    const auto* text = reinterpret_cast<LPCWSTR>(key);
    if (!text) return LB_ERR;
    const std::u16string wanted(text);
    if (exact ? CompareNoCase(it.text, wanted) == 0 : StartsWithNoCase(it.text, wanted)) return i;
  }
  return LB_ERR;
}

// ---- rows in and out ----
int Insert(HWND hwnd, ListState& s, int index, LPARAM lParam, bool sorted) {
  Item it;
  if (HasStrings(hwnd)) {
    const auto* text = reinterpret_cast<LPCWSTR>(lParam);
    it.text = text ? std::u16string(text) : std::u16string();
  } else {
    it.data = static_cast<ULONG_PTR>(lParam);
  }
  const int n = Count(s);
  if (sorted && HasStrings(hwnd)) {
    index = 0;
    while (index < n && CompareNoCase(s.items[static_cast<size_t>(index)].text, it.text) <= 0) ++index;
  } else if (index < 0 || index > n) {
    if (index != -1) return LB_ERR;  // beyond the end
    index = n;
  }
  s.items.insert(s.items.begin() + index, std::move(it));
  if (s.cur >= index) ++s.cur;
  if (s.anchor >= index) ++s.anchor;
  if (s.caret >= index && n > 0) ++s.caret;
  if (OwnerVariable(hwnd)) {
    const ULONG_PTR data = HasStrings(hwnd) ? static_cast<ULONG_PTR>(lParam) : s.items[static_cast<size_t>(index)].data;
    s.items[static_cast<size_t>(index)].height = MeasureRow(hwnd, s, index, data);
  }
  Repaint(hwnd, s);
  return index;
}

int Delete(HWND hwnd, ListState& s, int index) {
  if (!Valid(s, index)) return LB_ERR;
  s.items.erase(s.items.begin() + index);
  if (s.cur == index) s.cur = -1;
  else if (s.cur > index) --s.cur;
  if (s.anchor == index) s.anchor = -1;
  else if (s.anchor > index) --s.anchor;
  if (s.caret > index) --s.caret;
  s.caret = std::clamp(s.caret, 0, std::max(0, Count(s) - 1));
  s.top = std::clamp(s.top, 0, MaxTop(hwnd, s));
  Repaint(hwnd, s);
  return Count(s);
}

void Reset(HWND hwnd, ListState& s) {
  s.items.clear();
  s.cur = s.anchor = -1;
  s.caret = s.top = 0;
  Repaint(hwnd, s);
}

int PlainRowHeight(HWND hwnd) {
  const TEXTMETRICW tm = MeasureFont(ControlFont(hwnd));
  return std::max(1, static_cast<int>(tm.tmHeight) + 4);
}


ThumbPlace PlaceThumb(HWND hwnd, const ListState& s, const RECT& bar, int total) {
  const int room = bar.bottom - bar.top;
  int above = 0;
  for (int i = 0; i < s.top; ++i) above += RowHeight(hwnd, s, i);
  const int thumb = std::max(kMinThumb, room * room / total);
  const int y = bar.top + static_cast<int>(static_cast<long long>(room - thumb) * above / std::max(1, total - room));
  return {y, thumb};
}

}  // namespace tv::win::listbox
