#include "platform/hid/VirtualHidProvider.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/hid/VirtualDeviceFile.h"

namespace tv::hid {

namespace {

constexpr std::size_t kMaxDeviceFile = 1 << 20;

std::uint64_t IdentityOf(const struct stat& st) {
  // Replacing device.json by a rename gives a new inode; a rewrite in place a new mtime.
  return (static_cast<std::uint64_t>(st.st_ino) * 1000003u) ^
         static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000000000u ^
         static_cast<std::uint64_t>(st.st_mtim.tv_nsec) ^ static_cast<std::uint64_t>(st.st_size) << 40;
}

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
  auto parsed = ParseVirtualDeviceFile(bytes, folder, nullptr);
  if (!parsed) return std::nullopt;
  std::lock_guard lock(mu_);
  cache_[folder] = Cached{id, *parsed};
  return parsed;
}

std::vector<HidCollection> VirtualHidProvider::Scan() {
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

}  // namespace tv::hid
