// The tool tip control ("tooltips_class32"): a small borderless top-level window that shows a
// tool's text when the mouse rests over the tool. The owner relays the mouse messages of its
// windows (TTM_RELAYEVENT), or lets the control watch a tool window itself (TTF_SUBCLASS).
// Waiting, showing and hiding run on the window timers, so they follow the program clock.
//
// Default look: the dark palette of the controls (platform/win32/controls/Controls.h), 1 pixel frame;
// TTM_SETTIPBKCOLOR / TTM_SETTIPTEXTCOLOR change the colours. The window text of the tip
// window is the text it shows (empty while hidden).
#pragma once

#include "platform/win32/user/WinUser.h"

#define TOOLTIPS_CLASSW u"tooltips_class32"
#define TOOLTIPS_CLASS TOOLTIPS_CLASSW

// ---- styles ----
#define TTS_ALWAYSTIP 0x01u
#define TTS_NOPREFIX 0x02u
#define TTS_NOANIMATE 0x10u
#define TTS_NOFADE 0x20u
#define TTS_BALLOON 0x40u

// ---- tool flags ----
#define TTF_IDISHWND 0x0001u
#define TTF_CENTERTIP 0x0002u
#define TTF_SUBCLASS 0x0010u
#define TTF_TRANSPARENT 0x0100u
#define TTF_DI_SETITEM 0x8000u

// ---- delay kinds (TTM_SETDELAYTIME / TTM_GETDELAYTIME) ----
#define TTDT_AUTOMATIC 0
#define TTDT_RESHOW 1
#define TTDT_AUTOPOP 2
#define TTDT_INITIAL 3

// ---- messages ----
#define TTM_ACTIVATE (WM_USER + 1)
#define TTM_SETDELAYTIME (WM_USER + 3)
#define TTM_RELAYEVENT (WM_USER + 7)
#define TTM_GETTOOLCOUNT (WM_USER + 13)
#define TTM_SETTIPBKCOLOR (WM_USER + 19)
#define TTM_SETTIPTEXTCOLOR (WM_USER + 20)
#define TTM_GETDELAYTIME (WM_USER + 21)
#define TTM_GETTIPBKCOLOR (WM_USER + 22)
#define TTM_GETTIPTEXTCOLOR (WM_USER + 23)
#define TTM_SETMAXTIPWIDTH (WM_USER + 24)
#define TTM_GETMAXTIPWIDTH (WM_USER + 25)
#define TTM_POP (WM_USER + 28)
#define TTM_UPDATE (WM_USER + 29)
#define TTM_POPUP (WM_USER + 34)
#define TTM_ADDTOOLW (WM_USER + 50)
#define TTM_DELTOOLW (WM_USER + 51)
#define TTM_NEWTOOLRECTW (WM_USER + 52)
#define TTM_GETTOOLINFOW (WM_USER + 53)
#define TTM_GETTEXTW (WM_USER + 56)
#define TTM_UPDATETIPTEXTW (WM_USER + 57)
#define TTM_ADDTOOL TTM_ADDTOOLW
#define TTM_DELTOOL TTM_DELTOOLW
#define TTM_NEWTOOLRECT TTM_NEWTOOLRECTW
#define TTM_GETTOOLINFO TTM_GETTOOLINFOW
#define TTM_GETTEXT TTM_GETTEXTW
#define TTM_UPDATETIPTEXT TTM_UPDATETIPTEXTW

// ---- notifications (WM_NOTIFY to the tool's window) ----
#define TTN_FIRST (0U - 520U)
#define TTN_GETDISPINFOA (TTN_FIRST - 0)
#define TTN_SHOW (TTN_FIRST - 1)
#define TTN_POP (TTN_FIRST - 2)
#define TTN_GETDISPINFOW (TTN_FIRST - 10)
#define TTN_GETDISPINFO TTN_GETDISPINFOW
#define TTN_NEEDTEXT TTN_GETDISPINFO
#define TTN_NEEDTEXTW TTN_GETDISPINFOW

// A tool's text asked from its window each time the tip shows.
#define LPSTR_TEXTCALLBACK LPSTR_TEXTCALLBACKW

struct TOOLINFOW {
  UINT cbSize;
  UINT uFlags;
  HWND hwnd;      // the window the tool belongs to (the notifications go there)
  UINT_PTR uId;   // the tool's id; the tool window itself with TTF_IDISHWND
  RECT rect;      // the tool's area in hwnd's client coordinates (not with TTF_IDISHWND)
  HINSTANCE hinst;
  LPWSTR lpszText;  // the text, LPSTR_TEXTCALLBACKW, or a string resource id with hinst
  LPARAM lParam;
  void* lpReserved;
};
using LPTOOLINFOW = TOOLINFOW*;
using TOOLINFO = TOOLINFOW;
using LPTOOLINFO = TOOLINFOW*;
#define TTTOOLINFOW_V2_SIZE sizeof(TOOLINFOW)

struct NMTTDISPINFOW {
  NMHDR hdr;
  LPWSTR lpszText;  // point it at the text, or fill szText
  WCHAR szText[80];
  HINSTANCE hinst;
  UINT uFlags;
  LPARAM lParam;
};
using LPNMTTDISPINFOW = NMTTDISPINFOW*;
using NMTTDISPINFO = NMTTDISPINFOW;
using LPNMTTDISPINFO = NMTTDISPINFOW*;
using TOOLTIPTEXTW = NMTTDISPINFOW;
using TOOLTIPTEXT = NMTTDISPINFOW;

// The same for TTN_GETDISPINFOA, with 8-bit text.
struct NMTTDISPINFOA {
  NMHDR hdr;
  LPSTR lpszText;
  CHAR szText[80];
  HINSTANCE hinst;
  UINT uFlags;
  LPARAM lParam;
};
using LPNMTTDISPINFOA = NMTTDISPINFOA*;

namespace tv::win {

LRESULT ToolTipWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace tv::win
