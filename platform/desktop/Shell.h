// Opening addresses, folders and documents with the desktop's default application.
//
// ShellExecuteW("open", target) hands the target to xdg-open (or the program named by
// $TANDREL_VREL_OPENER) as one argument through posix_spawnp: no shell ever sees it.
// A downloaded program is never run: for a file that is executable, or whose name says it
// is a program or installer, the folder that holds it is opened instead.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/win32/kernel/WinTypes.h"
#include "platform/win32/user/WinUser.h"  // SW_* show commands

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

// Called with the target when the opener could not be started, or ended with a failure (for
// instance xdg-open finding no browser), so the program can tell the user. It may run on any
// thread, and after ShellExecuteW has returned. An empty function removes the handler.
using OpenFailureHandler = std::function<void(const std::u16string& target)>;
void SetOpenFailureHandler(OpenFailureHandler handler);

}  // namespace tv::desktop
