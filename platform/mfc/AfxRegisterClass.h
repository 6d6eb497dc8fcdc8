// Registers a window class for the framework: a class of that name that exists already is
// accepted as it is (TRUE), so a class may be registered from several places.
#pragma once

#include "platform/win32/user/WinUser.h"

BOOL AfxRegisterClass(WNDCLASSW* lpWndClass);
