// CBraksoWareApp: the application object. InitInstance is the whole life of the program: it
// starts GDI+ and the controls, makes sure only one copy runs (a second start asks the first to
// show itself and ends), records where the program lives, and runs the launcher CBraksoHub
// modally; the launcher's loop is the program's one message loop.
//
// The same unit holds the autorun value (the entry that starts the program with the session)
// and the language the texts are loaded in.
#pragma once

#include <optional>

#include "platform/mfc/CWinApp.h"
#include "platform/win32/WinUser.h"

// The name under which the program knows itself: the single-instance mutex, the window title
// of the launcher and the main window, the registry key, the autorun value.
inline constexpr char16_t kProgramName[] = u"Tandrel Vrel";
// The profile section of the program's own settings ("ExecuteFile", "Min", "Topmost"...).
inline constexpr char16_t kProfileSection[] = u"Tandrel Vrel";
// Where the autorun value lives.
inline constexpr char16_t kAutorunKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// The command line that makes the program start in the tray.
inline constexpr char16_t kHideSwitch[] = u"/hide";
// Buffer size, in characters, of a path and of the autorun value.
inline constexpr DWORD kPathChars = 260;

class CBraksoWareApp : public CWinApp {
 public:
  CBraksoWareApp();

  BOOL InitInstance() override;
  int ExitInstance() override;

  // Restart-manager support flags: 1, restart only (nothing on this platform reads them).
  DWORD m_dwRestartManagerSupport = 0;
  ULONG_PTR m_gdiplusToken = 0;
  // Set when start-up failed before the launcher (COM could not be started): the exit code is 1.
  BOOL m_bStartFailed = FALSE;
  // The copy of the standard dialog class registered under the program's name.
  WNDCLASSW m_wndClass{};
};

// The one application object, built with the process-wide objects (row App).
extern std::optional<CBraksoWareApp> theApp;

// In a second copy of the program: the window of the running copy that got SHOW.
extern CWnd* g_pPrevInstanceWnd;

// Runs before each download. Downloads never go through a cache here, and the user's other
// cached pages are not the program's to delete, so this does nothing.
void PurgeUrlCache();

// Reads the autorun value into pszBuffer (kPathChars characters). TRUE when it exists; FALSE
// when the key cannot be opened (buffer untouched) or the value cannot be read (buffer empty).
BOOL IsAutorunEnabled(LPWSTR pszBuffer);
// Writes pszText as the autorun value; FALSE when it cannot be written.
BOOL WriteAutorunValue(LPCWSTR pszText);

// The language the string-table texts are loaded in: always English (1033).
WORD GetUiLanguageId();
