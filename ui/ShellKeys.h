// The key filter shared by the launcher and the main window.
#pragma once

#include "platform/mfc/CWnd.h"
#include "platform/win32/user/WinUser.h"

// What the key filter shared by the launcher and the main window decided.
enum class ShellKeyFilter {
  Drop,         // the message is dropped (PreTranslateMessage returns TRUE)
  PassOn,       // the message goes on untranslated (FALSE)
  Translate,    // the framework's pre-translation follows
};
// Neutralises the keys that would close or switch a skinned window: Esc, the Windows keys,
// Space and Enter lose their key code; F1 loses it and is not translated; Alt+F4 is dropped;
// Alt loses its code and the focus goes to pWnd.
ShellKeyFilter FilterShellKeys(CWnd* pWnd, MSG* pMsg);

// Which key the pages' filter took the code from.
enum class PageKey {
  Other,        // not one of them, or not a key press: left as it is
  Neutralised,  // Enter, Esc, Space or a Windows key
  F1,
  Alt,
};
// The key filter of the skinned pages: on WM_KEYDOWN and WM_SYSKEYDOWN, Enter, Esc, Space, the
// Windows keys, F1 and Alt lose their key code, so that none of them closes, switches or asks
// for help. Each page decides from the answer whether the message goes on.
PageKey NeutralisePageKeys(MSG* pMsg);

// The name dialogs' key filter. A blank typed into the name edit hEdit goes straight to the edit
// and the walk stops there, so no owner's filter (which take Space away from buttons) swallows
// it; returns TRUE for such a message. Anywhere else Space and Escape lose their key code, so
// Space never presses the focused button and Escape never closes the dialog (FALSE).
BOOL FilterNameDialogKeys(MSG* pMsg, HWND hEdit);
