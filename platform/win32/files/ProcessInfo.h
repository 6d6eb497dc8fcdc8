// The executable's path and the command line, as the Win32 calls give them.
#pragma once

#include "platform/string/CString.h"
#include "platform/win32/kernel/WinTypes.h"

// The executable's full path (every module of this program is the executable). Copies at most
// nSize - 1 characters and a terminating zero; returns the number of characters copied without
// the zero, or nSize with ERROR_INSUFFICIENT_BUFFER when the path was cut. 0 on failure.
DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);

// The whole command line: the program name, quoted when it holds a blank, then the arguments,
// each quoted the way the Windows argument parser splits them again.
LPWSTR GetCommandLineW();

namespace tv {

// Records main()'s arguments (call first thing in main). Without it the command line is read
// from the process's own record.
void SetProcessArguments(int argc, const char* const* argv);

// The command line after the program name (what WinMain's lpCmdLine holds): the arguments
// joined as in GetCommandLineW, "" when there are none.
CString GetCommandLineTail();

}  // namespace tv
