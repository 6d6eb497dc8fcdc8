// The software keyboard's control socket (<bus>/<device>/control.sock): one command a line,
// answered by zero or more lines and then "ok" or "error: <reason>".
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace tv::e2e {

struct ControlAnswer {
  bool ok = false;
  std::string text;  // the lines before "ok", or the reason after "error: "
};

class EmulatorControl {
 public:
  explicit EmulatorControl(std::string socketPath) : m_path(std::move(socketPath)) {}
  ~EmulatorControl();
  EmulatorControl(const EmulatorControl&) = delete;
  EmulatorControl& operator=(const EmulatorControl&) = delete;

  // Connects (again) when needed; nullopt when the socket does not answer in time.
  std::optional<ControlAnswer> Send(const std::string& command,
                                    std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

 private:
  bool Connect();
  void Close();

  std::string m_path;
  int m_fd = -1;
  std::string m_pending;  // bytes read past the last answer
};

// One value of the keyboard's state dump (the answer to "state"; its lines read "name: value").
std::string StateValue(const std::string& state, const std::string& name);
// The colour the keyboard shows at an LED position, from the dump's "colors[row]:" line.
std::string KeyColour(const std::string& state, int row, int column);

}  // namespace tv::e2e
