// Mouse and keyboard: Qt input events of a top-level window become the messages of the window
// under the cursor (or the captured or focus window); capture, focus, activation, key state,
// hover and leave tracking, cursors and the system move of a caption drag.
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWindow>

#include <array>
#include <atomic>

#include "platform/win32/kernel/Clock.h"
#include "platform/win32/user/InputMethod.h"
#include "platform/win32/user/Registrations.h"
#include "platform/internal/win32/user/MessageQueue.h"
#include "platform/win32/user/WinUser.h"
#include "platform/internal/win32/user/WindowRecord.h"
#include "platform/internal/win32/user/WindowWidget.h"

namespace tv::win {

void SetInternalTimer(HWND hwnd, UINT_PTR id, UINT ms, std::function<void()> fn);
void KillInternalTimer(HWND hwnd, UINT_PTR id);
void NoteIconic(WindowRecord* rec, bool iconic);

namespace {

constexpr UINT_PTR kHoverTimer = 0xFFFF'FF01u;

HWND g_capture = nullptr;
HWND g_focus = nullptr;
HWND g_active = nullptr;
HWND g_lastUnder = nullptr;  // the window the cursor was last over
HWND g_moving = nullptr;     // a top-level window moved by a caption drag without the WM
QPoint g_moveStartCursor;
QPoint g_moveStartWindow;
std::atomic<int> g_cursorX{0}, g_cursorY{0};
std::array<std::atomic<BYTE>, 256> g_keys{};  // bit 0x80 down, bit 0x01 toggled
HCURSOR g_cursor = nullptr;
QWidget* g_cursorWidget = nullptr;

struct LastPress {
  HWND hwnd = nullptr;
  Qt::MouseButton button = Qt::NoButton;
  quint64 time = 0;
  QPoint pos;
} g_lastPress;
bool g_lastWasPress = false;

void SetKey(int vk, bool down) {
  if (vk <= 0 || vk > 255) return;
  BYTE v = g_keys[static_cast<size_t>(vk)];
  if (down && !(v & 0x80)) v ^= 0x01;
  v = static_cast<BYTE>(down ? (v | 0x80) : (v & ~0x80));
  g_keys[static_cast<size_t>(vk)] = v;
}

bool KeyDown(int vk) { return (g_keys[static_cast<size_t>(vk)] & 0x80) != 0; }

WPARAM MouseKeys() {
  WPARAM k = 0;
  if (KeyDown(VK_LBUTTON)) k |= MK_LBUTTON;
  if (KeyDown(VK_RBUTTON)) k |= MK_RBUTTON;
  if (KeyDown(VK_MBUTTON)) k |= MK_MBUTTON;
  if (KeyDown(VK_SHIFT)) k |= MK_SHIFT;
  if (KeyDown(VK_CONTROL)) k |= MK_CONTROL;
  return k;
}

void UpdateModifiers(Qt::KeyboardModifiers m) {
  SetKey(VK_SHIFT, m & Qt::ShiftModifier);
  SetKey(VK_CONTROL, m & Qt::ControlModifier);
  SetKey(VK_MENU, m & Qt::AltModifier);
}

bool InChain(WindowRecord* rec, HWND h) {
  for (WindowRecord* r = FindWindowRecord(h); r; r = r->parent)
    if (r == rec) return true;
  return false;
}

bool DisabledChain(WindowRecord* rec) {
  for (WindowRecord* r = rec; r; r = r->parent)
    if (r->style & WS_DISABLED) return true;
  return false;
}

LPARAM PackPoint(QPoint p) { return MAKELPARAM(static_cast<SHORT>(p.x()), static_cast<SHORT>(p.y())); }

QPoint ClientPoint(WindowRecord* rec, QPoint screen) { return screen - rec->ScreenOrigin(); }

void Deliver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, QPoint screen) {
  MSG msg{hwnd, message, wParam, lParam, GetTickCount(), POINT{screen.x(), screen.y()}};
  PumpMessage(msg);
}

// The window the cursor is over: the deepest child, passing over windows that answer
// HTTRANSPARENT. hit receives the hit-test code.
WindowRecord* WindowUnder(WindowRecord* top, QPoint local, QPoint screen, LRESULT& hit) {
  WindowRecord* rec = ChildAt(top, local);
  while (rec) {
    HWND h = rec->handle;
    hit = SendMessageW(h, WM_NCHITTEST, 0, PackPoint(screen));
    rec = FindWindowRecord(h);
    if (!rec) return nullptr;
    if (hit != HTTRANSPARENT || !rec->parent) break;
    rec = rec->parent;
  }
  return rec;
}

void StopHover(WindowRecord* rec) {
  rec->trackHover = false;
  KillInternalTimer(rec->handle, kHoverTimer);
}

void StartHoverTimer(WindowRecord* rec) {
  HWND h = rec->handle;
  SetInternalTimer(h, kHoverTimer, rec->hoverTime == 0 ? 1 : rec->hoverTime, [h] {
    KillInternalTimer(h, kHoverTimer);
    WindowRecord* r = FindWindowRecord(h);
    if (!r || !r->trackHover) return;
    r->trackHover = false;
    QPoint p = ClientPoint(r, QPoint(g_cursorX, g_cursorY));
    PostMessageW(h, WM_MOUSEHOVER, MouseKeys(), PackPoint(p));
  });
}

void LeaveWindow(HWND h) {
  WindowRecord* rec = FindWindowRecord(h);
  if (!rec) return;
  StopHover(rec);
  if (rec->trackLeave) {
    rec->trackLeave = false;
    PostMessageW(h, WM_MOUSELEAVE, 0, 0);
  }
}

void TrackUnder(HWND under, QPoint screen) {
  if (under != g_lastUnder) {
    HWND old = g_lastUnder;
    g_lastUnder = under;
    if (old) LeaveWindow(old);
  }
  if (WindowRecord* rec = FindWindowRecord(under)) {
    if (rec->trackHover) {
      QPoint p = ClientPoint(rec, screen);
      if ((p - rec->hoverOrigin).manhattanLength() > 4) {
        rec->hoverOrigin = p;
        StartHoverTimer(rec);
      }
    }
  }
}

int VirtualKeyOf(const QKeyEvent* e) {
  const int k = e->key();
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
  if (k >= Qt::Key_0 && k <= Qt::Key_9) {
    if (e->modifiers() & Qt::KeypadModifier) return VK_NUMPAD0 + (k - Qt::Key_0);
    return '0' + (k - Qt::Key_0);
  }
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return VK_F1 + (k - Qt::Key_F1);
  switch (k) {
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Meta:
    case Qt::Key_Super_L: return VK_LWIN;
    case Qt::Key_Super_R: return VK_RWIN;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    case Qt::Key_Plus: return (e->modifiers() & Qt::KeypadModifier) ? VK_ADD : 0xBB;
    case Qt::Key_Minus: return (e->modifiers() & Qt::KeypadModifier) ? VK_SUBTRACT : 0xBD;
    case Qt::Key_Period: return (e->modifiers() & Qt::KeypadModifier) ? VK_DECIMAL : 0xBE;
    case Qt::Key_Slash: return (e->modifiers() & Qt::KeypadModifier) ? VK_DIVIDE : 0xBF;
    case Qt::Key_Comma: return 0xBC;
    case Qt::Key_Equal: return 0xBB;
    case Qt::Key_Semicolon: return 0xBA;
    case Qt::Key_BracketLeft: return 0xDB;
    case Qt::Key_Backslash: return 0xDC;
    case Qt::Key_BracketRight: return 0xDD;
    case Qt::Key_Apostrophe: return 0xDE;
    case Qt::Key_QuoteLeft: return 0xC0;
    default: return 0;
  }
}

}  // namespace

