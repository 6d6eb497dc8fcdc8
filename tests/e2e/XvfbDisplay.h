// A private Xvfb for one e2e case, 1,920 x 1,080 at 24 bits. Xvfb picks a free display number
// itself and reports it on a pipe (-displayfd) once it accepts connections, so parallel cases
// never compete for a number and nothing is polled.
#pragma once

#include <sys/types.h>

#include <string>

namespace tv::e2e {

class XvfbDisplay {
 public:
  static constexpr int kWidth = 1920;
  static constexpr int kHeight = 1080;

  // Starts the server; Name() is empty when it did not come up within a few seconds.
  explicit XvfbDisplay(const std::string& logFile);
  ~XvfbDisplay();
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;

  const std::string& Name() const { return m_name; }  // ":N"

 private:
  void Stop();

  pid_t m_pid = -1;
  std::string m_name;
};

}  // namespace tv::e2e
