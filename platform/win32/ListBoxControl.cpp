// The "ListBox" class: rows with strings and data, single, multiple and extended selection,
// owner-drawn rows of a fixed or per-row height, scrolling by wheel, keys and the scroll bar
// it draws itself.
#include "platform/win32/ListBoxControl.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/Controls.h"
#include "platform/win32/WinGdi.h"

namespace tv::win {
namespace {

constexpr int kTextPad = 6;
constexpr int kWheelRows = 3;
constexpr int kMinThumb = 16;

struct Item {
  std::u16string text;
  ULONG_PTR data = 0;
  bool selected = false;
  int height = 0;  // per-row height (LBS_OWNERDRAWVARIABLE)
};

struct ListState {
  std::vector<Item> items;
  int cur = -1;     // the selection of a single-selection list
  int caret = 0;    // the row with the focus
  int anchor = -1;  // where an extended selection starts
  int top = 0;      // the first row shown
  int itemHeight = 18;
  bool focus = false;
  bool redraw = true;
  bool pressed = false;     // the left button went down on a row
  bool thumbDrag = false;   // the scroll bar's thumb is being dragged
  int thumbGrab = 0;        // where on the thumb it was taken (pixels from its top)
  int hExtent = 0;
};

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
int RowAt(HWND hwnd, const ListState& s, POINT pt, bool* outside = nullptr) {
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

// The scroll bar's thumb when the rows (total pixels) overflow the bar: its height, and its top
// placed by the rows above the first shown one.
struct ThumbPlace {
  int y;
  int height;
};

ThumbPlace PlaceThumb(HWND hwnd, const ListState& s, const RECT& bar, int total) {
  const int room = bar.bottom - bar.top;
  int above = 0;
  for (int i = 0; i < s.top; ++i) above += RowHeight(hwnd, s, i);
  const int thumb = std::max(kMinThumb, room * room / total);
  const int y = bar.top + static_cast<int>(static_cast<long long>(room - thumb) * above / std::max(1, total - room));
  return {y, thumb};
}

// ---- painting ----
void PaintScrollBar(HWND hwnd, const ListState& s, HDC dc) {
  const RECT bar = ScrollBarRect(hwnd);
  HBRUSH track = CreateSolidBrush(kControlBack);
  FillRect(dc, &bar, track);
  DeleteObject(track);
  const int room = bar.bottom - bar.top;
  const int total = TotalHeight(hwnd, s);
  if (total <= room || room <= 0) return;
  const auto [y, thumb] = PlaceThumb(hwnd, s, bar, total);
  RECT t{bar.left + 2, std::min(y, bar.bottom - thumb), bar.right - 2, std::min(y, bar.bottom - thumb) + thumb};
  HBRUSH face = CreateSolidBrush(s.thumbDrag ? kControlAccent : kControlBorder);
  FillRect(dc, &t, face);
  DeleteObject(face);
}

void Paint(HWND hwnd, ListState& s) {
  const PaintScope paint(hwnd);
  HDC dc = paint.dc();
  RECT rc = paint.Client();
  HBRUSH back = QueryControlColors(hwnd, dc, WM_CTLCOLORLISTBOX, kControlField);
  const COLORREF textColor = GetTextColor(dc);
  FillRect(dc, &rc, back);
  if (HasFrame(hwnd)) {
    HBRUSH edge = CreateSolidBrush(s.focus ? kControlAccent : kControlBorder);
    FrameRect(dc, &rc, edge);
    DeleteObject(edge);
  }
  const RECT area = RowArea(hwnd, s);
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(hwnd));
  SetBkMode(dc, TRANSPARENT);
  const bool enabled = IsWindowEnabled(hwnd) != FALSE;
  int y = area.top;
  for (int i = s.top; i < Count(s) && y < area.bottom; ++i) {
    const int h = RowHeight(hwnd, s, i);
    if (OwnerDrawn(hwnd)) {
      SendDrawItem(hwnd, s, dc, i, ODA_DRAWENTIRE);
    } else {
      RECT row{area.left, y, area.right, y + h};
      const bool selected = IsSelected(hwnd, s, i);
      if (selected) {
        HBRUSH hi = CreateSolidBrush(s.focus ? kControlAccent : kControlBorder);
        FillRect(dc, &row, hi);
        DeleteObject(hi);
      }
      if (s.focus && i == s.caret && MultiSel(hwnd)) {
        HBRUSH ring = CreateSolidBrush(selected ? kControlText : kControlBorder);
        FrameRect(dc, &row, ring);
        DeleteObject(ring);
      }
      SetTextColor(dc, !enabled ? kControlDisabledText : selected ? RGB(0xFF, 0xFF, 0xFF) : textColor);
      RECT tr{row.left + kTextPad, row.top, row.right - 2, row.bottom};
      UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
      if (StyleOf(hwnd) & LBS_USETABSTOPS) format |= DT_EXPANDTABS;
      const Item& it = s.items[static_cast<size_t>(i)];
      DrawTextW(dc, it.text.c_str(), static_cast<int>(it.text.size()), &tr, format);
    }
    y += h;
  }
  SelectObject(dc, oldFont);
  RestoreDC(dc, saved);
  if (ScrollBarShown(hwnd, s)) PaintScrollBar(hwnd, s, dc);
}

// ---- input ----
bool KeyDown(HWND hwnd, ListState& s, UINT vk) {
  const int n = Count(s);
  if (n == 0) return false;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool control = GetKeyState(VK_CONTROL) < 0;
  const int from = MultiSel(hwnd) ? s.caret : (s.cur >= 0 ? s.cur : s.caret);
  const RECT area = RowArea(hwnd, s);
  const int page = std::max(1, (area.bottom - area.top) / std::max(1, RowHeight(hwnd, s, from)));
  int to = from;
  switch (vk) {
    case VK_UP:
    case VK_LEFT:
      to = from - 1;
      break;
    case VK_DOWN:
    case VK_RIGHT:
      to = from + 1;
      break;
    case VK_PRIOR:
      to = from - (page - 1 > 0 ? page - 1 : 1);
      break;
    case VK_NEXT:
      to = from + (page - 1 > 0 ? page - 1 : 1);
      break;
    case VK_HOME:
      to = 0;
      break;
    case VK_END:
      to = n - 1;
      break;
    case VK_SPACE:
      if (MultiSel(hwnd)) {
        const bool changed = UserSelect(hwnd, s, s.caret, shift, true, true);
        if (changed) Notify(hwnd, LBN_SELCHANGE);
      }
      return true;
    default:
      return false;
  }
  to = std::clamp(to, 0, n - 1);
  // With nothing selected yet, an arrow selects the focused row itself.
  if (!MultiSel(hwnd) && s.cur < 0 && vk != VK_HOME && vk != VK_END && vk != VK_PRIOR && vk != VK_NEXT)
    to = std::clamp(from, 0, n - 1);
  bool changed = false;
  if (!MultiSel(hwnd)) {
    changed = UserSelect(hwnd, s, to, false, false, false);
  } else if (ExtendedSel(hwnd) && !control) {
    if (!shift || !Valid(s, s.anchor)) s.anchor = to;
    changed = UserSelect(hwnd, s, to, true, false, false);
  } else {
    SetCaret(hwnd, s, to);
  }
  EnsureVisible(hwnd, s, to);
  if (changed) Notify(hwnd, LBN_SELCHANGE);
  return true;
}

void TypeAhead(HWND hwnd, ListState& s, char16_t c) {
  if (!HasStrings(hwnd) || c < u' ') return;
  const std::u16string key(1, c);
  const int i = Find(hwnd, s, MultiSel(hwnd) ? s.caret : s.cur, reinterpret_cast<LPARAM>(key.c_str()), false);
  if (i < 0) return;
  bool changed = false;
  if (MultiSel(hwnd)) {
    if (ExtendedSel(hwnd)) {
      s.anchor = i;
      changed = SelectRange(hwnd, s, i, i, false);
    }
    SetCaret(hwnd, s, i);
  } else {
    changed = SelectSingle(hwnd, s, i);
  }
  EnsureVisible(hwnd, s, i);
  if (changed) Notify(hwnd, LBN_SELCHANGE);
}

void ThumbTo(HWND hwnd, ListState& s, int mouseY) {
  const RECT bar = ScrollBarRect(hwnd);
  const int room = bar.bottom - bar.top;
  const int total = TotalHeight(hwnd, s);
  if (total <= room) return;
  const int thumb = std::max(kMinThumb, room * room / total);
  const int y = std::clamp(mouseY - s.thumbGrab - static_cast<int>(bar.top), 0, std::max(0, room - thumb));
  const long long pixels = static_cast<long long>(y) * (total - room) / std::max(1, room - thumb);
  int top = 0;
  long long acc = 0;
  while (top < Count(s) && acc + RowHeight(hwnd, s, top) / 2 < pixels) acc += RowHeight(hwnd, s, top++);
  SetTop(hwnd, s, top);
}

void ScrollBarPress(HWND hwnd, ListState& s, POINT pt) {
  const RECT bar = ScrollBarRect(hwnd);
  const int room = bar.bottom - bar.top;
  const int total = TotalHeight(hwnd, s);
  if (total <= room) return;
  const auto [y, thumb] = PlaceThumb(hwnd, s, bar, total);
  const int page = std::max(1, room / std::max(1, RowHeight(hwnd, s, s.top)));
  if (pt.y < y) {
    SetTop(hwnd, s, s.top - page);
  } else if (pt.y >= y + thumb) {
    SetTop(hwnd, s, s.top + page);
  } else {
    s.thumbDrag = true;
    s.thumbGrab = pt.y - y;
    SetCapture(hwnd);
    Repaint(hwnd, s);
  }
}


int IndexArg(WPARAM wParam) { return static_cast<int>(static_cast<INT_PTR>(wParam)); }

// ---- the window procedure's message groups

LRESULT Create(HWND hwnd) {
  ListState st;
  st.redraw = !(StyleOf(hwnd) & LBS_NOREDRAW);
  st.itemHeight = PlainRowHeight(hwnd);
  ListState& s = States()[hwnd] = st;
  // A fixed owner-drawn list asks its height once, now.
  if (OwnerFixed(hwnd)) s.itemHeight = MeasureRow(hwnd, s, 0, 0);
  return 0;
}

LRESULT SetFont(HWND hwnd, ListState& s, WPARAM wParam, LPARAM lParam) {
  LRESULT r = DefWindowProcW(hwnd, WM_SETFONT, wParam, lParam);
  if (!OwnerDrawn(hwnd)) s.itemHeight = PlainRowHeight(hwnd);
  if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
  return r;
}

// Size, redrawing, font, focus and enabling.
std::optional<LRESULT> WindowMessage(HWND hwnd, ListState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      s.top = std::clamp(s.top, 0, MaxTop(hwnd, s));
      Repaint(hwnd, s);
      return 0;
    case WM_SETREDRAW:
      s.redraw = wParam != 0;
      if (s.redraw) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_SETFONT:
      return SetFont(hwnd, s, wParam, lParam);
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
      s.focus = true;
      Repaint(hwnd, s);
      NotifyParent(hwnd, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s.focus = false;
      Repaint(hwnd, s);
      NotifyParent(hwnd, LBN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      Repaint(hwnd, s);
      return 0;
    default:
      return std::nullopt;
  }
}

// WM_LBUTTONDOWN and WM_LBUTTONDBLCLK: focus, then the scroll bar or the row under the mouse.
void ButtonDown(HWND hwnd, UINT message, WPARAM wParam, POINT pt) {
  if (GetFocus() != hwnd) SetFocus(hwnd);
  auto it = States().find(hwnd);
  if (it == States().end()) return;
  ListState& s = it->second;
  if (ScrollBarShown(hwnd, s)) {
    const RECT bar = ScrollBarRect(hwnd);
    if (PtInRect(&bar, pt)) {
      ScrollBarPress(hwnd, s, pt);
      return;
    }
  }
  bool outside = false;
  const int i = RowAt(hwnd, s, pt, &outside);
  if (outside || i < 0) return;
  const bool changed = UserSelect(hwnd, s, i, (wParam & MK_SHIFT) != 0, (wParam & MK_CONTROL) != 0, true);
  s.pressed = true;
  SetCapture(hwnd);
  if (changed) Notify(hwnd, LBN_SELCHANGE);
  if (message == WM_LBUTTONDBLCLK) Notify(hwnd, LBN_DBLCLK);
}

void MouseMove(HWND hwnd, ListState& s, WPARAM wParam, POINT pt) {
  if (s.thumbDrag) {
    ThumbTo(hwnd, s, pt.y);
    return;
  }
  if (!s.pressed || !(wParam & MK_LBUTTON) || (MultiSel(hwnd) && !ExtendedSel(hwnd))) return;
  // Dragging with the button down moves the selection, scrolling at the edges.
  const RECT area = RowArea(hwnd, s);
  const int i = pt.y < area.top ? std::max(0, s.top - 1) : RowAt(hwnd, s, pt);
  if (!Valid(s, i)) return;
  EnsureVisible(hwnd, s, i);
  bool changed;
  if (ExtendedSel(hwnd)) changed = SelectRange(hwnd, s, Valid(s, s.anchor) ? s.anchor : i, i, (wParam & MK_CONTROL) != 0);
  else changed = SelectSingle(hwnd, s, i);
  SetCaret(hwnd, s, i);
  if (changed) Notify(hwnd, LBN_SELCHANGE);
}

void EndThumbDrag(HWND hwnd, ListState& s) {
  if (!s.thumbDrag) return;
  s.thumbDrag = false;
  Repaint(hwnd, s);
}

std::optional<LRESULT> MouseMessage(HWND hwnd, ListState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      ButtonDown(hwnd, message, wParam, pt);
      return 0;
    case WM_MOUSEMOVE:
      MouseMove(hwnd, s, wParam, pt);
      return 0;
    case WM_LBUTTONUP:
      EndThumbDrag(hwnd, s);
      s.pressed = false;
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_CAPTURECHANGED:
      s.pressed = false;
      EndThumbDrag(hwnd, s);
      return 0;
    case WM_MOUSEWHEEL: {
      const int delta = static_cast<short>(HIWORD(wParam));
      const int rows = -delta * kWheelRows / 120;
      SetTop(hwnd, s, s.top + (rows == 0 ? (delta > 0 ? -1 : 1) : rows));
      return 0;
    }
    default:
      return std::nullopt;
  }
}

std::optional<LRESULT> KeyMessage(HWND hwnd, ListState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      if (!KeyDown(hwnd, s, static_cast<UINT>(wParam))) return DefWindowProcW(hwnd, message, wParam, lParam);
      return 0;
    case WM_CHAR:
      TypeAhead(hwnd, s, static_cast<char16_t>(wParam));
      return 0;
    default:
      return std::nullopt;
  }
}

// LB_GETTEXT: the string, or the data of a list without strings.
LRESULT GetText(HWND hwnd, const ListState& s, int i, LPARAM lParam) {
  if (!Valid(s, i) || !lParam) return LB_ERR;
  const Item& it = s.items[static_cast<size_t>(i)];
  if (!HasStrings(hwnd)) {
    std::memcpy(reinterpret_cast<void*>(lParam), &it.data, sizeof(it.data));
    return static_cast<LRESULT>(sizeof(it.data));
  }
  auto* out = reinterpret_cast<WCHAR*>(lParam);
  std::copy(it.text.begin(), it.text.end(), out);
  out[it.text.size()] = 0;
  return static_cast<LRESULT>(it.text.size());
}

LRESULT GetTextLength(HWND hwnd, const ListState& s, int i) {
  if (!Valid(s, i)) return LB_ERR;
  if (!HasStrings(hwnd)) return static_cast<LRESULT>(sizeof(ULONG_PTR));
  return static_cast<LRESULT>(s.items[static_cast<size_t>(i)].text.size());
}

LRESULT SetItemData(ListState& s, int i, LPARAM lParam) {
  if (!Valid(s, i)) return LB_ERR;
  s.items[static_cast<size_t>(i)].data = static_cast<ULONG_PTR>(lParam);
  return LB_OKAY;
}

LRESULT SelectString(HWND hwnd, ListState& s, int after, LPARAM lParam) {
  if (MultiSel(hwnd)) return LB_ERR;
  const int i = Find(hwnd, s, after, lParam, false);
  if (i < 0) return LB_ERR;
  SelectSingle(hwnd, s, i);
  EnsureVisible(hwnd, s, i);
  return i;
}

// Rows in and out, their strings and data, and finding them.
std::optional<LRESULT> RowMessage(HWND hwnd, ListState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  const int i = IndexArg(wParam);
  switch (message) {
    case LB_ADDSTRING:
      return Insert(hwnd, s, -1, lParam, (StyleOf(hwnd) & LBS_SORT) != 0);
    case LB_INSERTSTRING:
      return Insert(hwnd, s, i, lParam, false);
    case LB_DELETESTRING:
      return Delete(hwnd, s, i);
    case LB_RESETCONTENT:
      Reset(hwnd, s);
      return 0;
    case LB_INITSTORAGE:
      s.items.reserve(s.items.size() + static_cast<size_t>(wParam));
      return static_cast<LRESULT>(s.items.capacity());
    case LB_GETCOUNT:
      return Count(s);
    case LB_GETTEXT:
      return GetText(hwnd, s, i, lParam);
    case LB_GETTEXTLEN:
      return GetTextLength(hwnd, s, i);
    case LB_GETITEMDATA:
      return Valid(s, i) ? static_cast<LRESULT>(s.items[static_cast<size_t>(i)].data) : LB_ERR;
    case LB_SETITEMDATA:
      return SetItemData(s, i, lParam);
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      return Find(hwnd, s, i, lParam, message == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING:
      return SelectString(hwnd, s, i, lParam);
    default:
      return std::nullopt;
  }
}

LRESULT SetCurSel(HWND hwnd, ListState& s, int i) {
  if (MultiSel(hwnd)) return LB_ERR;
  if (!Valid(s, i)) {
    SelectSingle(hwnd, s, -1);
    return LB_ERR;  // also for -1, which clears the selection
  }
  SelectSingle(hwnd, s, i);
  EnsureVisible(hwnd, s, i);
  return i;
}

LRESULT GetCurSel(HWND hwnd, const ListState& s) {
  if (MultiSel(hwnd)) return Count(s) ? s.caret : LB_ERR;
  return Valid(s, s.cur) ? s.cur : LB_ERR;
}

// LB_SETSEL: row i (-1: every row) selected or not.
LRESULT SetSel(HWND hwnd, ListState& s, WPARAM wParam, LPARAM lParam) {
  if (!MultiSel(hwnd)) return LB_ERR;
  const int i = static_cast<int>(lParam);
  if (i == -1) {
    for (int k = 0; k < Count(s); ++k) SetRowSelected(hwnd, s, k, wParam != 0);
    return LB_OKAY;
  }
  if (!Valid(s, i)) return LB_ERR;
  SetRowSelected(hwnd, s, i, wParam != 0);
  SetCaret(hwnd, s, i);
  if (wParam) s.anchor = i;
  return LB_OKAY;
}

// LB_SELITEMRANGE (on or off, the rows in the low and high words) and LB_SELITEMRANGEEX (from
// the first to the last: selected when first <= last, else cleared).
LRESULT SelectItemRange(HWND hwnd, ListState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!MultiSel(hwnd) || Count(s) == 0) return LB_ERR;
  int a, b;
  bool on;
  if (message == LB_SELITEMRANGE) {
    on = wParam != 0;
    a = LOWORD(lParam);
    b = HIWORD(lParam);
  } else {
    a = IndexArg(wParam);
    b = static_cast<int>(lParam);
    on = a <= b;
  }
  const int lo = std::clamp(std::min(a, b), 0, Count(s) - 1), hi = std::clamp(std::max(a, b), 0, Count(s) - 1);
  for (int k = lo; k <= hi; ++k) SetRowSelected(hwnd, s, k, on);
  return LB_OKAY;
}

LRESULT GetSelItems(HWND hwnd, const ListState& s, WPARAM wParam, LPARAM lParam) {
  if (!MultiSel(hwnd)) return LB_ERR;
  auto* out = reinterpret_cast<int*>(lParam);
  const int room = static_cast<int>(wParam);
  int n = 0;
  for (int k = 0; k < Count(s) && n < room && out; ++k)
    if (s.items[static_cast<size_t>(k)].selected) out[n++] = k;
  return n;
}

LRESULT GetSelCount(HWND hwnd, const ListState& s) {
  if (!MultiSel(hwnd)) return LB_ERR;
  return std::count_if(s.items.begin(), s.items.end(), [](const Item& it) { return it.selected; });
}

std::optional<LRESULT> SelectionMessage(HWND hwnd, ListState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LB_SETCURSEL:
      return SetCurSel(hwnd, s, IndexArg(wParam));
    case LB_GETCURSEL:
      return GetCurSel(hwnd, s);
    case LB_SETSEL:
      return SetSel(hwnd, s, wParam, lParam);
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX:
      return SelectItemRange(hwnd, s, message, wParam, lParam);
    case LB_GETSEL: {
      const int i = IndexArg(wParam);
      if (!Valid(s, i)) return LB_ERR;
      return IsSelected(hwnd, s, i) ? 1 : 0;
    }
    case LB_GETSELCOUNT:
      return GetSelCount(hwnd, s);
    case LB_GETSELITEMS:
      return GetSelItems(hwnd, s, wParam, lParam);
    default:
      return std::nullopt;
  }
}

