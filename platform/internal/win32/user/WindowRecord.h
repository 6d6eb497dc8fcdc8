// The window layer's own record of one window (platform-internal; subsystem code uses HWND
// and CWnd). Every record lives on the UI thread: it is created, changed and destroyed there;
// other threads only look handles up (IsWindow) and queue work to the UI thread.
#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>

#include <functional>
#include <map>
#include <type_traits>
#include <string>
#include <vector>

#include "platform/win32/user/WinUser.h"

class CWnd;
class QEventLoop;

namespace tv::win {

class WindowWidget;

class WindowRecord {
 public:
  HWND handle = nullptr;
  std::u16string className;
  UINT classStyle = 0;
  HCURSOR classCursor = nullptr;
  HBRUSH classBackground = nullptr;
  WNDPROC proc = nullptr;

  WindowRecord* parent = nullptr;           // child windows (WS_CHILD)
  WindowRecord* owner = nullptr;            // top-level windows
  std::vector<WindowRecord*> children;      // z-order, bottom first
  std::vector<WindowRecord*> ownedWindows;  // top-level windows this one owns

  UINT id = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  QRect rect;  // children: in the parent's client area; top-level windows: on the screen
  std::u16string text;
  LONG_PTR userData = 0;
  LONG_PTR msgResult = 0;  // DWLP_MSGRESULT
  std::map<std::u16string, HANDLE> props;
  HFONT font = nullptr;
  HICON icons[2] = {nullptr, nullptr};
  HMENU systemMenu = nullptr;  // the window menu (GetSystemMenu), made on first use
  CWnd* cwnd = nullptr;  // the MFC object attached to the window (permanent map)

  WindowWidget* widget = nullptr;
  bool destroying = false;
  bool iconic = false;
  bool hiddenWithOwner = false;  // hidden because its owner was minimised
  bool topmost = false;

  // Painting: the part of the client area that needs painting, and whether it needs erasing.
  QRegion update;
  bool erase = false;
  bool painting = false;   // inside its WM_PAINT of a paint pass
  QRegion paintRegion;     // the region being painted, client coordinates

  // Top-level windows: the backing store every window of the tree paints into.
  QImage backing;
  bool paintQueued = false;
  bool passActive = false;
  bool colorKeyed = false;
  COLORREF colorKey = 0;
  BYTE alpha = 255;
  QRegion windowRegion;  // SetWindowRgn; empty: none
  bool hasWindowRegion = false;
  QRegion shape;     // the shown part (colour key, window region); empty: all of it
  QRegion keyShape;  // the pixels that are not the colour key

  // Dialogs.
  bool isDialog = false;
  UINT defaultId = IDOK;
  bool modal = false;
  bool dialogEnded = false;
  INT_PTR dialogResult = 0;
  QEventLoop* modalLoop = nullptr;

  // Mouse tracking (TrackMouseEvent).
  bool trackLeave = false;
  bool trackHover = false;
  DWORD hoverTime = 400;
  QPoint hoverOrigin;

  WindowRecord* TopLevel() {
    WindowRecord* r = this;
    while (r->parent) r = r->parent;
    return r;
  }
  bool IsChild() const { return parent != nullptr; }
  bool Visible() const { return (style & WS_VISIBLE) != 0; }
  // Visible with all its parents.
  bool ReallyVisible() const {
    for (const WindowRecord* r = this; r; r = r->parent)
      if (!r->Visible()) return false;
    return true;
  }
  // The client area's top-left corner in the top-level window's client coordinates.
  QPoint OriginInTop() const {
    QPoint p(0, 0);
    for (const WindowRecord* r = this; r->parent; r = r->parent) p += r->rect.topLeft();
    return p;
  }
  QPoint ScreenOrigin() const {
    const WindowRecord* r = this;
    while (r->parent) r = r->parent;
    return r->rect.topLeft() + OriginInTop();
  }
  QRect ClientRect() const { return QRect(0, 0, rect.width(), rect.height()); }
};

// The record of a live window, or nullptr. Any thread (the record itself is for the UI thread).
WindowRecord* FindWindowRecord(HWND hwnd);
// All top-level windows, in creation order.
std::vector<WindowRecord*> TopLevelWindows();

// Window layer internals shared between its source files.
LRESULT CallProc(WindowRecord* rec, UINT message, WPARAM wParam, LPARAM lParam);
void ScheduleTopLevelPaint(WindowRecord* top);
void PaintTopLevel(WindowRecord* top, bool evenIfHidden);
void PaintChildNow(WindowRecord* rec);
void ResizeBacking(WindowRecord* top);
// After a size change: the backing store follows it, or, for a hidden window that has none,
// is left to be made at its first paint.
void NoteTopLevelSize(WindowRecord* top);
// A hidden top-level window keeps no pixels: its backing store and the widget's are released and
// made again, wholly repainted, when it is next painted.
void ReleaseBacking(WindowRecord* top);
void ForgetInputState(WindowRecord* rec);  // focus, capture, tracking of a dying window
void KillWindowTimers(HWND hwnd);
// Recomputes the shown part; dirty (top-level client coordinates) limits the colour-key scan.
void ApplyWindowMask(WindowRecord* top, const QRegion& dirty = QRegion());
LRESULT DefDialogProc(WindowRecord* rec, UINT message, WPARAM wParam, LPARAM lParam);
void EnsureDispatcher();
bool PumpMessage(MSG& msg);  // pre-translate and dispatch one message; false for WM_QUIT

// Finds the deepest visible, enabled child under a point (client coordinates of rec).
WindowRecord* ChildAt(WindowRecord* rec, QPoint clientPoint);

// Runs a modal loop for a dialog window: disables its owner, shows it and returns the result
// given to EndDialog (-1 when the loop ended because the program quits).
INT_PTR RunModalLoop(HWND dialog);
bool QuitPosted();
int QuitCode();
const MSG* CurrentMessage();
void SetCurrentMessage(const MSG& msg);
void SetCreationHook(std::function<void(HWND)>* hook);

bool WindowManagerStacks();

// Renders a window (and its children) as it would be shown, whether visible or not.
QImage RenderWindow(HWND hwnd);

}  // namespace tv::win

namespace tv::win {

// Runs f on the UI thread (directly when already there) and returns its result.
template <class F>
auto OnUiThread(F&& f) -> decltype(f()) {
  using R = decltype(f());
  if (tv::platform::IsUiThread()) return f();
  if constexpr (std::is_void_v<R>) {
    tv::platform::RunOnUiThread([&] { f(); });
  } else {
    R result{};
    tv::platform::RunOnUiThread([&] { result = f(); });
    return result;
  }
}

}  // namespace tv::win
