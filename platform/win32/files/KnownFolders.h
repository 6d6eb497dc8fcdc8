// Known folders. The user's Documents and Downloads folders come from the XDG user dirs
// ($XDG_CONFIG_HOME/user-dirs.dirs), the configuration and runtime folders from the XDG base
// directory variables. The shell calls of the Windows design (SHGetSpecialFolderLocation with
// CSIDL_PERSONAL, SHGetPathFromIDListW) answer with these folders.
#pragma once

#include "platform/string/CString.h"
#include "platform/win32/kernel/WinTypes.h"

namespace tv {

// $HOME, else the home folder of the user's account.
CString GetHomeFolder();
// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
CString GetConfigHomeFolder();
// XDG_DOCUMENTS_DIR of the user dirs file, else ~/Documents.
CString GetDocumentsFolder();
// XDG_DOWNLOAD_DIR of the user dirs file, else ~/Downloads.
CString GetDownloadsFolder();
// $XDG_RUNTIME_DIR when it is an absolute path; else a folder of the user's own (mode 0700)
// in the temp folder, created when missing. Empty when no safe folder can be had.
CString GetRuntimeFolder();

}  // namespace tv

#define CSIDL_PERSONAL 0x0005
#define CSIDL_MYDOCUMENTS CSIDL_PERSONAL
#define CSIDL_APPDATA 0x001A
#define SHGFP_TYPE_CURRENT 0

// A shell item: here it only carries the folder's path.
struct ITEMIDLIST;
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;

// Memory that shell calls hand out and the caller frees.
LPVOID CoTaskMemAlloc(SIZE_T cb);
void CoTaskMemFree(LPVOID pv);

// The item of a known folder: CSIDL_PERSONAL (Documents, created when missing, as Windows
// always has it) or CSIDL_APPDATA (the configuration folder). E_INVALIDARG for other folders.
// Free the item with ILFree (or CoTaskMemFree).
HRESULT SHGetSpecialFolderLocation(HWND hwnd, int csidl, PIDLIST_ABSOLUTE* ppidl);
// Copies the item's path into a buffer of MAX_PATH characters; FALSE (and an empty buffer)
// when the path does not fit.
BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE pidl, LPWSTR pszPath);
void ILFree(PIDLIST_ABSOLUTE pidl);
// The same folders straight into a buffer of MAX_PATH characters.
HRESULT SHGetFolderPathW(HWND hwnd, int csidl, HANDLE hToken, DWORD dwFlags, LPWSTR pszPath);
