// Combo boxes: "ComboBox" (a drop-down list of strings; CBS_DROPDOWNLIST, and CBS_DROPDOWN /
// CBS_SIMPLE drawn the same way, without typing) and "ComboBoxEx32" (the same with an image
// list: each item has an image, a selected image and an indent). Both are drawn in the
// program's dark look: the closed face shows the selected item and an arrow; the list drops
// down as a top-level window of its own below the box (or above it when there is no room).
//
// Mouse: a press on the face opens or closes the list; in the open list, moving selects the
// row under the cursor and a release over a row chooses it; a press outside closes the list.
// Keyboard: Up/Down/Home/End/PageUp/PageDown change the selection (closed or open), F4 and
// Alt+Down/Up open or close, Enter closes choosing the row, Esc closes giving back the
// selection the list was opened with. The parent gets CBN_DROPDOWN, CBN_SELCHANGE,
// CBN_SELENDOK / CBN_SELENDCANCEL, CBN_CLOSEUP, CBN_SETFOCUS and CBN_KILLFOCUS as WM_COMMAND.
#pragma once

#include "platform/win32/gdi/ImageList.h"
#include "platform/win32/user/WinUser.h"

// ---- combo box styles ----
#define CBS_SIMPLE 0x0001u
#define CBS_DROPDOWN 0x0002u
#define CBS_DROPDOWNLIST 0x0003u
#define CBS_OWNERDRAWFIXED 0x0010u
#define CBS_OWNERDRAWVARIABLE 0x0020u
#define CBS_AUTOHSCROLL 0x0040u
#define CBS_OEMCONVERT 0x0080u
#define CBS_SORT 0x0100u
#define CBS_HASSTRINGS 0x0200u
#define CBS_NOINTEGRALHEIGHT 0x0400u
#define CBS_DISABLENOSCROLL 0x0800u
#define CBS_UPPERCASE 0x2000u
#define CBS_LOWERCASE 0x4000u

// ---- combo box messages ----
#define CB_GETEDITSEL 0x0140u
#define CB_LIMITTEXT 0x0141u
#define CB_SETEDITSEL 0x0142u
#define CB_ADDSTRING 0x0143u
#define CB_DELETESTRING 0x0144u
#define CB_GETCOUNT 0x0146u
#define CB_GETCURSEL 0x0147u
#define CB_GETLBTEXT 0x0148u
#define CB_GETLBTEXTLEN 0x0149u
#define CB_INSERTSTRING 0x014Au
#define CB_RESETCONTENT 0x014Bu
#define CB_FINDSTRING 0x014Cu
#define CB_SELECTSTRING 0x014Du
#define CB_SETCURSEL 0x014Eu
#define CB_SHOWDROPDOWN 0x014Fu
#define CB_GETITEMDATA 0x0150u
#define CB_SETITEMDATA 0x0151u
#define CB_GETDROPPEDCONTROLRECT 0x0152u
#define CB_SETITEMHEIGHT 0x0153u
#define CB_GETITEMHEIGHT 0x0154u
#define CB_GETDROPPEDSTATE 0x0157u
#define CB_FINDSTRINGEXACT 0x0158u
#define CB_GETDROPPEDWIDTH 0x015Fu
#define CB_SETDROPPEDWIDTH 0x0160u
#define CB_OKAY 0
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)

// ---- combo box notifications (WM_COMMAND, high word) ----
#define CBN_ERRSPACE (-1)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define CBN_SELENDCANCEL 10

// ---- extended combo box ----
#define WC_COMBOBOXEXW u"ComboBoxEx32"
#define WC_COMBOBOXEX WC_COMBOBOXEXW
#define CBEIF_TEXT 0x00000001u
#define CBEIF_IMAGE 0x00000002u
#define CBEIF_SELECTEDIMAGE 0x00000004u
#define CBEIF_OVERLAY 0x00000008u
#define CBEIF_INDENT 0x00000010u
#define CBEIF_LPARAM 0x00000020u
#define CBEIF_DI_SETITEM 0x10000000u
#define CBEM_SETIMAGELIST (WM_USER + 2)
#define CBEM_GETIMAGELIST (WM_USER + 3)
#define CBEM_GETCOMBOCONTROL (WM_USER + 6)
#define CBEM_GETEDITCONTROL (WM_USER + 7)
#define CBEM_SETEXSTYLE (WM_USER + 8)
#define CBEM_GETEXTENDEDSTYLE (WM_USER + 9)
#define CBEM_SETEXTENDEDSTYLE (WM_USER + 14)
#define CBEM_INSERTITEMW (WM_USER + 11)
#define CBEM_SETITEMW (WM_USER + 12)
#define CBEM_GETITEMW (WM_USER + 13)
#define CBEM_DELETEITEM CB_DELETESTRING
#define CBEM_INSERTITEM CBEM_INSERTITEMW
#define CBEM_SETITEM CBEM_SETITEMW
#define CBEM_GETITEM CBEM_GETITEMW
#define I_IMAGECALLBACK (-1)
#define I_IMAGENONE (-2)
#define I_INDENTCALLBACK (-1)

struct COMBOBOXEXITEMW {
  UINT mask;
  INT_PTR iItem;      // -1 on insert: at the end
  LPWSTR pszText;
  int cchTextMax;     // CBEM_GETITEM: room in pszText, in characters with the terminator
  int iImage;
  int iSelectedImage; // drawn while the item is the highlighted row of the open list
  int iOverlay;
  int iIndent;        // in steps of 10 pixels
  LPARAM lParam;
};
using COMBOBOXEXITEM = COMBOBOXEXITEMW;
using PCOMBOBOXEXITEMW = COMBOBOXEXITEMW*;
using PCOMBOBOXEXITEM = COMBOBOXEXITEMW*;
using PCCOMBOBOXEXITEMW = const COMBOBOXEXITEMW*;

namespace tv::win {

// Window procedures of the classes (registered with the other controls).
LRESULT ComboBoxWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboBoxExWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboListWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The open list of a combo box (null while closed): for tests and screenshots.
HWND ComboDropDownWindow(HWND combo);

}  // namespace tv::win
