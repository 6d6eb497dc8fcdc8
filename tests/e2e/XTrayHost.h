// A system tray on the private display, as a desktop panel provides one: it owns the tray
// selection (_NET_SYSTEM_TRAY_S0), announces itself to the root window, and docks every icon
// that asks (XEmbed's SYSTEM_TRAY_REQUEST_DOCK) into a strip at the bottom right of the
// screen. Start it before the program, which looks for a tray when it adds its icon.
#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct _XDisplay;

namespace tv::e2e {

struct TrayIconPlace {
  unsigned long window = 0;
  int x = 0, y = 0, width = 0, height = 0;  // on the screen
  int CentreX() const { return x + width / 2; }
  int CentreY() const { return y + height / 2; }
};

class XTrayHost {
 public:
  static constexpr int kIconSize = 24;
  static constexpr int kStripWidth = 120, kStripHeight = 32;

  explicit XTrayHost(const std::string& display);
  ~XTrayHost();
  XTrayHost(const XTrayHost&) = delete;
  XTrayHost& operator=(const XTrayHost&) = delete;

  // True once the tray owns the selection and runs.
  bool Running() const { return m_running; }
  // The icons docked so far, in the order they came.
  std::vector<TrayIconPlace> Icons();

 private:
  void Loop();
  void Dock(unsigned long icon);

  _XDisplay* m_display = nullptr;
  unsigned long m_strip = 0;
  int m_stripX = 0, m_stripY = 0;
  unsigned long m_opcode = 0, m_xembed = 0;
  std::atomic<bool> m_running{false}, m_stop{false};
  std::mutex m_lock;
  std::vector<TrayIconPlace> m_icons;
  std::thread m_thread;
};

}  // namespace tv::e2e
