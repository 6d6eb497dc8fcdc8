#include "e2e/XTrayHost.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <chrono>

namespace tv::e2e {

namespace {

constexpr long kRequestDock = 0;            // SYSTEM_TRAY_REQUEST_DOCK
constexpr long kXEmbedEmbeddedNotify = 0;   // XEMBED_EMBEDDED_NOTIFY
constexpr long kXEmbedVersion = 0;

}  // namespace

XTrayHost::XTrayHost(const std::string& display) {
  m_display = XOpenDisplay(display.c_str());
  if (!m_display) return;
  const int screen = DefaultScreen(m_display);
  const Window root = RootWindow(m_display, screen);
  m_stripX = DisplayWidth(m_display, screen) - kStripWidth;
  m_stripY = DisplayHeight(m_display, screen) - kStripHeight;
  XSetWindowAttributes attrs{};
  attrs.background_pixel = 0x202024;
  attrs.override_redirect = True;  // a panel: nobody places it but itself
  m_strip = XCreateWindow(m_display, root, m_stripX, m_stripY, kStripWidth, kStripHeight, 0, CopyFromParent,
                          InputOutput, CopyFromParent, CWBackPixel | CWOverrideRedirect, &attrs);
  XSelectInput(m_display, m_strip, SubstructureNotifyMask | StructureNotifyMask);
  XMapWindow(m_display, m_strip);

  const Atom selection = XInternAtom(m_display, ("_NET_SYSTEM_TRAY_S" + std::to_string(screen)).c_str(), False);
  m_opcode = XInternAtom(m_display, "_NET_SYSTEM_TRAY_OPCODE", False);
  m_xembed = XInternAtom(m_display, "_XEMBED", False);
  const Atom orientation = XInternAtom(m_display, "_NET_SYSTEM_TRAY_ORIENTATION", False);
  const long horizontal = 0;
  XChangeProperty(m_display, m_strip, orientation, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&horizontal), 1);
  XSetSelectionOwner(m_display, selection, m_strip, CurrentTime);
  if (XGetSelectionOwner(m_display, selection) != m_strip) return;

  // The MANAGER announcement tells clients already running that a tray is there.
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = root;
  ev.xclient.message_type = XInternAtom(m_display, "MANAGER", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = CurrentTime;
  ev.xclient.data.l[1] = static_cast<long>(selection);
  ev.xclient.data.l[2] = static_cast<long>(m_strip);
  XSendEvent(m_display, root, False, StructureNotifyMask, &ev);
  XSync(m_display, False);
  m_running = true;
  m_thread = std::thread([this] { Loop(); });
}

XTrayHost::~XTrayHost() {
  m_stop = true;
  if (m_thread.joinable()) m_thread.join();
  if (m_display) XCloseDisplay(m_display);
}

std::vector<TrayIconPlace> XTrayHost::Icons() {
  std::lock_guard lock(m_lock);
  return m_icons;
}

void XTrayHost::Loop() {
  const int fd = ConnectionNumber(m_display);
  while (!m_stop) {
    while (XPending(m_display) > 0) {
      XEvent ev{};
      XNextEvent(m_display, &ev);
      if (ev.type == ClientMessage && ev.xclient.message_type == m_opcode && ev.xclient.data.l[1] == kRequestDock)
        Dock(static_cast<unsigned long>(ev.xclient.data.l[2]));
    }
    pollfd p{fd, POLLIN, 0};
    ::poll(&p, 1, 50);  // also wakes for the stop flag
  }
}

void XTrayHost::Dock(unsigned long icon) {
  int slot = 0;
  {
    std::lock_guard lock(m_lock);
    slot = static_cast<int>(m_icons.size());
  }
  const int x = kStripWidth - (slot + 1) * (kIconSize + 8), y = (kStripHeight - kIconSize) / 2;
  XReparentWindow(m_display, icon, m_strip, x, y);
  XResizeWindow(m_display, icon, kIconSize, kIconSize);
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = icon;
  ev.xclient.message_type = m_xembed;
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = CurrentTime;
  ev.xclient.data.l[1] = kXEmbedEmbeddedNotify;
  ev.xclient.data.l[3] = static_cast<long>(m_strip);
  ev.xclient.data.l[4] = kXEmbedVersion;
  XSendEvent(m_display, icon, False, NoEventMask, &ev);
  XMapRaised(m_display, icon);
  XSync(m_display, False);
  std::lock_guard lock(m_lock);
  m_icons.push_back({icon, m_stripX + x, m_stripY + y, kIconSize, kIconSize});
}

}  // namespace tv::e2e
