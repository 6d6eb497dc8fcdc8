#include "emulator/DeviceFolder.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include "emulator/Collections.h"

namespace tv::emu {

namespace {

bool FillAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

bool MakeDirs(const std::string& path, std::string* error) {
  // An absolute path starts at the root.
  std::string partial(!path.empty() && path[0] == '/' ? 1 : 0, '/');
  std::stringstream in(path);
  std::string part;
  while (std::getline(in, part, '/')) {
    if (part.empty()) continue;
    partial += part;
    if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
      if (error) *error = "cannot create " + partial + ": " + std::strerror(errno);
      return false;
    }
    partial += "/";
  }
  return true;
}

bool SocketAlive(const std::string& path) {
  sockaddr_un address;
  if (!FillAddress(path, address)) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool alive = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return alive;
}

int Listen(const std::string& path, std::string* error) {
  sockaddr_un address;
  if (!FillAddress(path, address)) {
    if (error) *error = "socket path too long: " + path;
    return -1;
  }
  unlink(path.c_str());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd, 64) != 0) {
    if (error) *error = "cannot listen on " + path + ": " + std::strerror(errno);
    if (fd >= 0) close(fd);
    return -1;
  }
  return fd;
}

bool WriteFileAtomically(const std::string& dir, const std::string& content, std::string* error) {
  const std::string temp = dir + "/" + kDeviceJsonTemp;
  const std::string target = dir + "/" + kDeviceJson;
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  bool ok = fd >= 0;
  size_t done = 0;
  while (ok && done < content.size()) {
    const ssize_t n = write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  if (fd >= 0) close(fd);
  if (ok) ok = rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    if (error) *error = "cannot write " + target + ": " + std::strerror(errno);
    unlink(temp.c_str());
  }
  return ok;
}

bool RemoveDeviceDir(const std::string& dir, std::string* error) {
  // Only the names this emulator creates are removed; anything else keeps the folder.
  std::vector<std::string> names = {kDeviceJson, kDeviceJsonTemp, kControlSocket};
  for (const auto* list : {&ApplicationCollections(), &BootLoaderCollections()}) {
    for (const CollectionInfo& c : *list) names.push_back(c.SocketName());
  }
  for (const std::string& name : names) unlink((dir + "/" + name).c_str());
  if (rmdir(dir.c_str()) != 0 && errno != ENOENT) {
    if (error) *error = "cannot remove " + dir + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace tv::emu
