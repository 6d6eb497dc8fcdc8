#include "keys/Ini.h"

#include "platform/win32/files/Registry.h"

CIni::CIni() : m_strSection(u"Property") {}

CIni::~CIni() = default;

CString CIni::GetKeyPath() {
  CString strPath;
  strPath.Format(u"%s%s\\Initialization", INI_KEY_BASE, INI_KEY_PRODUCT);
  return strPath;
}

void CIni::ExchangeDword(bool bWrite, CString valueName, DWORD* pValue, DWORD dwDefault) {
  if (pValue == nullptr) return;
  const CString strKey = GetKeyPath();
  if (bWrite) WriteDword(strKey, valueName, *pValue);
  else *pValue = ReadDword(strKey, valueName, dwDefault);
}

DWORD CIni::ReadDword(LPCWSTR keyPath, LPCWSTR valueName, DWORD dwDefault) {
  HKEY hKey = nullptr;
  // A key that can be neither opened nor created reads as the default, like a missing value
  // (not as 0, which would then be written back at exit as if it were the setting).
  if (RegCreateKeyExW(HKEY_CURRENT_USER, keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ, nullptr, &hKey,
                      nullptr) != ERROR_SUCCESS)
    return dwDefault;
  // The buffer starts zeroed, so data shorter than 4 bytes reads zero-extended.
  BYTE abyData[4] = {0, 0, 0, 0};
  DWORD cbData = sizeof abyData;
  DWORD dwResult = dwDefault;
  if (RegQueryValueExW(hKey, valueName, nullptr, nullptr, abyData, &cbData) == ERROR_SUCCESS)
    dwResult = static_cast<DWORD>(abyData[0]) | (static_cast<DWORD>(abyData[1]) << 8) |
               (static_cast<DWORD>(abyData[2]) << 16) | (static_cast<DWORD>(abyData[3]) << 24);
  RegCloseKey(hKey);
  return dwResult;
}

BOOL CIni::WriteDword(LPCWSTR keyPath, LPCWSTR valueName, DWORD dwValue) {
  HKEY hKey = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &hKey,
                      nullptr) != ERROR_SUCCESS)
    return FALSE;
  const BYTE abyData[4] = {static_cast<BYTE>(dwValue), static_cast<BYTE>(dwValue >> 8), static_cast<BYTE>(dwValue >> 16),
                           static_cast<BYTE>(dwValue >> 24)};
  const LSTATUS lResult = RegSetValueExW(hKey, valueName, 0, REG_DWORD, abyData, sizeof abyData);
  RegCloseKey(hKey);
  return lResult == ERROR_SUCCESS;
}
