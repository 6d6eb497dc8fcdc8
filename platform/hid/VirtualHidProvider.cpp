#include "platform/hid/VirtualHidProvider.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/hid/VirtualDeviceFile.h"
#include "platform/hid/VirtualFrame.h"

namespace tv::hid {

namespace {

constexpr std::size_t kMaxDeviceFile = 1 << 20;

std::uint64_t IdentityOf(const struct stat& st) {
  // Replacing device.json by a rename gives a new inode; a rewrite in place a new mtime.
  return (static_cast<std::uint64_t>(st.st_ino) * 1000003u) ^
         static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000000000u ^
         static_cast<std::uint64_t>(st.st_mtim.tv_nsec) ^ static_cast<std::uint64_t>(st.st_size) << 40;
}

int ConnectUnixSocket(const std::string& path, int* err) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    *err = errno;
    return -1;
  }
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string target = path;
  int dirFd = -1;
  if (target.size() >= sizeof addr.sun_path) {
    // Too long for an address: reach the socket through its open folder instead.
    const std::size_t slash = path.rfind('/');
    dirFd = open(slash == std::string::npos ? "." : path.substr(0, slash).c_str(),
                 O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
      *err = errno;
      close(fd);
      return -1;
    }
    target = "/proc/self/fd/" + std::to_string(dirFd) + "/" + path.substr(slash + 1);
    if (target.size() >= sizeof addr.sun_path) {
      close(dirFd);
      close(fd);
      *err = ENAMETOOLONG;
      return -1;
    }
  }
  std::memcpy(addr.sun_path, target.c_str(), target.size() + 1);
  int rc;
  do {
    rc = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  } while (rc != 0 && errno == EINTR);
  const int saved = errno;
  if (dirFd >= 0) close(dirFd);
  if (rc != 0) {
    *err = saved;
    close(fd);
    return -1;
  }
  return fd;
}

// A connection to a virtual collection's socket: reports travel as frames (VirtualFrame.h),
// the input reports of every connection as the device sends them.
class VirtualEndpoint : public HidEndpoint {
 public:
  explicit VirtualEndpoint(int fd) : HidEndpoint(fd) {}

  // Always watched: a departure shows as the end of the stream.
  bool Watched() const override { return true; }

  std::optional<std::vector<std::uint8_t>> Frame(std::span<const std::uint8_t> report) const override {
    return EncodeFrame(kFrameOutputReport, report);
  }

  ssize_t Write(const std::uint8_t* data, std::size_t n) override {
    ssize_t sent;
    do {
      sent = send(fd_, data, n, MSG_DONTWAIT | MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent;
  }

  ReadState Read(const Deliver& deliver) override {
    std::uint8_t buf[4096];
    for (;;) {
      const ssize_t n = recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
      if (n > 0) {
        decoder_.Feed(std::span<const std::uint8_t>(buf, static_cast<std::size_t>(n)));
        while (auto frame = decoder_.Next())
          if (frame->kind == kFrameInputReport) deliver(std::move(frame->payload));
        // Less than asked for: the stream held no more just now (a stream socket's receive
        // takes all it holds, up to the size asked). Whatever comes later shows as readable
        // again, so one receive is spared.
        if (static_cast<std::size_t>(n) < sizeof buf) return ReadState::kOpen;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return ReadState::kOpen;
      return ReadState::kGone;
    }
  }

 private:
  FrameDecoder decoder_;
};

}  // namespace

std::string VirtualHidProvider::BusFolder() {
  if (const char* dir = std::getenv("TANDREL_VREL_HID_DIR"); dir && *dir) return dir;
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run)
    return std::string(run) + "/tandrel-vrel/hid";
  return "/tmp/tandrel-vrel-" + std::to_string(getuid()) + "/hid";
}

std::optional<std::vector<HidCollection>> VirtualHidProvider::ReadDevice(const std::string& folder,
                                                                         std::uint64_t* identity) {
  const std::string file = folder + "/" + kDeviceFile;
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<std::size_t>(st.st_size) > kMaxDeviceFile) {
    close(fd);
    return std::nullopt;
  }
  const std::uint64_t id = IdentityOf(st);
  if (identity) *identity = id;
  {
    std::lock_guard lock(mu_);
    auto it = cache_.find(folder);
    if (it != cache_.end() && it->second.identity == id) {
      close(fd);
      return it->second.collections;
    }
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fd);
  bytes.resize(got);
  ++fileReads_;
  auto parsed = ParseVirtualDeviceFile(bytes, folder, nullptr);
  if (!parsed) return std::nullopt;
  std::lock_guard lock(mu_);
  cache_[folder] = Cached{id, *parsed};
  return parsed;
}

std::vector<HidCollection> VirtualHidProvider::Enumerate() {
  ++scans_;
  const std::string bus = BusFolder();
  std::vector<std::string> folders;
  if (DIR* d = opendir(bus.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      if (e->d_type != DT_DIR && e->d_type != DT_UNKNOWN) continue;
      folders.push_back(bus + "/" + name);
    }
    closedir(d);
  }
  std::sort(folders.begin(), folders.end());
  std::vector<HidCollection> out;
  for (const std::string& f : folders)
    if (auto device = ReadDevice(f)) out.insert(out.end(), device->begin(), device->end());
  {
    // Forget folders that are gone, so the cache does not grow without bound.
    std::lock_guard lock(mu_);
    for (auto it = cache_.begin(); it != cache_.end();)
      it = std::binary_search(folders.begin(), folders.end(), it->first) ? std::next(it)
                                                                          : cache_.erase(it);
  }
  return out;
}

std::unique_ptr<HidEndpoint> VirtualHidProvider::Open(const HidCollection& c, bool /*read*/,
                                                      bool /*write*/, int* err) {
  *err = 0;
  const int fd = ConnectUnixSocket(c.endpoint, err);
  if (fd < 0) return nullptr;
  return std::make_unique<VirtualEndpoint>(fd);
}

}  // namespace tv::hid
