#include "platform/mfc/CFileFind.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/win32/files/Paths.h"

namespace {

char16_t Fold(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 0x20);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20);
  return c;
}

// Wildcard match with backtracking over the last "*".
bool Match(std::u16string_view name, std::u16string_view pattern) {
  std::size_t n = 0, p = 0, nStarName = 0, nStarPattern = std::u16string_view::npos;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || (pattern[p] != u'*' && Fold(pattern[p]) == Fold(name[n])))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      nStarPattern = p++;
      nStarName = n;
    } else if (nStarPattern != std::u16string_view::npos) {
      p = nStarPattern + 1;
      n = ++nStarName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

}  // namespace

BOOL CFileFind::MatchesPattern(const CString& strName, const CString& strPattern) {
  const std::u16string_view name = strName.View();
  const std::u16string_view pattern = strPattern.View();
  if (Match(name, pattern)) return TRUE;
  // "name.*" also finds "name" (an empty extension), as on Windows.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == u".*" && name.find(u'.') == std::u16string_view::npos)
    return Match(name, pattern.substr(0, pattern.size() - 2)) ? TRUE : FALSE;
  return FALSE;
}

BOOL CFileFind::FindFile(LPCTSTR pstrName, DWORD) {
  Close();
  CString strSearch = (pstrName && *pstrName) ? CString(pstrName) : CString(u"*.*");
  CString strFolder = tv::PathFolder(strSearch);
  const CString strPattern = tv::PathFileName(strSearch);
  if (strPattern.IsEmpty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  const std::string strNativeFolder = strFolder.IsEmpty() ? std::string(".") : tv::ToNativePath(strFolder);
  DIR* pDir = ::opendir(strNativeFolder.c_str());
  if (pDir == nullptr) {
    SetLastError(errno == ENOENT || errno == ENOTDIR ? static_cast<DWORD>(ERROR_PATH_NOT_FOUND)
                                                      : tv::Win32ErrorFromErrno(errno));
    return FALSE;
  }
  m_strRoot = strFolder.IsEmpty() ? CString() : (strFolder == u"/" ? strFolder : strFolder + u"/");
  while (const dirent* pEntry = ::readdir(pDir)) {
    const std::string native = pEntry->d_name;
    const CString strName = tv::FromNativePath(native);
    // A name that is not valid UTF-8 could not be opened again under the name it would get.
    if (tv::ToNativePath(strName) != native) continue;
    if (!MatchesPattern(strName, strPattern)) continue;
    Entry entry;
    entry.strName = strName;
    const std::string strFull = strNativeFolder + "/" + native;
    struct stat st;
    if (::stat(strFull.c_str(), &st) == 0) {
      entry.bDirectory = S_ISDIR(st.st_mode);
      entry.nLength = entry.bDirectory ? 0 : static_cast<ULONGLONG>(st.st_size);
    }
    entry.bReadOnly = ::access(strFull.c_str(), W_OK) != 0;
    m_entries.push_back(std::move(entry));
  }
  ::closedir(pDir);
  if (m_entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
    const int nCmp = a.strName.CompareNoCase(b.strName);
    return nCmp != 0 ? nCmp < 0 : a.strName.Compare(b.strName) < 0;
  });
  return TRUE;
}

BOOL CFileFind::FindNextFile() {
  if (m_nCurrent + 1 >= static_cast<int>(m_entries.size())) return FALSE;
  ++m_nCurrent;
  return m_nCurrent + 1 < static_cast<int>(m_entries.size()) ? TRUE : FALSE;
}

void CFileFind::Close() {
  m_entries.clear();
  m_nCurrent = -1;
  m_strRoot.Empty();
}

const CFileFind::Entry* CFileFind::Current() const {
  if (m_nCurrent < 0 || m_nCurrent >= static_cast<int>(m_entries.size())) return nullptr;
  return &m_entries[static_cast<std::size_t>(m_nCurrent)];
}

CString CFileFind::GetFileName() const {
  const Entry* p = Current();
  return p ? p->strName : CString();
}

CString CFileFind::GetFilePath() const {
  const Entry* p = Current();
  return p ? m_strRoot + p->strName : CString();
}

CString CFileFind::GetFileTitle() const {
  const Entry* p = Current();
  return p ? tv::PathFileTitle(p->strName) : CString();
}

CString CFileFind::GetRoot() const { return m_strRoot; }

ULONGLONG CFileFind::GetLength() const {
  const Entry* p = Current();
  return p ? p->nLength : 0;
}

BOOL CFileFind::IsDirectory() const {
  const Entry* p = Current();
  return p && p->bDirectory;
}

BOOL CFileFind::IsDots() const {
  const Entry* p = Current();
  return p && p->bDirectory && (p->strName == u"." || p->strName == u"..");
}

BOOL CFileFind::IsReadOnly() const {
  const Entry* p = Current();
  return p && p->bReadOnly;
}

BOOL CFileFind::IsHidden() const {
  const Entry* p = Current();
  return p && p->strName.GetLength() > 1 && p->strName[0] == u'.' && !IsDots();
}
