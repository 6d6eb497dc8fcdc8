// Threads as the Win32 calls the program makes see them.
#pragma once

#include "platform/win32/WinTypes.h"

// A number that identifies the calling thread for as long as it runs; never 0.
DWORD GetCurrentThreadId();
