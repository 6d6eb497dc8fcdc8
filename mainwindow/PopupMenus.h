// The main window's popup menus while one is being shown: the builders of CBraksoWareDlg
// (BraksoWareDlgMenus.cpp) make both menus anew, the caller tracks the inner one and disposes of
// both.
//
//   CMenuXP* pBar = pDlg->BuildPresetMenu();
//   TrackBuiltPopupMenu(pBar, pDlg, x, y);  // tracks, then deletes both menus
//
// Both pointers belong to the UI thread.
#pragma once

#include "platform/mfc/CWnd.h"
#include "ui/MenuXP.h"

// The outer menu, whose only entry is the owner-drawn "&FILE" popup.
extern CMenuXP* g_pPopupMenuBar;
// That popup, holding the items.
extern CMenuXP* g_pPopupMenu;

// Makes both menus anew (a menu still left over from an earlier build is deleted first) and
// returns the popup that holds the items; FinishPopupMenu completes the pair.
CMenuXP* BeginPopupMenu();
// Appends the popup to the outer menu as "&FILE" and returns the outer menu.
CMenuXP* FinishPopupMenu();

// Tracks the first sub-menu of pBar (a builder's result) at the screen point (x, y) with
// TPM_RIGHTBUTTON and pOwner as owner, then deletes both menus and sets both pointers to
// nullptr. The chosen command reaches pOwner as WM_COMMAND.
void TrackBuiltPopupMenu(CMenuXP* pBar, CWnd* pOwner, int x, int y);
// Deletes both menus (the popup first: the outer menu would otherwise delete it as its
// sub-menu) and sets both pointers to nullptr.
void DeletePopupMenus();
