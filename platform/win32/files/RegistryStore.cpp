#include "platform/win32/files/RegistryStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <map>
#include <utility>

#include "platform/string/CString.h"
#include "platform/win32/files/AtomicFile.h"
#include "platform/win32/files/KnownFolders.h"
#include "platform/win32/files/Paths.h"
#include "platform/win32/files/ReadChunks.h"

namespace tv {

using registry::Fold;
using registry::FindValue;
using registry::IsValidKeyPath;
using registry::Key;
using registry::KeyMap;
using registry::ParseRegistryText;
using registry::Value;
using registry::WriteRegistryText;
using registry::TYPE_SZ;
using registry::TYPE_EXPAND_SZ;

namespace {

// Larger files are not a store this program wrote.
constexpr std::size_t MAX_STORE_FILE_SIZE = 16u << 20;

// --- The autostart file ----------------------------------------------------------------------

std::string EscapeDesktopString(std::u16string_view text) {
  std::string out;
  const std::string utf8 = Utf16ToUtf8(text);
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case ' ':
        // Leading blanks would be taken for the space around "=".
        out += (out.empty() ? "\\s" : " ");
        break;
      default: out += c; break;
    }
  }
  return out;
}

std::u16string UnescapeDesktopString(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 >= s.size()) {
      out += s[i];
      continue;
    }
    const char e = s[++i];
    switch (e) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      default:
        out += '\\';
        out += e;
        break;
    }
  }
  return Utf8ToUtf16(out);
}

// LONG result: ERROR_SUCCESS with the Exec text, ERROR_FILE_NOT_FOUND without a file.
LONG ReadAutostartExec(const std::string& strPath, std::u16string& text) {
  const int fd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED;
  std::string content;
  char buf[4096];
  const int nErr = ReadChunks(fd, buf, sizeof buf, [&](const char* p, std::size_t n) {
    content.append(p, n);
    return content.size() <= (1u << 20);
  });
  ::close(fd);
  if (nErr != 0) return ERROR_ACCESS_DENIED;
  text.clear();
  bool bInEntry = false;
  std::size_t pos = 0;
  while (pos < content.size()) {
    std::size_t nEnd = content.find('\n', pos);
    if (nEnd == std::string::npos) nEnd = content.size();
    std::string_view line(content.data() + pos, nEnd - pos);
    pos = nEnd + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line.front() == '[') {
      bInEntry = line == "[Desktop Entry]";
      continue;
    }
    if (!bInEntry || line.rfind("Exec", 0) != 0) continue;
    std::size_t i = 4;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size() || line[i] != '=') continue;
    ++i;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    text = UnescapeDesktopString(line.substr(i));
    break;
  }
  return ERROR_SUCCESS;
}

void MakeFolders(const std::string& strFolder) {
  for (std::size_t nSlash = strFolder.find('/', 1);; nSlash = strFolder.find('/', nSlash + 1)) {
    const std::string part = nSlash == std::string::npos ? strFolder : strFolder.substr(0, nSlash);
    ::mkdir(part.c_str(), 0700);
    if (nSlash == std::string::npos) break;
  }
}

std::string FolderOf(const std::string& strPath) {
  const std::size_t nSlash = strPath.rfind('/');
  return nSlash == std::string::npos || nSlash == 0 ? std::string("/") : strPath.substr(0, nSlash);
}

LONG WriteAutostartEntry(const std::string& strPath, std::u16string_view text) {
  // Text stops at its first zero, as a REG_SZ reader would take it.
  const std::size_t nZero = text.find(u'\0');
  if (nZero != std::u16string_view::npos) text = text.substr(0, nZero);
  const std::string content = "[Desktop Entry]\nType=Application\nName=Tandrel Vrel\nExec=" + EscapeDesktopString(text) +
                              "\nIcon=tandrel-vrel\nTerminal=false\nX-GNOME-Autostart-enabled=true\n";
  MakeFolders(FolderOf(strPath));
  if (!ReplaceFileContentsNative(strPath, content.data(), content.size())) return ERROR_ACCESS_DENIED;
  return ERROR_SUCCESS;
}

// --- The file lock shared by the processes of the user ---------------------------------------

