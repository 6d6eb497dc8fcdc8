// The program's entry: builds the process-wide objects in their fixed order, runs the
// application object (the launcher's loop is the program's life) and tears the objects down in
// the reverse order.
#include "app/BraksoHub.h"
#include "app/ShellGlobals.h"
#include "keys/GlobalObjects.h"
#include "macros/MacroDialogs.h"
#include "macros/MacroGlobals.h"
#include "platform/gdiplus/ImagePrefetch.h"
#include "platform/mfc/CWinApp.h"

int main(int argc, char** argv) {
  // The GUI exists before the first object (the macro settings take their defaults from the
  // screen) and after the last.
  AfxWinInit(argc, argv);
  // The launcher's skin is the largest picture of the start: it is decoded while the rest of
  // the start-up runs (once the GUI exists, whose thread is the main thread).
  tv::platform::PrefetchPngResource(CBraksoHub::IDB_LAUNCHER);
  int nCode = 0;
  {
    CGlobalObjectSlots rows;
    FillMacroGlobalSlots(rows);
    FillMacroDialogGlobalSlots(rows);
    FillShellGlobalSlots(rows);
    CGlobalObjects globals(rows);
    nCode = AfxWinMain(argc, argv);
    globals.Shutdown();
  }
  // Every decode started at start-up ends before the toolkit is torn down, also when this
  // copy ends at once because another one runs.
  tv::platform::DropPngPrefetches();
  AfxWinTerm();
  return nCode;
}
