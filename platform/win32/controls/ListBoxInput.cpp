// The list box's keyboard and mouse: keys and type-ahead, the scroll bar's thumb, clicks and
// drags that select.
#include "platform/win32/controls/ListBoxState.h"

namespace tv::win::listbox {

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

}  // namespace tv::win::listbox
