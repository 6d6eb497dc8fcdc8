// The state of a profile apply that outlives one call: which profile the loader read, whether
// the profile writer runs, and what its last run gave. The loaders, timer 110 and the start
// command run on the UI thread; the writer runs on its own worker.
#pragma once

#include "platform/string/CString.h"
#include "platform/win32/kernel/WinTypes.h"

// The profile writer's thread entry; pParam is the main window. Returns 0.
UINT UpdateProfileThreadProc(LPVOID pParam);

// TRUE while a profile writer runs (from its start command to its last step). One writer at a
// time: a start asked for meanwhile is deferred until it has ended.
BOOL IsProfileWriterRunning();

// TRUE when the last profile write ended before the keyboard held the whole profile.
BOOL LastProfileWriteFailed();

