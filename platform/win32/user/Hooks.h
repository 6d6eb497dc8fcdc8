// Window hooks with the Win32 names. WH_CALLWNDPROC is the one kind: a thread's hook procedures
// see every message sent (SendMessageW, and the messages the window layer sends itself, such as
// WM_CREATE) to a window, on that thread, before the window procedure does. The newest hook is
// called first; each passes the message on with CallNextHookEx. Posted messages are not seen.
#pragma once

#include "platform/win32/user/WinUser.h"

#define WH_CALLWNDPROC 4
#define HC_ACTION 0
#define ERROR_INVALID_HOOK_HANDLE 1404

using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);

// lParam of a WH_CALLWNDPROC hook procedure.
struct CWPSTRUCT {
  LPARAM lParam;
  WPARAM wParam;
  UINT message;
  HWND hwnd;
};
using PCWPSTRUCT = CWPSTRUCT*;
using LPCWPSTRUCT = CWPSTRUCT*;

// A hook for the thread threadId (its messages are those of the windows it runs); nullptr with
// ERROR_INVALID_PARAMETER for another kind of hook, no procedure or a thread id of 0 (there are
// no global hooks here). The module is not used.
HHOOK SetWindowsHookExW(int idHook, HOOKPROC lpfn, HINSTANCE hmod, DWORD dwThreadId);
// Calls the hook after hhk in its chain (0 when none follows or hhk is gone).
LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam);
// FALSE with ERROR_INVALID_HOOK_HANDLE for a hook that is not installed.
BOOL UnhookWindowsHookEx(HHOOK hhk);
#define SetWindowsHookEx SetWindowsHookExW

namespace tv::win {

// The window layer calls this for every message it sends to a window, before the window
// procedure. wParam of the hooks is nonzero when the message was sent from the thread itself.
void CallWndProcHooks(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool sentByThisThread);

}  // namespace tv::win
