// The list view's items and columns: geometry, texts, notifications, item states and
// selection, scrolling and hit testing.
#include "platform/win32/controls/ListViewState.h"

namespace tv::win::listview {

std::map<HWND, ListState>& States() {
  static std::map<HWND, ListState> states;
  return states;
}

ListState* Find(HWND hwnd) {
  auto it = States().find(hwnd);
  return it == States().end() ? nullptr : &it->second;
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }
bool SingleSel(HWND hwnd) { return (StyleOf(hwnd) & LVS_SINGLESEL) != 0; }
int Count(const ListState& s) { return static_cast<int>(s.items.size()); }
bool Valid(const ListState& s, int i) { return i >= 0 && i < Count(s); }

int CellHeight(HWND hwnd, ListState& s) {
  HFONT font = ControlFont(hwnd);
  if (font != s.metricsFont || s.cellHeight <= 0) {
    const TEXTMETRICW tm = MeasureFont(font, hwnd);
    s.metricsFont = font;
    s.cellHeight = std::max<int>(tm.tmHeight, 8);
  }
  return s.cellHeight;
}

int SmallImageHeight(const ListState& s);
int SmallImageWidth(const ListState& s);

int RowHeight(HWND hwnd, ListState& s) { return std::max(CellHeight(hwnd, s) + 6, SmallImageHeight(s) + 4); }

int HeaderHeight(HWND hwnd, ListState& s) {
  if (StyleOf(hwnd) & LVS_NOCOLUMNHEADER) return 0;
  return CellHeight(hwnd, s) + 8;
}

RECT Client(HWND hwnd) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  return rc;
}

int CountPerPage(HWND hwnd, ListState& s) {
  const RECT rc = Client(hwnd);
  return std::max(0, static_cast<int>(rc.bottom - HeaderHeight(hwnd, s)) / RowHeight(hwnd, s));
}

bool HasScrollBar(HWND hwnd, ListState& s) {
  if (StyleOf(hwnd) & LVS_NOSCROLL) return false;
  return Count(s) > CountPerPage(hwnd, s);
}

int MaxTop(HWND hwnd, ListState& s) { return std::max(0, Count(s) - std::max(1, CountPerPage(hwnd, s))); }

// Where rows are drawn: below the header, left of the scroll bar.
RECT RowArea(HWND hwnd, ListState& s) {
  RECT rc = Client(hwnd);
  rc.top = HeaderHeight(hwnd, s);
  if (HasScrollBar(hwnd, s)) rc.right -= kScrollBarWidth;
  return rc;
}

int ColumnsWidth(const ListState& s) {
  int w = 0;
  for (const Column& c : s.columns) w += c.width;
  return w;
}

// The row's rectangle (item bounds), whether it is visible or not.
RECT RowRect(HWND hwnd, ListState& s, int i) {
  const int rowH = RowHeight(hwnd, s);
  const int y = HeaderHeight(hwnd, s) + (i - s.top) * rowH;
  const int width = s.columns.empty() ? static_cast<int>(RowArea(hwnd, s).right) : ColumnsWidth(s);
  return RECT{0, y, width, y + rowH};
}

RECT CellRect(HWND hwnd, ListState& s, int i, int column) {
  RECT r = RowRect(hwnd, s, i);
  int x = 0;
  for (int c = 0; c < column && c < static_cast<int>(s.columns.size()); ++c) x += s.columns[static_cast<size_t>(c)].width;
  r.left = x;
  r.right = column < static_cast<int>(s.columns.size()) ? x + s.columns[static_cast<size_t>(column)].width : x;
  return r;
}

RECT IconRect(HWND hwnd, ListState& s, int i) {
  RECT cell = CellRect(hwnd, s, i, 0);
  const int w = SmallImageWidth(s);
  const int h = SmallImageHeight(s);
  const int top = cell.top + (cell.bottom - cell.top - h) / 2;
  return RECT{cell.left + 2, top, cell.left + 2 + w, top + h};
}

RECT LabelRect(HWND hwnd, ListState& s, int i) {
  RECT cell = CellRect(hwnd, s, i, 0);
  if (SmallImageWidth(s) > 0) cell.left = IconRect(hwnd, s, i).right + 2;
  return cell;
}

