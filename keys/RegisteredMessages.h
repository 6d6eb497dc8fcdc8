// Window messages registered by name at start-up, and the registration itself.
#pragma once

#include "platform/win32/kernel/WinTypes.h"

// The colour hexagon's notifications to its parent. Registered by CGlobalObjects before the
// first window exists; 0 until then.
extern constinit UINT WM_XCOLORPICKER_SELCHANGE;
extern constinit UINT WM_XCOLORPICKER_SELENDOK;

// First and last id that a registration can hand out.
inline constexpr UINT REGISTERED_MESSAGE_FIRST = 0xC000;
inline constexpr UINT REGISTERED_MESSAGE_LAST = 0xFFFF;

// The process-wide id of the message named pszName: the same name (compared without regard to
// ASCII case) gives the same id for the whole run, different names different ids, all in
// REGISTERED_MESSAGE_FIRST..REGISTERED_MESSAGE_LAST. 0 for a null or empty name or when the range
// is used up. Thread-safe.
UINT RegisterNamedMessage(LPCWSTR pszName);
