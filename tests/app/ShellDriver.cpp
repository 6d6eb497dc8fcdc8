// The first copy of the program for the single-instance test: the real program (process-wide
// objects, application object, launcher) with a watcher on the UI thread.
//   ShellDriver      starts like the program, minimises the launcher and reports "ready"; when
//                    the launcher is back in front (shown, not minimised, foreground) it
//                    reports "forward" and closes the program.
#include <cstdio>

#include "app/ShellGlobals.h"
#include "keys/GlobalObjects.h"
#include "macros/MacroGlobals.h"
#include "platform/mfc/CWinApp.h"
#include "platform/win32/user/WinUser.h"

namespace {

enum class Stage { Starting, Waiting, Done };
Stage g_stage = Stage::Starting;

void Watch(HWND, UINT, UINT_PTR, DWORD) {
  CWnd* pLauncher = AfxGetMainWnd();
  if (!pLauncher || !pLauncher->m_hWnd) return;
  const HWND hWnd = pLauncher->m_hWnd;
  switch (g_stage) {
    case Stage::Starting:
      if (!IsWindowVisible(hWnd)) return;
      ShowWindow(hWnd, SW_MINIMIZE);
      g_stage = Stage::Waiting;
      std::printf("ready\n");
      std::fflush(stdout);
      break;
    case Stage::Waiting:
      if (!IsWindowVisible(hWnd) || IsIconic(hWnd) || GetForegroundWindow() != hWnd) return;
      g_stage = Stage::Done;
      std::printf("forward\n");
      std::fflush(stdout);
      PostMessageW(hWnd, WM_COMMAND, IDCANCEL, 0);
      break;
    case Stage::Done:
      break;
  }
}

}  // namespace

int main(int argc, char** argv) {
  AfxWinInit(argc, argv);
  int nCode = 0;
  {
    CGlobalObjectSlots rows;
    FillMacroGlobalSlots(rows);
    FillShellGlobalSlots(rows);
    CGlobalObjects globals(rows);
    constexpr UINT kWatchMs = 50;
    SetTimer(nullptr, 0, kWatchMs, Watch);
    nCode = AfxWinMain(argc, argv);
    globals.Shutdown();
  }
  AfxWinTerm();
  return nCode;
}
