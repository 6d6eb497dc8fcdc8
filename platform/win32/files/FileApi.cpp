#include "platform/win32/files/FileApi.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/string/CString.h"
#include "platform/win32/files/AtomicFile.h"
#include "platform/win32/files/Paths.h"
#include "platform/win32/files/ReadChunks.h"

namespace {

BOOL FailWithErrno(int nErrno) {
  SetLastError(tv::Win32ErrorFromErrno(nErrno));
  return FALSE;
}

bool IsEmptyPath(LPCWSTR psz) { return psz == nullptr || *psz == 0; }

// Copies the file's bytes and permission bits into the writer.
BOOL CopyInto(const std::string& strFrom, tv::CAtomicFileWriter& writer) {
  const int fd = ::open(strFrom.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return FailWithErrno(errno);
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    const int nErr = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    return FailWithErrno(nErr);
  }
  writer.SetMode(st.st_mode & 07777);
  char buf[65536];
  bool bWritten = true;
  const int nErr = tv::ReadChunks(fd, buf, sizeof buf, [&](const char* p, std::size_t n) {
    bWritten = writer.Write(p, n) != FALSE;
    return bWritten;
  });
  ::close(fd);
  if (nErr != 0) return FailWithErrno(nErr);
  return bWritten ? TRUE : FALSE;
}

BOOL CopyNative(const std::string& strFrom, const std::string& strTo, BOOL bFailIfExists) {
  struct stat st;
  if (bFailIfExists && ::lstat(strTo.c_str(), &st) == 0) {
    SetLastError(ERROR_FILE_EXISTS);
    return FALSE;
  }
  tv::CAtomicFileWriter writer;
  if (!writer.Begin(strTo)) return FALSE;
  if (!CopyInto(strFrom, writer)) {
    const DWORD dwErr = GetLastError();
    writer.Abandon();
    SetLastError(dwErr);
    return FALSE;
  }
  return writer.Commit(!bFailIfExists);
}

}  // namespace

DWORD GetFileAttributesW(LPCWSTR lpFileName) {
  if (IsEmptyPath(lpFileName)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  const std::string strPath = tv::ToNativePath(lpFileName);
  struct stat st;
  if (::stat(strPath.c_str(), &st) != 0) {
    SetLastError(tv::Win32ErrorFromErrno(errno));
    return INVALID_FILE_ATTRIBUTES;
  }
  DWORD dwAttr = 0;
  if (S_ISDIR(st.st_mode)) dwAttr |= FILE_ATTRIBUTE_DIRECTORY;
  if (::access(strPath.c_str(), W_OK) != 0) dwAttr |= FILE_ATTRIBUTE_READONLY;
  const std::size_t nSlash = strPath.find_last_of('/');
  const std::string strName = nSlash == std::string::npos ? strPath : strPath.substr(nSlash + 1);
  if (strName.size() > 1 && strName[0] == '.' && strName != "..") dwAttr |= FILE_ATTRIBUTE_HIDDEN;
  return dwAttr ? dwAttr : FILE_ATTRIBUTE_NORMAL;
}

BOOL PathFileExistsW(LPCWSTR pszPath) { return GetFileAttributesW(pszPath) != INVALID_FILE_ATTRIBUTES; }

BOOL CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES) {
  if (IsEmptyPath(lpPathName)) return FailWithErrno(ENOENT);
  if (::mkdir(tv::ToNativePath(lpPathName).c_str(), 0777) != 0) {
    return FailWithErrno(errno == ENOENT ? ENOTDIR : errno);
  }
  return TRUE;
}

BOOL DeleteFileW(LPCWSTR lpFileName) {
  if (IsEmptyPath(lpFileName)) return FailWithErrno(ENOENT);
  const std::string strPath = tv::ToNativePath(lpFileName);
  struct stat st;
  if (::lstat(strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return FailWithErrno(EISDIR);
  if (::unlink(strPath.c_str()) != 0) return FailWithErrno(errno);
  return TRUE;
}

BOOL MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName) {
  if (IsEmptyPath(lpExistingFileName) || IsEmptyPath(lpNewFileName)) return FailWithErrno(ENOENT);
  const std::string strFrom = tv::ToNativePath(lpExistingFileName);
  const std::string strTo = tv::ToNativePath(lpNewFileName);
  const int nErr = tv::RenameNoReplace(strFrom, strTo);
  if (nErr == 0) return TRUE;
  if (nErr != EXDEV) return FailWithErrno(nErr);
  // Another file system: a file is copied and then deleted; a folder cannot be moved.
  struct stat st;
  if (::lstat(strFrom.c_str(), &st) != 0) return FailWithErrno(errno);
  if (S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  if (!CopyNative(strFrom, strTo, TRUE)) {
    if (GetLastError() == ERROR_FILE_EXISTS) SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  if (::unlink(strFrom.c_str()) != 0) return FailWithErrno(errno);
  return TRUE;
}

BOOL CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists) {
  if (IsEmptyPath(lpExistingFileName) || IsEmptyPath(lpNewFileName)) return FailWithErrno(ENOENT);
  return CopyNative(tv::ToNativePath(lpExistingFileName), tv::ToNativePath(lpNewFileName), bFailIfExists);
}

DWORD GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer) {
  std::string strTemp;
  if (const char* psz = std::getenv("TMPDIR"); psz && psz[0] == '/') strTemp = psz;
  else strTemp = "/tmp";
  if (strTemp.back() != '/') strTemp += '/';
  const std::u16string text = tv::Utf8ToUtf16(strTemp);
  const DWORD dwLength = static_cast<DWORD>(text.size());
  if (lpBuffer == nullptr || nBufferLength < dwLength + 1) return dwLength + 1;
  text.copy(lpBuffer, text.size());
  lpBuffer[dwLength] = 0;
  return dwLength;
}

UINT GetTempFileNameW(LPCWSTR lpPathName, LPCWSTR lpPrefixString, UINT uUnique, LPWSTR lpTempFileName) {
  if (IsEmptyPath(lpPathName) || lpTempFileName == nullptr || uUnique != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const CString strPrefix = lpPrefixString ? CString(lpPrefixString) : CString();
  std::string strTemplate = tv::ToNativePath(tv::PathJoin(CString(lpPathName), strPrefix + u"XXXXXX"));
  // mkstemp creates the file exclusively, with mode 0600.
  const int fd = ::mkstemp(strTemplate.data());
  if (fd < 0) return static_cast<UINT>(FailWithErrno(errno));
  ::close(fd);
  const std::u16string strPath = tv::Utf8ToUtf16(strTemplate);
  if (strPath.size() >= MAX_PATH) {
    ::unlink(strTemplate.c_str());
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  strPath.copy(lpTempFileName, strPath.size());
  lpTempFileName[strPath.size()] = 0;
  return 1;
}