// ---------------------------------------------------------------- input from Qt

void StartSystemMove(WindowRecord* top) {
  if (!top || top->parent || !top->widget) return;
  QWindow* window = top->widget->windowHandle();
  if (window && QGuiApplication::platformName() != QLatin1String("offscreen") && window->startSystemMove()) return;
  g_moving = top->handle;
  g_moveStartCursor = QPoint(g_cursorX, g_cursorY);
  g_moveStartWindow = top->rect.topLeft();
}

namespace {

// The X button number raw input reports for a Qt button; 0 for none it reports.
unsigned RawButton(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::MiddleButton: return 2;
    case Qt::RightButton: return 3;
    case Qt::BackButton: return 8;
    case Qt::ForwardButton: return 9;
    default: return 0;
  }
}

// Raw input sees our own windows' mouse too (when there is no system-wide capture).
void FeedRawMouse(const QMouseEvent* e, QPoint screen) {
  if (e->type() == QEvent::MouseMove && (screen.x() != g_cursorX || screen.y() != g_cursorY) && OwnWindowInput().move)
    OwnWindowInput().move(screen.x() - g_cursorX, screen.y() - g_cursorY);
  if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease) {
    const unsigned xButton = RawButton(e->button());
    if (xButton && OwnWindowInput().button) OwnWindowInput().button(xButton, e->type() == QEvent::MouseButtonPress);
  }
}