class FileLock {
 public:
  explicit FileLock(const std::string& strPath) {
    m_fd = ::open(strPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) return;
    while (::flock(m_fd, LOCK_EX) != 0) {
      if (errno != EINTR) {
        ::close(m_fd);
        m_fd = -1;
        return;
      }
    }
  }
  ~FileLock() {
    if (m_fd >= 0) {
      ::flock(m_fd, LOCK_UN);
      ::close(m_fd);
    }
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool IsHeld() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
};

enum class ReadResult { Absent, Read, Unreadable };

ReadResult ReadStoreFile(const std::string& strPath, std::string& content) {
  content.clear();
  // Without blocking, and only an ordinary file: a named pipe in its place is a bad file.
  const int fd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return (errno == ENOENT || errno == ENOTDIR) ? ReadResult::Absent : ReadResult::Unreadable;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return ReadResult::Unreadable;
  }
  char buf[65536];
  const int nErr = ReadChunks(fd, buf, sizeof buf, [&](const char* p, std::size_t n) {
    content.append(p, n);
    return content.size() <= MAX_STORE_FILE_SIZE;
  });
  ::close(fd);
  return nErr != 0 || content.size() > MAX_STORE_FILE_SIZE ? ReadResult::Unreadable : ReadResult::Read;
}

std::string AsideName(const std::string& strFile) {
  const std::time_t now = std::time(nullptr);
  std::tm tmNow{};
  ::localtime_r(&now, &tmNow);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tmNow);
  return strFile + ".corrupt-" + buf;
}

bool IsAutorunValue(const std::u16string& strFoldedKey, const std::u16string& strName) {
  return strFoldedKey == Fold(REGISTRY_RUN_KEY) && Fold(strName) == Fold(REGISTRY_AUTORUN_VALUE);
}

std::mutex s_storeMutex;
std::shared_ptr<CRegistryStore> s_pStore;

}  // namespace

struct CRegistryStore::Data {
  KeyMap keys;
};

CRegistryStore::CRegistryStore(std::string strFile, std::string strAutostartFile)
    : m_strFile(std::move(strFile)), m_strAutostartFile(std::move(strAutostartFile)), m_pData(std::make_unique<Data>()) {}

CRegistryStore::~CRegistryStore() = default;

CRegistryStore::FileSignature CRegistryStore::ReadSignature() const {
  FileSignature sig;
  struct stat st;
  if (::stat(m_strFile.c_str(), &st) == 0) {
    sig.bExists = true;
    sig.nDev = st.st_dev;
    sig.nIno = st.st_ino;
    sig.nSize = static_cast<unsigned long long>(st.st_size);
    sig.nMtimeSec = st.st_mtim.tv_sec;
    sig.nMtimeNsec = st.st_mtim.tv_nsec;
  }
  return sig;
}

void CRegistryStore::Refresh(bool bLocked, bool bForce) {
  const FileSignature sig = ReadSignature();
  if (m_bLoaded && (!bForce || m_bUnsaved) && sig == m_signature) return;

  std::string content;
  const ReadResult result = ReadStoreFile(m_strFile, content);
  if (result == ReadResult::Absent && m_bLoaded && m_signature.bExists && !m_bBlocked) {
    // The file was removed while the program runs: what the store knows stays (the profile
    // folder, the current profile), and is written again at once.
    if (!bLocked) {
      FileLock lock(m_strFile + ".lock");
      if (lock.IsHeld()) Refresh(true, true);
      return;
    }
    if (ReadSignature().bExists) {
      Refresh(true, true);
      return;
    }
    const std::string strText = WriteRegistryText(m_pData->keys);
    const bool bWritten = ReplaceFileContentsNative(m_strFile, strText.data(), strText.size()) != FALSE;
    RecordWriteResult(bWritten ? ERROR_SUCCESS : ERROR_ACCESS_DENIED, bWritten ? ERROR_SUCCESS : GetLastError());
    m_signature = ReadSignature();
    m_bUnsaved = !bWritten;
    return;
  }
  KeyMap keys;
  if (result == ReadResult::Absent || (result == ReadResult::Read && ParseRegistryText(content, keys))) {
    m_pData->keys = std::move(keys);
    m_signature = sig;
    m_bLoaded = true;
    m_bBlocked = false;
    m_bUnsaved = false;
    return;
  }
  m_bUnsaved = false;
  // Unreadable or not understood: set it aside, under the lock, so that no other process's
  // fresh file is taken for the bad one.
  if (!bLocked) {
    FileLock lock(m_strFile + ".lock");
    if (lock.IsHeld()) {
      Refresh(true, true);
      return;
    }
  } else {
    const std::string strBase = AsideName(m_strFile);
    std::string strAside = strBase;
    int nErr = RenameNoReplace(m_strFile, strAside);
    for (int n = 2; nErr == EEXIST && n < 100; ++n) {
      strAside = strBase + "-" + std::to_string(n);
      nErr = RenameNoReplace(m_strFile, strAside);
    }
    if (nErr == 0 || nErr == ENOENT) {
      if (nErr == 0) m_strSetAside = strAside;
      m_pData->keys.clear();
      m_signature = FileSignature{};
      m_bLoaded = true;
      m_bBlocked = false;
      return;
    }
  }
  // It stays where it is: the store reads as empty and refuses changes.
  m_pData->keys.clear();
  m_signature = sig;
  m_bLoaded = true;
  m_bBlocked = true;
}

