#include "e2e/XvfbDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace tv::e2e {

namespace {
constexpr auto kStartTimeout = std::chrono::seconds(15);
const std::string kScreen = std::to_string(XvfbDisplay::kWidth) + "x" + std::to_string(XvfbDisplay::kHeight) + "x24";
}  // namespace

XvfbDisplay::XvfbDisplay(const std::string& logFile) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return;
  const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    if (fds[1] == 3) ::fcntl(3, F_SETFD, 0);
    else ::dup2(fds[1], 3);  // the copy is not closed on exec
    if (log >= 0) {
      ::dup2(log, 1);
      ::dup2(log, 2);
    }
    ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-noreset", "-screen", "0", kScreen.c_str(),
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  if (log >= 0) ::close(log);
  if (pid < 0) {
    ::close(fds[0]);
    return;
  }
  m_pid = pid;
  // The display number and a newline once ready; end of file if Xvfb gave up.
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  while (got.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd p{fds[0], POLLIN, 0};
    if (::poll(&p, 1, 200) < 0 && errno != EINTR) break;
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
  m_name = ":" + got.substr(0, got.find('\n'));
}

XvfbDisplay::~XvfbDisplay() { Stop(); }

void XvfbDisplay::Stop() {
  if (m_pid <= 0) return;
  ::kill(m_pid, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (::waitpid(m_pid, nullptr, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  m_pid = -1;
}

}  // namespace tv::e2e
