#include "keys/ProgramSettings.h"

#include <string>

#include "platform/string/CString.h"
#include "platform/win32/files/ProcessInfo.h"
#include "platform/win32/files/Registry.h"

BOOL IsAutorunEnabled(LPWSTR pszBuffer) {
  HKEY hKey = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kAutorunKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ, nullptr, &hKey,
                      nullptr) != ERROR_SUCCESS)
    return FALSE;
  DWORD cbData = kPathChars * sizeof(WCHAR);
  DWORD dwType = 0;
  const LSTATUS status =
      RegQueryValueExW(hKey, kProgramName, nullptr, &dwType, reinterpret_cast<LPBYTE>(pszBuffer), &cbData);
  RegCloseKey(hKey);
  if (status != ERROR_SUCCESS || dwType != REG_SZ) {
    pszBuffer[0] = 0;
    return FALSE;
  }
  // A value that fills the buffer exactly may lack its terminator.
  pszBuffer[kPathChars - 1] = 0;
  return TRUE;
}

BOOL WriteAutorunValue(LPCWSTR pszText) {
  HKEY hKey = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kAutorunKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &hKey,
                      nullptr) != ERROR_SUCCESS)
    return FALSE;
  const DWORD cbData = static_cast<DWORD>((std::char_traits<char16_t>::length(pszText) + 1) * sizeof(WCHAR));
  const LSTATUS status =
      RegSetValueExW(hKey, kProgramName, 0, REG_SZ, reinterpret_cast<const BYTE*>(pszText), cbData);
  RegCloseKey(hKey);
  return status == ERROR_SUCCESS ? TRUE : FALSE;
}

BOOL SetAutorun(bool bOn) {
  if (bOn) {
    WCHAR szPath[kPathChars] = {};
    if (GetModuleFileNameW(nullptr, szPath, kPathChars) == 0) return FALSE;
    CString strCommand;
    strCommand.Format(u"\"%s\" %s", szPath, kHideSwitch);
    return WriteAutorunValue(strCommand);
  }
  HKEY hKey = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kAutorunKey, 0, KEY_WRITE, &hKey) != ERROR_SUCCESS) return FALSE;
  const LSTATUS status = RegDeleteValueW(hKey, kProgramName);
  RegCloseKey(hKey);
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

bool ToggleAutorun() {
  WCHAR szValue[kPathChars] = {};
  SetAutorun(!IsAutorunEnabled(szValue));
  WCHAR szNow[kPathChars] = {};
  return IsAutorunEnabled(szNow) != FALSE;
}

WORD GetUiLanguageId() { return kEnglishLanguageId; }
