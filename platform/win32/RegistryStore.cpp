#include "platform/win32/RegistryStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <map>

#include "platform/mfc/CString.h"
#include "platform/win32/AtomicFile.h"
#include "platform/win32/KnownFolders.h"
#include "platform/win32/Paths.h"
#include "platform/win32/ReadChunks.h"

namespace tv {

namespace {

// Larger files are not a store this program wrote.
constexpr std::size_t MAX_STORE_FILE_SIZE = 16u << 20;

constexpr DWORD TYPE_SZ = 1;
constexpr DWORD TYPE_EXPAND_SZ = 2;
constexpr DWORD TYPE_BINARY = 3;
constexpr DWORD TYPE_DWORD = 4;

struct Value {
  std::u16string strName;
  DWORD dwType = 0;
  std::vector<BYTE> data;
};

struct Key {
  std::u16string strPath;  // as first spelt
  std::vector<Value> values;
};

using KeyMap = std::map<std::u16string, Key>;  // by folded path

// Case folding for key and value names: ASCII and Latin-1 letters.
char16_t FoldChar(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 0x20);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20);
  return c;
}

std::u16string Fold(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out) c = FoldChar(c);
  return out;
}

Value* FindValue(Key& key, const std::u16string& strName) {
  const std::u16string folded = Fold(strName);
  for (Value& v : key.values)
    if (Fold(v.strName) == folded) return &v;
  return nullptr;
}

// --- The file format -------------------------------------------------------------------------
//
//   [HKEY_CURRENT_USER\Software\Tandrel Vrel\Tandrel Vrel\Tandrel Vrel]
//   "Min"=dword:00000001
//   "ExecuteFile"=sz:"/usr/bin/tandrel-vrel"
//   "Blob"=hex:01,02,ff
//   "Other"=hex(11):00,00,00,00,00,00,00,00
//
// Names and texts are UTF-8 in double quotes; \" \\ and \uXXXX (control characters, lone
// surrogates) are the escapes. sz: is a string with one terminating zero; data of any other
// shape is written as hex(<type>).

const char HEX_DIGITS[] = "0123456789abcdef";

void AppendQuoted(std::string& out, std::u16string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    const bool bPair = c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
    if (bPair) {
      out += Utf16ToUtf8(text.substr(i, 2));
      ++i;
    } else if (c == u'"' || c == u'\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c <= 0xDFFF)) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
      out += buf;
    } else {
      out += Utf16ToUtf8(text.substr(i, 1));
    }
  }
  out += '"';
}

void AppendHexBytes(std::string& out, const std::vector<BYTE>& data) {
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (i) out += ',';
    out += HEX_DIGITS[data[i] >> 4];
    out += HEX_DIGITS[data[i] & 0xF];
  }
}

// The string of REG_SZ data that is exactly "text plus one terminating zero", if it is one.
bool AsPlainString(const std::vector<BYTE>& data, std::u16string& text) {
  if (data.size() < 2 || data.size() % 2 != 0) return false;
  const std::size_t nUnits = data.size() / 2;
  text.clear();
  for (std::size_t i = 0; i < nUnits; ++i) {
    const char16_t c = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    if (i + 1 == nUnits) return c == 0;
    if (c == 0) return false;
    text += c;
  }
  return false;
}