bool CRegistryStore::KeyExists(const std::u16string& strFoldedKey) const {
  const std::u16string strRun = Fold(REGISTRY_RUN_KEY);
  if (strRun == strFoldedKey || strRun.rfind(strFoldedKey + u"\\", 0) == 0) return true;
  if (strFoldedKey == Fold(REGISTRY_ROOT_CURRENT_USER)) return true;
  auto it = m_pData->keys.lower_bound(strFoldedKey);
  if (it == m_pData->keys.end()) return false;
  return it->first == strFoldedKey || it->first.rfind(strFoldedKey + u"\\", 0) == 0;
}

LONG CRegistryStore::RecordWriteResult(LONG lResult, DWORD dwError) {
  if (lResult == ERROR_SUCCESS) {
    m_bFailureReported = false;
    return lResult;
  }
  if (m_bFailureReported) return lResult;
  m_bFailureReported = true;
  m_failure = WriteFailure{m_strFile, dwError == ERROR_SUCCESS ? static_cast<DWORD>(ERROR_ACCESS_DENIED) : dwError};
  if (m_fnFailureListener) m_fnFailureListener();
  return lResult;
}

template <typename Fn>
LONG CRegistryStore::Change(Fn fnChange) {
  MakeFolders(FolderOf(m_strFile));
  FileLock lock(m_strFile + ".lock");
  if (!lock.IsHeld()) return RecordWriteResult(ERROR_ACCESS_DENIED, Win32ErrorFromErrno(errno));
  Refresh(true, true);
  if (m_bBlocked) return RecordWriteResult(ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED);
  KeyMap keys = m_pData->keys;
  bool bChanged = false;
  const LONG lResult = fnChange(keys, bChanged);
  if (lResult != ERROR_SUCCESS || (!bChanged && !m_bUnsaved)) return lResult;
  const std::string content = WriteRegistryText(keys);
  const bool bWritten = ReplaceFileContentsNative(m_strFile, content.data(), content.size()) != FALSE;
  const DWORD dwError = bWritten ? static_cast<DWORD>(ERROR_SUCCESS) : GetLastError();
  // A change that cannot be written is still the program's setting while it runs (the user is
  // told once); it reaches the file with the next write that works.
  m_pData->keys = std::move(keys);
  m_signature = ReadSignature();
  m_bUnsaved = !bWritten;
  return RecordWriteResult(bWritten ? ERROR_SUCCESS : ERROR_ACCESS_DENIED, dwError);
}

LONG CRegistryStore::OpenKey(const std::u16string& strKey, bool bCreate, bool* pbCreated) {
  if (pbCreated) *pbCreated = false;
  if (!IsValidKeyPath(strKey)) return ERROR_INVALID_PARAMETER;
  const std::u16string folded = Fold(strKey);
  if (folded != Fold(REGISTRY_ROOT_CURRENT_USER) && folded.rfind(Fold(REGISTRY_ROOT_CURRENT_USER) + u"\\", 0) != 0)
    return ERROR_FILE_NOT_FOUND;
  std::lock_guard<std::mutex> lock(m_mutex);
  Refresh(false, false);
  if (KeyExists(folded)) return ERROR_SUCCESS;
  if (!bCreate) return ERROR_FILE_NOT_FOUND;
  const LONG lResult = Change([&](KeyMap& keys, bool& bChanged) -> LONG {
    auto [it, bNew] = keys.try_emplace(folded);
    if (bNew) it->second.strPath = strKey;
    bChanged = bNew;
    return ERROR_SUCCESS;
  });
  if (lResult == ERROR_SUCCESS && pbCreated) *pbCreated = true;
  return lResult;
}

