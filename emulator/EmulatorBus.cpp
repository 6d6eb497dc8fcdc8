// Emulator::Impl: arrival on the bus and removal from it, unplugging, replugging and the restart
// into the boot loader (loop thread).
#include "emulator/EmulatorImpl.h"

#include <cstdio>

#include "emulator/DeviceFolder.h"

namespace tv::emu {

bool Emulator::Impl::Attach(std::string* error) {
  Mode mode;
  uint16_t vendorId, productId;
  {
    std::lock_guard lock(mu);
    mode = state.mode;
    vendorId = state.vendorId;
    productId = state.CurrentProductId();
    state.settings.stagedColors = state.settings.committedColors;  // RAM does not survive
  }
  collections = mode == Mode::Application ? ApplicationCollections() : BootLoaderCollections();
  if (!MakeDirs(deviceDir, error)) return false;
  std::string failure;
  for (size_t i = 0; i < collections.size() && failure.empty(); ++i) {
    const int fd = Listen(deviceDir + "/" + collections[i].SocketName(), &failure);
    if (fd >= 0) listeners.push_back({fd, static_cast<int>(i)});
    if (fd >= 0 && collections[i].command) {
      std::lock_guard lock(commandFdsMu);
      commandListenerFds.push_back(fd);
    }
  }
  if (failure.empty()) {
    const int fd = Listen(deviceDir + "/" + kControlSocket, &failure);
    if (fd >= 0) listeners.push_back({fd, -1});
  }
  const std::string product =
      mode == Mode::Application ? kApplicationProductName : kBootLoaderProductName;
  if (failure.empty()) {
    WriteFileAtomically(
        deviceDir, DeviceJson(vendorId, productId, kReleaseNumber, product, collections),
        &failure);
  }
  if (!failure.empty()) {
    CloseBus();
    std::string ignored;
    RemoveDeviceDir(deviceDir, &ignored);
    std::lock_guard lock(mu);
    AddLog(LogKind::Bus, "could not arrive: " + failure);
    if (error) *error = failure;
    return false;
  }
  std::lock_guard lock(mu);
  present = true;
  ++arrivals;
  resetting = false;
  busy = false;
  char text[128];
  std::snprintf(text, sizeof text, "arrived as %04X:%04X (%s, %zu collections)", vendorId,
                productId, mode == Mode::Application ? "application" : "boot loader",
                collections.size());
  AddLog(LogKind::Bus, text);
  return true;
}

// Closes the listening sockets of the device folder; the outside control socket stays.
void Emulator::Impl::CloseDeviceListeners() {
  {
    std::lock_guard lock(commandFdsMu);
    commandListenerFds.clear();
  }
  for (Listener& l : listeners) {
    if (!l.outside) close(l.fd);
  }
  std::erase_if(listeners, [](const Listener& l) { return !l.outside; });
}

void Emulator::Impl::CloseBus() {
  CloseDeviceListeners();
  for (auto& c : connections) {
    if (c->collection >= 0 && !c->closed) CloseConnection(*c);
  }
}

// Leaving the bus: first the keyboard stops being present, then the folder goes, and last the
// open handles see end-of-file, so a host that sees the end finds the device already gone.
void Emulator::Impl::Detach(const std::string& why) {
  Cancel({TimerTag::Reply, TimerTag::BusyEnd, TimerTag::Detach});
  busy = false;
  bool wasPresent;
  {
    std::lock_guard lock(mu);
    wasPresent = present;
    present = false;
    if (!pending.empty()) {
      AddLog(LogKind::Bus, std::to_string(pending.size()) + " queued packets lost");
      pending.clear();
    }
  }
  CloseDeviceListeners();
  unlink((deviceDir + "/" + kDeviceJson).c_str());
  std::string error;
  RemoveDeviceDir(deviceDir, &error);
  CloseBus();
  std::lock_guard lock(mu);
  if (wasPresent) AddLog(LogKind::Bus, "left the bus (" + why + ")");
  if (!error.empty()) AddLog(LogKind::Bus, error);
}

// Re-enumeration after 23 c, F4 01 or the control command: leave, wait, come back.
void Emulator::Impl::Reenumerate(int leaveAfterMs, const std::string& why) {
  resetting = true;
  Schedule(leaveAfterMs, TimerTag::Detach, [this, why] {
    Detach(why);
    resetting = true;
    Schedule(opt.reenumerateMs, TimerTag::Attach, [this] {
      resetting = false;
      Attach(nullptr);
    });
  });
}

void Emulator::Impl::UnplugOnLoop(std::optional<std::chrono::milliseconds> comeBackAfter, const char* why) {
  Cancel({TimerTag::Attach, TimerTag::Detach});
  resetting = false;
  Detach(why);
  if (comeBackAfter) {
    Schedule(static_cast<int>(comeBackAfter->count()), TimerTag::Attach,
             [this] { ReplugOnLoop(nullptr); });
  }
}

bool Emulator::Impl::ReplugOnLoop(std::string* error) {
  Cancel({TimerTag::Attach});
  {
    std::lock_guard lock(mu);
    if (present) {
      if (error) *error = "the keyboard is plugged in";
      return false;
    }
    // Power comes back: a boot loader with a valid application starts the application.
    if (state.mode == Mode::BootLoader && state.applicationValid) {
      state.mode = Mode::Application;
    }
  }
  resetting = false;
  return Attach(error);
}

bool Emulator::Impl::EnterBootLoaderOnLoop(std::string* error) {
  {
    std::lock_guard lock(mu);
    if (!present || state.mode != Mode::Application || resetting) {
      if (error) *error = "the application is not on the bus";
      return false;
    }
    state.mode = Mode::BootLoader;
    AddLog(LogKind::Note, "restarting into the boot loader");
  }
  Reenumerate(0, "restart into the boot loader");
  return true;
}

}  // namespace tv::emu
