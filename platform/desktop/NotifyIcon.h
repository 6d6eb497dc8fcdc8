// The notification-area (tray) icon, shaped like Shell_NotifyIconW, on QSystemTrayIcon.
//
// Each icon is known by (owner window, id). Clicks on it reach the owner as the icon's
// callback message with wParam = the id and lParam = the mouse message, as on Windows: a
// left click WM_LBUTTONDOWN then WM_LBUTTONUP, a double click WM_LBUTTONDBLCLK then
// WM_LBUTTONUP, a right click WM_RBUTTONDOWN then WM_RBUTTONUP, a middle click
// WM_MBUTTONDOWN then WM_MBUTTONUP; a click on a balloon NIN_BALLOONUSERCLICK.
//
// Without a tray (no StatusNotifierItem host or XEmbed tray, or no GUI at all) every call
// still succeeds and records the icon's state; the program asks IsTrayAvailable before it
// hides its only window. Any thread may call Shell_NotifyIconW: the state is recorded at
// once, the tray itself is updated on the GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/win32/kernel/WinTypes.h"

#define NIM_ADD 0x00000000u
#define NIM_MODIFY 0x00000001u
#define NIM_DELETE 0x00000002u
#define NIM_SETFOCUS 0x00000003u
#define NIM_SETVERSION 0x00000004u

#define NIF_MESSAGE 0x00000001u
#define NIF_ICON 0x00000002u
#define NIF_TIP 0x00000004u
#define NIF_STATE 0x00000008u
#define NIF_INFO 0x00000010u
#define NIF_GUID 0x00000020u
#define NIF_REALTIME 0x00000040u
#define NIF_SHOWTIP 0x00000080u

#define NIS_HIDDEN 0x00000001u
#define NIS_SHAREDICON 0x00000002u

#define NIIF_NONE 0x00000000u
#define NIIF_INFO 0x00000001u
#define NIIF_WARNING 0x00000002u
#define NIIF_ERROR 0x00000003u
#define NIIF_USER 0x00000004u
#define NIIF_ICON_MASK 0x0000000Fu
#define NIIF_NOSOUND 0x00000010u

#define NIN_SELECT 0x0400u
#define NIN_BALLOONSHOW 0x0402u
#define NIN_BALLOONHIDE 0x0403u
#define NIN_BALLOONTIMEOUT 0x0404u
#define NIN_BALLOONUSERCLICK 0x0405u

struct NOTIFYICONDATAW {
  DWORD cbSize;
  HWND hWnd;
  UINT uID;
  UINT uFlags;
  UINT uCallbackMessage;
  HICON hIcon;
  WCHAR szTip[128];
  DWORD dwState;
  DWORD dwStateMask;
  WCHAR szInfo[256];
  union {
    UINT uTimeout;
    UINT uVersion;
  };
  WCHAR szInfoTitle[64];
  DWORD dwInfoFlags;
  GUID guidItem;
  HICON hBalloonIcon;
};
using PNOTIFYICONDATAW = NOTIFYICONDATAW*;

BOOL Shell_NotifyIconW(DWORD dwMessage, PNOTIFYICONDATAW lpData);

namespace tv::desktop {

// Whether a tray shows the icon (a GUI runs and the desktop has a notification area).
bool IsTrayAvailable();
// Tests declare whether a tray exists; nullopt asks the desktop again.
void OverrideTrayAvailable(std::optional<bool> available);

// What was last asked of one icon (tests read it offscreen).
struct TrayIconState {
  HWND owner = nullptr;
  UINT id = 0;
  UINT callbackMessage = 0;  // 0: no callback
  HICON icon = nullptr;
  std::u16string tip;
  bool hidden = false;
  // The last balloon: title (at most 63 characters) and text (at most 255).
  std::u16string balloonTitle;
  std::u16string balloonText;
  UINT balloonTimeoutMs = 0;
  DWORD balloonFlags = 0;
  int balloonCount = 0;  // balloons shown since the icon was added
};
std::optional<TrayIconState> GetTrayIconState(HWND owner, UINT id);
int TrayIconCount();

// How the callback message reaches the owner; the window layer installs its PostMessage.
using TrayMessagePoster = std::function<void(HWND, UINT, WPARAM, LPARAM)>;
void SetTrayMessagePoster(TrayMessagePoster poster);

// A click on the icon as the tray reports it (tests; the Qt tray calls it too).
enum class TrayClick { Left, Double, Right, Middle, Balloon };
void SimulateTrayClick(HWND owner, UINT id, TrayClick click);

// Removes every icon (tests, exit).
void ResetTrayIcons();

}  // namespace tv::desktop
