#include "platform/win32/controls/CommonControls.h"
#include "platform/win32/controls/Controls.h"

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce) {
  if (!picce || picce->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
  tv::win::RegisterStandardControlClasses();
  return TRUE;
}
