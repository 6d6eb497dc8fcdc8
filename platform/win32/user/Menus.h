// Popup menus with the Win32 names: menus are handles holding items (text, owner-drawn,
// separators, sub-menus, check and grey states, column breaks). TrackPopupMenu shows one as a
// modal popup in the dark look: the mouse and the keys pick an item (arrows, Enter, Esc, Left
// and Right for sub-menus); Esc or a click outside closes it. The owner gets
// WM_INITMENUPOPUP before a menu shows, WM_MEASUREITEM and WM_DRAWITEM (ODT_MENU, hwndItem =
// the HMENU) for owner-drawn items, and WM_COMMAND with the chosen id (posted, unless
// TPM_RETURNCMD asks for the id as the return value).
#pragma once

#include "platform/win32/user/WinUser.h"

#define MF_INSERT 0x00000000u
#define MF_CHANGE 0x00000080u
#define MF_APPEND 0x00000100u
#define MF_DELETE 0x00000200u
#define MF_REMOVE 0x00001000u
#define MF_BYCOMMAND 0x00000000u
#define MF_BYPOSITION 0x00000400u
#define MF_SEPARATOR 0x00000800u
#define MF_ENABLED 0x00000000u
#define MF_GRAYED 0x00000001u
#define MF_DISABLED 0x00000002u
#define MF_UNCHECKED 0x00000000u
#define MF_CHECKED 0x00000008u
#define MF_STRING 0x00000000u
#define MF_BITMAP 0x00000004u
#define MF_OWNERDRAW 0x00000100u
#define MF_POPUP 0x00000010u
#define MF_MENUBARBREAK 0x00000020u
#define MF_MENUBREAK 0x00000040u
#define MF_HILITE 0x00000080u
#define MF_DEFAULT 0x00001000u

// GetMenuItemInfoW
#define MIIM_STATE 0x00000001u
#define MIIM_ID 0x00000002u
#define MIIM_SUBMENU 0x00000004u
#define MIIM_DATA 0x00000020u
#define MIIM_STRING 0x00000040u
#define MIIM_FTYPE 0x00000100u
#define MFT_STRING MF_STRING
#define MFT_OWNERDRAW MF_OWNERDRAW
#define MFT_SEPARATOR MF_SEPARATOR
#define MFT_MENUBREAK MF_MENUBREAK
#define MFT_MENUBARBREAK MF_MENUBARBREAK
#define MFS_GRAYED 0x00000003u
#define MFS_DISABLED MFS_GRAYED
#define MFS_CHECKED MF_CHECKED
#define MFS_HILITE MF_HILITE
#define MFS_ENABLED MF_ENABLED
#define MFS_UNCHECKED MF_UNCHECKED
#define MFS_DEFAULT MF_DEFAULT

struct MENUITEMINFOW {
  UINT cbSize;
  UINT fMask;
  UINT fType;
  UINT fState;
  UINT wID;
  HMENU hSubMenu;
  HBITMAP hbmpChecked;
  HBITMAP hbmpUnchecked;
  ULONG_PTR dwItemData;
  LPWSTR dwTypeData;
  UINT cch;
  HBITMAP hbmpItem;
};
using LPMENUITEMINFOW = MENUITEMINFOW*;
using MENUITEMINFO = MENUITEMINFOW;
using LPMENUITEMINFO = MENUITEMINFOW*;

// The window of an open popup menu (class "#32768") answers it with its HMENU.
#define MN_GETHMENU 0x01E1u
#define POPUPMENU_CLASS u"#32768"

#define TPM_LEFTBUTTON 0x0000u
#define TPM_RIGHTBUTTON 0x0002u  // the right button picks items too (else only the left)
#define TPM_LEFTALIGN 0x0000u
#define TPM_CENTERALIGN 0x0004u
#define TPM_RIGHTALIGN 0x0008u
#define TPM_TOPALIGN 0x0000u
#define TPM_VCENTERALIGN 0x0010u
#define TPM_BOTTOMALIGN 0x0020u
#define TPM_NONOTIFY 0x0080u
#define TPM_RETURNCMD 0x0100u

HMENU CreatePopupMenu();
HMENU CreateMenu();
BOOL DestroyMenu(HMENU menu);  // with its sub-menus
BOOL IsMenu(HMENU menu);
// item: the text (MF_STRING), or the item data (MF_OWNERDRAW); id: the sub-menu for MF_POPUP.
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR item);
BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR item);
BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR item);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);  // destroys a sub-menu it removes
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);  // previous state, or (DWORD)-1
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);  // previous state, or -1
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);  // (UINT)-1 for a sub-menu
HMENU GetSubMenu(HMENU menu, int position);
// The fields fMask asks for (MIIM_FTYPE, MIIM_STATE, MIIM_ID, MIIM_SUBMENU, MIIM_DATA,
// MIIM_STRING); FALSE for an unknown menu or item.
BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOW info);
int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int count, UINT flags);
// Builds a menu from a compiled-in template (platform/win32/files/Resources.h); NULL when unknown.
HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name);
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);
BOOL EndMenu();

// The window menu of a top-level window with WS_SYSMENU (Move, Minimize with WS_MINIMIZEBOX,
// Close), made on first use and destroyed with the window; a program may add items to it.
// bRevert TRUE drops the program's changes and returns nullptr. nullptr for other windows.
// Alt+Space opens it at the window's top-left corner (DefWindowProc: WM_SYSKEYDOWN of
// VK_SPACE -> WM_SYSCOMMAND SC_KEYMENU); the chosen item reaches the window as a posted
// WM_SYSCOMMAND with the item's id.
HMENU GetSystemMenu(HWND hwnd, BOOL bRevert);
// Shows the window menu of hwnd's top-level window (DefWindowProc's SC_KEYMENU).
void TrackSystemMenu(HWND hwnd);
#define AppendMenu AppendMenuW
#define InsertMenu InsertMenuW
#define ModifyMenu ModifyMenuW
#define GetMenuString GetMenuStringW
#define GetMenuItemInfo GetMenuItemInfoW
#define LoadMenu LoadMenuW
