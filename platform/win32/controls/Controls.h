// The standard controls: "Button", "Static" and "Edit" windows drawn by the window layer in
// the program's dark look, with the messages and notifications of their Win32 namesakes.
// Templates and CreateWindowExW make them by class name; MFC's CButton, CStatic and CEdit
// wrap them (platform/mfc).
//
// Colours: before each paint a control asks its parent with WM_CTLCOLORBTN, WM_CTLCOLORSTATIC
// or WM_CTLCOLOREDIT (WM_CTLCOLORSTATIC for a read-only or disabled edit). A parent that does
// not answer (the default handling) gets the dark look: background 0x1D191A, text 0xE4E4E4,
// accent 0xC00000, font "Noto Sans".
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/win32/gdi/ControlPalette.h"
#include "platform/win32/user/ControlFont.h"
#include "platform/win32/user/PaintScope.h"
#include "platform/win32/user/WinUser.h"

// ---- button styles and messages (the basic ones are in WinUser.h) ----
#define BS_USERBUTTON 0x00000008u
#define BS_PUSHBOX 0x0000000Au
#define BS_LEFTTEXT 0x00000020u
#define BS_RIGHTBUTTON BS_LEFTTEXT
#define BS_TEXT 0x00000000u
#define BS_ICON 0x00000040u
#define BS_BITMAP 0x00000080u
#define BS_LEFT 0x00000100u
#define BS_RIGHT 0x00000200u
#define BS_CENTER 0x00000300u
#define BS_TOP 0x00000400u
#define BS_BOTTOM 0x00000800u
#define BS_VCENTER 0x00000C00u
#define BS_PUSHLIKE 0x00001000u
#define BS_MULTILINE 0x00002000u
#define BS_NOTIFY 0x00004000u
#define BS_FLAT 0x00008000u
#define BM_GETIMAGE 0x00F6u
#define BM_SETIMAGE 0x00F7u
#define BST_HOT 0x0200u

// ---- static styles, messages and notifications ----
#define SS_LEFT 0x00000000u
#define SS_CENTER 0x00000001u
#define SS_RIGHT 0x00000002u
#define SS_ICON 0x00000003u
#define SS_BLACKRECT 0x00000004u
#define SS_GRAYRECT 0x00000005u
#define SS_WHITERECT 0x00000006u
#define SS_BLACKFRAME 0x00000007u
#define SS_SIMPLE 0x0000000Bu
#define SS_LEFTNOWORDWRAP 0x0000000Cu
#define SS_OWNERDRAW 0x0000000Du
#define SS_BITMAP 0x0000000Eu
#define SS_ETCHEDHORZ 0x00000010u
#define SS_TYPEMASK 0x0000001Fu
#define SS_NOPREFIX 0x00000080u
#define SS_NOTIFY 0x00000100u
#define SS_CENTERIMAGE 0x00000200u
#define SS_REALSIZEIMAGE 0x00000800u
#define SS_SUNKEN 0x00001000u
#define SS_ENDELLIPSIS 0x00004000u
#define STM_SETICON 0x0170u
#define STM_GETICON 0x0171u
#define STM_SETIMAGE 0x0172u
#define STM_GETIMAGE 0x0173u
#define STN_CLICKED 0
#define STN_DBLCLK 1
#define STN_ENABLE 2
#define STN_DISABLE 3
#ifndef IMAGE_BITMAP
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#endif

// ---- edit styles, messages and notifications ----
#define ES_LEFT 0x0000u
#define ES_CENTER 0x0001u
#define ES_RIGHT 0x0002u
#define ES_MULTILINE 0x0004u
#define ES_UPPERCASE 0x0008u
#define ES_LOWERCASE 0x0010u
#define ES_PASSWORD 0x0020u
#define ES_AUTOVSCROLL 0x0040u
#define ES_AUTOHSCROLL 0x0080u
#define ES_NOHIDESEL 0x0100u
#define ES_READONLY 0x0800u
#define ES_WANTRETURN 0x1000u
#define ES_NUMBER 0x2000u
#define EM_GETSEL 0x00B0u
#define EM_SETSEL 0x00B1u
#define EM_GETMODIFY 0x00B8u
#define EM_SETMODIFY 0x00B9u
#define EM_GETLINECOUNT 0x00BAu
#define EM_REPLACESEL 0x00C2u
#define EM_LIMITTEXT 0x00C5u
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_CANUNDO 0x00C6u
#define EM_UNDO 0x00C7u
#define EM_SETREADONLY 0x00CFu
#define EM_GETLIMITTEXT 0x00D5u
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_MAXTEXT 0x0501
#define WM_CUT 0x0300u
#define WM_COPY 0x0301u
#define WM_PASTE 0x0302u
#define WM_CLEAR 0x0303u
#define WM_UNDO 0x0304u

namespace tv::win {

// Registers the control classes (once; registered at start as the window layer's control
// class registrar, which CreateWindowExW and GetClassInfoW call).
void RegisterStandardControlClasses();

// Asks the control's parent for its colours (message = WM_CTLCOLOR*), leaving them selected
// in hdc; a parent that does not answer gets the dark look (bkDefault, kControlText). Returns
// the brush to fill the background with.
HBRUSH QueryControlColors(HWND control, HDC hdc, UINT message, COLORREF bkDefault = kControlBack);
// Sends WM_COMMAND (id, code) from the control to its parent.
void NotifyParent(HWND control, UINT code);
// Draws a rounded rectangle (corners of radius) filled with fill and outlined in edge.
void FillRounded(HDC dc, const RECT& rc, COLORREF fill, COLORREF edge, int radius);
// The same, filled with the brush fill (which stays the caller's).
void FillRoundedWithBrush(HDC dc, const RECT& rc, HBRUSH fill, COLORREF edge, int radius);
// The metrics of font, measured on a DC of window (of the screen when window is null).
TEXTMETRICW MeasureFont(HFONT font, HWND window = nullptr);

// The messages every control answers alike: WM_CREATE gives the window a fresh State in
// states, WM_NCDESTROY drops it (and then ends the window as the default handling does), and
// the paint messages as HandleControlPaint. Other messages: nullopt.
template <class State, class Paint>
std::optional<LRESULT> HandleControlMessage(std::map<HWND, State>& states, HWND hwnd, UINT message,
                                            WPARAM wParam, LPARAM lParam, Paint&& paint) {
  switch (message) {
    case WM_CREATE:
      states[hwnd] = State{};
      return 0;
    case WM_NCDESTROY:
      states.erase(hwnd);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    default:
      return HandleControlPaint(message, paint);
  }
}

// Window procedures of the control classes.
LRESULT ButtonWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StaticWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EditWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The edit's side of input methods, registered at start with the window layer (InputMethod.h).
bool EditAcceptsComposition(HWND hwnd);
void EditSetComposition(HWND edit, const std::u16string& text, int cursor);
bool EditCompositionCaretRect(HWND edit, RECT* rect);
bool EditTakesDigitsOnly(HWND edit);

}  // namespace tv::win