LRESULT SetAnchorIndex(ListState& s, int i) {
  if (!Valid(s, i)) return LB_ERR;
  s.anchor = i;
  return LB_OKAY;
}

LRESULT SetCaretIndex(HWND hwnd, ListState& s, int i) {
  if (!Valid(s, i)) return LB_ERR;
  SetCaret(hwnd, s, i);
  EnsureVisible(hwnd, s, i);
  return LB_OKAY;
}

// The anchor of an extended selection and the focused row.
std::optional<LRESULT> CaretMessage(HWND hwnd, ListState& s, UINT message, WPARAM wParam) {
  switch (message) {
    case LB_SETANCHORINDEX:
      return SetAnchorIndex(s, IndexArg(wParam));
    case LB_GETANCHORINDEX:
      return s.anchor;
    case LB_SETCARETINDEX:
      return SetCaretIndex(hwnd, s, IndexArg(wParam));
    case LB_GETCARETINDEX:
      return Count(s) ? s.caret : LB_ERR;
    default:
      return std::nullopt;
  }
}

LRESULT SetTopIndex(HWND hwnd, ListState& s, int i) {
  if (!Valid(s, i) && !(i == 0 && Count(s) == 0)) return LB_ERR;
  SetTop(hwnd, s, i);
  return LB_OKAY;
}