LONG CRegistryStore::QueryValue(const std::u16string& strKey, const std::u16string& strName, DWORD* pdwType,
                                std::vector<BYTE>* pData) {
  const std::u16string folded = Fold(strKey);
  if (IsAutorunValue(folded, strName)) {
    std::u16string text;
    const LONG lResult = ReadAutostartExec(m_strAutostartFile, text);
    if (lResult != ERROR_SUCCESS) return lResult;
    if (pdwType) *pdwType = TYPE_SZ;
    if (pData) {
      pData->clear();
      for (char16_t c : text) {
        pData->push_back(static_cast<BYTE>(c & 0xFF));
        pData->push_back(static_cast<BYTE>(c >> 8));
      }
      pData->push_back(0);
      pData->push_back(0);
    }
    return ERROR_SUCCESS;
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  Refresh(false, false);
  auto it = m_pData->keys.find(folded);
  if (it == m_pData->keys.end()) return ERROR_FILE_NOT_FOUND;
  const Value* pValue = FindValue(it->second, strName);
  if (pValue == nullptr) return ERROR_FILE_NOT_FOUND;
  if (pdwType) *pdwType = pValue->dwType;
  if (pData) *pData = pValue->data;
  return ERROR_SUCCESS;
}

LONG CRegistryStore::SetValue(const std::u16string& strKey, const std::u16string& strName, DWORD dwType,
                              const BYTE* pData, std::size_t nSize) {
  if (!IsValidKeyPath(strKey) || (pData == nullptr && nSize > 0)) return ERROR_INVALID_PARAMETER;
  const std::u16string folded = Fold(strKey);
  if (IsAutorunValue(folded, strName)) {
    if (dwType != TYPE_SZ && dwType != TYPE_EXPAND_SZ) return ERROR_INVALID_PARAMETER;
    std::u16string text;
    for (std::size_t i = 0; i + 1 < nSize; i += 2) text += static_cast<char16_t>(pData[i] | (pData[i + 1] << 8));
    return WriteAutostartEntry(m_strAutostartFile, text);
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  return Change([&](KeyMap& keys, bool& bChanged) -> LONG {
    auto [it, bNew] = keys.try_emplace(folded);
    if (bNew) it->second.strPath = strKey;
    Value v{strName, dwType, std::vector<BYTE>(pData, pData + nSize)};
    if (Value* pOld = FindValue(it->second, strName)) {
      v.strName = pOld->strName;
      if (pOld->dwType == v.dwType && pOld->data == v.data && !bNew) return ERROR_SUCCESS;
      *pOld = std::move(v);
    } else {
      it->second.values.push_back(std::move(v));
    }
    bChanged = true;
    return ERROR_SUCCESS;
  });
}

LONG CRegistryStore::DeleteValue(const std::u16string& strKey, const std::u16string& strName) {
  const std::u16string folded = Fold(strKey);
  if (IsAutorunValue(folded, strName)) {
    if (::unlink(m_strAutostartFile.c_str()) == 0) return ERROR_SUCCESS;
    return errno == ENOENT || errno == ENOTDIR ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED;
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  Refresh(false, false);
  auto itKey = m_pData->keys.find(folded);
  if (itKey == m_pData->keys.end() || FindValue(itKey->second, strName) == nullptr) return ERROR_FILE_NOT_FOUND;
  return Change([&](KeyMap& keys, bool& bChanged) -> LONG {
    auto it = keys.find(folded);
    if (it == keys.end()) return ERROR_FILE_NOT_FOUND;
    const std::u16string foldedName = Fold(strName);
    auto& values = it->second.values;
    for (auto v = values.begin(); v != values.end(); ++v) {
      if (Fold(v->strName) == foldedName) {
        values.erase(v);
        bChanged = true;
        return ERROR_SUCCESS;
      }
    }
    return ERROR_FILE_NOT_FOUND;
  });
}

std::optional<CRegistryStore::WriteFailure> CRegistryStore::TakeWriteFailure() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return std::exchange(m_failure, std::nullopt);
}

void CRegistryStore::SetWriteFailureListener(std::function<void()> fnListener) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_fnFailureListener = std::move(fnListener);
}

std::string CRegistryStore::TakeSetAsideFile() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return std::exchange(m_strSetAside, std::string());
}

std::shared_ptr<CRegistryStore> GetSharedRegistryStore() {
  std::lock_guard<std::mutex> lock(s_storeMutex);
  if (!s_pStore) {
    const std::string strConfig = ToNativePath(GetConfigHomeFolder());
    s_pStore = std::make_shared<CRegistryStore>(strConfig + "/Tandrel Vrel/registry.ini",
                                                strConfig + "/autostart/tandrel-vrel.desktop");
  }
  return s_pStore;
}

CRegistryStore& GetRegistryStore() { return *GetSharedRegistryStore(); }

void ResetRegistryStore() {
  std::lock_guard<std::mutex> lock(s_storeMutex);
  s_pStore.reset();
}

}  // namespace tv
