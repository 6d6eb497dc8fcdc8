// What the areas above the window layer hand it at start: the window layer calls them without
// including them. The desktop services (platform/desktop/DesktopHandlers.cpp), the HID bus
// (platform/hid/HidHandlers.cpp) and the controls (platform/win32/controls/ControlHandlers.cpp)
// register from static initialisers, before main; `platform` keeps those files in every
// program. Without a registration the window layer does what it does when the area is absent.
#pragma once

#include <optional>
#include <string>

#include "platform/win32/user/WinUser.h"

namespace tv::win {

// Called each time the UI thread's message queue is made (the first message, and again for a
// new application object): the place to point an area's notifications at the queue.
using QueueStartHandler = void (*)();
void AddQueueStartHandler(QueueStartHandler handler);
void RunQueueStartHandlers();

// Windows of other copies of the program: FindWindowW by title when no window of ours has it,
// and PostMessageW to a handle that is not one of ours (nullopt: not a remote window either).
struct RemoteWindowHandlers {
  HWND (*find)(const std::u16string& title) = nullptr;
  std::optional<BOOL> (*post)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) = nullptr;
};
void SetRemoteWindowHandlers(RemoteWindowHandlers handlers);
const RemoteWindowHandlers& RemoteWindows();

// Input that reached our own windows, for raw input (which sees it when no system-wide source
// does): a key's native scan code, an extra mouse button, the wheel and the mouse's motion.
struct OwnWindowInputHandlers {
  void (*key)(unsigned nativeScanCode, bool pressed) = nullptr;
  void (*button)(unsigned xButton, bool pressed) = nullptr;
  void (*wheel)(int angleDelta) = nullptr;
  void (*move)(LONG dx, LONG dy) = nullptr;
};
void SetOwnWindowInputHandlers(OwnWindowInputHandlers handlers);
const OwnWindowInputHandlers& OwnWindowInput();

// The standard control classes ("Button", "Edit", the common controls...), registered before
// a window class is looked up.
using ControlClassRegistrar = void (*)();
void SetControlClassRegistrar(ControlClassRegistrar registrar);
void RegisterControlClasses();

// The edit control's side of input methods (see InputMethod.h).
struct CompositionHandlers {
  bool (*accepts)(HWND hwnd) = nullptr;
  void (*set)(HWND edit, const std::u16string& text, int cursor) = nullptr;
  bool (*caretRect)(HWND edit, RECT* rect) = nullptr;
  bool (*digitsOnly)(HWND edit) = nullptr;  // an edit that takes digits only (ES_NUMBER)
};
void SetCompositionHandlers(CompositionHandlers handlers);

}  // namespace tv::win
