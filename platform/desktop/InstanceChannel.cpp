#include "platform/desktop/InstanceChannel.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/desktop/InstanceLock.h"
#include "platform/string/CString.h"
#include "platform/win32/user/WinUser.h"

namespace tv::desktop {
namespace {

constexpr char kMagic[4] = {'T', 'V', 'W', '1'};
constexpr uint32_t kFind = 1;
constexpr uint32_t kPost = 2;
constexpr uint32_t kMaxTitle = 1024;  // bytes of UTF-8
constexpr int kIoTimeoutMs = 10000;    // a peer that stalls longer is dropped

#pragma pack(push, 1)
struct Request {
  char magic[4];
  uint32_t kind;
  uint32_t message;
  uint64_t wParam;
  int64_t lParam;
  uint32_t titleBytes;
};
#pragma pack(pop)

// Reads or writes exactly n bytes, waiting at most kIoTimeoutMs for each step.
bool Transfer(int fd, void* data, size_t n, bool write) {
  auto* p = static_cast<char*>(data);
  size_t done = 0;
  while (done < n) {
    pollfd pfd{fd, static_cast<short>(write ? POLLOUT : POLLIN), 0};
    const int ready = ::poll(&pfd, 1, kIoTimeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t r = write ? ::send(fd, p + done, n - done, MSG_NOSIGNAL) : ::recv(fd, p + done, n - done, 0);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    done += static_cast<size_t>(r);
  }
  return true;
}

bool MakeAddress(const std::string& path, sockaddr_un* addr) {
  std::memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  if (path.size() >= sizeof addr->sun_path) return false;
  std::memcpy(addr->sun_path, path.c_str(), path.size() + 1);
  return true;
}

// The socket this process listens on, so that it never asks itself.
std::mutex g_ownMutex;
std::set<std::string> g_ownSockets;
// While this process answers another copy, its own lookups stay local: two copies never
// ask each other in a circle.
std::atomic<int> g_serving{0};

// Asks one socket; the answer byte, or nullopt when nobody answers.
std::optional<bool> Ask(const std::string& path, uint32_t kind, const std::u16string& title, UINT message, WPARAM wp,
                        LPARAM lp) {
  const std::string utf8 = Utf16ToUtf8(title);
  if (utf8.size() > kMaxTitle) return std::nullopt;
  sockaddr_un addr;
  if (!MakeAddress(path, &addr)) return std::nullopt;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  std::optional<bool> answer;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    Request req{};
    std::memcpy(req.magic, kMagic, sizeof kMagic);
    req.kind = kind;
    req.message = message;
    req.wParam = static_cast<uint64_t>(wp);
    req.lParam = static_cast<int64_t>(lp);
    req.titleBytes = static_cast<uint32_t>(utf8.size());
    std::vector<char> out(sizeof req + utf8.size());
    std::memcpy(out.data(), &req, sizeof req);
    std::memcpy(out.data() + sizeof req, utf8.data(), utf8.size());
    char reply = 0;
    if (Transfer(fd, out.data(), out.size(), true) && Transfer(fd, &reply, 1, false)) answer = reply == 1;
  }
  ::close(fd);
  return answer;
}

struct RemoteWindow {
  std::string socket;
  std::u16string title;
};

std::mutex g_remoteMutex;
std::deque<RemoteWindow> g_remoteWindows;  // never shrinks: the handles stay valid

HWND HandleOf(size_t index) {
  // Odd values above the range of real window handles' alignment; the index is recoverable.
  return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7E570000u + 2u * index + 1u));
}

std::optional<size_t> IndexOf(HWND hwnd) {
  const auto v = reinterpret_cast<uintptr_t>(hwnd);
  if (v < 0x7E570000u || (v & 1u) == 0) return std::nullopt;
  const size_t index = (v - 0x7E570001u) / 2u;
  std::lock_guard lock(g_remoteMutex);
  if (index >= g_remoteWindows.size()) return std::nullopt;
  return index;
}

std::mutex g_localMutex;
InstanceWindowHandler g_local;

// This copy's own top-level window with the title, found by the window layer.
HWND FindLocalWindow(const std::u16string& title) {
  const HWND hwnd = FindWindowW(nullptr, title.c_str());
  return hwnd && !IsRemoteWindow(hwnd) ? hwnd : nullptr;
}

InstanceWindowHandler CurrentLocal() {
  std::lock_guard lock(g_localMutex);
  if (g_local.hasWindow || g_local.post) return g_local;
  InstanceWindowHandler windows;
  windows.hasWindow = [](const std::u16string& title) { return FindLocalWindow(title) != nullptr; };
  windows.post = [](const std::u16string& title, UINT message, WPARAM wp, LPARAM lp) {
    const HWND hwnd = FindLocalWindow(title);
    return hwnd && PostMessageW(hwnd, message, wp, lp) != FALSE;
  };
  return windows;
}

}  // namespace

void SetLocalWindowHandler(InstanceWindowHandler handler) {
  std::lock_guard lock(g_localMutex);
  g_local = std::move(handler);
}

