// The Win32 file calls the program makes: attributes and existence, folders, delete, rename
// without replacing, copy, the temp folder. Paths are "/" paths (see Paths.h). Failures give
// FALSE (or INVALID_FILE_ATTRIBUTES) and set the last error, as on Windows.
#pragma once

#include "platform/win32/kernel/WinTypes.h"

#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu
#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u

// FILE_ATTRIBUTE_DIRECTORY for a folder; FILE_ATTRIBUTE_READONLY when the user may not write
// it; FILE_ATTRIBUTE_HIDDEN for a name that starts with "."; FILE_ATTRIBUTE_NORMAL when none
// of these applies. INVALID_FILE_ATTRIBUTES when nothing is there.
DWORD GetFileAttributesW(LPCWSTR lpFileName);
// TRUE when a file or folder exists at the path.
BOOL PathFileExistsW(LPCWSTR pszPath);
// Creates one folder (not its parents). ERROR_ALREADY_EXISTS when the name is taken,
// ERROR_PATH_NOT_FOUND when the parent folder is missing. The security attributes are ignored.
BOOL CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
// Deletes a file (not a folder: ERROR_ACCESS_DENIED).
BOOL DeleteFileW(LPCWSTR lpFileName);
// Renames or moves a file or folder. Never replaces: ERROR_ALREADY_EXISTS when the new name is
// taken. A file moved to another file system is copied and then deleted.
BOOL MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName);
// Copies a file, with its permissions. The copy appears whole or not at all. With
// bFailIfExists an existing target is left alone (ERROR_FILE_EXISTS); otherwise it is replaced.
BOOL CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists);
// The temp folder ($TMPDIR, else /tmp), ending in "/". Returns the length without the
// terminating zero; when the buffer is too small, the size it needs including the zero.
DWORD GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer);
// Creates a new, empty file with a unique name (the prefix followed by six characters) in the
// folder, open to the calling user only (mode 0600) and never an existing file, and writes its
// path into lpTempFileName (MAX_PATH characters). uUnique must be 0. Returns a non-zero number
// on success; 0 with the last error set otherwise.
UINT GetTempFileNameW(LPCWSTR lpPathName, LPCWSTR lpPrefixString, UINT uUnique, LPWSTR lpTempFileName);
