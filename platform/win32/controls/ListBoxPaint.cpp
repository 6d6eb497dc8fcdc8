// Painting of the list box: rows (or their owner drawing) and its scroll bar.
#include "platform/win32/controls/ListBoxState.h"

namespace tv::win::listbox {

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

}  // namespace tv::win::listbox
