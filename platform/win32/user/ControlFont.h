// The font a control or menu draws its text with.
#pragma once

#include "platform/win32/user/WinUser.h"

namespace tv::win {

// The window's font (WM_SETFONT), else the shared "Noto Sans" of the controls (also for a
// null window).
HFONT ControlFont(HWND control);

}  // namespace tv::win