const std::u16string& TextOf(const Item& item, int subItem) {
  static const std::u16string empty;
  if (subItem < 0 || subItem >= static_cast<int>(item.texts.size())) return empty;
  return item.texts[static_cast<size_t>(subItem)];
}

void SetText(Item& item, int subItem, LPCWSTR text) {
  if (subItem < 0) return;
  if (static_cast<int>(item.texts.size()) <= subItem) item.texts.resize(static_cast<size_t>(subItem) + 1);
  item.texts[static_cast<size_t>(subItem)] = (text && text != LPSTR_TEXTCALLBACKW) ? std::u16string(text) : std::u16string();
}

int CopyText(const std::u16string& text, LPWSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const int n = std::min(static_cast<int>(text.size()), size - 1);
  std::memcpy(buffer, text.data(), static_cast<size_t>(n) * sizeof(WCHAR));
  buffer[n] = 0;
  return n;
}

// ---------------------------------------------------------------- notifications

LRESULT Notify(HWND hwnd, UINT code, NMHDR* hdr) {
  hdr->hwndFrom = hwnd;
  hdr->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
  hdr->code = code;
  HWND parent = GetParent(hwnd);
  if (!parent) return 0;
  return SendMessageW(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr));
}

void NotifySimple(HWND hwnd, UINT code) {
  NMHDR hdr{};
  Notify(hwnd, code, &hdr);
}

void NotifyItemChanged(HWND hwnd, int i, UINT oldState, UINT newState, LPARAM param) {
  NMLISTVIEW nm{};
  nm.iItem = i;
  nm.uOldState = oldState;
  nm.uNewState = newState;
  nm.uChanged = LVIF_STATE;
  nm.lParam = param;
  Notify(hwnd, LVN_ITEMCHANGED, &nm.hdr);
}

UINT KeyFlags() {
  UINT f = 0;
  if (GetKeyState(VK_CONTROL) < 0) f |= LVKF_CONTROL;
  if (GetKeyState(VK_SHIFT) < 0) f |= LVKF_SHIFT;
  if (GetKeyState(VK_MENU) < 0) f |= LVKF_ALT;
  return f;
}

// Sends an activation-style notification (NM_CLICK and friends); false when the list died.
bool NotifyActivate(HWND hwnd, UINT code, int item, int subItem, POINT pt) {
  NMITEMACTIVATE nm{};
  nm.iItem = item;
  nm.iSubItem = subItem;
  nm.ptAction = pt;
  nm.uKeyFlags = KeyFlags();
  if (ListState* s = Find(hwnd); s && Valid(*s, item)) nm.lParam = s->items[static_cast<size_t>(item)].param;
  Notify(hwnd, code, &nm.hdr);
  return IsWindow(hwnd) && Find(hwnd);
}

// ---------------------------------------------------------------- states

void InvalidateRow(HWND hwnd, ListState& s, int i) {
  RECT r = RowRect(hwnd, s, i);
  r.right = Client(hwnd).right;
  InvalidateRect(hwnd, &r, TRUE);
}

// Changes the state bits of mask on one item, keeping one focused item and, with
// LVS_SINGLESEL, one selected item. Returns false when the list died meanwhile.
bool SetItemState(HWND hwnd, int i, UINT state, UINT mask) {
  ListState* s = Find(hwnd);
  if (!s || !Valid(*s, i)) return s != nullptr;
  mask &= LVIS_FOCUSED | LVIS_SELECTED | LVIS_CUT | LVIS_DROPHILITED | 0xF000u | 0x0F00u;
  if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED)) {
    for (int j = 0; j < Count(*s); ++j)
      if (j != i && (s->items[static_cast<size_t>(j)].state & LVIS_FOCUSED)) {
        if (!SetItemState(hwnd, j, 0, LVIS_FOCUSED) || !(s = Find(hwnd))) return false;
      }
  }
  if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && SingleSel(hwnd)) {
    for (int j = 0; j < Count(*s); ++j)
      if (j != i && (s->items[static_cast<size_t>(j)].state & LVIS_SELECTED)) {
        if (!SetItemState(hwnd, j, 0, LVIS_SELECTED) || !(s = Find(hwnd))) return false;
      }
  }
  if (!Valid(*s, i)) return true;
  Item& item = s->items[static_cast<size_t>(i)];
  const UINT old = item.state;
  const UINT now = (old & ~mask) | (state & mask);
  if (now == old) return true;
  item.state = now;
  InvalidateRow(hwnd, *s, i);
  NotifyItemChanged(hwnd, i, old, now, item.param);
  return IsWindow(hwnd) && Find(hwnd);
}

