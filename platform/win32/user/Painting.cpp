// Painting: update regions, the paint pass (WM_ERASEBKGND then WM_PAINT, parent before
// children, into the top-level window's backing store), window DCs, colour-key masks and
// rendering a window to an image.
#include <QBackingStore>
#include <QBitmap>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <sys/mman.h>

#include <optional>

#include "platform/internal/win32/gdi/GdiQt.h"
#include "platform/internal/win32/gdi/ImageMemory.h"
#include "platform/internal/win32/user/MessageQueue.h"
#include "platform/win32/user/WinUser.h"
#include "platform/internal/win32/user/WindowCapture.h"
#include "platform/internal/win32/user/WindowRecord.h"
#include "platform/internal/win32/user/WindowWidget.h"

namespace tv::win {
namespace {

// A clip that lies outside every surface: "draw nothing" (an empty region means "everything").
const QRegion& NothingRegion() {
  static const QRegion nothing(QRect(-16, -16, 1, 1));
  return nothing;
}

QRegion VisibleAreaInTop(WindowRecord* rec) {
  QRegion area(QRect(rec->OriginInTop(), rec->rect.size()));
  for (WindowRecord* r = rec->parent; r; r = r->parent) area &= QRegion(QRect(r->OriginInTop(), r->rect.size()));
  return area;
}

void PaintRecursive(WindowRecord* top, HWND hwnd, QPoint origin, const QRegion& clip, const QRegion& inherited,
                    QRegion& dirty) {
  WindowRecord* rec = FindWindowRecord(hwnd);
  if (!rec || !rec->Visible()) return;
  const QRegion visible = clip & QRect(origin, rec->rect.size());
  QRegion own = (rec->update.translated(origin) | inherited) & visible;
  const bool erase = rec->erase || !inherited.isEmpty();
  rec->update = QRegion();
  rec->erase = false;
  if (!own.isEmpty()) {
    dirty |= own;
    rec->paintRegion = own.translated(-origin);
    if (erase) {
      HDC dc = tv::gdi::CreateBoundDC(&top->backing, origin, own);
      SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
      DeleteDC(dc);
    }
    if ((rec = FindWindowRecord(hwnd))) {
      rec->painting = true;
      SendMessageW(hwnd, WM_PAINT, 0, 0);
      if ((rec = FindWindowRecord(hwnd))) {
        rec->painting = false;
        rec->paintRegion = QRegion();
      }
    }
  }
  if (!(rec = FindWindowRecord(hwnd))) return;
  std::vector<HWND> children;
  for (WindowRecord* c : rec->children) children.push_back(c->handle);
  for (HWND ch : children) {
    WindowRecord* c = FindWindowRecord(ch);
    if (!c || c->parent != rec) continue;
    PaintRecursive(top, ch, origin + c->rect.topLeft(), visible, own, dirty);
    if (!FindWindowRecord(hwnd)) return;
  }
}

bool HasPendingUpdate(WindowRecord* rec) {
  if (!rec->update.isEmpty()) return true;
  for (WindowRecord* c : rec->children)
    if (c->Visible() && HasPendingUpdate(c)) return true;
  return false;
}

}  // namespace

// The update-now of one child window: that window and its children are painted, the rest of
// the top-level window keeps its pending update for the next pass. A hidden child paints nothing.
void PaintChildNow(WindowRecord* rec) {
  WindowRecord* top = rec->TopLevel();
  if (top->passActive) {
    ScheduleTopLevelPaint(top);
    return;
  }
  if (!top->Visible() || top->iconic || !rec->ReallyVisible() || !HasPendingUpdate(rec)) return;
  HWND h = top->handle;
  ResizeBacking(top);
  top->passActive = true;
  QRegion dirty;
  PaintRecursive(top, rec->handle, rec->OriginInTop(), VisibleAreaInTop(rec), QRegion(), dirty);
  if (!(top = FindWindowRecord(h))) return;
  top->passActive = false;
  if (top->colorKeyed && !dirty.isEmpty()) ApplyWindowMask(top, dirty);
  if (top->widget && !dirty.isEmpty()) top->widget->update(dirty);
}

void ResizeBacking(WindowRecord* top) {
  const QSize size(std::max(top->rect.width(), 1), std::max(top->rect.height(), 1));
  if (top->backing.size() == size) return;
  QImage image = tv::gdi::NewLargeImage(size.width(), size.height(), QImage::Format_RGB32);
  image.setDotsPerMeterX(tv::gdi::kDotsPerMeter);
  image.setDotsPerMeterY(tv::gdi::kDotsPerMeter);
  image.fill(Qt::black);
  if (!top->backing.isNull()) {
    QPainter p(&image);
    p.drawImage(0, 0, top->backing);
  }
  top->backing = std::move(image);
  top->keyShape = QRegion();
  top->update = QRegion(top->ClientRect());
  top->erase = true;
}

void NoteTopLevelSize(WindowRecord* top) {
  if (!top->backing.isNull() || top->Visible()) {
    ResizeBacking(top);
    return;
  }
  // Made at its first paint or DC; until then the whole window waits to be painted.
  top->keyShape = QRegion();
  top->update = QRegion(top->ClientRect());
  top->erase = true;
}

void ReleaseBacking(WindowRecord* top) {
  top->backing = QImage();
  if (top->widget)
    if (QBackingStore* store = top->widget->backingStore()) store->resize(QSize(1, 1));
}

void ScheduleTopLevelPaint(WindowRecord* top) {
  if (top->paintQueued) return;
  top->paintQueued = true;
  HWND h = top->handle;
  MessageQueue::Instance().CallLater([h] {
    if (WindowRecord* t = FindWindowRecord(h)) {
      t->paintQueued = false;
      PaintTopLevel(t, false);
    }
  });
}

void PaintTopLevel(WindowRecord* top, bool evenIfHidden) {
  if (top->passActive) {
    ScheduleTopLevelPaint(top);
    return;
  }
  if (!evenIfHidden && (!top->Visible() || top->iconic)) return;
  if (!HasPendingUpdate(top)) return;
  HWND h = top->handle;
  ResizeBacking(top);
  top->passActive = true;
  QRegion dirty;
  PaintRecursive(top, h, QPoint(0, 0), QRegion(top->ClientRect()), QRegion(), dirty);
  if (!(top = FindWindowRecord(h))) return;
  top->passActive = false;
  if (top->colorKeyed && !dirty.isEmpty()) ApplyWindowMask(top, dirty);
  if (top->widget && !dirty.isEmpty()) top->widget->update(dirty);
}

void ApplyWindowMask(WindowRecord* top, const QRegion& dirty) {
  if (!top->colorKeyed && !top->hasWindowRegion) {
    top->shape = QRegion();
    top->keyShape = QRegion();
    if (top->widget && WindowManagerStacks()) top->widget->clearMask();
    return;
  }
  const QRect full = top->ClientRect();
  QRegion mask(full);
  if (top->colorKeyed && !top->backing.isNull()) {
    // Only the repainted part is scanned again.
    const bool whole = dirty.isEmpty() || top->keyShape.isEmpty();
    const QRect area = whole ? full : (dirty.boundingRect() & full);
    const QColor key = tv::gdi::ToQColor(top->colorKey);
    QImage bits = top->backing.copy(area).createMaskFromColor(key.rgb(), Qt::MaskInColor);
    const QRegion part = QRegion(QBitmap::fromImage(bits)).translated(area.topLeft());
    top->keyShape = whole ? part : ((top->keyShape - QRegion(area)) | part);
    mask = top->keyShape;
  }
  if (top->hasWindowRegion) mask &= top->windowRegion;
  if (mask.isEmpty()) mask = NothingRegion();
  if (mask == top->shape) return;
  top->shape = mask;
  if (top->widget && WindowManagerStacks()) top->widget->setMask(mask);
}

QImage RenderWindow(HWND hwnd) {
  return OnUiThread([&]() -> QImage {
    WindowRecord* rec = FindWindowRecord(hwnd);
    if (!rec) return QImage();
    WindowRecord* top = rec->TopLevel();
    RedrawWindow(top->handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    if (!(rec = FindWindowRecord(hwnd))) return QImage();
    top = rec->TopLevel();
    PaintTopLevel(top, true);
    if (!(rec = FindWindowRecord(hwnd))) return QImage();
    top = rec->TopLevel();
    QImage image = top->backing.copy(QRect(rec->OriginInTop(), rec->rect.size()));
    if (top->colorKeyed) {
      image = image.convertToFormat(QImage::Format_ARGB32);
      const QRgb key = tv::gdi::ToQColor(top->colorKey).rgb();
      for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
          if ((line[x] | 0xFF000000u) == key) line[x] = 0;
      }
    }
    return image;
  });
}

}  // namespace tv::win

