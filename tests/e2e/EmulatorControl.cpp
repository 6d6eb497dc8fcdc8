#include "e2e/EmulatorControl.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

namespace tv::e2e {

EmulatorControl::~EmulatorControl() { Close(); }

void EmulatorControl::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_pending.clear();
}

bool EmulatorControl::Connect() {
  if (m_fd >= 0) return true;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (m_path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, m_path.c_str(), m_path.size() + 1);
  m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (m_fd < 0) return false;
  if (::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    Close();
    return false;
  }
  return true;
}

std::optional<ControlAnswer> EmulatorControl::Send(const std::string& command, std::chrono::milliseconds timeout) {
  if (!Connect()) return std::nullopt;
  const std::string line = command + "\n";
  if (::send(m_fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) {
    Close();
    return std::nullopt;
  }
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string body;
  for (;;) {
    for (size_t end; (end = m_pending.find('\n')) != std::string::npos;) {
      const std::string got = m_pending.substr(0, end);
      m_pending.erase(0, end + 1);
      if (got == "ok") return ControlAnswer{true, body};
      if (got.rfind("error: ", 0) == 0) return ControlAnswer{false, got.substr(7)};
      body += got + "\n";
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{m_fd, POLLIN, 0};
    const int n = ::poll(&p, 1, static_cast<int>(left.count()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) continue;
    char buf[4096];
    const ssize_t got = ::recv(m_fd, buf, sizeof buf, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    m_pending.append(buf, static_cast<size_t>(got));
  }
  Close();  // a half-read answer would confuse the next command
  return std::nullopt;
}

std::string StateValue(const std::string& state, const std::string& name) {
  std::istringstream lines(state);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(name + ": ", 0) == 0) return line.substr(name.size() + 2);
  return {};
}

std::string KeyColour(const std::string& state, int row, int column) {
  std::istringstream words(StateValue(state, "colors[" + std::to_string(row) + "]"));
  std::string word;
  for (int c = 0; c <= column && (words >> word); ++c) {
  }
  return word;
}

}  // namespace tv::e2e
