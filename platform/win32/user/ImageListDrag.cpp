// The drag image: a copy of the dragged image drawn by a layered, translucent top-level
// window that is moved with the cursor.
#include "platform/win32/user/ImageListDrag.h"

#include <QImage>

#include <mutex>
#include <vector>

#include "platform/win32/user/PaintScope.h"

namespace {

constexpr BYTE kDragAlpha = 180;
constexpr const char16_t* kDragClass = u"TvDragImage";

struct DragState {
  bool active = false;
  HIMAGELIST image = nullptr;  // our own copy, one image
  int cx = 0;
  int cy = 0;
  int hotX = 0;
  int hotY = 0;
  HWND lock = nullptr;
  bool entered = false;
  bool shown = false;
  int x = 0;
  int y = 0;
  HWND window = nullptr;
};

DragState& Drag() {
  static DragState state;
  return state;
}

void PaintDragImage(HWND hwnd) {
  const tv::win::PaintScope paint(hwnd);
  if (Drag().image) ImageList_Draw(Drag().image, 0, paint.dc(), 0, 0, ILD_NORMAL);
}

LRESULT DragWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto r = tv::win::HandleControlPaint(message, [&] { PaintDragImage(hwnd); })) return *r;
  switch (message) {
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
      return 3;  // MA_NOACTIVATE
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

void RegisterDragClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DragWindowProc;
    wc.lpszClassName = kDragClass;
    RegisterClassW(&wc);
  });
}

POINT LockOrigin(HWND lock) {
  POINT origin{0, 0};
  if (lock && IsWindow(lock)) {
    RECT r{};
    GetWindowRect(lock, &r);
    origin = POINT{r.left, r.top};
  }
  return origin;
}

// Puts the window where the image belongs and shows or hides it as the state says.
void Place() {
  DragState& d = Drag();
  const bool visible = d.active && d.entered && d.shown;
  if (!visible) {
    if (d.window && IsWindow(d.window)) ShowWindow(d.window, SW_HIDE);
    return;
  }
  if (!d.window || !IsWindow(d.window)) {
    RegisterDragClass();
    d.window = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT,
                               kDragClass, u"", WS_POPUP, 0, 0, d.cx, d.cy, nullptr, nullptr, nullptr, nullptr);
    if (!d.window) return;
    SetLayeredWindowAttributes(d.window, 0, kDragAlpha, LWA_ALPHA);
  }
  const POINT origin = LockOrigin(d.lock);
  SetWindowPos(d.window, HWND_TOPMOST, origin.x + d.x - d.hotX, origin.y + d.y - d.hotY, d.cx, d.cy,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  UpdateWindow(d.window);
}

}  // namespace

BOOL ImageList_BeginDrag(HIMAGELIST himlTrack, int iTrack, int dxHotspot, int dyHotspot) {
  DragState& d = Drag();
  if (d.active) return FALSE;
  const QImage image = tv::imagelist::ImageOf(himlTrack, iTrack);
  if (image.isNull()) return FALSE;
  d = DragState{};
  d.image = tv::imagelist::CreateFromImages(image.width(), image.height(), ILC_COLOR32, std::vector<QImage>{image});
  if (!d.image) return FALSE;
  d.active = true;
  d.cx = image.width();
  d.cy = image.height();
  d.hotX = dxHotspot;
  d.hotY = dyHotspot;
  d.shown = true;
  return TRUE;
}

BOOL ImageList_DragEnter(HWND hwndLock, int x, int y) {
  DragState& d = Drag();
  if (!d.active) return FALSE;
  d.lock = hwndLock;
  d.entered = true;
  d.x = x;
  d.y = y;
  Place();
  return TRUE;
}

BOOL ImageList_DragMove(int x, int y) {
  DragState& d = Drag();
  if (!d.active) return FALSE;
  d.x = x;
  d.y = y;
  if (d.entered) Place();
  return TRUE;
}

BOOL ImageList_DragLeave(HWND) {
  DragState& d = Drag();
  if (!d.active) return FALSE;
  d.entered = false;
  Place();
  return TRUE;
}

BOOL ImageList_DragShowNolock(BOOL fShow) {
  DragState& d = Drag();
  if (!d.active) return FALSE;
  d.shown = fShow != FALSE;
  Place();
  return TRUE;
}

void ImageList_EndDrag() {
  DragState& d = Drag();
  if (d.window && IsWindow(d.window)) DestroyWindow(d.window);
  if (d.image) ImageList_Destroy(d.image);
  d = DragState{};
}

namespace tv::imagelist {

HWND DragImageWindow() {
  const DragState& d = Drag();
  return d.window && IsWindow(d.window) && IsWindowVisible(d.window) ? d.window : nullptr;
}

}  // namespace tv::imagelist