using namespace tv::win;

namespace tv::platform {

QImage CaptureWindowImage(HWND hwnd) { return RenderWindow(hwnd); }

bool SaveWindowPng(HWND hwnd, const std::string& path) {
  QImage image = RenderWindow(hwnd);
  return !image.isNull() && image.save(QString::fromStdString(path), "PNG");
}

}  // namespace tv::platform

// ---------------------------------------------------------------- invalidation

namespace {

QRegion ClientRegionOf(WindowRecord* rec, const RECT* rect, HRGN region) {
  QRegion area(rec->ClientRect());
  if (region) return tv::gdi::RegionOf(region) & area;
  if (rect) return QRegion(QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1))) & area;
  return area;
}

void AddUpdate(WindowRecord* rec, const QRegion& region, bool erase, bool children) {
  rec->update |= region;
  if (erase && !region.isEmpty()) rec->erase = true;
  if (!children) return;
  for (WindowRecord* c : rec->children) {
    QRegion part = region.translated(-c->rect.topLeft()) & c->ClientRect();
    if (!part.isEmpty()) AddUpdate(c, part, erase, true);
  }
}

void Validate(WindowRecord* rec, const QRegion& region, bool children) {
  rec->update -= region;
  if (rec->update.isEmpty()) rec->erase = false;
  if (!children) return;
  for (WindowRecord* c : rec->children) Validate(c, region.translated(-c->rect.topLeft()), true);
}

}  // namespace

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
  if (!tv::platform::IsUiThread() && !(flags & (RDW_UPDATENOW | RDW_ERASENOW))) {
    if (hwnd && !IsWindow(hwnd)) return FALSE;
    std::optional<RECT> r;
    if (rect) r = *rect;
    HRGN copy = nullptr;
    if (region) copy = tv::gdi::CreateRegion(tv::gdi::RegionOf(region));
    tv::platform::PostToUiThread([hwnd, r, copy, flags] {
      RedrawWindow(hwnd, r ? &*r : nullptr, copy, flags);
      if (copy) DeleteObject(copy);
    });
    return TRUE;
  }
  return OnUiThread([&]() -> BOOL {
    if (!hwnd) {
      for (WindowRecord* top : TopLevelWindows()) RedrawWindow(top->handle, nullptr, nullptr, flags);
      return TRUE;
    }
    WindowRecord* rec = FindWindowRecord(hwnd);
    if (!rec) return FALSE;
    const QRegion area = ClientRegionOf(rec, rect, region);
    const bool children = (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(rec->style & WS_CLIPCHILDREN));
    if (flags & RDW_INVALIDATE) AddUpdate(rec, area, (flags & RDW_ERASE) != 0, children);
    if (flags & RDW_VALIDATE) Validate(rec, area, children);
    WindowRecord* top = rec->TopLevel();
    if ((flags & (RDW_UPDATENOW | RDW_ERASENOW)) && rec != top)
      PaintChildNow(rec);
    else if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
      PaintTopLevel(top, false);
    else if (flags & RDW_INVALIDATE)
      ScheduleTopLevelPaint(top);
    return TRUE;
  });
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  return RedrawWindow(hwnd, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0u));
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
  return RedrawWindow(hwnd, nullptr, region, RDW_INVALIDATE | (erase ? RDW_ERASE : 0u));
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  return RedrawWindow(hwnd, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL UpdateWindow(HWND hwnd) {
  return OnUiThread([&]() -> BOOL {
    WindowRecord* rec = FindWindowRecord(hwnd);
    if (!rec) return FALSE;
    PaintTopLevel(rec->TopLevel(), false);
    return TRUE;
  });
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
  return OnUiThread([&]() -> BOOL {
    WindowRecord* rec = FindWindowRecord(hwnd);
    if (!rec) return FALSE;
    QRect b = rec->update.boundingRect();
    if (rect) *rect = RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
    return rec->update.isEmpty() ? FALSE : TRUE;
  });
}

BOOL LockWindowUpdate(HWND) { return TRUE; }

// ---------------------------------------------------------------- DCs

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
  return OnUiThread([&]() -> HDC {
    WindowRecord* rec = FindWindowRecord(hwnd);
    if (!rec || !ps) return nullptr;
    QRegion region = rec->painting ? rec->paintRegion : (rec->update & rec->ClientRect());
    if (!rec->painting) {
      rec->update = QRegion();
      rec->erase = false;
    }
    WindowRecord* top = rec->TopLevel();
    ResizeBacking(top);
    const QPoint origin = rec->OriginInTop();
    QRegion clip = region.translated(origin) & VisibleAreaInTop(rec);
    HDC dc = tv::gdi::CreateBoundDC(&top->backing, origin, clip.isEmpty() ? NothingRegion() : clip);
    const QRect b = region.boundingRect();
    *ps = PAINTSTRUCT{};
    ps->hdc = dc;
    ps->fErase = FALSE;
    ps->rcPaint = RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
    if (region.isEmpty()) ps->rcPaint = RECT{0, 0, 0, 0};
    return dc;
  });
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  return OnUiThread([&]() -> BOOL {
    if (ps && ps->hdc) DeleteDC(ps->hdc);
    if (WindowRecord* rec = FindWindowRecord(hwnd))
      if (!rec->TopLevel()->passActive && rec->TopLevel()->widget) rec->TopLevel()->widget->update();
    return TRUE;
  });
}

