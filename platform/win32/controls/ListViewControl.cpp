// The "SysListView32" class in report view: items with sub-items in columns, a header band,
// states and selection, keyboard and mouse, a scroll bar of its own, custom draw and the
// notifications of its Win32 namesake.
#include "platform/win32/controls/ListViewState.h"

namespace tv::win::listview {

// ---------------------------------------------------------------- messages

// Painting, size, font and focus.
std::optional<LRESULT> WindowMessage(HWND hwnd, ListState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: {
      if (s.bk == CLR_NONE) return 1;
      RECT rc = Client(hwnd);
      Fill(reinterpret_cast<HDC>(wParam), rc, s.bk);
      return 1;
    }
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_SIZE:
    case WM_STYLECHANGED:
      s.top = std::clamp(s.top, 0, MaxTop(hwnd, s));
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_SETFONT: {
      LRESULT r = DefWindowProcW(hwnd, message, wParam, lParam);
      if (ListState* again = Find(hwnd)) again->cellHeight = 0;
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      s.focus = message == WM_SETFOCUS;
      InvalidateRect(hwnd, nullptr, TRUE);
      NotifySimple(hwnd, s.focus ? NM_SETFOCUS : NM_KILLFOCUS);
      return 0;
    default:
      return std::nullopt;
  }
}

// Keys, the mouse buttons and the wheel.
std::optional<LRESULT> InputMessage(HWND hwnd, ListState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      KeyDown(hwnd, static_cast<UINT>(wParam));
      return 0;
    case WM_CHAR:
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      ButtonDown(hwnd, wParam, PointOf(lParam), message == WM_LBUTTONDBLCLK);
      return 0;
    case WM_MOUSEMOVE:
      MouseMove(hwnd, PointOf(lParam));
      return 0;
    case WM_LBUTTONUP:
      ButtonUp(hwnd);
      return 0;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != hwnd) CaptureLost(hwnd, s);
      return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      RightDown(hwnd, wParam, PointOf(lParam), message == WM_RBUTTONDBLCLK);
      return 0;
    case WM_RBUTTONUP:
      RightUp(hwnd);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_MOUSEWHEEL:
      Wheel(hwnd, static_cast<short>(HIWORD(wParam)));
      return 0;
    default:
      return std::nullopt;
  }
}

LRESULT SetColour(HWND hwnd, COLORREF& colour, LPARAM lParam) {
  colour = static_cast<COLORREF>(lParam);
  InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

HIMAGELIST SetImageList(HWND hwnd, ListState& s, WPARAM which, HIMAGELIST list) {
  HIMAGELIST old = s.images[which];
  s.images[which] = list;
  s.cellHeight = 0;
  InvalidateRect(hwnd, nullptr, TRUE);
  return old;
}

DWORD SetExtendedStyle(HWND hwnd, ListState& s, WPARAM wParam, LPARAM lParam) {
  const DWORD old = s.exStyle;
  const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
  s.exStyle = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
  InvalidateRect(hwnd, nullptr, TRUE);
  return old;
}

// Colours, image lists and the extended style.
std::optional<LRESULT> LookMessage(HWND hwnd, ListState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LVM_GETBKCOLOR: return static_cast<LRESULT>(s.bk);
    case LVM_SETBKCOLOR: return SetColour(hwnd, s.bk, lParam);
    case LVM_GETTEXTCOLOR: return static_cast<LRESULT>(s.text);
    case LVM_SETTEXTCOLOR: return SetColour(hwnd, s.text, lParam);
    case LVM_GETTEXTBKCOLOR: return static_cast<LRESULT>(s.textBk);
    case LVM_SETTEXTBKCOLOR: return SetColour(hwnd, s.textBk, lParam);
    case LVM_GETIMAGELIST:
      return wParam < 3 ? reinterpret_cast<LRESULT>(s.images[wParam]) : 0;
    case LVM_SETIMAGELIST:
      return wParam < 3 ? reinterpret_cast<LRESULT>(SetImageList(hwnd, s, wParam, reinterpret_cast<HIMAGELIST>(lParam))) : 0;
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return static_cast<LRESULT>(s.exStyle);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: return static_cast<LRESULT>(SetExtendedStyle(hwnd, s, wParam, lParam));
    default:
      return std::nullopt;
  }
}

void DeleteAllItems(HWND hwnd, ListState& s) {
  s.items.clear();
  s.top = 0;
  s.mark = -1;
  InvalidateRect(hwnd, nullptr, TRUE);
}

LRESULT GetItemText(const ListState& s, int i, LVITEMW* lv) {
  if (!lv || !Valid(s, i)) return 0;
  return CopyText(TextOf(s.items[static_cast<size_t>(i)], lv->iSubItem), lv->pszText, lv->cchTextMax);
}

