// A private Xvfb for one test process (window tests that need a real X server).
// Display numbers start from one derived from the process id, so parallel test processes do
// not compete for the same number; a number that is taken makes Xvfb exit at once and the
// next one is tried. Xvfb reports its display on a pipe (-displayfd) only once it accepts
// connections, so nothing needs to be polled.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

namespace tv::test {

class XvfbServer {
 public:
  XvfbServer() {
    for (int attempt = 0; attempt < 20 && m_display.empty(); ++attempt) {
      const int number = 400 + static_cast<int>((static_cast<unsigned>(::getpid()) * 13u + static_cast<unsigned>(attempt)) % 20000u);
      TryStart(number);
    }
  }
  ~XvfbServer() { Stop(); }
  const std::string& Display() const { return m_display; }

 private:
  void TryStart(int number) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    const std::string display = ":" + std::to_string(number);
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (fds[1] == 3) ::fcntl(3, F_SETFD, 0);
      else ::dup2(fds[1], 3);  // the copy is not closed on exec
      const int devnull = ::open("/dev/null", O_WRONLY);
      if (devnull >= 0) {
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
      }
      ::execlp("Xvfb", "Xvfb", display.c_str(), "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "800x600x24",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    if (pid < 0) {
      ::close(fds[0]);
      return;
    }
    m_pid = pid;
    // The display number and a newline once ready; end of file if Xvfb gave up.
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (got.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd p{fds[0], POLLIN, 0};
      if (::poll(&p, 1, 1000) < 0 && errno != EINTR) break;
      if (!(p.revents & (POLLIN | POLLHUP))) continue;
      char buf[32];
      const ssize_t n = ::read(fds[0], buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    if (got.find('\n') == std::string::npos) {
      Stop();
      return;
    }
    m_display = ":" + got.substr(0, got.find('\n'));
  }
  void Stop() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }

  pid_t m_pid = -1;
  std::string m_display;
};

}  // namespace tv::test
