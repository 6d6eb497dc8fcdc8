#include "platform/mfc/AppProfile.h"

#include <mutex>
#include <vector>

#include "platform/win32/files/Registry.h"

namespace {

std::mutex s_mutex;
CString s_strKey;

// Opens (creating as MFC does) the section's key; nullptr when no profile key is set or the
// key cannot be had.
HKEY OpenSection(LPCWSTR section) {
  CString strKey;
  {
    std::lock_guard<std::mutex> lock(s_mutex);
    strKey = s_strKey;
  }
  if (strKey.IsEmpty() || section == nullptr || *section == 0) return nullptr;
  strKey += u"\\";
  strKey += section;
  HKEY hKey = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, strKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ, nullptr,
                      &hKey, nullptr) != ERROR_SUCCESS)
    return nullptr;
  return hKey;
}

}  // namespace

void SetAppProfileKey(LPCWSTR company, LPCWSTR appName) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_strKey.Empty();
  if (company == nullptr || *company == 0 || appName == nullptr || *appName == 0) return;
  s_strKey = CString(u"Software\\") + company + u"\\" + appName;
}

CString GetAppProfileKey() {
  std::lock_guard<std::mutex> lock(s_mutex);
  return s_strKey;
}

UINT AppProfileGetInt(LPCWSTR section, LPCWSTR entry, int nDefault) {
  HKEY hKey = OpenSection(section);
  if (hKey == nullptr) return static_cast<UINT>(nDefault);
  DWORD dwType = REG_NONE;
  DWORD dwValue = 0;
  DWORD cbData = sizeof dwValue;
  const LSTATUS lResult = RegQueryValueExW(hKey, entry, nullptr, &dwType, reinterpret_cast<BYTE*>(&dwValue), &cbData);
  RegCloseKey(hKey);
  if (lResult != ERROR_SUCCESS || dwType != REG_DWORD || cbData != sizeof dwValue) return static_cast<UINT>(nDefault);
  return dwValue;
}

BOOL AppProfileWriteInt(LPCWSTR section, LPCWSTR entry, int nValue) {
  if (entry == nullptr) return FALSE;
  HKEY hKey = OpenSection(section);
  if (hKey == nullptr) return FALSE;
  const DWORD dwValue = static_cast<DWORD>(nValue);
  const LSTATUS lResult = RegSetValueExW(hKey, entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue), sizeof dwValue);
  RegCloseKey(hKey);
  return lResult == ERROR_SUCCESS;
}

CString AppProfileGetString(LPCWSTR section, LPCWSTR entry, LPCWSTR lpszDefault) {
  const CString strDefault(lpszDefault ? lpszDefault : u"");
  HKEY hKey = OpenSection(section);
  if (hKey == nullptr) return strDefault;
  DWORD dwType = REG_NONE;
  DWORD cbData = 0;
  LSTATUS lResult = RegQueryValueExW(hKey, entry, nullptr, &dwType, nullptr, &cbData);
  std::vector<BYTE> data(cbData);
  if (lResult == ERROR_SUCCESS && dwType == REG_SZ && cbData > 0)
    lResult = RegQueryValueExW(hKey, entry, nullptr, &dwType, data.data(), &cbData);
  RegCloseKey(hKey);
  if (lResult != ERROR_SUCCESS || dwType != REG_SZ) return strDefault;
  std::u16string text;
  for (std::size_t i = 0; i + 1 < cbData && i + 1 < data.size(); i += 2) {
    const char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (c == 0) break;
    text += c;
  }
  return CString(std::move(text));
}

BOOL AppProfileWriteString(LPCWSTR section, LPCWSTR entry, LPCWSTR lpszValue) {
  if (entry == nullptr) return FALSE;
  HKEY hKey = OpenSection(section);
  if (hKey == nullptr) return FALSE;
  LSTATUS lResult;
  if (lpszValue == nullptr) {
    lResult = RegDeleteValueW(hKey, entry);
  } else {
    const std::u16string_view text(lpszValue);
    const DWORD cbData = static_cast<DWORD>((text.size() + 1) * sizeof(char16_t));
    lResult = RegSetValueExW(hKey, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpszValue), cbData);
  }
  RegCloseKey(hKey);
  return lResult == ERROR_SUCCESS;
}