BOOL SetItemText(HWND hwnd, ListState& s, int i, const LVITEMW* lv) {
  if (!lv || !Valid(s, i) || lv->iSubItem < 0) return FALSE;
  SetText(s.items[static_cast<size_t>(i)], lv->iSubItem, lv->pszText);
  InvalidateRow(hwnd, s, i);
  return TRUE;
}

// Items, their texts, the drag image and sorting.
std::optional<LRESULT> ItemMessage(HWND hwnd, ListState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LVM_GETITEMCOUNT: return Count(s);
    case LVM_INSERTITEMW:
      return lParam ? InsertItem(hwnd, s, *reinterpret_cast<const LVITEMW*>(lParam)) : -1;
    case LVM_DELETEITEM: return DeleteItem(hwnd, s, static_cast<int>(wParam));
    case LVM_DELETEALLITEMS:
      DeleteAllItems(hwnd, s);
      return TRUE;
    case LVM_GETITEMW: return lParam && GetItem(s, *reinterpret_cast<LVITEMW*>(lParam)) ? TRUE : FALSE;
    case LVM_SETITEMW: return lParam && SetItem(hwnd, s, *reinterpret_cast<const LVITEMW*>(lParam)) ? TRUE : FALSE;
    case LVM_GETITEMTEXTW: return GetItemText(s, static_cast<int>(wParam), reinterpret_cast<LVITEMW*>(lParam));
    case LVM_SETITEMTEXTW:
      return SetItemText(hwnd, s, static_cast<int>(wParam), reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_CREATEDRAGIMAGE:
      return reinterpret_cast<LRESULT>(CreateDragImage(hwnd, s, static_cast<int>(wParam), reinterpret_cast<POINT*>(lParam)));
    case LVM_SORTITEMS:
      SortItems(hwnd, s, reinterpret_cast<PFNLVCOMPARE>(lParam), static_cast<LPARAM>(wParam));
      return TRUE;
    default:
      return std::nullopt;
  }
}

// LVM_SETITEMSTATE: one item, or every item for -1.
BOOL SetItemStates(HWND hwnd, ListState& s, int i, const LVITEMW* lv) {
  if (!lv) return FALSE;
  if (i == -1) return SetAllStates(hwnd, lv->state, lv->stateMask) ? TRUE : FALSE;
  if (!Valid(s, i)) return FALSE;
  return SetItemState(hwnd, i, lv->state, lv->stateMask) ? TRUE : FALSE;
}

// Item states, the selection and its mark.
std::optional<LRESULT> StateMessage(HWND hwnd, ListState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LVM_GETSELECTEDCOUNT: return SelectedCount(s);
    case LVM_SETITEMSTATE:
      return SetItemStates(hwnd, s, static_cast<int>(static_cast<INT_PTR>(wParam)), reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_GETITEMSTATE: {
      const int i = static_cast<int>(wParam);
      return Valid(s, i) ? static_cast<LRESULT>(s.items[static_cast<size_t>(i)].state & static_cast<UINT>(lParam)) : 0;
    }
    case LVM_GETNEXTITEM: return NextItem(s, static_cast<int>(static_cast<INT_PTR>(wParam)), static_cast<UINT>(lParam));
    case LVM_GETSELECTIONMARK: return s.mark;
    case LVM_SETSELECTIONMARK: return std::exchange(s.mark, static_cast<int>(lParam));
    default:
      return std::nullopt;
  }
}

bool ValidColumn(const ListState& s, int at) { return at >= 0 && at < static_cast<int>(s.columns.size()); }

int InsertColumn(HWND hwnd, ListState& s, WPARAM wParam, const LVCOLUMNW* lv) {
  if (!lv) return -1;
  const int at = std::clamp(static_cast<int>(wParam), 0, static_cast<int>(s.columns.size()));
  Column c;
  if (lv->mask & LVCF_FMT) c.fmt = lv->fmt;
  if (lv->mask & LVCF_WIDTH) c.width = std::max(0, lv->cx);
  if ((lv->mask & LVCF_TEXT) && lv->pszText) c.text = lv->pszText;
  c.subItem = (lv->mask & LVCF_SUBITEM) ? lv->iSubItem : static_cast<int>(wParam);
  s.columns.insert(s.columns.begin() + at, std::move(c));
  InvalidateRect(hwnd, nullptr, TRUE);
  return at;
}

