// Per-thread start-up of the component library. The program uses no components that need it,
// so only the Win32 counting is kept: the first call on a thread answers S_OK, every further
// one S_FALSE, and each successful call is matched by a CoUninitialize.
#pragma once

#include "platform/win32/kernel/WinTypes.h"

HRESULT CoInitialize(LPVOID pvReserved);
void CoUninitialize();
// How many successful CoInitialize calls of the calling thread are still open.
int CoInitializeCount();