int FocusedItem(const ListState& s) {
  for (int i = 0; i < Count(s); ++i)
    if (s.items[static_cast<size_t>(i)].state & LVIS_FOCUSED) return i;
  return -1;
}

// Selects exactly the items from..to (either order) and nothing else.
bool SelectRange(HWND hwnd, int from, int to) {
  if (from > to) std::swap(from, to);
  ListState* s = Find(hwnd);
  for (int j = 0; s && j < Count(*s); ++j) {
    if (!SetItemState(hwnd, j, (j >= from && j <= to) ? LVIS_SELECTED : 0u, LVIS_SELECTED)) return false;
    s = Find(hwnd);
  }
  return s != nullptr;
}

bool SelectOnly(HWND hwnd, int i) { return SelectRange(hwnd, i, i); }

// Selects item i alone and makes it the selection mark; false when the list died.
bool SelectAsMark(HWND hwnd, int i) {
  if (!SelectOnly(hwnd, i)) return false;
  ListState* s = Find(hwnd);
  if (s) s->mark = i;
  return s != nullptr;
}

// Changes the state bits of mask on every item; false when the list died.
bool SetAllStates(HWND hwnd, UINT state, UINT mask) {
  ListState* s = Find(hwnd);
  for (int j = 0; s && j < Count(*s); ++j) {
    if (!SetItemState(hwnd, j, state, mask)) return false;
    s = Find(hwnd);
  }
  return s != nullptr;
}

bool DeselectAll(HWND hwnd) { return SetAllStates(hwnd, 0, LVIS_SELECTED); }

// ---------------------------------------------------------------- scrolling

void SetTop(HWND hwnd, ListState& s, int top) {
  top = std::clamp(top, 0, MaxTop(hwnd, s));
  if (top == s.top) return;
  s.top = top;
  InvalidateRect(hwnd, nullptr, TRUE);
}

void EnsureVisible(HWND hwnd, ListState& s, int i) {
  if (!Valid(s, i)) return;
  const int page = std::max(1, CountPerPage(hwnd, s));
  if (i < s.top) SetTop(hwnd, s, i);
  else if (i >= s.top + page) SetTop(hwnd, s, i - page + 1);
}


ScrollBarGeometry ScrollBar(HWND hwnd, ListState& s) {
  ScrollBarGeometry g;
  const RECT rc = Client(hwnd);
  g.track = RECT{rc.right - kScrollBarWidth, HeaderHeight(hwnd, s), rc.right, rc.bottom};
  const int trackH = std::max<int>(0, g.track.bottom - g.track.top);
  const int n = std::max(1, Count(s));
  const int page = std::max(1, CountPerPage(hwnd, s));
  const int thumbH = std::clamp(trackH * page / n, std::min(16, trackH), trackH);
  const int maxTop = MaxTop(hwnd, s);
  const int y = g.track.top + (maxTop > 0 ? (trackH - thumbH) * s.top / maxTop : 0);
  g.thumb = RECT{g.track.left + 2, y, g.track.right - 2, y + thumbH};
  return g;
}

int TopFromThumb(HWND hwnd, ListState& s, int thumbTop) {
  ScrollBarGeometry g = ScrollBar(hwnd, s);
  const int range = (g.track.bottom - g.track.top) - (g.thumb.bottom - g.thumb.top);
  if (range <= 0) return 0;
  const int maxTop = MaxTop(hwnd, s);
  return (std::clamp(thumbTop - static_cast<int>(g.track.top), 0, range) * maxTop + range / 2) / range;
}

