// Paths. The program's code builds paths with one join helper that produces "/" paths (where
// the Windows design wrote "%s\\%s"); the file calls take UTF-16 paths and hand them to the
// file system as UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "platform/string/CString.h"
#include "platform/win32/kernel/WinTypes.h"

namespace tv {

// folder + "/" + name, with exactly one "/" between them. An empty folder gives name alone.
CString PathJoin(const CString& strFolder, const CString& strName);

// The folder part of a path: the text before its last "/" ("/" itself for a file in the root
// folder), or an empty string when the path has no "/". A trailing "/" is ignored.
CString PathFolder(const CString& strPath);

// The last component of a path (after its last "/").
CString PathFileName(const CString& strPath);

// The file name without its extension (the text before the last "." of the last component;
// a leading "." alone does not start an extension).
CString PathFileTitle(const CString& strPath);

// The path as the file system takes it (UTF-8), and back.
std::string ToNativePath(LPCWSTR pszPath);
inline std::string ToNativePath(const CString& strPath) { return strPath.ToUtf8(); }
CString FromNativePath(std::string_view native);

// The Win32 error code for an errno value of a file operation.
DWORD Win32ErrorFromErrno(int nErrno);

}  // namespace tv

// Not an ordinary file: a named pipe, a socket or a device where a file belongs. The file
// functions refuse such a thing with this error rather than wait on it or replace it.
#ifndef ERROR_BAD_FILE_TYPE
#define ERROR_BAD_FILE_TYPE 222L
#endif
