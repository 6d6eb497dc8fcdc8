#include "platform/win32/files/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>

#include "platform/win32/files/Paths.h"

namespace tv {

namespace {

std::mutex s_hookMutex;
std::function<void(const std::string&)> s_fnHook;

std::string FolderOf(const std::string& strPath) {
  const std::size_t nSlash = strPath.rfind('/');
  if (nSlash == std::string::npos) return ".";
  if (nSlash == 0) return "/";
  return strPath.substr(0, nSlash);
}

std::string NameOf(const std::string& strPath) {
  const std::size_t nSlash = strPath.rfind('/');
  return nSlash == std::string::npos ? strPath : strPath.substr(nSlash + 1);
}

// The file that a write to strPath should replace: a symbolic link is followed to the file it
// names, so that the link stays a link.
std::string ResolveTarget(const std::string& strPath) {
  std::string strCurrent = strPath;
  for (int nDepth = 0; nDepth < 40; ++nDepth) {
    struct stat st;
    if (::lstat(strCurrent.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return strCurrent;
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(strCurrent.c_str(), buf, sizeof buf - 1);
    if (n <= 0) return strCurrent;
    std::string strLink(buf, static_cast<std::size_t>(n));
    strCurrent = strLink.front() == '/' ? strLink : FolderOf(strCurrent) + "/" + strLink;
  }
  return strCurrent;
}

constexpr std::size_t kSuffixDigits = 12;
constexpr char kTempEnding[] = ".tmp";

// The target name of a temporary file name ".<name>.<12 hex digits>.tmp", or empty when the
// name is not of that form.
std::string TargetOfTemporaryName(const std::string& strName) {
  const std::size_t nEnding = sizeof kTempEnding - 1;
  if (strName.size() < 1 + 1 + 1 + kSuffixDigits + nEnding || strName[0] != '.') return std::string();
  if (strName.compare(strName.size() - nEnding, nEnding, kTempEnding) != 0) return std::string();
  const std::size_t nDigits = strName.size() - nEnding - kSuffixDigits;
  if (strName[nDigits - 1] != '.') return std::string();
  for (std::size_t i = nDigits; i < nDigits + kSuffixDigits; ++i) {
    const char c = strName[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::string();
  }
  return strName.substr(1, nDigits - 2);
}

std::string RandomSuffix() {
  static std::atomic<unsigned> s_counter{0};
  thread_local std::mt19937 rng{std::random_device{}()};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%08x%04x", static_cast<unsigned>(rng()), s_counter.fetch_add(1) & 0xFFFF);
  return buf;
}

void SyncFolder(const std::string& strFolder) {
  const int fd = ::open(strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

int RenameNoReplace(const std::string& strFrom, const std::string& strTo) {
  if (::renameat2(AT_FDCWD, strFrom.c_str(), AT_FDCWD, strTo.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // The file system cannot rename without replacing: a hard link fails just as well when the
  // name is taken.
  struct stat st;
  if (::lstat(strFrom.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) {
    if (::link(strFrom.c_str(), strTo.c_str()) == 0) {
      ::unlink(strFrom.c_str());
      return 0;
    }
    if (errno != EPERM && errno != ENOTSUP) return errno;
  }
  if (::lstat(strTo.c_str(), &st) == 0) return EEXIST;
  return ::rename(strFrom.c_str(), strTo.c_str()) == 0 ? 0 : errno;
}

CAtomicFileWriter::~CAtomicFileWriter() { Abandon(); }

BOOL CAtomicFileWriter::Begin(const std::string& strTarget) {
  Abandon();
  m_bFailed = false;
  m_strTarget = ResolveTarget(strTarget);
  const std::string strFolder = FolderOf(m_strTarget);
  const std::string strName = NameOf(m_strTarget);
  if (strName.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  struct stat st;
  if (::stat(m_strTarget.c_str(), &st) == 0) {
    // A folder is not a file, and a file the user made read-only stays as it is.
    if (S_ISDIR(st.st_mode) || ::access(m_strTarget.c_str(), W_OK) != 0) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    // A named pipe or a device in the file's place is not ours to replace.
    if (!S_ISREG(st.st_mode)) {
      SetLastError(ERROR_BAD_FILE_TYPE);
      return FALSE;
    }
  }
  for (int nTry = 0; nTry < 16; ++nTry) {
    std::string strTemp = strFolder + "/." + strName + "." + RandomSuffix() + ".tmp";
    // The mode passes through the process's umask, as for any new file.
    const int fd = ::open(strTemp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      m_fd = fd;
      m_strTemp = std::move(strTemp);
      return TRUE;
    }
    if (errno != EEXIST) {
      // No such name while creating a file in the folder: the folder is what is missing.
      SetLastError(errno == ENOENT ? static_cast<DWORD>(ERROR_PATH_NOT_FOUND) : Win32ErrorFromErrno(errno));
      return FALSE;
    }
  }
  SetLastError(ERROR_ALREADY_EXISTS);
  return FALSE;
}

BOOL CAtomicFileWriter::Write(const void* pData, std::size_t nSize) {
  if (m_fd < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const char* p = static_cast<const char*>(pData);
  while (nSize > 0) {
    const ssize_t n = ::write(m_fd, p, nSize);
    if (n < 0) {
      if (errno == EINTR) continue;
      SetLastError(Win32ErrorFromErrno(errno));
      m_bFailed = true;
      return FALSE;
    }
    p += n;
    nSize -= static_cast<std::size_t>(n);
  }
  return TRUE;
}

BOOL CAtomicFileWriter::Commit(BOOL bReplaceExisting) {
  if (m_fd < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (m_bFailed) {
    Abandon();
    SetLastError(ERROR_WRITE_FAULT);
    return FALSE;
  }
  int nErr = 0;
  struct stat st;
  if (m_nMode >= 0) {
    if (::fchmod(m_fd, static_cast<mode_t>(m_nMode)) != 0) nErr = errno;
  } else if (::stat(m_strTarget.c_str(), &st) == 0 && ::fchmod(m_fd, st.st_mode & 07777) != 0) {
    nErr = errno;
  }
  if (nErr == 0 && ::fsync(m_fd) != 0) nErr = errno;
  const int fd = m_fd;
  m_fd = -1;
  if (::close(fd) != 0 && nErr == 0) nErr = errno;
  if (nErr == 0) {
    std::function<void(const std::string&)> fnHook;
    {
      std::lock_guard<std::mutex> lock(s_hookMutex);
      fnHook = s_fnHook;
    }
    if (fnHook) fnHook(m_strTemp);
    if (bReplaceExisting) {
      if (::rename(m_strTemp.c_str(), m_strTarget.c_str()) != 0) nErr = errno;
    } else {
      nErr = RenameNoReplace(m_strTemp, m_strTarget);
    }
  }
  if (nErr != 0) {
    ::unlink(m_strTemp.c_str());
    m_strTemp.clear();
    SetLastError(nErr == EEXIST ? static_cast<DWORD>(ERROR_FILE_EXISTS) : Win32ErrorFromErrno(nErr));
    return FALSE;
  }
  m_strTemp.clear();
  SyncFolder(FolderOf(m_strTarget));
  return TRUE;
}

void CAtomicFileWriter::Abandon() {
  if (m_fd >= 0) {
    ::close(m_fd);
    m_fd = -1;
  }
  if (!m_strTemp.empty()) {
    ::unlink(m_strTemp.c_str());
    m_strTemp.clear();
  }
}

BOOL ReplaceFileContentsNative(const std::string& strPath, const void* pData, std::size_t nSize) {
  CAtomicFileWriter writer;
  if (!writer.Begin(strPath)) return FALSE;
  if (!writer.Write(pData, nSize)) {
    const DWORD dwErr = GetLastError();
    writer.Abandon();
    SetLastError(dwErr);
    return FALSE;
  }
  return writer.Commit();
}

BOOL ReplaceFileContents(const CString& strPath, const void* pData, std::size_t nSize) {
  return ReplaceFileContentsNative(ToNativePath(strPath), pData, nSize);
}

int RemoveLeftoverTemporaries(const std::string& strFolder, const std::string& strOnlyName) {
  DIR* pDir = ::opendir(strFolder.c_str());
  if (pDir == nullptr) return 0;
  int nRemoved = 0;
  while (const dirent* pEntry = ::readdir(pDir)) {
    const std::string strName = pEntry->d_name;
    const std::string strTarget = TargetOfTemporaryName(strName);
    if (strTarget.empty() || (!strOnlyName.empty() && strTarget != strOnlyName)) continue;
    const std::string strPath = strFolder + "/" + strName;
    struct stat st;
    if (::lstat(strPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlink(strPath.c_str()) == 0) ++nRemoved;
  }
  ::closedir(pDir);
  return nRemoved;
}

void SetAtomicReplaceHookForTest(std::function<void(const std::string&)> fnHook) {
  std::lock_guard<std::mutex> lock(s_hookMutex);
  s_fnHook = std::move(fnHook);
}

}  // namespace tv