// ---------------------------------------------------------------- hit testing

// Fills info; returns the item or -1. subItems: test every column (LVM_SUBITEMHITTEST).
int HitTest(HWND hwnd, ListState& s, LVHITTESTINFO& info, bool subItems) {
  info.flags = 0;
  info.iItem = -1;
  info.iSubItem = 0;
  const RECT area = RowArea(hwnd, s);
  const POINT p = info.pt;
  if (p.y < area.top) {
    info.flags = LVHT_ABOVE;
    return -1;
  }
  if (p.y >= Client(hwnd).bottom) info.flags |= LVHT_BELOW;
  if (p.x < 0) info.flags |= LVHT_TOLEFT;
  if (p.x >= area.right) info.flags |= LVHT_TORIGHT;
  if (info.flags) return -1;
  const int row = s.top + (p.y - area.top) / RowHeight(hwnd, s);
  if (!Valid(s, row)) {
    info.flags = LVHT_NOWHERE;
    return -1;
  }
  int column = -1;
  for (int c = 0; c < static_cast<int>(s.columns.size()); ++c) {
    RECT cell = CellRect(hwnd, s, row, c);
    if (p.x >= cell.left && p.x < cell.right) column = c;
  }
  if (s.columns.empty()) column = 0;
  const bool fullRow = (s.exStyle & LVS_EX_FULLROWSELECT) != 0;
  if (column < 0 || (column > 0 && !fullRow && !subItems)) {
    info.flags = LVHT_NOWHERE;
    if (!subItems) return -1;
    if (column < 0) return -1;
  }
  RECT icon = IconRect(hwnd, s, row);
  info.flags = (column == 0 && SmallImageWidth(s) > 0 && p.x < icon.right) ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
  info.iItem = row;
  info.iSubItem = subItems ? column : 0;
  return row;
}

int ItemAt(HWND hwnd, ListState& s, POINT p, int* subItem) {
  LVHITTESTINFO info{};
  info.pt = p;
  const int item = HitTest(hwnd, s, info, false);
  if (subItem) {
    LVHITTESTINFO sub{};
    sub.pt = p;
    HitTest(hwnd, s, sub, true);
    *subItem = item >= 0 ? sub.iSubItem : -1;
  }
  return item;
}

// ---------------------------------------------------------------- items and columns

int InsertItem(HWND hwnd, ListState& s, const LVITEMW& lv) {
  if (lv.iSubItem != 0) return -1;
  const int at = std::clamp(lv.iItem, 0, Count(s));
  Item item;
  item.texts.resize(1);
  if (lv.mask & LVIF_TEXT) SetText(item, 0, lv.pszText);
  if (lv.mask & LVIF_IMAGE) item.image = lv.iImage;
  if (lv.mask & LVIF_PARAM) item.param = lv.lParam;
  s.items.insert(s.items.begin() + at, std::move(item));
  if (s.mark >= at) ++s.mark;
  InvalidateRect(hwnd, nullptr, TRUE);
  if ((lv.mask & LVIF_STATE) && (lv.state & lv.stateMask)) SetItemState(hwnd, at, lv.state, lv.stateMask);
  return at;
}

