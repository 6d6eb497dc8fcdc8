#include "platform/win32/files/KnownFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win32/files/FileApi.h"
#include "platform/win32/files/Paths.h"

namespace tv {

namespace {

std::string AbsoluteEnv(const char* pszName) {
  const char* psz = std::getenv(pszName);
  return (psz && psz[0] == '/') ? std::string(psz) : std::string();
}

std::string HomeNative() {
  if (std::string home = AbsoluteEnv("HOME"); !home.empty()) return home;
  std::vector<char> buf(16384);
  struct passwd pw;
  struct passwd* pResult = nullptr;
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &pResult) == 0 && pResult && pResult->pw_dir)
    return pResult->pw_dir;
  return "/";
}

std::string ConfigHomeNative() {
  if (std::string config = AbsoluteEnv("XDG_CONFIG_HOME"); !config.empty()) return config;
  std::string home = HomeNative();
  return (home == "/" ? "" : home) + "/.config";
}

// The value of one XDG_<NAME>_DIR line of the user dirs file, "" when the file has none.
// Lines look like XDG_DOCUMENTS_DIR="$HOME/Documents"; a value is either "$HOME/..." or an
// absolute path.
std::string UserDir(const char* pszKey, const std::string& strHome) {
  std::ifstream in(ConfigHomeNative() + "/user-dirs.dirs");
  std::string line;
  std::string strFound;
  const std::string strKey = std::string(pszKey) + "=";
  while (std::getline(in, line)) {
    std::size_t nStart = line.find_first_not_of(" \t");
    if (nStart == std::string::npos || line[nStart] == '#') continue;
    if (line.compare(nStart, strKey.size(), strKey) != 0) continue;
    std::string value = line.substr(nStart + strKey.size());
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r')) value.pop_back();
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
    std::string unquoted;
    for (std::size_t i = 1; i + 1 < value.size(); ++i) {
      if (value[i] == '\\' && i + 2 < value.size()) ++i;
      unquoted += value[i];
    }
    if (unquoted.rfind("$HOME", 0) == 0) {
      const std::string rest = unquoted.substr(5);
      if (!rest.empty() && rest.front() != '/') continue;
      strFound = strHome + rest;
    } else if (!unquoted.empty() && unquoted.front() == '/') {
      strFound = unquoted;
    }
  }
  while (strFound.size() > 1 && strFound.back() == '/') strFound.pop_back();
  return strFound;
}

std::string UserDirOrDefault(const char* pszKey, const char* pszDefault) {
  const std::string strHome = HomeNative();
  std::string dir = UserDir(pszKey, strHome);
  if (dir.empty()) dir = (strHome == "/" ? "" : strHome) + "/" + pszDefault;
  return dir;
}

// Creates the folder and its missing parents.
void MakeFolders(const std::string& strPath) {
  for (std::size_t nSlash = strPath.find('/', 1); ; nSlash = strPath.find('/', nSlash + 1)) {
    const std::string part = nSlash == std::string::npos ? strPath : strPath.substr(0, nSlash);
    ::mkdir(part.c_str(), 0777);
    if (nSlash == std::string::npos) break;
  }
}

}  // namespace

CString GetHomeFolder() { return FromNativePath(HomeNative()); }
CString GetConfigHomeFolder() { return FromNativePath(ConfigHomeNative()); }
CString GetDocumentsFolder() { return FromNativePath(UserDirOrDefault("XDG_DOCUMENTS_DIR", "Documents")); }
CString GetDownloadsFolder() { return FromNativePath(UserDirOrDefault("XDG_DOWNLOAD_DIR", "Downloads")); }

CString GetRuntimeFolder() {
  if (std::string runtime = AbsoluteEnv("XDG_RUNTIME_DIR"); !runtime.empty()) return FromNativePath(runtime);
  char16_t temp[MAX_PATH];
  const DWORD dwTemp = GetTempPathW(MAX_PATH, temp);
  if (dwTemp == 0 || dwTemp >= MAX_PATH) return CString();
  const std::string strFolder = ToNativePath(temp) + "tandrel-vrel-runtime-" + std::to_string(::getuid());
  ::mkdir(strFolder.c_str(), 0700);
  struct stat st;
  // Only a folder that is ours and closed to others is safe for sockets and locks.
  if (::lstat(strFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
      (st.st_mode & 077) != 0)
    return CString();
  return FromNativePath(strFolder);
}

// The path of a known folder, or "" for a folder this platform does not know.
CString KnownFolderPath(int csidl) {
  switch (csidl & 0xFF) {
    case CSIDL_PERSONAL: {
      const CString strDocuments = GetDocumentsFolder();
      MakeFolders(ToNativePath(strDocuments));
      return strDocuments;
    }
    case CSIDL_APPDATA:
      return GetConfigHomeFolder();
    default:
      return CString();
  }
}

}  // namespace tv

// The item is the folder's path, a zero-terminated UTF-16 string.
struct ITEMIDLIST {
  char16_t cFirst;
};

LPVOID CoTaskMemAlloc(SIZE_T cb) { return std::malloc(cb ? cb : 1); }
void CoTaskMemFree(LPVOID pv) { std::free(pv); }

HRESULT SHGetSpecialFolderLocation(HWND, int csidl, PIDLIST_ABSOLUTE* ppidl) {
  if (ppidl == nullptr) return E_INVALIDARG;
  *ppidl = nullptr;
  const CString strPath = tv::KnownFolderPath(csidl);
  if (strPath.IsEmpty()) return E_INVALIDARG;
  const std::size_t nBytes = (static_cast<std::size_t>(strPath.GetLength()) + 1) * sizeof(char16_t);
  auto* pItem = static_cast<ITEMIDLIST*>(CoTaskMemAlloc(nBytes));
  if (pItem == nullptr) return E_OUTOFMEMORY;
  std::memcpy(pItem, strPath.GetString(), nBytes);
  *ppidl = pItem;
  return S_OK;
}

BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE pidl, LPWSTR pszPath) {
  if (pszPath == nullptr) return FALSE;
  pszPath[0] = 0;
  if (pidl == nullptr) return FALSE;
  const std::u16string_view path(reinterpret_cast<const char16_t*>(pidl));
  if (path.size() >= MAX_PATH) return FALSE;
  path.copy(pszPath, path.size());
  pszPath[path.size()] = 0;
  return TRUE;
}

void ILFree(PIDLIST_ABSOLUTE pidl) { CoTaskMemFree(pidl); }

HRESULT SHGetFolderPathW(HWND, int csidl, HANDLE, DWORD, LPWSTR pszPath) {
  if (pszPath == nullptr) return E_INVALIDARG;
  pszPath[0] = 0;
  const CString strPath = tv::KnownFolderPath(csidl);
  if (strPath.IsEmpty()) return E_INVALIDARG;
  if (strPath.GetLength() >= MAX_PATH) return E_FAIL;
  std::memcpy(pszPath, strPath.GetString(), (static_cast<std::size_t>(strPath.GetLength()) + 1) * sizeof(char16_t));
  return S_OK;
}