std::string Serialize(const KeyMap& keys) {
  std::string out =
      "; Tandrel Vrel settings. Written by the program; a file it cannot read is moved aside.\n"
      "; Values: dword:<8 hex digits>, sz:\"<text>\", hex:<bytes> (binary), hex(<type>):<bytes>.\n";
  for (const auto& [folded, key] : keys) {
    out += "\n[";
    out += Utf16ToUtf8(key.strPath);
    out += "]\n";
    for (const Value& v : key.values) {
      AppendQuoted(out, v.strName);
      out += '=';
      std::u16string text;
      if (v.dwType == TYPE_DWORD && v.data.size() == 4) {
        char buf[16];
        const unsigned dw = v.data[0] | (v.data[1] << 8) | (v.data[2] << 16) | (static_cast<unsigned>(v.data[3]) << 24);
        std::snprintf(buf, sizeof buf, "dword:%08x", dw);
        out += buf;
      } else if (v.dwType == TYPE_SZ && AsPlainString(v.data, text)) {
        out += "sz:";
        AppendQuoted(out, text);
      } else if (v.dwType == TYPE_BINARY) {
        out += "hex:";
        AppendHexBytes(out, v.data);
      } else {
        out += "hex(" + std::to_string(v.dwType) + "):";
        AppendHexBytes(out, v.data);
      }
      out += '\n';
    }
  }
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Valid UTF-8 that converts to UTF-16 and back unchanged.
bool IsCleanUtf8(std::string_view s) { return Utf16ToUtf8(Utf8ToUtf16(s)) == s; }

// Reads a quoted string at s[pos] (pos at the opening quote); pos ends behind the closing one.
bool ParseQuoted(std::string_view s, std::size_t& pos, std::u16string& out) {
  if (pos >= s.size() || s[pos] != '"') return false;
  ++pos;
  out.clear();
  std::string run;
  auto flush = [&]() -> bool {
    if (!IsCleanUtf8(run)) return false;
    out += Utf8ToUtf16(run);
    run.clear();
    return true;
  };
  while (pos < s.size()) {
    const char c = s[pos];
    if (c == '"') {
      ++pos;
      return flush();
    }
    if (static_cast<unsigned char>(c) < 0x20) return false;
    if (c != '\\') {
      run += c;
      ++pos;
      continue;
    }
    if (!flush() || pos + 1 >= s.size()) return false;
    const char e = s[pos + 1];
    if (e == '"' || e == '\\') {
      out += static_cast<char16_t>(e);
      pos += 2;
    } else if (e == 'u' && pos + 6 <= s.size()) {
      unsigned v = 0;
      for (std::size_t k = 2; k < 6; ++k) {
        const int h = HexValue(s[pos + k]);
        if (h < 0) return false;
        v = v * 16 + static_cast<unsigned>(h);
      }
      out += static_cast<char16_t>(v);
      pos += 6;
    } else {
      return false;
    }
  }
  return false;
}

bool ParseHexBytes(std::string_view s, std::vector<BYTE>& out) {
  out.clear();
  if (s.empty()) return true;
  std::size_t pos = 0;
  for (;;) {
    if (pos + 2 > s.size()) return false;
    const int hi = HexValue(s[pos]);
    const int lo = HexValue(s[pos + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<BYTE>(hi * 16 + lo));
    pos += 2;
    if (pos == s.size()) return true;
    if (s[pos] != ',') return false;
    ++pos;
  }
}

bool ParseValueData(std::string_view s, Value& v) {
  if (s.rfind("dword:", 0) == 0) {
    s.remove_prefix(6);
    if (s.size() != 8) return false;
    unsigned dw = 0;
    for (char c : s) {
      const int h = HexValue(c);
      if (h < 0) return false;
      dw = dw * 16 + static_cast<unsigned>(h);
    }
    v.dwType = TYPE_DWORD;
    v.data = {static_cast<BYTE>(dw), static_cast<BYTE>(dw >> 8), static_cast<BYTE>(dw >> 16), static_cast<BYTE>(dw >> 24)};
    return true;
  }
  if (s.rfind("sz:", 0) == 0) {
    std::size_t pos = 3;
    std::u16string text;
    if (!ParseQuoted(s, pos, text) || pos != s.size()) return false;
    v.dwType = TYPE_SZ;
    v.data.clear();
    for (char16_t c : text) {
      v.data.push_back(static_cast<BYTE>(c & 0xFF));
      v.data.push_back(static_cast<BYTE>(c >> 8));
    }
    v.data.push_back(0);
    v.data.push_back(0);
    return true;
  }
  if (s.rfind("hex:", 0) == 0) {
    v.dwType = TYPE_BINARY;
    return ParseHexBytes(s.substr(4), v.data);
  }
  if (s.rfind("hex(", 0) == 0) {
    const std::size_t nClose = s.find("):");
    if (nClose == std::string_view::npos || nClose <= 4 || nClose > 14) return false;
    unsigned long long type = 0;
    for (std::size_t i = 4; i < nClose; ++i) {
      if (s[i] < '0' || s[i] > '9') return false;
      type = type * 10 + static_cast<unsigned>(s[i] - '0');
    }
    if (type > 0xFFFFFFFFull) return false;
    v.dwType = static_cast<DWORD>(type);
    return ParseHexBytes(s.substr(nClose + 2), v.data);
  }
  return false;
}

bool IsValidKeyPath(std::u16string_view path) {
  if (path.empty()) return false;
  for (char16_t c : path)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

bool Parse(std::string_view text, KeyMap& keys) {
  keys.clear();
  Key* pKey = nullptr;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t nEnd = text.find('\n', pos);
    if (nEnd == std::string_view::npos) nEnd = text.size();
    std::string_view line = text.substr(pos, nEnd - pos);
    pos = nEnd + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      if (line.back() != ']' || line.size() < 3) return false;
      const std::string_view path = line.substr(1, line.size() - 2);
      if (!IsCleanUtf8(path)) return false;
      const std::u16string strPath = Utf8ToUtf16(path);
      const std::u16string folded = Fold(strPath);
      if (!IsValidKeyPath(strPath) || folded.rfind(Fold(REGISTRY_ROOT_CURRENT_USER), 0) != 0) return false;
      auto [it, bNew] = keys.try_emplace(folded);
      if (bNew) it->second.strPath = strPath;
      pKey = &it->second;
      continue;
    }
    if (line.front() != '"' || pKey == nullptr) return false;
    Value v;
    std::size_t nPos = 0;
    if (!ParseQuoted(line, nPos, v.strName) || nPos >= line.size() || line[nPos] != '=') return false;
    if (!ParseValueData(line.substr(nPos + 1), v)) return false;
    if (Value* pOld = FindValue(*pKey, v.strName)) *pOld = std::move(v);
    else pKey->values.push_back(std::move(v));
  }
  return true;
}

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
  const int fd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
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
  const int fd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return (errno == ENOENT || errno == ENOTDIR) ? ReadResult::Absent : ReadResult::Unreadable;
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
  if (m_bLoaded && !bForce && sig == m_signature) return;

  std::string content;
  const ReadResult result = ReadStoreFile(m_strFile, content);
  KeyMap keys;
  if (result == ReadResult::Absent || (result == ReadResult::Read && Parse(content, keys))) {
    m_pData->keys = std::move(keys);
    m_signature = sig;
    m_bLoaded = true;
    m_bBlocked = false;
    return;
  }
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

template <typename Fn>
LONG CRegistryStore::Change(Fn fnChange) {
  MakeFolders(FolderOf(m_strFile));
  FileLock lock(m_strFile + ".lock");
  if (!lock.IsHeld()) return ERROR_ACCESS_DENIED;
  Refresh(true, true);
  if (m_bBlocked) return ERROR_ACCESS_DENIED;
  KeyMap keys = m_pData->keys;
  bool bChanged = false;
  const LONG lResult = fnChange(keys, bChanged);
  if (lResult != ERROR_SUCCESS || !bChanged) return lResult;
  const std::string content = Serialize(keys);
  if (!ReplaceFileContentsNative(m_strFile, content.data(), content.size())) return ERROR_ACCESS_DENIED;
  m_pData->keys = std::move(keys);
  m_signature = ReadSignature();
  return ERROR_SUCCESS;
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