// Qt reports a second quick click as a double click; the decision is made here per press, so
// it becomes a press again. False when the event is dropped.
bool TakeEventType(int& type) {
  if (type == QEvent::MouseButtonDblClick) {
    if (g_lastWasPress) return false;
    type = QEvent::MouseButtonPress;
  }
  g_lastWasPress = type == QEvent::MouseButtonPress;
  return true;
}

int VirtualButton(Qt::MouseButton button) {
  return button == Qt::LeftButton ? VK_LBUTTON : button == Qt::RightButton ? VK_RBUTTON
                                               : button == Qt::MiddleButton ? VK_MBUTTON : 0;
}

// A caption drag without the WM moves its window until the button is released. True when the
// event belonged to it.
bool ContinueSystemMove(int type, QPoint screen) {
  if (!g_moving) return false;
  if (type == QEvent::MouseMove && FindWindowRecord(g_moving)) {
    const QPoint to = g_moveStartWindow + (screen - g_moveStartCursor);
    SetWindowPos(g_moving, nullptr, to.x(), to.y(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
  }
  if (type == QEvent::MouseButtonRelease) {
    g_moving = nullptr;
    return true;
  }
  return false;
}

// Without capture the target chooses its cursor first; the record it has afterwards, or nullptr.
WindowRecord* OfferCursor(HWND target, int type, int vk, LRESULT hit) {
  UINT mouseMsg = WM_MOUSEMOVE;
  if (type == QEvent::MouseButtonPress)
    mouseMsg = vk == VK_RBUTTON ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
  else if (type != QEvent::MouseMove)
    mouseMsg = vk == VK_RBUTTON ? WM_RBUTTONUP : WM_LBUTTONUP;
  SendMessageW(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
               MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(hit)), static_cast<WORD>(mouseMsg)));
  return FindWindowRecord(target);
}

// A press on the same window with the same button, soon and near enough after the last one, is a
// double click; it starts the count again.
bool TakeDoubleClick(HWND target, Qt::MouseButton button, quint64 t, QPoint screen) {
  if (g_lastPress.hwnd == target && g_lastPress.button == button &&
      t - g_lastPress.time <= static_cast<quint64>(GetDoubleClickTime()) &&
      (screen - g_lastPress.pos).manhattanLength() <= 4) {
    g_lastPress = LastPress{};
    return true;
  }
  g_lastPress = LastPress{target, button, t, screen};
  return false;
}

// The client-area message for the event; 0 when none is sent.
UINT ClientMouseMessage(int type, int vk, bool dbl) {
  if (type == QEvent::MouseMove) return WM_MOUSEMOVE;
  if (type == QEvent::MouseButtonPress) {
    switch (vk) {
      case VK_LBUTTON: return dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
      case VK_RBUTTON: return dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN;
      case VK_MBUTTON: return dbl ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN;
      default: return 0;
    }
  }
  if (type == QEvent::MouseButtonRelease) {
    switch (vk) {
      case VK_LBUTTON: return WM_LBUTTONUP;
      case VK_RBUTTON: return WM_RBUTTONUP;
      case VK_MBUTTON: return WM_MBUTTONUP;
      default: return 0;  // a button without a message (back, forward): its press sent none either
    }
  }
  return 0;
}

// The non-client message for the event: only the left button is reported there; 0 when none.
UINT NonClientMouseMessage(int type, int vk) {
  if (type == QEvent::MouseMove) return WM_NCMOUSEMOVE;
  if (vk != VK_LBUTTON) return 0;
  if (type == QEvent::MouseButtonPress) return WM_NCLBUTTONDOWN;
  if (type == QEvent::MouseButtonRelease) return WM_NCLBUTTONUP;
  return 0;
}

}  // namespace

