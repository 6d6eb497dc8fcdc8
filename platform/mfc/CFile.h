// CFile: a binary file, with the open modes of MFC. Failures are reported by results (FALSE
// from Open, a short count from Read, FALSE from Write) and the last error, never by
// exceptions.
//
// Opening with modeCreate and write access (and without modeNoTruncate) replaces the file
// atomically: the content is written to a temporary file beside it and takes the file's place
// when the CFile is closed. Until then, and when a write failed or the process ended first, the
// file keeps its old content whole; Abort() drops the new content.
#pragma once

#include <memory>
#include <string>

#include "platform/string/CString.h"
#include "platform/win32/kernel/WinTypes.h"

namespace tv {
class CAtomicFileWriter;
}

class CFile {
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
  };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

  // The value of m_hFile while no file is open.
  static inline const HANDLE hFileNull = INVALID_HANDLE_VALUE;

  CFile();
  // Closes an open file (committing a replacement, as Close does).
  virtual ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // Opens the file; a file already open is closed first. The share flags are accepted and have
  // no effect. FALSE (last error set) when the file cannot be opened: missing without
  // modeCreate, a folder, no permission, or a read-only file to be written.
  virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags);
  // Reads up to nCount bytes; fewer only at the end of the file or on an error (last error set).
  virtual UINT Read(void* lpBuf, UINT nCount);
  // Writes all nCount bytes; FALSE on failure (a replacement is then not committed).
  virtual BOOL Write(const void* lpBuf, UINT nCount);
  // The new position from the start, or (ULONGLONG)-1 on failure.
  virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  void SeekToBegin() { Seek(0, begin); }
  virtual ULONGLONG GetPosition() const;
  virtual ULONGLONG GetLength() const;
  virtual BOOL SetLength(ULONGLONG dwNewLen);
  virtual BOOL Flush();
  // Closes the file. For a replacement this is the moment the new content takes the file's
  // place: FALSE (old content kept) when that failed or a write had failed.
  virtual BOOL Close();
  // Closes without committing a replacement.
  virtual void Abort();

  CString GetFilePath() const { return m_strFileName; }
  CString GetFileName() const;
  CString GetFileTitle() const;

  // hFileNull while closed; otherwise a value that only tells that the file is open.
  HANDLE m_hFile = hFileNull;

 protected:
  int GetDescriptor() const { return m_fd; }

 private:
  void Reset();

  int m_fd = -1;
  std::unique_ptr<tv::CAtomicFileWriter> m_pReplacement;
  CString m_strFileName;
};