InstanceWindowHandler LocalWindowHandler() {
  InstanceWindowHandler forward;
  forward.hasWindow = [](const std::u16string& title) {
    const auto h = CurrentLocal();
    return h.hasWindow ? h.hasWindow(title) : false;
  };
  forward.post = [](const std::u16string& title, UINT message, WPARAM wp, LPARAM lp) {
    const auto h = CurrentLocal();
    return h.post ? h.post(title, message, wp, lp) : false;
  };
  return forward;
}

struct InstanceServer::Impl {
  int listenFd = -1;
  int wake[2] = {-1, -1};
  std::string path;
  InstanceWindowHandler handler;
  std::thread thread;

  void Run() {
    while (true) {
      pollfd fds[2] = {{listenFd, POLLIN, 0}, {wake[0], POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[1].revents) return;
      if (!(fds[0].revents & POLLIN)) continue;
      const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      Serve(fd);
      ::close(fd);
    }
  }

  void Serve(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != ::getuid()) return;
    Request req{};
    if (!Transfer(fd, &req, sizeof req, false)) return;
    if (std::memcmp(req.magic, kMagic, sizeof kMagic) != 0 || req.titleBytes > kMaxTitle) return;
    std::string utf8(req.titleBytes, '\0');
    if (!Transfer(fd, utf8.data(), utf8.size(), false)) return;
    const std::u16string title = Utf8ToUtf16(utf8);
    bool ok = false;
    ++g_serving;
    if (req.kind == kFind && handler.hasWindow) ok = handler.hasWindow(title);
    else if (req.kind == kPost && handler.post)
      ok = handler.post(title, req.message, static_cast<WPARAM>(req.wParam), static_cast<LPARAM>(req.lParam));
    --g_serving;
    char reply = ok ? 1 : 0;
    Transfer(fd, &reply, 1, true);
  }
};

InstanceServer::InstanceServer() : m_impl(std::make_unique<Impl>()) {}
InstanceServer::~InstanceServer() { Stop(); }

bool InstanceServer::IsRunning() const { return m_impl->thread.joinable(); }

bool InstanceServer::Start(const std::u16string& name, InstanceWindowHandler handler) {
  Stop();
  const std::string folder = DesktopRuntimeFolder();
  if (folder.empty()) return false;
  Impl& d = *m_impl;
  d.path = folder + "/" + RuntimeFileName(name, ".sock");
  sockaddr_un addr;
  if (!MakeAddress(d.path, &addr)) return false;
  d.listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (d.listenFd < 0) return false;
  ::unlink(d.path.c_str());  // left by an ended holder of the lock
  if (::bind(d.listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(d.listenFd, 8) != 0 ||
      ::pipe2(d.wake, O_CLOEXEC) != 0) {
    ::close(d.listenFd);
    d.listenFd = -1;
    return false;
  }
  d.handler = std::move(handler);
  {
    std::lock_guard lock(g_ownMutex);
    g_ownSockets.insert(d.path);
  }
  d.thread = std::thread([&d] { d.Run(); });
  return true;
}

void InstanceServer::Stop() {
  Impl& d = *m_impl;
  if (d.thread.joinable()) {
    const char b = 1;
    (void)::write(d.wake[1], &b, 1);
    d.thread.join();
  }
  for (int* fd : {&d.listenFd, &d.wake[0], &d.wake[1]}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  if (!d.path.empty()) {
    ::unlink(d.path.c_str());
    std::lock_guard lock(g_ownMutex);
    g_ownSockets.erase(d.path);
    d.path.clear();
  }
}

HWND FindRemoteWindow(const std::u16string& title) {
  if (g_serving > 0) return nullptr;
  const std::string folder = DesktopRuntimeFolder();
  if (folder.empty()) return nullptr;
  std::vector<std::string> sockets;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      if (name.size() > 5 && name.compare(name.size() - 5, 5, ".sock") == 0) sockets.push_back(folder + "/" + name);
    }
    ::closedir(dir);
  }
  std::sort(sockets.begin(), sockets.end());
  for (const auto& path : sockets) {
    {
      std::lock_guard lock(g_ownMutex);
      if (g_ownSockets.count(path)) continue;
    }
    if (Ask(path, kFind, title, 0, 0, 0) != std::optional<bool>(true)) continue;
    std::lock_guard lock(g_remoteMutex);
    for (size_t k = 0; k < g_remoteWindows.size(); ++k)
      if (g_remoteWindows[k].socket == path && g_remoteWindows[k].title == title) return HandleOf(k);
    g_remoteWindows.push_back({path, title});
    return HandleOf(g_remoteWindows.size() - 1);
  }
  return nullptr;
}

bool IsRemoteWindow(HWND hwnd) { return IndexOf(hwnd).has_value(); }

std::optional<BOOL> PostRemoteMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto index = IndexOf(hwnd);
  if (!index) return std::nullopt;
  RemoteWindow target;
  {
    std::lock_guard lock(g_remoteMutex);
    target = g_remoteWindows[*index];
  }
  return Ask(target.socket, kPost, target.title, message, wParam, lParam) == std::optional<bool>(true) ? TRUE : FALSE;
}

}  // namespace tv::desktop
