#include "platform/desktop/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/string/CString.h"

namespace tv::desktop {
namespace {

// A folder of our own: created with mode 0700, or existing, owned by us and not a link.
bool EnsurePrivateFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
  return true;
}

}  // namespace

std::string DesktopRuntimeFolder() {
  std::string base;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') {
    base = runtime;
  } else {
    const char* tmp = std::getenv("TMPDIR");
    base = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/tandrel-vrel-" + std::to_string(::getuid());
    if (!EnsurePrivateFolder(base)) return {};
  }
  const std::string folder = base + "/tandrel-vrel";
  return EnsurePrivateFolder(folder) ? folder : std::string();
}

std::string RuntimeFileName(const std::u16string& name, const char* suffix) {
  std::string out;
  for (unsigned char c : Utf16ToUtf8(name)) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out + suffix;
}

InstanceLock::~InstanceLock() { Release(); }

InstanceLock::Result InstanceLock::Acquire(const std::u16string& name) {
  Release();
  const std::string folder = DesktopRuntimeFolder();
  if (folder.empty()) return Result::Failed;
  const std::string path = folder + "/" + RuntimeFileName(name, ".lock");
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return Result::Failed;
  // flock locks belong to the open file description: a second open of this process
  // conflicts just as another process does.
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const int err = errno;
    ::close(fd);
    return err == EWOULDBLOCK ? Result::HeldElsewhere : Result::Failed;
  }
  // Note the holder for people looking at the folder; the lock itself is what counts.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) (void)::pwrite(fd, pid.data(), pid.size(), 0);
  m_fd = fd;
  return Result::Acquired;
}

void InstanceLock::Release() {
  if (m_fd < 0) return;
  ::close(m_fd);  // closing the only descriptor drops the lock
  m_fd = -1;
}

}  // namespace tv::desktop
