// Opening addresses, folders and documents with the desktop's default application.
//
// ShellExecuteW("open", target) hands the target to xdg-open (or the program named by
// $TANDREL_VREL_OPENER) as one argument through posix_spawnp: no shell ever sees it.
// A downloaded program is never run: for a file that is executable, or whose name says it
// is a program or installer, the folder that holds it is opened instead.
#pragma once

#include <string>
#include <string_view>

#include "platform/win32/WinTypes.h"

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10

// ShellExecuteW results at or below 32 are errors.
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31

// Returns a value greater than 32 when the opener was started.
HINSTANCE ShellExecuteW(HWND hwnd, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters, LPCWSTR lpDirectory,
                        INT nShowCmd);

namespace tv::desktop {

// What ShellExecuteW("open", target) hands to the opener; empty when it opens nothing.
// Exposed for tests.
std::u16string ResolveOpenTarget(std::u16string_view target);

}  // namespace tv::desktop