LRESULT GetItemHeight(HWND hwnd, const ListState& s, int i) {
  if (OwnerVariable(hwnd)) return Valid(s, i) ? RowHeight(hwnd, s, i) : LB_ERR;
  return s.itemHeight;
}

// LB_SETITEMHEIGHT: row i's height in a variable owner-drawn list, else every row's.
LRESULT SetItemHeight(HWND hwnd, ListState& s, int i, LPARAM lParam) {
  const int h = static_cast<int>(static_cast<short>(LOWORD(lParam)));
  if (h <= 0) return LB_ERR;
  if (OwnerVariable(hwnd)) {
    if (!Valid(s, i)) return LB_ERR;
    s.items[static_cast<size_t>(i)].height = h;
  } else {
    s.itemHeight = h;  // one height for every row
  }
  s.top = std::clamp(s.top, 0, MaxTop(hwnd, s));
  Repaint(hwnd, s);
  return LB_OKAY;
}

LRESULT GetItemRect(HWND hwnd, const ListState& s, int i, LPARAM lParam) {
  auto* out = reinterpret_cast<RECT*>(lParam);
  if (!out || (!Valid(s, i) && !(i == 0 && Count(s) == 0))) return LB_ERR;
  *out = ItemRect(hwnd, s, i);
  return 1;
}

