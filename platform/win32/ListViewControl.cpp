// The "SysListView32" class in report view: items with sub-items in columns, a header band,
// states and selection, keyboard and mouse, a scroll bar of its own, custom draw and the
// notifications of its Win32 namesake.
#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/Controls.h"
#include "platform/win32/ImageList.h"
#include "platform/win32/ListView.h"
#include "platform/internal/win32/WindowRecord.h"

namespace tv::win {
namespace {

// The dark look of the list.
constexpr COLORREF kSelBack = RGB(0x7A, 0x16, 0x1C);         // selected, list focused
constexpr COLORREF kSelBackInactive = RGB(0x3C, 0x35, 0x37); // selected, list without focus
constexpr COLORREF kSelText = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kDropBack = RGB(0x4A, 0x22, 0x26);
constexpr COLORREF kFocusFrame = RGB(0x9A, 0x90, 0x93);
constexpr COLORREF kGrid = RGB(0x3A, 0x34, 0x36);
constexpr COLORREF kHeaderBack = kControlFace;
constexpr COLORREF kHeaderText = RGB(0xC8, 0xC2, 0xC4);
constexpr COLORREF kTrack = RGB(0x24, 0x20, 0x21);
constexpr COLORREF kThumb = RGB(0x5E, 0x55, 0x58);
constexpr COLORREF kThumbActive = RGB(0x80, 0x76, 0x79);
constexpr int kScrollBarWidth = 10;
constexpr int kTextPad = 6;
constexpr int kDragDistance = 4;
constexpr int kWheelRows = 3;

struct Column {
  int fmt = LVCFMT_LEFT;
  int width = 50;
  std::u16string text;
  int subItem = 0;
};

struct Item {
  std::vector<std::u16string> texts;  // by sub-item
  int image = 0;
  LPARAM param = 0;
  UINT state = 0;
};

struct ListState {
  std::vector<Column> columns;
  std::vector<Item> items;
  int top = 0;
  DWORD exStyle = 0;
  COLORREF bk = kControlBack;
  COLORREF text = kControlText;
  COLORREF textBk = CLR_NONE;
  HIMAGELIST images[3] = {nullptr, nullptr, nullptr};
  int mark = -1;
  bool focus = false;
  // left button
  bool lDown = false;
  int pressItem = -1;
  int pressSubItem = -1;
  POINT pressPt{0, 0};
  UINT pressKeys = 0;
  bool pendingSingle = false;
  // right button
  bool rDown = false;
  int rItem = -1;
  POINT rPt{0, 0};
  // scroll bar thumb drag
  bool thumbDrag = false;
  int thumbGrab = 0;
  int wheelRest = 0;
  // row height cache
  HFONT metricsFont = nullptr;
  int cellHeight = 0;
};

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

struct ScrollBarGeometry {
  RECT track{};
  RECT thumb{};
};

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

int ItemAt(HWND hwnd, ListState& s, POINT p, int* subItem = nullptr) {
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

// ---------------------------------------------------------------- painting

LRESULT CustomDraw(HWND hwnd, NMLVCUSTOMDRAW& cd) { return Notify(hwnd, NM_CUSTOMDRAW, &cd.nmcd.hdr); }

void Fill(HDC dc, const RECT& r, COLORREF c) {
  if (c == CLR_NONE) return;
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

void Frame(HDC dc, const RECT& r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FrameRect(dc, &r, b);
  DeleteObject(b);
}

UINT AlignOf(int fmt) {
  switch (fmt & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT: return DT_RIGHT;
    case LVCFMT_CENTER: return DT_CENTER;
    default: return DT_LEFT;
  }
}

void DrawCellText(HDC dc, const std::u16string& text, RECT r, int fmt, COLORREF color) {
  if (text.empty()) return;
  r.left += kTextPad;
  r.right -= kTextPad;
  if (r.right <= r.left) return;
  SetTextColor(dc, color);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
            AlignOf(fmt) | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
}

void DrawImage(HDC dc, const ListState& s, int image, const RECT& at, bool selected);

void DrawHeader(HWND hwnd, HDC dc, ListState& s) {
  const int h = HeaderHeight(hwnd, s);
  if (h <= 0) return;
  const RECT rc = Client(hwnd);
  RECT band{0, 0, rc.right, h};
  Fill(dc, band, kHeaderBack);
  int x = 0;
  for (const Column& c : s.columns) {
    RECT cell{x, 0, x + c.width, h - 1};
    DrawCellText(dc, c.text, cell, c.fmt, kHeaderText);
    x += c.width;
    RECT sep{x - 1, 4, x, h - 4};
    Fill(dc, sep, kControlBorder);
  }
  RECT line{0, h - 1, rc.right, h};
  Fill(dc, line, kControlBorder);
}

void DrawScrollBar(HWND hwnd, HDC dc, ListState& s) {
  if (!HasScrollBar(hwnd, s)) return;
  ScrollBarGeometry g = ScrollBar(hwnd, s);
  Fill(dc, g.track, kTrack);
  const COLORREF thumb = s.thumbDrag ? kThumbActive : kThumb;
  HBRUSH brush = CreateSolidBrush(thumb);
  HPEN pen = CreatePen(PS_SOLID, 1, thumb);
  HGDIOBJ ob = SelectObject(dc, brush);
  HGDIOBJ op = SelectObject(dc, pen);
  RoundRect(dc, g.thumb.left, g.thumb.top + 1, g.thumb.right, g.thumb.bottom - 1, 6, 6);
  SelectObject(dc, ob);
  SelectObject(dc, op);
  DeleteObject(brush);
  DeleteObject(pen);
}

struct CellColours {
  COLORREF text = CLR_NONE;
  COLORREF back = CLR_NONE;
};

// What the stages of drawing one row share.
struct RowPaint {
  HWND hwnd = nullptr;
  HDC dc = nullptr;
  int index = -1;
  Item item;
  RECT bounds{};
  bool selected = false;
  bool drop = false;
  bool fullRow = false;
  CellColours normal;  // cells without the mark
  CellColours mark;    // the selected or drop-highlighted look

  bool Marked() const { return selected || drop; }
  // The first cell carries the mark, and every cell with full-row selection.
  CellColours Cell(size_t c) const { return c == 0 || fullRow || !Marked() ? mark : normal; }
};

RowPaint StartRow(HWND hwnd, HDC dc, ListState& s, int i) {
  RowPaint row;
  row.hwnd = hwnd;
  row.dc = dc;
  row.index = i;
  row.item = s.items[static_cast<size_t>(i)];
  row.bounds = RowRect(hwnd, s, i);
  const bool showSel = s.focus || (StyleOf(hwnd) & LVS_SHOWSELALWAYS);
  row.selected = (row.item.state & LVIS_SELECTED) && showSel;
  row.drop = (row.item.state & LVIS_DROPHILITED) != 0;
  row.fullRow = (s.exStyle & LVS_EX_FULLROWSELECT) != 0;
  row.normal = CellColours{s.text, s.textBk == CLR_NONE ? s.bk : s.textBk};
  row.mark = row.normal;
  if (row.drop) {
    row.mark = CellColours{kSelText, kDropBack};
  } else if (row.selected) {
    row.mark = CellColours{kSelText, s.focus ? kSelBack : kSelBackInactive};
  }
  return row;
}

// The colours the owner set in a custom draw notification, where it set any.
void TakeOwnerColours(const NMLVCUSTOMDRAW& cd, CellColours& colours) {
  if (cd.clrText != CLR_DEFAULT) colours.text = cd.clrText;
  if (cd.clrTextBk != CLR_DEFAULT) colours.back = cd.clrTextBk;
}

// Asks the owner about the whole row (CDDS_ITEMPREPAINT); the owner's colours for an unmarked
// row apply to every cell. Nothing when the owner drew the row itself (then it has had its
// post-paint notification when it asked for one) or the list died.
std::optional<LRESULT> ItemPrePaint(RowPaint& row, NMLVCUSTOMDRAW& cd) {
  cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
  cd.nmcd.rc = row.bounds;
  cd.clrText = row.mark.text;
  cd.clrTextBk = row.mark.back;
  const LRESULT result = CustomDraw(row.hwnd, cd);
  const bool alive = Find(row.hwnd) != nullptr;
  if (!alive || (result & CDRF_SKIPDEFAULT)) {
    if (alive && (result & CDRF_NOTIFYPOSTPAINT)) {
      cd.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
      CustomDraw(row.hwnd, cd);
    }
    return std::nullopt;
  }
  TakeOwnerColours(cd, row.mark);
  return result;
}

LRESULT SubItemPrePaint(const RowPaint& row, NMLVCUSTOMDRAW& cd, const RECT& cell, size_t c, const CellColours& colours) {
  cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
  cd.nmcd.rc = cell;
  cd.iSubItem = static_cast<int>(c);
  cd.clrText = colours.text;
  cd.clrTextBk = colours.back;
  return CustomDraw(row.hwnd, cd);
}

void DrawCell(const RowPaint& row, ListState& s, size_t c, const RECT& cell, const CellColours& colours) {
  Fill(row.dc, cell, colours.back);
  const int subItem = s.columns.empty() ? 0 : s.columns[c].subItem;
  const int fmt = s.columns.empty() ? LVCFMT_LEFT : s.columns[c].fmt;
  RECT textRect = cell;
  if (c == 0 && SmallImageWidth(s) > 0) {
    const RECT icon = IconRect(row.hwnd, s, row.index);
    DrawImage(row.dc, s, row.item.image, icon, row.Marked());
    textRect.left = icon.right + 2 - kTextPad / 2;
  }
  DrawCellText(row.dc, TextOf(row.item, subItem), textRect, fmt, colours.text);
}

// Draws the cells, asking the owner about each when subItemDraw is given. The list's state
// afterwards; null when it died.
ListState* DrawCells(const RowPaint& row, NMLVCUSTOMDRAW* subItemDraw) {
  ListState* s = Find(row.hwnd);
  const size_t columns = std::max<size_t>(1, s->columns.size());
  for (size_t c = 0; c < columns; ++c) {
    const RECT cell = s->columns.empty() ? row.bounds : CellRect(row.hwnd, *s, row.index, static_cast<int>(c));
    CellColours colours = row.Cell(c);
    if (subItemDraw) {
      const LRESULT sub = SubItemPrePaint(row, *subItemDraw, cell, c, colours);
      if (!(s = Find(row.hwnd))) return nullptr;
      if (sub & CDRF_SKIPDEFAULT) continue;
      TakeOwnerColours(*subItemDraw, colours);
    }
    DrawCell(row, *s, c, cell, colours);
  }
  return s;
}

// The drop-highlight or focus frame and the grid line under the row.
void DrawRowMarks(const RowPaint& row, ListState& s) {
  RECT markRect = row.bounds;
  if (!row.fullRow && !s.columns.empty()) markRect = CellRect(row.hwnd, s, row.index, 0);
  if (row.drop) Frame(row.dc, markRect, kControlAccent);
  else if ((row.item.state & LVIS_FOCUSED) && s.focus) Frame(row.dc, markRect, kFocusFrame);
  if (s.exStyle & LVS_EX_GRIDLINES) {
    RECT line{row.bounds.left, row.bounds.bottom - 1, row.bounds.right, row.bounds.bottom};
    Fill(row.dc, line, kGrid);
  }
}

void DrawRow(HWND hwnd, HDC dc, int i, bool notifyItems) {
  ListState* s = Find(hwnd);
  if (!s || !Valid(*s, i)) return;
  RowPaint row = StartRow(hwnd, dc, *s, i);

  NMLVCUSTOMDRAW cd{};
  cd.nmcd.hdc = dc;
  cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(i);
  cd.nmcd.uItemState = ((row.item.state & LVIS_SELECTED) ? CDIS_SELECTED : 0u) |
                       ((row.item.state & LVIS_FOCUSED) && s->focus ? CDIS_FOCUS : 0u);
  cd.nmcd.lItemlParam = row.item.param;
  LRESULT itemResult = CDRF_DODEFAULT;
  if (notifyItems) {
    const std::optional<LRESULT> result = ItemPrePaint(row, cd);
    if (!result) return;
    itemResult = *result;
  }
  const bool subItemDraw = notifyItems && (itemResult & CDRF_NOTIFYSUBITEMDRAW);
  if (!(s = DrawCells(row, subItemDraw ? &cd : nullptr))) return;
  DrawRowMarks(row, *s);
  if (notifyItems && (itemResult & CDRF_NOTIFYPOSTPAINT)) {
    cd.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
    cd.nmcd.rc = row.bounds;
    cd.iSubItem = 0;
    CustomDraw(hwnd, cd);
  }
}

void Paint(HWND hwnd) {
  const PaintScope paint(hwnd);
  HDC dc = paint.dc();
  ListState* s = Find(hwnd);
  if (!s) return;
  const RECT client = Client(hwnd);
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(hwnd));
  SetBkMode(dc, TRANSPARENT);
  const int saved = SaveDC(dc);
  const RECT area = RowArea(hwnd, *s);
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);

  NMLVCUSTOMDRAW cd{};
  cd.nmcd.dwDrawStage = CDDS_PREPAINT;
  cd.nmcd.hdc = dc;
  cd.nmcd.rc = client;
  cd.clrText = s->text;
  cd.clrTextBk = s->textBk == CLR_NONE ? s->bk : s->textBk;
  const LRESULT pre = CustomDraw(hwnd, cd);
  if (!(s = Find(hwnd))) return;
  if (!(pre & CDRF_SKIPDEFAULT)) {
    const int rowH = RowHeight(hwnd, *s);
    const int last = s->top + (area.bottom - area.top + rowH - 1) / rowH;
    for (int i = s->top; i <= last; ++i) {
      if (!(s = Find(hwnd))) break;
      if (!Valid(*s, i)) break;
      RECT row = RowRect(hwnd, *s, i);
      row.right = area.right;
      if (!RectVisible(dc, &row)) continue;
      DrawRow(hwnd, dc, i, (pre & CDRF_NOTIFYITEMDRAW) != 0);
    }
    if ((s = Find(hwnd)) && (s->exStyle & LVS_EX_GRIDLINES)) {
      int x = 0;
      for (const Column& c : s->columns) {
        x += c.width;
        RECT v{x - 1, area.top, x, area.top + (Count(*s) - s->top) * rowH};
        Fill(dc, v, kGrid);
      }
    }
    if (s && (pre & CDRF_NOTIFYPOSTPAINT)) {
      cd.nmcd.dwDrawStage = CDDS_POSTPAINT;
      CustomDraw(hwnd, cd);
    }
  }
  RestoreDC(dc, saved);
  if ((s = Find(hwnd))) {
    DrawHeader(hwnd, dc, *s);
    DrawScrollBar(hwnd, dc, *s);
  }
  SelectObject(dc, oldFont);
}

// ---------------------------------------------------------------- keyboard and mouse

// Space selects the focused item; with Ctrl (and several may be selected) it toggles it.
void SpaceKey(HWND hwnd, ListState& s, int cur, bool toggle) {
  if (cur < 0) return;
  if (toggle) {
    const bool on = (s.items[static_cast<size_t>(cur)].state & LVIS_SELECTED) != 0;
    SetItemState(hwnd, cur, on ? 0u : LVIS_SELECTED, LVIS_SELECTED);
    return;
  }
  SelectAsMark(hwnd, cur);
}

// Where an arrow, Home, End or page key moves the focus from cur (not yet kept inside the
// list); nothing for other keys.
std::optional<int> KeyTarget(HWND hwnd, ListState& s, UINT vk, int cur) {
  const int n = Count(s);
  const int page = std::max(1, CountPerPage(hwnd, s));
  switch (vk) {
    case VK_UP: return cur < 0 ? 0 : cur - 1;
    case VK_DOWN: return cur < 0 ? 0 : cur + 1;
    case VK_HOME: return 0;
    case VK_END: return n - 1;
    case VK_PRIOR: return cur < 0 ? 0 : (cur > s.top ? s.top : cur - (page - 1));
    case VK_NEXT: {
      const int lastShown = std::min(n - 1, s.top + page - 1);
      return cur < 0 ? 0 : (cur < lastShown ? lastShown : cur + (page - 1));
    }
    default: return std::nullopt;
  }
}

// Moves the focus to target by a key: extending the selection from the mark, keeping the
// selection as it is, or selecting the target alone.
void FocusByKey(HWND hwnd, ListState& s, int target, int cur, bool extend, bool keep) {
  if (extend) {
    const int anchor = s.mark >= 0 ? s.mark : std::max(cur, 0);
    s.mark = anchor;
    if (!SelectRange(hwnd, anchor, target)) return;
  } else if (!keep && !SelectAsMark(hwnd, target)) {
    return;
  }
  if (!SetItemState(hwnd, target, LVIS_FOCUSED, LVIS_FOCUSED)) return;
  if (ListState* again = Find(hwnd)) EnsureVisible(hwnd, *again, target);
}

void KeyDown(HWND hwnd, UINT vk) {
  NMLVKEYDOWN nm{};
  nm.wVKey = static_cast<WORD>(vk);
  Notify(hwnd, LVN_KEYDOWN, &nm.hdr);
  ListState* s = Find(hwnd);
  if (!s || Count(*s) == 0) return;
  if (vk == VK_RETURN) {
    NotifySimple(hwnd, NM_RETURN);
    return;
  }
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool single = SingleSel(hwnd);
  const int cur = FocusedItem(*s);
  if (vk == VK_SPACE) {
    SpaceKey(hwnd, *s, cur, ctrl && !single);
    return;
  }
  const std::optional<int> target = KeyTarget(hwnd, *s, vk, cur);
  if (!target) return;
  FocusByKey(hwnd, *s, std::clamp(*target, 0, Count(*s) - 1), cur, shift && !single, ctrl && !single);
}

POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

bool InScrollBar(HWND hwnd, ListState& s, POINT p) {
  if (!HasScrollBar(hwnd, s)) return false;
  ScrollBarGeometry g = ScrollBar(hwnd, s);
  return PtInRect(&g.track, p) != FALSE;
}

void ScrollBarDown(HWND hwnd, ListState& s, POINT p) {
  ScrollBarGeometry g = ScrollBar(hwnd, s);
  const int page = std::max(1, CountPerPage(hwnd, s));
  if (p.y < g.thumb.top) {
    SetTop(hwnd, s, s.top - page);
  } else if (p.y >= g.thumb.bottom) {
    SetTop(hwnd, s, s.top + page);
  } else {
    s.thumbDrag = true;
    s.thumbGrab = p.y - g.thumb.top;
    SetCapture(hwnd);
    InvalidateRect(hwnd, &g.track, FALSE);
  }
}

int SelectedCount(const ListState& s) {
  int n = 0;
  for (const Item& it : s.items) n += (it.state & LVIS_SELECTED) ? 1 : 0;
  return n;
}

// Selects and focuses item hit on a press of the left button; false when the list died.
bool PressItem(HWND hwnd, ListState* s, int hit, bool ctrl, bool shift, bool doubleClick) {
  const bool single = SingleSel(hwnd);
  const bool selected = (s->items[static_cast<size_t>(hit)].state & LVIS_SELECTED) != 0;
  const int selectedCount = SelectedCount(*s);
  if (ctrl && !single) {
    if (!SetItemState(hwnd, hit, selected ? 0u : LVIS_SELECTED, LVIS_SELECTED)) return false;
    if ((s = Find(hwnd))) s->mark = hit;
  } else if (shift && !single) {
    if (!SelectRange(hwnd, s->mark >= 0 ? s->mark : hit, hit)) return false;
  } else if (selected && selectedCount > 1 && !doubleClick) {
    s->pendingSingle = true;  // decided on release, so that a selection can be dragged
    s->mark = hit;
  } else if (!SelectAsMark(hwnd, hit)) {
    return false;
  }
  return SetItemState(hwnd, hit, LVIS_FOCUSED, LVIS_FOCUSED);
}

void ButtonDown(HWND hwnd, WPARAM keys, POINT p, bool doubleClick) {
  if (GetFocus() != hwnd) SetFocus(hwnd);
  ListState* s = Find(hwnd);
  if (!s) return;
  if (InScrollBar(hwnd, *s, p)) {
    ScrollBarDown(hwnd, *s, p);
    return;
  }
  int subItem = -1;
  const int hit = ItemAt(hwnd, *s, p, &subItem);
  const bool ctrl = (keys & MK_CONTROL) != 0;
  const bool shift = (keys & MK_SHIFT) != 0;
  s->pendingSingle = false;
  if (hit >= 0) {
    if (!PressItem(hwnd, s, hit, ctrl, shift, doubleClick)) return;
  } else if (!ctrl && !shift) {
    if (!DeselectAll(hwnd)) return;
  }
  if (!(s = Find(hwnd))) return;
  if (doubleClick) {
    s->pendingSingle = false;
    NotifyActivate(hwnd, NM_DBLCLK, hit, subItem, p);
    return;
  }
  s->lDown = true;
  s->pressItem = hit;
  s->pressSubItem = subItem;
  s->pressPt = p;
  s->pressKeys = static_cast<UINT>(keys);
  SetCapture(hwnd);
}

void MouseMove(HWND hwnd, POINT p) {
  ListState* s = Find(hwnd);
  if (!s) return;
  if (s->thumbDrag) {
    SetTop(hwnd, *s, TopFromThumb(hwnd, *s, p.y - s->thumbGrab));
    return;
  }
  if (!s->lDown || s->pressItem < 0) return;
  if (std::abs(p.x - s->pressPt.x) <= kDragDistance && std::abs(p.y - s->pressPt.y) <= kDragDistance) return;
  s->lDown = false;
  s->pendingSingle = false;
  const int item = s->pressItem;
  const POINT at = s->pressPt;
  if (GetCapture() == hwnd) ReleaseCapture();
  if (!(s = Find(hwnd)) || !Valid(*s, item)) return;
  NMLISTVIEW nm{};
  nm.iItem = item;
  nm.ptAction = at;
  nm.lParam = s->items[static_cast<size_t>(item)].param;
  Notify(hwnd, LVN_BEGINDRAG, &nm.hdr);
}

void ButtonUp(HWND hwnd) {
  ListState* s = Find(hwnd);
  if (!s) return;
  if (s->thumbDrag) {
    s->thumbDrag = false;
    if (GetCapture() == hwnd) ReleaseCapture();
    InvalidateRect(hwnd, nullptr, TRUE);
    return;
  }
  if (!s->lDown) return;
  s->lDown = false;
  const int item = s->pressItem;
  const int subItem = s->pressSubItem;
  const POINT at = s->pressPt;
  const bool single = s->pendingSingle;
  s->pendingSingle = false;
  if (GetCapture() == hwnd) ReleaseCapture();
  if (single && !SelectOnly(hwnd, item)) return;
  if (!Find(hwnd)) return;
  NotifyActivate(hwnd, NM_CLICK, item, subItem, at);
}

void RightDown(HWND hwnd, WPARAM keys, POINT p, bool doubleClick) {
  if (GetFocus() != hwnd) SetFocus(hwnd);
  ListState* s = Find(hwnd);
  if (!s) return;
  int subItem = -1;
  const int hit = ItemAt(hwnd, *s, p, &subItem);
  if (hit >= 0) {
    if (!(s->items[static_cast<size_t>(hit)].state & LVIS_SELECTED) && !SelectAsMark(hwnd, hit)) return;
    if (!SetItemState(hwnd, hit, LVIS_FOCUSED, LVIS_FOCUSED)) return;
  } else if (!(keys & (MK_CONTROL | MK_SHIFT))) {
    if (!DeselectAll(hwnd)) return;
  }
  if (!(s = Find(hwnd))) return;
  if (doubleClick) {
    s->rDown = false;
    NotifyActivate(hwnd, NM_RDBLCLK, hit, subItem, p);
    return;
  }
  s->rDown = true;
  s->rItem = hit;
  s->rPt = p;
}

void RightUp(HWND hwnd) {
  ListState* s = Find(hwnd);
  if (!s || !s->rDown) return;
  s->rDown = false;
  int subItem = -1;
  ItemAt(hwnd, *s, s->rPt, &subItem);
  NotifyActivate(hwnd, NM_RCLICK, s->rItem, subItem, s->rPt);
}

void Wheel(HWND hwnd, int delta) {
  ListState* s = Find(hwnd);
  if (!s) return;
  s->wheelRest += delta;
  const int steps = s->wheelRest / 120;
  s->wheelRest -= steps * 120;
  if (steps) SetTop(hwnd, *s, s->top - steps * kWheelRows);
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

}  // namespace

namespace {

// Report view shows the small images (the normal ones when there are no small ones).
HIMAGELIST RowImages(const ListState& s) {
  if (s.images[LVSIL_SMALL] && tv::imagelist::IsImageList(s.images[LVSIL_SMALL])) return s.images[LVSIL_SMALL];
  if (s.images[LVSIL_NORMAL] && tv::imagelist::IsImageList(s.images[LVSIL_NORMAL])) return s.images[LVSIL_NORMAL];
  return nullptr;
}

int SmallImageWidth(const ListState& s) {
  int cx = 0, cy = 0;
  if (HIMAGELIST list = RowImages(s)) ImageList_GetIconSize(list, &cx, &cy);
  return std::min(cx, 32);
}

int SmallImageHeight(const ListState& s) {
  int cx = 0, cy = 0;
  if (HIMAGELIST list = RowImages(s)) ImageList_GetIconSize(list, &cx, &cy);
  return std::min(cy, 32);
}

void DrawImage(HDC dc, const ListState& s, int image, const RECT& at, bool selected) {
  HIMAGELIST list = RowImages(s);
  if (!list || image < 0 || image >= ImageList_GetImageCount(list)) return;
  ImageList_DrawEx(list, image, dc, at.left, at.top, at.right - at.left, at.bottom - at.top, CLR_NONE, CLR_DEFAULT,
                   ILD_TRANSPARENT | (selected ? ILD_BLEND25 : 0u));
}

// The drag image of an item: its icon and label on the selection colour.
HIMAGELIST CreateDragImage(HWND hwnd, ListState& s, int i, POINT* upperLeft) {
  if (!Valid(s, i)) return nullptr;
  const RECT cell = CellRect(hwnd, s, i, 0);
  const std::u16string& text = TextOf(s.items[static_cast<size_t>(i)], s.columns.empty() ? 0 : s.columns[0].subItem);
  const int iconW = SmallImageWidth(s);
  const int width = std::clamp(2 + (iconW ? iconW + 2 : 0) + 2 * kTextPad + TextWidth(hwnd, text), 16,
                               std::max<int>(16, cell.right - cell.left));
  const int height = cell.bottom - cell.top;
  HDC screen = GetDC(hwnd);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ oldBitmap = SelectObject(mem, bitmap);
  HGDIOBJ oldFont = SelectObject(mem, ControlFont(hwnd));
  RECT all{0, 0, width, height};
  Fill(mem, all, kSelBack);
  Frame(mem, all, kControlAccent);
  SetBkMode(mem, TRANSPARENT);
  RECT textRect = all;
  if (iconW) {
    const RECT icon{2, (height - SmallImageHeight(s)) / 2, 2 + iconW, (height - SmallImageHeight(s)) / 2 + SmallImageHeight(s)};
    DrawImage(mem, s, s.items[static_cast<size_t>(i)].image, icon, false);
    textRect.left = icon.right + 2 - kTextPad / 2;
  }
  DrawCellText(mem, text, textRect, LVCFMT_LEFT, kSelText);
  SelectObject(mem, oldFont);
  SelectObject(mem, oldBitmap);
  DeleteDC(mem);
  ReleaseDC(hwnd, screen);
  HIMAGELIST list = ImageList_Create(width, height, ILC_COLOR32, 1, 0);
  ImageList_Add(list, bitmap, nullptr);
  DeleteObject(bitmap);
  if (upperLeft) *upperLeft = POINT{cell.left, cell.top};
  return list;
}

// Another window took the mouse: a press or a thumb drag ends without its release.
void CaptureLost(HWND hwnd, ListState& s) {
  s.lDown = false;
  s.pendingSingle = false;
  if (s.thumbDrag) {
    s.thumbDrag = false;
    InvalidateRect(hwnd, nullptr, TRUE);
  }
}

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

}  // namespace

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
