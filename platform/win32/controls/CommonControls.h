// The common controls the windows use: the trackbar ("msctls_trackbar32") and the progress bar
// ("msctls_progress32"), drawn by the window layer in the program's dark look, with the
// messages, styles and notifications of their Win32 namesakes. Templates and CreateWindowExW
// make them by class name; CProgressCtrl wraps the progress bar (platform/mfc).
//
// Trackbar: a range (default 0 to 100), a position, a line size (1) and a page size (a fifth of
// the range until TBM_SETPAGESIZE sets one). Arrows, Page Up/Down, Home and End move it and
// send the parent WM_HSCROLL (WM_VSCROLL with TBS_VERT) with TB_LINEUP/TB_LINEDOWN/TB_PAGEUP/
// TB_PAGEDOWN/TB_TOP/TB_BOTTOM, and TB_ENDTRACK when the key is released. A drag of the thumb
// sends TB_THUMBTRACK with each new position, then TB_THUMBPOSITION and TB_ENDTRACK at the
// release; a press on the channel pages toward the cursor (repeating while held) and ends with
// TB_ENDTRACK. TB_THUMBTRACK and TB_THUMBPOSITION carry the position in the high word of
// wParam; lParam is the trackbar's handle. Messages that set the state send nothing.
// The background is asked from the parent with WM_CTLCOLORSTATIC.
//
// Progress bar: range (0 to 100), position, step (10), bar and background colours (CLR_DEFAULT:
// the dark palette's accent and field colours). PBM_STEPIT wraps around past either end.
#pragma once

#include "platform/win32/user/WinUser.h"

// ---- trackbar ----
#define TRACKBAR_CLASSW u"msctls_trackbar32"
#ifndef TBS_HORZ
#define TBS_HORZ 0x0000u
#endif
#define TBS_AUTOTICKS 0x0001u
#define TBS_VERT 0x0002u
#define TBS_TOP 0x0004u
#define TBS_BOTTOM 0x0000u
#define TBS_LEFT 0x0004u
#define TBS_RIGHT 0x0000u
#define TBS_BOTH 0x0008u
#ifndef TBS_NOTICKS
#define TBS_NOTICKS 0x0010u
#endif
#define TBS_NOTHUMB 0x0080u

#define TBM_GETPOS (WM_USER)
#define TBM_GETRANGEMIN (WM_USER + 1)
#define TBM_GETRANGEMAX (WM_USER + 2)
#define TBM_SETPOS (WM_USER + 5)
#define TBM_SETRANGE (WM_USER + 6)
#define TBM_SETRANGEMIN (WM_USER + 7)
#define TBM_SETRANGEMAX (WM_USER + 8)
#define TBM_GETNUMTICS (WM_USER + 16)
#define TBM_SETTICFREQ (WM_USER + 20)
#define TBM_SETPAGESIZE (WM_USER + 21)
#define TBM_GETPAGESIZE (WM_USER + 22)
#define TBM_SETLINESIZE (WM_USER + 23)
#define TBM_GETLINESIZE (WM_USER + 24)
#define TBM_GETTHUMBRECT (WM_USER + 25)
#define TBM_GETCHANNELRECT (WM_USER + 26)

#define TB_LINEUP 0
#define TB_LINEDOWN 1
#define TB_PAGEUP 2
#define TB_PAGEDOWN 3
#define TB_THUMBPOSITION 4
#define TB_THUMBTRACK 5
#define TB_TOP 6
#define TB_BOTTOM 7
#define TB_ENDTRACK 8

// ---- progress bar ----
#define PROGRESS_CLASSW u"msctls_progress32"
#ifndef PBS_SMOOTH
#define PBS_SMOOTH 0x0001u
#endif
#define PBS_VERTICAL 0x0004u
#define PBS_MARQUEE 0x0008u

#define PBM_SETRANGE (WM_USER + 1)
#define PBM_SETPOS (WM_USER + 2)
#define PBM_DELTAPOS (WM_USER + 3)
#define PBM_SETSTEP (WM_USER + 4)
#define PBM_STEPIT (WM_USER + 5)
#define PBM_SETRANGE32 (WM_USER + 6)
#define PBM_GETRANGE (WM_USER + 7)
#define PBM_GETPOS (WM_USER + 8)
#define PBM_SETBARCOLOR (WM_USER + 9)
#define PBM_SETMARQUEE (WM_USER + 10)
#define PBM_GETBKCOLOR (WM_USER + 14)
#define PBM_GETBARCOLOR (WM_USER + 15)
#define CCM_FIRST 0x2000u
#define CCM_SETBKCOLOR (CCM_FIRST + 1)
#define PBM_SETBKCOLOR CCM_SETBKCOLOR

struct PBRANGE {
  int iLow;
  int iHigh;
};

namespace tv::win {

LRESULT TrackbarWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ProgressWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace tv::win

// ---- start-up of the common controls ----
struct INITCOMMONCONTROLSEX {
  DWORD dwSize;  // sizeof(INITCOMMONCONTROLSEX), 8
  DWORD dwICC;   // the ICC_ class flags
};
using LPINITCOMMONCONTROLSEX = INITCOMMONCONTROLSEX*;
#define ICC_LISTVIEW_CLASSES 0x0001u
#define ICC_TREEVIEW_CLASSES 0x0002u
#define ICC_BAR_CLASSES 0x0004u
#define ICC_TAB_CLASSES 0x0008u
#define ICC_UPDOWN_CLASS 0x0010u
#define ICC_PROGRESS_CLASS 0x0020u
#define ICC_HOTKEY_CLASS 0x0040u
#define ICC_ANIMATE_CLASS 0x0080u
#define ICC_WIN95_CLASSES 0x00FFu
#define ICC_STANDARD_CLASSES 0x4000u

// Makes the control classes available (all of them, whatever the flags). FALSE without a
// structure or with a size other than sizeof(INITCOMMONCONTROLSEX).
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce);