namespace {
// The surface of the screen DC. It is mostly used to measure text, so its pixels are pages that
// only become memory once something draws on them (untouched, they read as black).
QImage& ScreenScratch() {
  static QImage image;
  if (image.isNull()) {
    QSize size(1920, 1080);
    if (QGuiApplication::primaryScreen()) size = QGuiApplication::primaryScreen()->geometry().size();
    const qsizetype bytesPerLine = qsizetype{4} * size.width();
    const size_t bytes = static_cast<size_t>(bytesPerLine) * static_cast<size_t>(size.height());
    void* pages = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (pages == MAP_FAILED) {
      image = QImage(size, QImage::Format_RGB32);
      image.fill(Qt::black);
    } else {
      static size_t mapped = 0;
      mapped = bytes;
      image = QImage(
          static_cast<uchar*>(pages), size.width(), size.height(), bytesPerLine, QImage::Format_RGB32,
          [](void* p) { ::munmap(p, mapped); }, pages);
    }
    image.setDotsPerMeterX(tv::gdi::kDotsPerMeter);
    image.setDotsPerMeterY(tv::gdi::kDotsPerMeter);
  }
  return image;
}
}  // namespace

HDC GetDC(HWND hwnd) {
  return OnUiThread([&]() -> HDC {
    if (!hwnd) return tv::gdi::CreateBoundDC(&ScreenScratch(), QPoint(0, 0), QRegion());
    WindowRecord* rec = FindWindowRecord(hwnd);
    if (!rec) return nullptr;
    WindowRecord* top = rec->TopLevel();
    QRegion clip = VisibleAreaInTop(rec);
    if (clip.isEmpty()) clip = NothingRegion();
    // A hidden top-level window keeps no pixels (it is wholly repainted when shown): its DC
    // (mostly asked for to measure text) draws on the screen's scratch surface instead of
    // making it a backing store of its own, which would stay as long as the window.
    if (top->backing.isNull() && !top->Visible()) return tv::gdi::CreateBoundDC(&ScreenScratch(), rec->OriginInTop(), clip);
    ResizeBacking(top);
    return tv::gdi::CreateBoundDC(&top->backing, rec->OriginInTop(), clip);
  });
}

HDC GetWindowDC(HWND hwnd) { return GetDC(hwnd); }

HDC GetDCEx(HWND hwnd, HRGN clip, DWORD) {
  HDC dc = GetDC(hwnd);
  if (dc && clip) ExtSelectClipRgn(dc, clip, RGN_AND);
  return dc;
}

int ReleaseDC(HWND hwnd, HDC hdc) {
  return OnUiThread([&]() -> int {
    if (!hdc) return 0;
    DeleteDC(hdc);
    if (WindowRecord* rec = FindWindowRecord(hwnd)) {
      WindowRecord* top = rec->TopLevel();
      if (top->widget) top->widget->update();
      if (top->colorKeyed && !top->passActive) ApplyWindowMask(top);
    }
    return 1;
  });
}

int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw) {
  return OnUiThread([&]() -> int {
    WindowRecord* rec = FindWindowRecord(hwnd);
    if (!rec) return 0;
    rec->hasWindowRegion = region != nullptr;
    rec->windowRegion = region ? tv::gdi::RegionOf(region) : QRegion();
    if (region) DeleteObject(region);
    if (!rec->parent) ApplyWindowMask(rec);
    if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
    return 1;
  });
}
