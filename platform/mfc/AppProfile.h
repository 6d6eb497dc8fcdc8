// The application profile: the program's settings under
// HKEY_CURRENT_USER\Software\<company>\<application>\<section>, as MFC keeps them once
// SetRegistryKey has been called. CWinApp's GetProfileInt, WriteProfileInt, GetProfileString
// and WriteProfileString forward here.
#pragma once

#include "platform/string/CString.h"
#include "platform/win32/kernel/WinTypes.h"

// Sets the key: Software\<company>\<appName>. Until it is set, reads give their defaults and
// writes fail.
void SetAppProfileKey(LPCWSTR company, LPCWSTR appName);
// The key set, relative to HKEY_CURRENT_USER ("" while none is set).
CString GetAppProfileKey();

// The REG_DWORD value of the entry; nDefault when it is missing or of another type.
UINT AppProfileGetInt(LPCWSTR section, LPCWSTR entry, int nDefault);
// Stores the value as REG_DWORD; FALSE when it could not be stored.
BOOL AppProfileWriteInt(LPCWSTR section, LPCWSTR entry, int nValue);
// The REG_SZ value of the entry; lpszDefault ("" for nullptr) when it is missing or of
// another type.
CString AppProfileGetString(LPCWSTR section, LPCWSTR entry, LPCWSTR lpszDefault = nullptr);
// Stores the text as REG_SZ; a nullptr text deletes the entry. FALSE when nothing was stored
// (and for a nullptr entry: removing whole sections is not supported).
BOOL AppProfileWriteString(LPCWSTR section, LPCWSTR entry, LPCWSTR lpszValue);
