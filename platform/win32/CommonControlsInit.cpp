#include "platform/win32/CommonControls.h"
#include "platform/win32/Controls.h"

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce) {
  if (!picce || picce->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
  tv::win::RegisterControlClasses();
  return TRUE;
}
