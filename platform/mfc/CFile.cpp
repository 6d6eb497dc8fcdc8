#include "platform/mfc/CFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/win32/files/AtomicFile.h"
#include "platform/win32/files/Paths.h"

namespace {

BOOL Fail(int nErrno) {
  SetLastError(tv::Win32ErrorFromErrno(nErrno));
  return FALSE;
}

}  // namespace

CFile::CFile() = default;

CFile::~CFile() {
  if (m_fd >= 0) Close();
}

void CFile::Reset() {
  m_fd = -1;
  m_pReplacement.reset();
  m_hFile = hFileNull;
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags) {
  if (m_fd >= 0) Close();
  if (lpszFileName == nullptr || *lpszFileName == 0) return Fail(ENOENT);
  m_strFileName = lpszFileName;
  const std::string strPath = tv::ToNativePath(lpszFileName);
  const UINT nAccess = nOpenFlags & 0x3;
  const bool bWrite = nAccess == modeWrite || nAccess == modeReadWrite;
  const bool bCreate = (nOpenFlags & modeCreate) != 0;
  const bool bTruncate = bCreate && (nOpenFlags & modeNoTruncate) == 0;

  if (bWrite && bTruncate) {
    auto pWriter = std::make_unique<tv::CAtomicFileWriter>();
    if (!pWriter->Begin(strPath)) return FALSE;
    m_fd = pWriter->GetDescriptor();
    m_pReplacement = std::move(pWriter);
    m_hFile = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(m_fd) + 1);
    return TRUE;
  }

  // Opened without blocking: a named pipe put where a file belongs would otherwise hold the
  // caller until some other program writes to it. Only ordinary files are taken.
  int nFlags = O_CLOEXEC | O_NONBLOCK;
  if (nAccess == modeWrite) nFlags |= O_WRONLY;
  else if (nAccess == modeReadWrite) nFlags |= O_RDWR;
  else nFlags |= O_RDONLY;
  if (bCreate) nFlags |= O_CREAT;
  const int fd = ::open(strPath.c_str(), nFlags, 0666);
  if (fd < 0) {
    if (errno == ENXIO) {
      SetLastError(ERROR_BAD_FILE_TYPE);
      return FALSE;
    }
    return Fail(errno);
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const int nErr = errno;
    ::close(fd);
    return Fail(nErr);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    if (S_ISDIR(st.st_mode)) return Fail(EISDIR);
    SetLastError(ERROR_BAD_FILE_TYPE);
    return FALSE;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  m_fd = fd;
  m_hFile = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(m_fd) + 1);
  return TRUE;
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
  if (m_fd < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  char* p = static_cast<char*>(lpBuf);
  UINT nDone = 0;
  while (nDone < nCount) {
    const ssize_t n = ::read(m_fd, p + nDone, nCount - nDone);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      SetLastError(tv::Win32ErrorFromErrno(errno));
      break;
    }
    nDone += static_cast<UINT>(n);
  }
  return nDone;
}

BOOL CFile::Write(const void* lpBuf, UINT nCount) {
  if (m_fd < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (m_pReplacement) return m_pReplacement->Write(lpBuf, nCount);
  const char* p = static_cast<const char*>(lpBuf);
  UINT nDone = 0;
  while (nDone < nCount) {
    const ssize_t n = ::write(m_fd, p + nDone, nCount - nDone);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(errno);
    }
    nDone += static_cast<UINT>(n);
  }
  return TRUE;
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
  if (m_fd < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<ULONGLONG>(-1);
  }
  const int nWhence = nFrom == current ? SEEK_CUR : nFrom == end ? SEEK_END : SEEK_SET;
  const off_t nPos = ::lseek(m_fd, static_cast<off_t>(lOff), nWhence);
  if (nPos < 0) {
    SetLastError(tv::Win32ErrorFromErrno(errno));
    return static_cast<ULONGLONG>(-1);
  }
  return static_cast<ULONGLONG>(nPos);
}

ULONGLONG CFile::GetPosition() const {
  if (m_fd < 0) return 0;
  const off_t nPos = ::lseek(m_fd, 0, SEEK_CUR);
  return nPos < 0 ? 0 : static_cast<ULONGLONG>(nPos);
}

ULONGLONG CFile::GetLength() const {
  struct stat st;
  if (m_fd < 0 || ::fstat(m_fd, &st) != 0) return 0;
  return static_cast<ULONGLONG>(st.st_size);
}

BOOL CFile::SetLength(ULONGLONG dwNewLen) {
  if (m_fd < 0) return Fail(EBADF);
  if (::ftruncate(m_fd, static_cast<off_t>(dwNewLen)) != 0) {
    if (m_pReplacement) m_pReplacement->MarkFailed();
    return Fail(errno);
  }
  return TRUE;
}

BOOL CFile::Flush() {
  if (m_fd < 0) return Fail(EBADF);
  // A replacement reaches the disk when it is committed; the file itself is synced here.
  if (!m_pReplacement && ::fsync(m_fd) != 0 && errno != EINVAL) return Fail(errno);
  return TRUE;
}

BOOL CFile::Close() {
  if (m_fd < 0) return TRUE;
  BOOL bOk = TRUE;
  if (m_pReplacement) {
    bOk = m_pReplacement->Commit();
  } else if (::close(m_fd) != 0) {
    bOk = Fail(errno);
  }
  Reset();
  return bOk;
}

void CFile::Abort() {
  if (m_fd < 0) return;
  if (m_pReplacement) m_pReplacement->Abandon();
  else ::close(m_fd);
  Reset();
}

CString CFile::GetFileName() const { return tv::PathFileName(m_strFileName); }

CString CFile::GetFileTitle() const { return tv::PathFileTitle(m_strFileName); }
