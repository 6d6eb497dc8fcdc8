// The window model's geometry: position, size and z-order (SetWindowPos), client and screen
// coordinates, hit testing by point and layered-window attributes.
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cstring>

#include "platform/win32/user/WinUser.h"
#include "platform/internal/win32/user/WindowRecord.h"
#include "platform/internal/win32/user/WindowTable.h"
#include "platform/internal/win32/user/WindowWidget.h"

using namespace tv::win;

// ---------------------------------------------------------------- geometry

namespace {

// A child goes below the given sibling, to the bottom, or (HWND_TOP, HWND_TOPMOST) to the top.
void RestackChild(WindowRecord* rec, HWND insertAfter, UINT flags) {
  auto& sib = rec->parent->children;
  WindowRecord* after = FindWindowRecord(insertAfter);
  sib.erase(std::remove(sib.begin(), sib.end(), rec), sib.end());
  if (insertAfter == HWND_BOTTOM) {
    sib.insert(sib.begin(), rec);
  } else if (after && after->parent == rec->parent) {
    auto it = std::find(sib.begin(), sib.end(), after);
    sib.insert(it, rec);  // just below the given sibling
  } else {
    sib.push_back(rec);  // HWND_TOP, HWND_TOPMOST
  }
  SyncChildStacking(rec->parent);
  if (!(flags & SWP_NOREDRAW)) RedrawWindow(rec->handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// HWND_TOPMOST and HWND_NOTOPMOST set or clear a top-level window's top-most flag; true when it changed.
bool ChangeTopmost(WindowRecord* rec, HWND insertAfter) {
  if (insertAfter == HWND_TOPMOST && !rec->topmost) {
    rec->topmost = true;
    rec->exStyle |= WS_EX_TOPMOST;
  } else if (insertAfter == HWND_NOTOPMOST && rec->topmost) {
    rec->topmost = false;
    rec->exStyle &= ~WS_EX_TOPMOST;
  } else {
    return false;
  }
  UpdateTopLevelFlags(rec);
  return true;
}

// A top-level window goes below the others, top-most ones staying above.
void LowerTopLevel(WindowRecord* rec) {
  auto& list = TopLevels();
  list.erase(std::remove(list.begin(), list.end(), rec), list.end());
  list.insert(list.begin(), rec);
  std::stable_partition(list.begin(), list.end(), [](WindowRecord* w) { return !w->topmost; });
  if (rec->widget->isVisible() && WindowManagerStacks()) rec->widget->lower();
}

void RestackTopLevel(WindowRecord* rec, HWND insertAfter) {
  const bool flagsChanged = ChangeTopmost(rec, insertAfter);
  if (insertAfter == HWND_BOTTOM) {
    LowerTopLevel(rec);
  } else if (insertAfter != HWND_NOTOPMOST || flagsChanged) {
    RaiseTopLevel(rec);
  }
}

// The window takes its new rectangle, hears WM_MOVE and WM_SIZE as they apply, and is redrawn.
void ApplyNewRect(WindowRecord* rec, const QRect& old, const QRect& r, UINT flags) {
  HWND hwnd = rec->handle;
  rec->rect = r;
  ApplyGeometry(rec);
  if (!rec->parent) NoteTopLevelSize(rec);
  if (r.topLeft() != old.topLeft()) SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(r.x(), r.y()));
  if ((rec = FindWindowRecord(hwnd)) && r.size() != old.size())
    SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.width(), r.height()));
  if ((rec = FindWindowRecord(hwnd)) && !(flags & SWP_NOREDRAW) && rec->Visible()) {
    if (rec->parent) InvalidateInParent(rec, old);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
}

}  // namespace

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  return OnUiThread([&]() -> BOOL {
    WindowRecord* rec = FindWindowRecord(hwnd);
    if (!rec) return FALSE;
    const QRect old = rec->rect;
    QRect r = old;
    if (!(flags & SWP_NOMOVE)) r.moveTo(x, y);
    if (!(flags & SWP_NOSIZE)) r.setSize(QSize(std::max(cx, 0), std::max(cy, 0)));
    if (!(flags & SWP_NOZORDER)) {
      if (rec->parent)
        RestackChild(rec, insertAfter, flags);
      else
        RestackTopLevel(rec, insertAfter);
    }
    if (r != old) ApplyNewRect(rec, old, r, flags);
    if (!FindWindowRecord(hwnd)) return TRUE;
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, SW_SHOWNA);
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    return TRUE;
  });
}

BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : SWP_NOREDRAW));
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  if (!rect) return FALSE;
  return OnUiThread([&]() -> BOOL {
    WindowRecord* rec = FindWindowRecord(hwnd);
    if (!rec) return FALSE;
    *rect = RECT{0, 0, rec->rect.width(), rec->rect.height()};
    return TRUE;
  });
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  if (!rect) return FALSE;
  return OnUiThread([&]() -> BOOL {
    WindowRecord* rec = FindWindowRecord(hwnd);
    if (!rec) return FALSE;
    QPoint o = rec->ScreenOrigin();
    *rect = RECT{o.x(), o.y(), o.x() + rec->rect.width(), o.y() + rec->rect.height()};
    return TRUE;
  });
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
  if (!point) return FALSE;
  return OnUiThread([&]() -> BOOL {
    WindowRecord* rec = FindWindowRecord(hwnd);
    if (!rec) return FALSE;
    QPoint o = rec->ScreenOrigin();
    point->x += o.x();
    point->y += o.y();
    return TRUE;
  });
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
  if (!point) return FALSE;
  return OnUiThread([&]() -> BOOL {
    WindowRecord* rec = FindWindowRecord(hwnd);
    if (!rec) return FALSE;
    QPoint o = rec->ScreenOrigin();
    point->x -= o.x();
    point->y -= o.y();
    return TRUE;
  });
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  return OnUiThread([&]() -> int {
    QPoint a(0, 0), b(0, 0);
    if (WindowRecord* r = FindWindowRecord(from)) a = r->ScreenOrigin();
    if (WindowRecord* r = FindWindowRecord(to)) b = r->ScreenOrigin();
    QPoint d = a - b;
    for (UINT i = 0; i < count; ++i) {
      points[i].x += d.x();
      points[i].y += d.y();
    }
    return MAKELONG(static_cast<WORD>(static_cast<SHORT>(d.x())), static_cast<WORD>(static_cast<SHORT>(d.y())));
  });
}

HWND WindowFromPoint(POINT p) {
  return OnUiThread([&]() -> HWND {
    const QPoint sp(p.x, p.y);
    for (auto it = TopLevels().rbegin(); it != TopLevels().rend(); ++it) {
      WindowRecord* r = *it;
      if (!r->Visible() || r->iconic || !r->rect.contains(sp)) continue;
      QPoint local = sp - r->rect.topLeft();
      if (r->hasWindowRegion && !r->windowRegion.contains(local)) continue;
      if (!r->shape.isEmpty() && !r->shape.contains(local)) continue;
      return ChildAt(r, local)->handle;
    }
    return nullptr;
  });
}

HWND ChildWindowFromPoint(HWND parent, POINT p) {
  return OnUiThread([&]() -> HWND {
    WindowRecord* rec = FindWindowRecord(parent);
    if (!rec) return nullptr;
    QPoint q(p.x, p.y);
    if (!rec->ClientRect().contains(q)) return nullptr;
    for (auto it = rec->children.rbegin(); it != rec->children.rend(); ++it)
      if ((*it)->rect.contains(q)) return (*it)->handle;
    return parent;
  });
}

BOOL BringWindowToTop(HWND hwnd) {
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags) {
  return OnUiThread([&]() -> BOOL {
    WindowRecord* rec = FindWindowRecord(hwnd);
    if (!rec || rec->parent || !(rec->exStyle & WS_EX_LAYERED)) return FALSE;
    rec->colorKeyed = (flags & LWA_COLORKEY) != 0;
    rec->keyShape = QRegion();  // scanned again in full
    rec->colorKey = key;
    rec->alpha = (flags & LWA_ALPHA) ? alpha : 255;
    rec->widget->setWindowOpacity(rec->alpha / 255.0);
    ApplyWindowMask(rec);
    return TRUE;
  });
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
  return OnUiThread([&]() -> BOOL {
    WindowRecord* rec = FindWindowRecord(hwnd);
    if (!rec || !(rec->exStyle & WS_EX_LAYERED)) return FALSE;
    if (key) *key = rec->colorKey;
    if (alpha) *alpha = rec->alpha;
    if (flags) *flags = (rec->colorKeyed ? LWA_COLORKEY : 0u) | (rec->alpha != 255 ? LWA_ALPHA : 0u);
    return TRUE;
  });
}
