// The "ListBox" class: rows with strings and data, single, multiple and extended selection,
// owner-drawn rows of a fixed or per-row height, scrolling by wheel, keys and the scroll bar
// it draws itself.
#include "platform/win32/controls/ListBoxState.h"

namespace tv::win::listbox {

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

}  // namespace tv::win::listbox

namespace tv::win {

using namespace listbox;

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
