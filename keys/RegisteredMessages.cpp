#include "keys/RegisteredMessages.h"

#include "platform/win32/user/WinUser.h"

constinit UINT WM_XCOLORPICKER_SELCHANGE = 0;
constinit UINT WM_XCOLORPICKER_SELENDOK = 0;

// One registry for the whole program: the window layer's, so a window that registers the same
// name itself gets the same id.
UINT RegisterNamedMessage(LPCWSTR pszName) { return RegisterWindowMessageW(pszName); }
