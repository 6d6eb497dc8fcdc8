#include "keys/ProgramSettings.h"

#include <string>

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

WORD GetUiLanguageId() { return kEnglishLanguageId; }