BOOL DeleteColumn(HWND hwnd, ListState& s, int at) {
  if (!ValidColumn(s, at)) return FALSE;
  s.columns.erase(s.columns.begin() + at);
  InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

BOOL GetColumn(const ListState& s, int at, LVCOLUMNW* lv) {
  if (!lv || !ValidColumn(s, at)) return FALSE;
  const Column& c = s.columns[static_cast<size_t>(at)];
  if (lv->mask & LVCF_FMT) lv->fmt = c.fmt;
  if (lv->mask & LVCF_WIDTH) lv->cx = c.width;
  if (lv->mask & LVCF_TEXT) CopyText(c.text, lv->pszText, lv->cchTextMax);
  if (lv->mask & LVCF_SUBITEM) lv->iSubItem = c.subItem;
  return TRUE;
}

BOOL SetColumn(HWND hwnd, ListState& s, int at, const LVCOLUMNW* lv) {
  if (!lv || !ValidColumn(s, at)) return FALSE;
  Column& c = s.columns[static_cast<size_t>(at)];
  if (lv->mask & LVCF_FMT) c.fmt = lv->fmt;
  if (lv->mask & LVCF_WIDTH) c.width = std::max(0, lv->cx);
  if (lv->mask & LVCF_TEXT) c.text = lv->pszText ? std::u16string(lv->pszText) : std::u16string();
  if (lv->mask & LVCF_SUBITEM) c.subItem = lv->iSubItem;
  InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

// The columns.
std::optional<LRESULT> ColumnMessage(HWND hwnd, ListState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  const int at = static_cast<int>(wParam);
  switch (message) {
    case LVM_INSERTCOLUMNW: return InsertColumn(hwnd, s, wParam, reinterpret_cast<const LVCOLUMNW*>(lParam));
    case LVM_DELETECOLUMN: return DeleteColumn(hwnd, s, at);
    case LVM_GETCOLUMNW: return GetColumn(s, at, reinterpret_cast<LVCOLUMNW*>(lParam));
    case LVM_SETCOLUMNW: return SetColumn(hwnd, s, at, reinterpret_cast<const LVCOLUMNW*>(lParam));
    case LVM_GETCOLUMNWIDTH: return ValidColumn(s, at) ? s.columns[static_cast<size_t>(at)].width : 0;
    case LVM_SETCOLUMNWIDTH: return SetColumnWidth(hwnd, s, at, static_cast<int>(static_cast<short>(LOWORD(lParam))));
    default:
      return std::nullopt;
  }
}

BOOL ScrollBy(HWND hwnd, ListState& s, int dy) {
  const int rowH = RowHeight(hwnd, s);
  int rows = dy / rowH;
  if (rows == 0 && dy != 0) rows = dy > 0 ? 1 : -1;
  SetTop(hwnd, s, s.top + rows);
  return TRUE;
}

BOOL RedrawItems(HWND hwnd, ListState& s, int first, int last) {
  first = std::max(0, first);
  last = std::min(Count(s) - 1, last);
  for (int i = first; i <= last; ++i) InvalidateRow(hwnd, s, i);
  return TRUE;
}

// Item rectangles, hit testing and scrolling.
std::optional<LRESULT> ViewMessage(HWND hwnd, ListState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LVM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      return r ? ItemRect(hwnd, s, static_cast<int>(wParam), r, r->left, 0) : FALSE;
    }
    case LVM_GETSUBITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      return r ? ItemRect(hwnd, s, static_cast<int>(wParam), r, r->left, r->top) : FALSE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
      auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
      return info ? HitTest(hwnd, s, *info, message == LVM_SUBITEMHITTEST) : -1;
    }
    case LVM_GETTOPINDEX: return s.top;
    case LVM_GETCOUNTPERPAGE: return CountPerPage(hwnd, s);
    case LVM_ENSUREVISIBLE:
      if (!Valid(s, static_cast<int>(wParam))) return FALSE;
      EnsureVisible(hwnd, s, static_cast<int>(wParam));
      return TRUE;
    case LVM_SCROLL: return ScrollBy(hwnd, s, static_cast<int>(lParam));
    case LVM_REDRAWITEMS: return RedrawItems(hwnd, s, static_cast<int>(wParam), static_cast<int>(lParam));
    default:
      return std::nullopt;
  }
}

}  // namespace tv::win::listview

namespace tv::win {

using namespace listview;

LRESULT ListViewWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE || message == WM_CREATE) {
    if (!Find(hwnd)) States()[hwnd] = ListState{};
    return message == WM_NCCREATE ? DefWindowProcW(hwnd, message, wParam, lParam) : 0;
  }
  if (message == WM_NCDESTROY) {
    States().erase(hwnd);
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  ListState* s = Find(hwnd);
  if (!s) return DefWindowProcW(hwnd, message, wParam, lParam);
  for (auto* handle : {WindowMessage, InputMessage, LookMessage, ItemMessage, StateMessage, ColumnMessage, ViewMessage})
    if (const std::optional<LRESULT> r = handle(hwnd, *s, message, wParam, lParam)) return *r;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace tv::win