void HandleMouseEvent(WindowRecord* top, QMouseEvent* e) {
  HWND topHandle = top->handle;
  const QPoint local = e->position().toPoint();
  const QPoint screen = top->rect.topLeft() + local;
  FeedRawMouse(e, screen);
  g_cursorX = screen.x();
  g_cursorY = screen.y();
  UpdateModifiers(e->modifiers());
  const Qt::MouseButton button = e->button();
  int type = e->type();
  if (!TakeEventType(type)) return;

  const int vk = VirtualButton(button);
  if (type == QEvent::MouseButtonPress) SetKey(vk, true);
  if (type == QEvent::MouseButtonRelease) SetKey(vk, false);
  if (ContinueSystemMove(type, screen)) return;

  LRESULT hit = HTCLIENT;
  WindowRecord* under = WindowUnder(top, local, screen, hit);
  if (!FindWindowRecord(topHandle)) return;
  HWND underHandle = under ? under->handle : nullptr;
  if (type == QEvent::MouseMove) TrackUnder(underHandle, screen);

  HWND target = g_capture && IsWindow(g_capture) ? g_capture : underHandle;
  WindowRecord* rec = FindWindowRecord(target);
  if (!rec) return;
  if (!g_capture && DisabledChain(rec)) return;
  const bool client = g_capture || hit == HTCLIENT;
  if (!g_capture && !(rec = OfferCursor(target, type, vk, hit))) return;

  // Client messages carry the key state, non-client ones the hit-test code.
  const WPARAM wParam = client ? MouseKeys() : static_cast<WPARAM>(hit);
  const LPARAM lParam = PackPoint(client ? ClientPoint(rec, screen) : screen);
  bool dbl = false;
  if (type == QEvent::MouseButtonPress)
    dbl = TakeDoubleClick(target, button, e->timestamp(), screen) && (rec->classStyle & CS_DBLCLKS);
  const UINT message = client ? ClientMouseMessage(type, vk, dbl) : NonClientMouseMessage(type, vk);
  if (!message) return;
  Deliver(target, message, wParam, lParam, screen);
  if (type == QEvent::MouseButtonRelease && vk == VK_RBUTTON && client && IsWindow(target)) {
    Deliver(target, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(target), PackPoint(screen), screen);
  }
}

void HandleWheelEvent(WindowRecord* top, QWheelEvent* e) {
  const QPoint screen = top->rect.topLeft() + e->position().toPoint();
  HWND target = g_focus && IsWindow(g_focus) ? g_focus : top->handle;
  const int delta = e->angleDelta().y();
  if (delta && OwnWindowInput().wheel) OwnWindowInput().wheel(delta);
  Deliver(target, WM_MOUSEWHEEL, MAKEWPARAM(MouseKeys(), static_cast<WORD>(static_cast<SHORT>(delta))),
          PackPoint(screen), screen);
}

void HandleLeaveEvent(WindowRecord* top) {
  if (g_lastUnder && InChain(top, g_lastUnder)) {
    HWND old = g_lastUnder;
    g_lastUnder = nullptr;
    LeaveWindow(old);
  }
}

void HandleKeyEvent(WindowRecord* top, QKeyEvent* e) {
  const bool down = e->type() == QEvent::KeyPress;
  if (OwnWindowInput().key) OwnWindowInput().key(e->nativeScanCode(), down);
  const int vk = VirtualKeyOf(e);
  UpdateModifiers(e->modifiers());
  const bool wasDown = vk ? KeyDown(vk) : false;
  if (vk) SetKey(vk, down);
  if (vk == VK_SHIFT) SetKey(VK_LSHIFT, down);
  if (vk == VK_CONTROL) SetKey(VK_LCONTROL, down);
  if (vk == VK_MENU) SetKey(VK_LMENU, down);
  HWND target = g_focus && InChain(top, g_focus) ? g_focus : top->handle;
  const bool alt = (e->modifiers() & Qt::AltModifier) || vk == VK_MENU || vk == VK_F10;
  const UINT message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
  LPARAM lParam = 1 | (static_cast<LPARAM>(e->nativeScanCode() & 0xFF) << 16);
  if (alt) lParam |= 1 << 29;
  if (down && (wasDown || e->isAutoRepeat())) lParam |= 1 << 30;
  if (!down) lParam |= static_cast<LPARAM>(3u << 30);
  if (vk) {
    MSG msg{target, message, static_cast<WPARAM>(vk), lParam, GetTickCount(), POINT{g_cursorX, g_cursorY}};
    if (!PumpMessage(msg)) return;
    // As TranslateMessage would: characters follow their key-down, unless it was consumed.
    if (!down || msg.wParam == 0) return;
  } else if (!down) {
    return;
  }
  const QString text = e->text();
  for (QChar c : text) {
    if (!IsWindow(target)) return;
    MSG chr{target, alt ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(c.unicode()), lParam, GetTickCount(),
            POINT{g_cursorX, g_cursorY}};
    PumpMessage(chr);
  }
}

