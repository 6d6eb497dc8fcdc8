// The desktop of the fuzz build: no screens. The fuzz targets build only the pure units,
// not the platform; the monitor list, linked in with the macro codec, finds no monitor here.
#include "platform/desktop/DisplayMonitors.h"

int GetSystemMetrics(int) { return 0; }

BOOL EnumDisplayMonitors(HDC, LPCRECT, MONITORENUMPROC, LPARAM) { return TRUE; }

BOOL GetMonitorInfoW(HMONITOR, LPMONITORINFO) { return FALSE; }
