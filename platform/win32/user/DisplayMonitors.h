// The screens of the desktop as the Win32 calls report them, on QScreen: monitor
// enumeration and information, the screen metrics and the work area.
//
// Coordinates are the desktop's own (Qt's virtual-desktop pixels). Without a GUI (no
// QGuiApplication or no screen) the desktop is one 1920 x 1080 monitor, so sizes taken from
// it are never 0. Tests install a layout of their own.
#pragma once

#include <vector>

#include "platform/win32/kernel/WinTypes.h"

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_SWAPBUTTON 23
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXSMICON 49
#define SM_CYSMICON 50
#define SM_CXDRAG 68
#define SM_CYDRAG 69
#define SM_CXMAXIMIZED 61
#define SM_CYMAXIMIZED 62
#define SM_XVIRTUALSCREEN 76
#define SM_YVIRTUALSCREEN 77
#define SM_CXVIRTUALSCREEN 78
#define SM_CYVIRTUALSCREEN 79
#define SM_CXMENUCHECK 71
#define SM_CYMENUCHECK 72
#define SM_CMONITORS 80
#define SM_SAMEDISPLAYFORMAT 81

#define SPI_GETWORKAREA 0x0030u
// Not answered here (FALSE, ERROR_INVALID_PARAMETER): no high-contrast mode, no menu shadows.
#define SPI_GETHIGHCONTRAST 0x0042u
#define SPI_GETDROPSHADOW 0x1024u
#define HCF_HIGHCONTRASTON 0x00000001u

struct HIGHCONTRASTW {
  UINT cbSize;
  DWORD dwFlags;
  LPWSTR lpszDefaultScheme;
};

#define MONITOR_DEFAULTTONULL 0x00000000u
#define MONITOR_DEFAULTTOPRIMARY 0x00000001u
#define MONITOR_DEFAULTTONEAREST 0x00000002u
#define MONITORINFOF_PRIMARY 0x00000001u
#define CCHDEVICENAME 32

struct MONITORINFO {
  DWORD cbSize;
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags;
};
using LPMONITORINFO = MONITORINFO*;

struct MONITORINFOEXW : MONITORINFO {
  WCHAR szDevice[CCHDEVICENAME];
};

using MONITORENUMPROC = BOOL (*)(HMONITOR, HDC, RECT*, LPARAM);

int GetSystemMetrics(int nIndex);
// SPI_GETWORKAREA: the primary monitor's work area (without panels and docks) into pvParam.
BOOL SystemParametersInfoW(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni);
// Calls lpfnEnum for every monitor (intersecting lprcClip when given) with the monitor's
// rectangle, in the desktop's order, until it returns FALSE. A DC is not supported (hdc
// must be null).
BOOL EnumDisplayMonitors(HDC hdc, LPCRECT lprcClip, MONITORENUMPROC lpfnEnum, LPARAM dwData);
// Fills MONITORINFO or MONITORINFOEXW (by cbSize); FALSE for a monitor that is gone.
BOOL GetMonitorInfoW(HMONITOR hMonitor, LPMONITORINFO lpmi);
HMONITOR MonitorFromPoint(POINT pt, DWORD dwFlags);
HMONITOR MonitorFromRect(LPCRECT lprc, DWORD dwFlags);

namespace tv::desktop {

// One monitor of a layout.
struct MonitorLayout {
  RECT monitor;
  RECT work;
  bool primary = false;
};

// Replaces the desktop's screens (tests); an empty list returns to the real screens.
void SetMonitorLayoutForTest(std::vector<MonitorLayout> layout);
// The monitors as the calls above see them, in the desktop's order (primary first); a
// monitor's handle is its position in this list plus one.
std::vector<MonitorLayout> CurrentMonitorLayout();

}  // namespace tv::desktop
