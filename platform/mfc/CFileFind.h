// CFileFind: the entries of one folder whose names match a pattern with the wildcards "*" and
// "?", as MFC's finder gives them. Names match without regard to case ("*.WKD" finds
// "Game.wkd"), and a pattern ending in ".*" also finds names without an extension; "." and
// ".." are found when the pattern matches them. Entries come in name order.
//
// As in MFC: FindFile tells whether anything matched, and each FindNextFile moves to the next
// entry and tells whether another one follows, so the loop is
//   BOOL bMore = finder.FindFile(pattern);
//   while (bMore) { bMore = finder.FindNextFile(); ... finder.GetFileName() ... }
#pragma once

#include <string>
#include <vector>

#include "platform/string/CString.h"
#include "platform/win32/kernel/WinTypes.h"

class CFileFind {
 public:
  CFileFind() = default;
  virtual ~CFileFind() = default;
  CFileFind(const CFileFind&) = delete;
  CFileFind& operator=(const CFileFind&) = delete;

  // pstrName: a path whose last component may hold wildcards; nullptr stands for "*.*" in the
  // current folder. FALSE (ERROR_FILE_NOT_FOUND, or ERROR_PATH_NOT_FOUND for a missing folder)
  // when nothing matches.
  virtual BOOL FindFile(LPCTSTR pstrName = nullptr, DWORD dwUnused = 0);
  // Moves to the next entry; FALSE when that entry is the last one.
  virtual BOOL FindNextFile();
  void Close();

  // Of the current entry:
  CString GetFileName() const;   // name with extension
  CString GetFilePath() const;   // folder and name
  CString GetFileTitle() const;  // name without extension
  CString GetRoot() const;       // the folder searched, ending in "/"
  ULONGLONG GetLength() const;
  BOOL IsDirectory() const;
  BOOL IsDots() const;
  BOOL IsReadOnly() const;
  BOOL IsHidden() const;

  // Whether name matches pattern under the rules above (exposed for tests).
  static BOOL MatchesPattern(const CString& strName, const CString& strPattern);

 private:
  struct Entry {
    CString strName;
    bool bDirectory = false;
    bool bReadOnly = false;
    ULONGLONG nLength = 0;
  };
  const Entry* Current() const;

  std::vector<Entry> m_entries;
  int m_nCurrent = -1;
  CString m_strRoot;
};
