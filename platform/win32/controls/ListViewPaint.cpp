// Painting of the list view: header, rows with custom draw, the scroll bar, images and the
// drag image.
#include "platform/win32/controls/ListViewState.h"

namespace tv::win::listview {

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

}  // namespace tv::win::listview
