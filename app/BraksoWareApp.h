// CBraksoWareApp: the application object. InitInstance is the whole life of the program: it
// starts GDI+ and the controls, makes sure only one copy runs (a second start asks the first to
// show itself and ends), records where the program lives, and runs the launcher CBraksoHub
// modally; the launcher's loop is the program's one message loop.
//
// The autorun value (the entry that starts the program with the session) and the language the
// texts are loaded in are the program's settings (keys/ProgramSettings.h).
#pragma once

#include <optional>

#include "keys/ProgramSettings.h"
#include "platform/mfc/CWinApp.h"
#include "platform/win32/user/WinUser.h"

class CBraksoWareApp : public CWinApp {
 public:
  CBraksoWareApp();

  BOOL InitInstance() override;
  int ExitInstance() override;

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