// LB_ITEMFROMPOINT: the nearest row in the low word, 1 in the high word when the point is off
// the rows.
LRESULT ItemFromPoint(HWND hwnd, const ListState& s, LPARAM lParam) {
  const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (Count(s) == 0) return MAKELONG(0, 1);
  bool outside = false;
  const int i = RowAt(hwnd, s, pt, &outside);
  return MAKELONG(static_cast<WORD>(std::max(i, 0)), outside ? 1 : 0);
}

// Scrolling, row heights and places.
std::optional<LRESULT> GeometryMessage(HWND hwnd, ListState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  const int i = IndexArg(wParam);
  switch (message) {
    case LB_GETTOPINDEX:
      return s.top;
    case LB_SETTOPINDEX:
      return SetTopIndex(hwnd, s, i);
    case LB_GETITEMHEIGHT:
      return GetItemHeight(hwnd, s, i);
    case LB_SETITEMHEIGHT:
      return SetItemHeight(hwnd, s, i, lParam);
    case LB_GETITEMRECT:
      return GetItemRect(hwnd, s, i, lParam);
    case LB_ITEMFROMPOINT:
      return ItemFromPoint(hwnd, s, lParam);
    case LB_SETHORIZONTALEXTENT:
      s.hExtent = static_cast<int>(wParam);
      return 0;
    case LB_GETHORIZONTALEXTENT:
      return s.hExtent;
    default:
      return std::nullopt;
  }
}

}  // namespace

LRESULT ListBoxWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) return Create(hwnd);
  auto found = States().find(hwnd);
  if (found == States().end()) return DefWindowProcW(hwnd, message, wParam, lParam);
  ListState& s = found->second;
  if (auto r = HandleControlMessage(States(), hwnd, message, wParam, lParam, [&] { Paint(hwnd, s); })) return *r;
  if (auto r = WindowMessage(hwnd, s, message, wParam, lParam)) return *r;
  if (auto r = MouseMessage(hwnd, s, message, wParam, lParam)) return *r;
  if (auto r = KeyMessage(hwnd, s, message, wParam, lParam)) return *r;
  if (auto r = RowMessage(hwnd, s, message, wParam, lParam)) return *r;
  if (auto r = SelectionMessage(hwnd, s, message, wParam, lParam)) return *r;
  if (auto r = CaretMessage(hwnd, s, message, wParam)) return *r;
  if (auto r = GeometryMessage(hwnd, s, message, wParam, lParam)) return *r;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace tv::win
