// The folder browser (SHBrowseForFolderW), on QFileDialog in the program's dark look. The
// item it returns is read with SHGetPathFromIDListW and freed with ILFree or CoTaskMemFree
// (platform/win32/files/KnownFolders.h).
#pragma once

#include "platform/win32/files/KnownFolders.h"
#include "platform/win32/kernel/WinTypes.h"

#define BIF_RETURNONLYFSDIRS 0x00000001u
#define BIF_DONTGOBELOWDOMAIN 0x00000002u
#define BIF_STATUSTEXT 0x00000004u
#define BIF_EDITBOX 0x00000010u
#define BIF_VALIDATE 0x00000020u
#define BIF_NEWDIALOGSTYLE 0x00000040u
#define BIF_USENEWUI (BIF_NEWDIALOGSTYLE | BIF_EDITBOX)
#define BIF_NONEWFOLDERBUTTON 0x00000200u

#define BFFM_INITIALIZED 1
#define BFFM_SELCHANGED 2

using BFFCALLBACK = int (*)(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData);

struct BROWSEINFOW {
  HWND hwndOwner;
  PCIDLIST_ABSOLUTE pidlRoot;  // the folder the browser starts in (null: the home folder)
  LPWSTR pszDisplayName;       // MAX_PATH characters: the chosen folder's name
  LPCWSTR lpszTitle;
  UINT ulFlags;
  BFFCALLBACK lpfn;
  LPARAM lParam;
  int iImage;
};
using LPBROWSEINFOW = BROWSEINFOW*;

// The chosen folder as an item, or null when the browser was cancelled.
PIDLIST_ABSOLUTE SHBrowseForFolderW(LPBROWSEINFOW lpbi);