void HandleActivation(WindowRecord* top, bool active) {
  if (top->exStyle & WS_EX_NOACTIVATE) return;
  if (active) {
    if (g_active != top->handle) SetActiveWindow(top->handle);
  }
}

void ForgetInputState(WindowRecord* rec) {
  if (g_capture && InChain(rec, g_capture)) {
    HWND old = g_capture;
    g_capture = nullptr;
    SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
  }
  if (g_focus && InChain(rec, g_focus)) g_focus = nullptr;
  if (g_lastUnder && InChain(rec, g_lastUnder)) g_lastUnder = nullptr;
  if (g_active == rec->handle) g_active = nullptr;
  if (g_moving == rec->handle) g_moving = nullptr;
  if (g_lastPress.hwnd && InChain(rec, g_lastPress.hwnd)) g_lastPress = LastPress{};
  if (rec->trackHover) StopHover(rec);
  rec->trackLeave = false;
  if (rec->widget && g_cursorWidget == rec->widget) g_cursorWidget = nullptr;
}

void SetCursorWidget(QWidget* widget) { g_cursorWidget = widget; }

}  // namespace tv::win

using namespace tv::win;

// ---------------------------------------------------------------- capture, focus, activation

HWND SetCapture(HWND hwnd) {
  return OnUiThread([&]() -> HWND {
    HWND old = g_capture;
    if (!IsWindow(hwnd)) return old;
    g_capture = hwnd;
    if (old && old != hwnd && IsWindow(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
  });
}

BOOL ReleaseCapture() {
  return OnUiThread([&]() -> BOOL {
    HWND old = g_capture;
    g_capture = nullptr;
    if (old && IsWindow(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
  });
}

HWND GetCapture() {
  return OnUiThread([&]() -> HWND { return IsWindow(g_capture) ? g_capture : nullptr; });
}

HWND SetFocus(HWND hwnd) {
  return OnUiThread([&]() -> HWND {
    HWND old = IsWindow(g_focus) ? g_focus : nullptr;
    if (hwnd && !IsWindow(hwnd)) return nullptr;
    if (old == hwnd) return old;
    g_focus = hwnd;
    if (old) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (hwnd && g_focus == hwnd && IsWindow(hwnd)) {
      WindowRecord* top = FindWindowRecord(hwnd)->TopLevel();
      if (g_active != top->handle) SetActiveWindow(top->handle);
      if (top->widget && top->widget->isVisible()) top->widget->setFocus(Qt::OtherFocusReason);
      SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    }
    UpdateInputMethod();
    return old;
  });
}

HWND GetFocus() {
  return OnUiThread([&]() -> HWND { return IsWindow(g_focus) ? g_focus : nullptr; });
}

HWND SetActiveWindow(HWND hwnd) {
  return OnUiThread([&]() -> HWND {
    WindowRecord* rec = FindWindowRecord(hwnd);
    HWND old = IsWindow(g_active) ? g_active : nullptr;
    if (!rec) return old;
    HWND top = rec->TopLevel()->handle;
    if (old == top) return old;
    g_active = top;
    if (old) SendMessageW(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(top));
    if (IsWindow(top)) SendMessageW(top, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
    return old;
  });
}

BOOL SetForegroundWindow(HWND hwnd) {
  return OnUiThread([&]() -> BOOL {
    WindowRecord* rec = FindWindowRecord(hwnd);
    if (!rec) return FALSE;
    WindowRecord* top = rec->TopLevel();
    SetActiveWindow(top->handle);
    if ((rec = FindWindowRecord(hwnd)) && rec->TopLevel()->widget && rec->TopLevel()->widget->isVisible()) {
      if (QGuiApplication::platformName() != QLatin1String("offscreen")) rec->TopLevel()->widget->raise();
      rec->TopLevel()->widget->activateWindow();
    }
    return TRUE;
  });
}

HWND GetForegroundWindow() {
  return OnUiThread([&]() -> HWND { return IsWindow(g_active) ? g_active : nullptr; });
}

HWND GetActiveWindow() { return GetForegroundWindow(); }

// ---------------------------------------------------------------- keys and mouse state

SHORT GetKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  BYTE v = g_keys[static_cast<size_t>(vk)];
  return static_cast<SHORT>(((v & 0x80) ? 0x8000 : 0) | (v & 0x01));
}

SHORT GetAsyncKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  return static_cast<SHORT>((g_keys[static_cast<size_t>(vk)] & 0x80) ? 0x8000 : 0);
}

namespace tv::platform {
// Tests and raw input may report key state the windows did not see.
void SetKeyStateForTest(int vk, bool down) { SetKey(vk, down); }
void NoteCursorPosition(int x, int y) {
  g_cursorX = x;
  g_cursorY = y;
}
}  // namespace tv::platform

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT tme) {
  if (!tme) return FALSE;
  return OnUiThread([&]() -> BOOL {
    WindowRecord* rec = FindWindowRecord(tme->hwndTrack);
    if (tme->dwFlags & TME_QUERY) {
      tme->dwFlags = 0;
      for (WindowRecord* r : TopLevelWindows()) (void)r;
      if (WindowRecord* u = FindWindowRecord(g_lastUnder)) {
        tme->hwndTrack = u->handle;
        tme->dwFlags = (u->trackHover ? TME_HOVER : 0u) | (u->trackLeave ? TME_LEAVE : 0u);
        tme->dwHoverTime = u->hoverTime;
      }
      return TRUE;
    }
    if (!rec) return FALSE;
    if (tme->dwFlags & TME_CANCEL) {
      if (tme->dwFlags & TME_HOVER) StopHover(rec);
      if (tme->dwFlags & TME_LEAVE) rec->trackLeave = false;
      return TRUE;
    }
    const bool over = g_lastUnder == rec->handle;
    if (tme->dwFlags & TME_LEAVE) {
      if (!over)
        PostMessageW(rec->handle, WM_MOUSELEAVE, 0, 0);
      else
        rec->trackLeave = true;
    }
    if ((tme->dwFlags & TME_HOVER) && over) {
      rec->trackHover = true;
      rec->hoverTime = tme->dwHoverTime == HOVER_DEFAULT ? 400 : tme->dwHoverTime;
      rec->hoverOrigin = ClientPoint(rec, QPoint(g_cursorX, g_cursorY));
      StartHoverTimer(rec);
    }
    return TRUE;
  });
}

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  point->x = g_cursorX;
  point->y = g_cursorY;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  g_cursorX = x;
  g_cursorY = y;
  tv::platform::PostToUiThread([x, y] {
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) QCursor::setPos(x, y);
  });
  return TRUE;
}