BOOL DeleteItem(HWND hwnd, ListState& s, int i) {
  if (!Valid(s, i)) return FALSE;
  s.items.erase(s.items.begin() + i);
  if (s.mark == i) s.mark = -1;
  else if (s.mark > i) --s.mark;
  s.top = std::clamp(s.top, 0, MaxTop(hwnd, s));
  InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

bool GetItem(const ListState& s, LVITEMW& lv) {
  if (!Valid(s, lv.iItem)) return false;
  const Item& item = s.items[static_cast<size_t>(lv.iItem)];
  if (lv.mask & LVIF_TEXT) CopyText(TextOf(item, lv.iSubItem), lv.pszText, lv.cchTextMax);
  if (lv.mask & LVIF_IMAGE) lv.iImage = item.image;
  if (lv.mask & LVIF_PARAM) lv.lParam = item.param;
  if (lv.mask & LVIF_STATE) lv.state = item.state & lv.stateMask;
  return true;
}

bool SetItem(HWND hwnd, ListState& s, const LVITEMW& lv) {
  if (!Valid(s, lv.iItem)) return false;
  Item& item = s.items[static_cast<size_t>(lv.iItem)];
  if (lv.mask & LVIF_TEXT) SetText(item, lv.iSubItem, lv.pszText);
  if (lv.iSubItem == 0) {
    if (lv.mask & LVIF_IMAGE) item.image = lv.iImage;
    if (lv.mask & LVIF_PARAM) item.param = lv.lParam;
  }
  InvalidateRow(hwnd, s, lv.iItem);
  if ((lv.mask & LVIF_STATE) && lv.iSubItem == 0) return SetItemState(hwnd, lv.iItem, lv.state, lv.stateMask);
  return true;
}

int NextItem(const ListState& s, int start, UINT flags) {
  const UINT want = flags & (LVNI_FOCUSED | LVNI_SELECTED | LVNI_CUT | LVNI_DROPHILITED);
  auto matches = [&](int i) { return (s.items[static_cast<size_t>(i)].state & want) == want; };
  if (flags & LVNI_ABOVE) {
    for (int i = std::min(start, Count(s)) - 1; i >= 0; --i)
      if (matches(i)) return i;
    return -1;
  }
  for (int i = std::max(start + 1, 0); i < Count(s); ++i)
    if (matches(i)) return i;
  return -1;
}

int TextWidth(HWND hwnd, const std::u16string& text) {
  if (text.empty()) return 0;
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, ControlFont(hwnd));
  SIZE size{0, 0};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return size.cx;
}

BOOL SetColumnWidth(HWND hwnd, ListState& s, int column, int width) {
  if (column < 0 || column >= static_cast<int>(s.columns.size())) return FALSE;
  Column& c = s.columns[static_cast<size_t>(column)];
  if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
    int w = width == LVSCW_AUTOSIZE_USEHEADER ? TextWidth(hwnd, c.text) : 0;
    for (const Item& item : s.items) w = std::max(w, TextWidth(hwnd, TextOf(item, c.subItem)));
    w += 2 * kTextPad + (column == 0 ? SmallImageWidth(s) + 4 : 0);
    if (width == LVSCW_AUTOSIZE_USEHEADER && column + 1 == static_cast<int>(s.columns.size()))
      w = std::max(w, static_cast<int>(RowArea(hwnd, s).right) - (ColumnsWidth(s) - c.width));
    width = w;
  }
  c.width = std::max(0, width);
  InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

BOOL ItemRect(HWND hwnd, ListState& s, int i, RECT* r, int code, int subItem) {
  if (!r || !Valid(s, i)) return FALSE;
  if (subItem > 0) {
    if (subItem >= static_cast<int>(s.columns.size())) return FALSE;
    *r = CellRect(hwnd, s, i, subItem);
    return TRUE;
  }
  switch (code) {
    case LVIR_ICON: *r = IconRect(hwnd, s, i); break;
    case LVIR_LABEL: *r = LabelRect(hwnd, s, i); break;
    case LVIR_SELECTBOUNDS:
      *r = (s.exStyle & LVS_EX_FULLROWSELECT) || s.columns.empty() ? RowRect(hwnd, s, i) : CellRect(hwnd, s, i, 0);
      break;
    default: *r = RowRect(hwnd, s, i); break;
  }
  return TRUE;
}

void SortItems(HWND hwnd, ListState& s, PFNLVCOMPARE compare, LPARAM data) {
  if (!compare) return;
  const int markIndex = s.mark;
  if (Valid(s, markIndex)) s.items[static_cast<size_t>(markIndex)].state |= 0x80000000u;
  std::stable_sort(s.items.begin(), s.items.end(),
                   [&](const Item& a, const Item& b) { return compare(a.param, b.param, data) < 0; });
  s.mark = -1;
  for (int i = 0; i < Count(s); ++i) {
    UINT& st = s.items[static_cast<size_t>(i)].state;
    if (st & 0x80000000u) {
      st &= ~0x80000000u;
      s.mark = i;
    }
  }
  InvalidateRect(hwnd, nullptr, TRUE);
}

}  // namespace tv::win::listview
