#include "platform/win32/files/Registry.h"

#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win32/files/RegistryStore.h"

namespace {

struct OpenKey {
  std::u16string strPath;
  REGSAM access = 0;
};

std::mutex s_mutex;
std::unordered_map<ULONG_PTR, OpenKey> s_openKeys;
ULONG_PTR s_nextHandle = 0x1000;

constexpr ULONG_PTR CURRENT_USER_VALUE = 0x80000001u;

// The open key behind a handle (the predefined root included).
bool LookUp(HKEY hKey, OpenKey& key) {
  const ULONG_PTR nHandle = reinterpret_cast<ULONG_PTR>(hKey);
  if (nHandle == CURRENT_USER_VALUE) {
    key = {tv::REGISTRY_ROOT_CURRENT_USER, KEY_ALL_ACCESS};
    return true;
  }
  std::lock_guard<std::mutex> lock(s_mutex);
  auto it = s_openKeys.find(nHandle);
  if (it == s_openKeys.end()) return false;
  key = it->second;
  return true;
}

// The full path of a sub-key; empty names between backslashes are skipped.
std::u16string SubKeyPath(const std::u16string& strBase, LPCWSTR lpSubKey) {
  std::u16string path = strBase;
  if (lpSubKey == nullptr) return path;
  std::u16string_view rest(lpSubKey);
  while (!rest.empty()) {
    const std::size_t nSep = rest.find(u'\\');
    const std::u16string_view part = rest.substr(0, nSep);
    if (!part.empty()) {
      path += u'\\';
      path += part;
    }
    if (nSep == std::u16string_view::npos) break;
    rest.remove_prefix(nSep + 1);
  }
  return path;
}

HKEY NewHandle(std::u16string strPath, REGSAM access) {
  std::lock_guard<std::mutex> lock(s_mutex);
  const ULONG_PTR nHandle = s_nextHandle;
  s_nextHandle += 4;
  s_openKeys[nHandle] = {std::move(strPath), access};
  return reinterpret_cast<HKEY>(nHandle);
}

LSTATUS Open(HKEY hKey, LPCWSTR lpSubKey, REGSAM access, bool bCreate, PHKEY phkResult, LPDWORD lpdwDisposition) {
  if (phkResult == nullptr) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  OpenKey base;
  if (!LookUp(hKey, base)) return ERROR_INVALID_HANDLE;
  std::u16string strPath = SubKeyPath(base.strPath, lpSubKey);
  bool bCreated = false;
  const LONG lResult = tv::GetSharedRegistryStore()->OpenKey(strPath, bCreate, &bCreated);
  if (lResult != ERROR_SUCCESS) return lResult;
  if (lpdwDisposition) *lpdwDisposition = bCreated ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *phkResult = NewHandle(std::move(strPath), access);
  return ERROR_SUCCESS;
}

std::u16string ValueName(LPCWSTR lpValueName) { return lpValueName ? std::u16string(lpValueName) : std::u16string(); }

}  // namespace

LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD, REGSAM samDesired, const LPSECURITY_ATTRIBUTES,
                        PHKEY phkResult, LPDWORD lpdwDisposition) {
  return Open(hKey, lpSubKey, samDesired, true, phkResult, lpdwDisposition);
}

LSTATUS RegOpenKeyW(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult) {
  return Open(hKey, lpSubKey, KEY_ALL_ACCESS, false, phkResult, nullptr);
}

LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
  return Open(hKey, lpSubKey, samDesired, false, phkResult, nullptr);
}

LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  if (lpData != nullptr && lpcbData == nullptr) return ERROR_INVALID_PARAMETER;
  OpenKey key;
  if (!LookUp(hKey, key)) return ERROR_INVALID_HANDLE;
  if ((key.access & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;
  DWORD dwType = REG_NONE;
  std::vector<BYTE> data;
  const LONG lResult = tv::GetSharedRegistryStore()->QueryValue(key.strPath, ValueName(lpValueName), &dwType, &data);
  if (lResult != ERROR_SUCCESS) return lResult;
  if (lpType) *lpType = dwType;
  if (lpcbData == nullptr) return ERROR_SUCCESS;
  const DWORD cbNeeded = static_cast<DWORD>(data.size());
  if (lpData != nullptr && *lpcbData < cbNeeded) {
    *lpcbData = cbNeeded;
    return ERROR_MORE_DATA;
  }
  if (lpData != nullptr && cbNeeded > 0) std::memcpy(lpData, data.data(), cbNeeded);
  *lpcbData = cbNeeded;
  return ERROR_SUCCESS;
}

LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
  OpenKey key;
  if (!LookUp(hKey, key)) return ERROR_INVALID_HANDLE;
  if ((key.access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
  if (lpData == nullptr && cbData > 0) return ERROR_INVALID_PARAMETER;
  return tv::GetSharedRegistryStore()->SetValue(key.strPath, ValueName(lpValueName), dwType, lpData, cbData);
}

LSTATUS RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
  OpenKey key;
  if (!LookUp(hKey, key)) return ERROR_INVALID_HANDLE;
  if ((key.access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
  return tv::GetSharedRegistryStore()->DeleteValue(key.strPath, ValueName(lpValueName));
}

LSTATUS RegCloseKey(HKEY hKey) {
  const ULONG_PTR nHandle = reinterpret_cast<ULONG_PTR>(hKey);
  if (nHandle == CURRENT_USER_VALUE) return ERROR_SUCCESS;
  std::lock_guard<std::mutex> lock(s_mutex);
  return s_openKeys.erase(nHandle) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