UINT GetDoubleClickTime() {
  if (QGuiApplication::instance()) return static_cast<UINT>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
  return 500;
}

// ---------------------------------------------------------------- cursors

HCURSOR LoadCursorW(HINSTANCE, LPCWSTR name) {
  const auto id = reinterpret_cast<ULONG_PTR>(name);
  switch (id) {
    case 32512: case 32513: case 32514: case 32515: case 32646: case 32648: case 32649: case 32650:
      return reinterpret_cast<HCURSOR>(id);
    default:
      return nullptr;
  }
}

HCURSOR SetCursor(HCURSOR cursor) {
  return OnUiThread([&]() -> HCURSOR {
    HCURSOR old = g_cursor;
    g_cursor = cursor;
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (reinterpret_cast<ULONG_PTR>(cursor)) {
      case 32513: shape = Qt::IBeamCursor; break;
      case 32514: shape = Qt::WaitCursor; break;
      case 32515: shape = Qt::CrossCursor; break;
      case 32646: shape = Qt::SizeAllCursor; break;
      case 32648: shape = Qt::ForbiddenCursor; break;
      case 32649: shape = Qt::PointingHandCursor; break;
      case 32650: shape = Qt::BusyCursor; break;
      case 0: shape = Qt::BlankCursor; break;
      default: break;
    }
    if (g_cursorWidget && (!g_cursorWidget->cursor().shape() || g_cursorWidget->cursor().shape() != shape))
      g_cursorWidget->setCursor(shape);
    return old;
  });
}

HCURSOR GetCursor() { return g_cursor; }

int ShowCursor(BOOL show) {
  static std::atomic<int> count{0};
  return show ? ++count : --count;
}
