// The download of the server's information files, shared by the update checks and by the
// resume of an interrupted firmware update.
//
// Each file is received into a new private temporary file (created exclusively, mode 0600, in
// the runtime folder), never larger than kMaxInfoFileBytes: a larger or endless answer is
// abandoned while it arrives and nothing is left on disk. The file is then read into lines
// and removed, all on the calling (worker) thread, so the window never waits on it.
#pragma once

#include <vector>

#include "platform/string/CString.h"
#include "platform/win32/kernel/WinTypes.h"

// Runs before each download. Downloads never go through a cache here, and the user's other
// cached pages are not the program's to delete, so this does nothing.
void PurgeUrlCache();

// An information file is a few lines; more than this is not one.
inline constexpr ULONGLONG kMaxInfoFileBytes = 64 * 1024;

// A new private file for an information file, in the runtime folder; empty when none can be
// made.
CString NewPrivateInfoFile(const char16_t* pszPrefix);

// Downloads strUrl into strPath (made by NewPrivateInfoFile) with a progress callback owned
// by pOwner, reads its lines (CP949 text when bAnsi, else UTF-8) without their line ends, and
// removes the file whatever the outcome. The download's result; a file that arrived but could
// not be read gives E_FAIL. vecLines is filled only on success.
HRESULT FetchInfoLines(void* pOwner, const CString& strUrl, const CString& strPath, bool bAnsi,
                       std::vector<CString>& vecLines);
