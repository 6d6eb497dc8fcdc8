// The list view's keyboard and mouse: focus moves, selection by click and by key, the scroll
// bar's thumb, the wheel and drag starts.
#include "platform/win32/controls/ListViewState.h"

namespace tv::win::listview {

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

// Another window took the mouse: a press or a thumb drag ends without its release.
void CaptureLost(HWND hwnd, ListState& s) {
  s.lDown = false;
  s.pendingSingle = false;
  if (s.thumbDrag) {
    s.thumbDrag = false;
    InvalidateRect(hwnd, nullptr, TRUE);
  }
}

}  // namespace tv::win::listview
