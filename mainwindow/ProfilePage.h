// The profile page's operations that run after the name dialog, and the result that the macro
// page passes with the save command (1078).
#pragma once

#include "platform/string/CString.h"
#include "platform/win32/kernel/WinTypes.h"

class CBraksoWareDlg;
class CListCtrl;

// The macro page posts WM_COMMAND to the main window with wParam MAKEWPARAM(1078, BN_CLICKED)
// once a macro write into the keyboard has ended, and lParam the result: kMacroWriteSucceeded
// when the keyboard holds the macros, kMacroWriteFailed when it does not. Only a success saves
// the current profile; any other lParam (a failed write, a button's handle) saves nothing.
inline constexpr LPARAM kMacroWriteFailed = 0;
inline constexpr LPARAM kMacroWriteSucceeded = 1;

// The first of "Profile0", "Profile1", ... that no list item is named (exact comparison).
CString ProposeProfileName(const CListCtrl& list);

// Add after the dialog's OK: creates "<folder>/<name>.WKD" from the default record (never over
// an existing file), lists it in order and switches to it. FALSE when nothing was added (the
// user has been told why).
BOOL AddProfileNamed(CBraksoWareDlg& dlg, const CString& strName);
// Rename after the dialog's OK: renames item nItem's file (never over an existing file) and
// lists the folder again; the current profile stays current under its new or old name. FALSE
// when nothing was renamed (the user has been told why).
BOOL RenameProfileTo(CBraksoWareDlg& dlg, int nItem, const CString& strName);

// Takes item nItem (not the current profile) off the list because its file is gone; the current
// profile keeps its name and is stored again at its new index.
void DropVanishedProfile(CBraksoWareDlg& dlg, int nItem);
