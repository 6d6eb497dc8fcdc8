#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/desktop/InstanceChannel.h"
#include "platform/desktop/InstanceLock.h"
#include "platform/win32/kernel/Sync.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace tv::desktop;

namespace {

// One run of the helper program with its standard output on a pipe.
class Helper {
 public:
  Helper(const char* mode, const std::string& name) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::string program = TV_INSTANCE_HELPER;
    std::string m = mode, n = name;
    char* argv[] = {program.data(), m.data(), n.data(), nullptr};
    if (::posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    m_out = out[0];
  }
  ~Helper() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
    if (m_out >= 0) ::close(m_out);
  }
  // The next line of output; empty at end of output or after a generous bound.
  std::string ReadLine() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (m_buffer.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd p{m_out, POLLIN, 0};
      if (::poll(&p, 1, 1000) <= 0) continue;
      char buf[256];
      const ssize_t n = ::read(m_out, buf, sizeof buf);
      if (n <= 0) break;
      m_buffer.append(buf, static_cast<size_t>(n));
    }
    const size_t nl = m_buffer.find('\n');
    if (nl == std::string::npos) return {};
    std::string line = m_buffer.substr(0, nl);
    m_buffer.erase(0, nl + 1);
    return line;
  }
  // The exit code; -1 when killed by a signal.
  int Wait() {
    int status = 0;
    if (m_pid <= 0 || ::waitpid(m_pid, &status, 0) != m_pid) return -2;
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void Kill() {
    if (m_pid > 0) ::kill(m_pid, SIGKILL);
  }

 private:
  pid_t m_pid = -1;
  int m_out = -1;
  std::string m_buffer;
};

// Each test gets its own runtime folder, which the helpers inherit.
class SingleInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "tv-runtime-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    m_runtime = tmpl;
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    if (old) m_oldRuntime = old;
    ::setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
  }
  void TearDown() override {
    if (m_oldRuntime) ::setenv("XDG_RUNTIME_DIR", m_oldRuntime->c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
    fs::remove_all(m_runtime);
  }
  fs::path m_runtime;
  std::optional<std::string> m_oldRuntime;
};

TEST_F(SingleInstance, SecondStartDeliversShowToTheFirst) {
  Helper first("serve", "Tandrel Vrel");
  ASSERT_EQ(first.ReadLine(), "ready");
  Helper second("second", "Tandrel Vrel");
  EXPECT_EQ(second.Wait(), 0);
  EXPECT_EQ(first.ReadLine(), "posted 273 32771 0");  // WM_COMMAND, SHOW, lParam 0
  EXPECT_EQ(first.Wait(), 0);
}

TEST_F(SingleInstance, LockOfAKilledProcessDoesNotBlockTheNextStart) {
  {
    Helper crashed("hold", "Tandrel Vrel");
    ASSERT_EQ(crashed.ReadLine(), "ready");
    crashed.Kill();
    EXPECT_EQ(crashed.Wait(), -1);
  }
  // Its lock file and socket are still there; neither blocks this process's start.
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<std::pair<UINT, WPARAM>> got;
  SetLocalWindowHandler({[](const std::u16string& title) { return title == u"Tandrel Vrel"; },
                         [&](const std::u16string&, UINT msg, WPARAM wp, LPARAM) {
                           std::lock_guard guard(mutex);
                           got.emplace_back(msg, wp);
                           cv.notify_all();
                           return true;
                         }});
  SetLastError(ERROR_ALREADY_EXISTS);
  const HANDLE instance = CreateMutexW(nullptr, TRUE, u"Tandrel Vrel");
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  Helper second("second", "Tandrel Vrel");
  EXPECT_EQ(second.Wait(), 0);
  {
    std::unique_lock guard(mutex);
    ASSERT_TRUE(cv.wait_for(guard, std::chrono::seconds(60), [&] { return !got.empty(); }));
    EXPECT_EQ(got[0], (std::pair<UINT, WPARAM>{0x0111, 32771}));
  }
  // Closing the mutex frees the name for the next start.
  CloseHandle(instance);
  SetLocalWindowHandler({});
  InstanceLock lock;
  EXPECT_EQ(lock.Acquire(u"Tandrel Vrel"), InstanceLock::Result::Acquired);
}

TEST_F(SingleInstance, WithoutAFirstCopyTheSecondFindsNoWindow) {
  // A lock held without a listening window (the first copy is shutting down): nothing found.
  InstanceLock lock;
  ASSERT_EQ(lock.Acquire(u"Tandrel Vrel"), InstanceLock::Result::Acquired);
  Helper second("second", "Tandrel Vrel");
  EXPECT_EQ(second.Wait(), 3);
}

TEST_F(SingleInstance, LockIsHeldOncePerNameAndFreedOnRelease) {
  InstanceLock a, b, c;
  EXPECT_EQ(a.Acquire(u"Tandrel Vrel"), InstanceLock::Result::Acquired);
  EXPECT_EQ(b.Acquire(u"Tandrel Vrel"), InstanceLock::Result::HeldElsewhere);
  EXPECT_EQ(c.Acquire(u"Another/../name"), InstanceLock::Result::Acquired);
  a.Release();
  EXPECT_EQ(b.Acquire(u"Tandrel Vrel"), InstanceLock::Result::Acquired);
  // Any name stays inside the runtime folder.
  EXPECT_EQ(RuntimeFileName(u"Another/../name", ".lock"), "Another%2F%2E%2E%2Fname.lock");
  for (const auto& e : fs::directory_iterator(m_runtime / "tandrel-vrel"))
    EXPECT_TRUE(e.path().extension() == ".lock") << e.path();
}

TEST_F(SingleInstance, RemoteWindowsAreNotFoundInStaleSocketsOrInThisProcess) {
  // A socket file nobody listens on (left by a crash).
  const fs::path folder = m_runtime / "tandrel-vrel";
  fs::create_directories(folder);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string stale = (folder / "stale.sock").string();
  std::strncpy(addr.sun_path, stale.c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::close(fd);
  EXPECT_EQ(FindRemoteWindow(u"Tandrel Vrel"), nullptr);

  // Our own listening channel is never asked: FindWindowW finds our windows itself.
  InstanceServer server;
  ASSERT_TRUE(server.Start(u"mine", {[](const std::u16string&) { return true; }, {}}));
  EXPECT_EQ(FindRemoteWindow(u"Tandrel Vrel"), nullptr);
  EXPECT_FALSE(PostRemoteMessage(reinterpret_cast<HWND>(0x1000), 0x111, 1, 0).has_value());
}

}  // namespace
