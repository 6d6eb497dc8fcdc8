#include "emulator/Emulator.h"

#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "emulator/ControlCommands.h"
#include "emulator/DeviceFolder.h"
#include "emulator/EmulatorImpl.h"
#include "emulator/StateFile.h"

namespace tv::emu {

namespace {

using Clock = std::chrono::steady_clock;

// The emulators running in this process, for AnyHasWorkInHand.
std::mutex g_runningMu;
std::vector<Emulator::Impl*>& Running() {
  static auto* running = new std::vector<Emulator::Impl*>;  // never destroyed: read at exit
  return *running;
}

}  // namespace

std::string DefaultBusDir() {
  if (const char* dir = std::getenv("TANDREL_VREL_HID_DIR"); dir && *dir) return dir;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    return std::string(runtime) + "/tandrel-vrel/hid";
  }
  return "/tmp/tandrel-vrel-" + std::to_string(getuid()) + "/hid";
}

// Every entry of the log goes through here; commands also go to the traffic file.
void Emulator::Impl::AddLog(LogKind kind, std::string text, std::vector<uint8_t> request,
            std::vector<uint8_t> reply) {
  LogEntry entry;
  entry.sequence = ++logSequence;
  entry.timeMs =
      std::chrono::duration<double, std::milli>(Clock::now() - startTime).count();
  entry.kind = kind;
  entry.text = std::move(text);
  entry.request = std::move(request);
  entry.reply = std::move(reply);
  if (traffic && entry.kind == LogKind::Command) {
    std::fprintf(traffic, "%s\n", FormatTrafficLine(entry).c_str());
    std::fflush(traffic);
  }
  log.push_back(std::move(entry));
  while (log.size() > opt.logLimit && !log.empty()) log.pop_front();
  cv.notify_all();
}

namespace {
Options WithBusDir(std::string busDir) {
  Options options;
  options.busDir = std::move(busDir);
  return options;
}
}  // namespace

Emulator::Emulator(std::string busDir) : Emulator(WithBusDir(std::move(busDir))) {}

Emulator::Emulator(Options options) : m_impl(std::make_unique<Impl>(std::move(options))) {}

Emulator::~Emulator() { Stop(); }

bool Emulator::Start(std::string* error) {
  Impl& im = *m_impl;
  if (im.thread.joinable()) return true;
  if (!MakeDirs(im.busDir, error)) return false;
  if (!im.opt.trafficFile.empty() && !im.traffic) {
    im.traffic = std::fopen(im.opt.trafficFile.c_str(), "a");
    if (!im.traffic) {
      if (error) *error = "cannot write the traffic file " + im.opt.trafficFile;
      return false;
    }
  }
  if (!im.opt.stateFile.empty()) {
    std::string loadError;
    std::lock_guard lock(im.mu);
    if (access(im.opt.stateFile.c_str(), F_OK) == 0 &&
        !LoadStateFile(im.state, im.opt.stateFile, &loadError)) {
      if (error) *error = loadError;
      return false;
    }
    if (im.opt.startInBootLoader) Impl::StartInBootLoader(im.state);
  }
  struct stat info;
  if (lstat(im.deviceDir.c_str(), &info) == 0) {
    if (SocketAlive(im.deviceDir + "/" + kControlSocket)) {
      if (error) *error = im.deviceDir + " is served by another emulator";
      return false;
    }
    if (!RemoveDeviceDir(im.deviceDir, error)) return false;
  }
  if (im.wakeFd < 0) im.wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (im.wakeFd < 0) {
    if (error) *error = std::string("eventfd: ") + std::strerror(errno);
    return false;
  }
  int outsideFd = -1;
  if (!im.opt.controlSocket.empty()) {
    if (SocketAlive(im.opt.controlSocket)) {
      if (error) *error = im.opt.controlSocket + " is served by another emulator";
      return false;
    }
    outsideFd = Listen(im.opt.controlSocket, error);
    if (outsideFd < 0) return false;
  }
  im.startTime = Clock::now();
  if (!im.Attach(error)) {
    if (outsideFd >= 0) {
      close(outsideFd);
      unlink(im.opt.controlSocket.c_str());
    }
    close(im.wakeFd);
    im.wakeFd = -1;
    return false;
  }
  if (outsideFd >= 0) im.listeners.push_back({outsideFd, -1, true});
  {
    std::lock_guard lock(im.mu);
    im.running = true;
  }
  im.stopRequested = false;
  {
    std::lock_guard lock(im.taskMu);
    im.loopActive = true;
  }
  im.thread = std::thread([&im] { im.Loop(); });
  std::lock_guard lock(g_runningMu);
  Running().push_back(&im);
  return true;
}

void Emulator::Stop() {
  Impl& im = *m_impl;
  if (!im.thread.joinable()) return;
  {
    std::lock_guard lock(g_runningMu);
    std::erase(Running(), &im);
  }
  im.RunOnLoop([&im] {
    im.Cancel({Impl::TimerTag::Attach, Impl::TimerTag::Detach});
    im.Detach("stopped");
    im.stopRequested = true;
  });
  im.thread.join();
  std::lock_guard lock(im.mu);
  im.running = false;
  if (!im.opt.stateFile.empty()) {
    std::string error;
    if (!SaveStateFile(im.state, im.opt.stateFile, &error)) im.AddLog(LogKind::Note, error);
  }
  if (im.traffic) {
    std::fclose(im.traffic);
    im.traffic = nullptr;
  }
}

bool Emulator::HasWorkInHand() const { return m_impl->HasWorkInHand(); }

bool Emulator::AnyHasWorkInHand() {
  std::lock_guard lock(g_runningMu);
  for (Impl* im : Running())
    if (im->HasWorkInHand()) return true;
  return false;
}

bool Emulator::IsRunning() const {
  std::lock_guard lock(m_impl->mu);
  return m_impl->running;
}

const Options& Emulator::GetOptions() const { return m_impl->opt; }

std::string Emulator::DeviceDir() const { return m_impl->deviceDir; }

bool Emulator::IsPresent() const {
  std::lock_guard lock(m_impl->mu);
  return m_impl->present;
}

uint64_t Emulator::Arrivals() const {
  std::lock_guard lock(m_impl->mu);
  return m_impl->arrivals;
}

void Emulator::Unplug(std::optional<std::chrono::milliseconds> comeBackAfter) {
  m_impl->RunOnLoop([this, comeBackAfter] { m_impl->UnplugOnLoop(comeBackAfter, "unplugged"); });
}

void Emulator::Replug() {
  m_impl->RunOnLoop([this] { return m_impl->ReplugOnLoop(nullptr); });
}

void Emulator::EnterBootLoader() {
  m_impl->RunOnLoop([this] { return m_impl->EnterBootLoaderOnLoop(nullptr); });
}

bool Emulator::WaitPresent(bool present, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(m_impl->mu);
  return m_impl->cv.wait_for(lock, timeout, [&] {
    return m_impl->present == present;
  });
}

bool Emulator::WaitArrivals(uint64_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(m_impl->mu);
  return m_impl->cv.wait_for(lock, timeout, [&] {
    return m_impl->arrivals >= count && m_impl->present;
  });
}

void Emulator::SendInputReport(std::span<const uint8_t> data) {
  std::vector<uint8_t> copy(data.begin(), data.end());
  m_impl->RunOnLoop([this, &copy] { return m_impl->InputReportOnLoop(copy, nullptr); });
}

void Emulator::ChangePollingRateOnDevice(uint8_t code) {
  {
    std::lock_guard lock(m_impl->mu);
    m_impl->state.settings.pollingRate = code;
  }
  const uint8_t report[] = {report::kPollingRateChanged, code};
  SendInputReport(report);
}

void Emulator::RequestRefresh() {
  const uint8_t report[] = {report::kRefreshRequest};
  SendInputReport(report);
}

void Emulator::AnnounceVersion() {
  const FirmwareVersion v = Version();
  const uint8_t report[] = {report::kVersion, v.major, v.minor, v.patch};
  SendInputReport(report);
}

DeviceState Emulator::Snapshot() const {
  std::lock_guard lock(m_impl->mu);
  return m_impl->state;
}

KeyboardSettings Emulator::Settings() const {
  std::lock_guard lock(m_impl->mu);
  return m_impl->state.settings;
}

Mode Emulator::CurrentMode() const {
  std::lock_guard lock(m_impl->mu);
  return m_impl->state.mode;
}

FirmwareVersion Emulator::Version() const {
  std::lock_guard lock(m_impl->mu);
  return m_impl->state.version;
}

void Emulator::Modify(const std::function<void(DeviceState&)>& change) {
  std::lock_guard lock(m_impl->mu);
  change(m_impl->state);
}

std::vector<uint8_t> Emulator::ReadFlash(FlashSpace space, uint32_t address,
                                         uint32_t length) const {
  std::lock_guard lock(m_impl->mu);
  uint32_t offset = 0;
  const NorFlash* area =
      MapFlash(m_impl->state, static_cast<uint8_t>(space), address, length, offset);
  if (area == nullptr) return {};
  const auto bytes = area->Read(offset, length);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

bool Emulator::PokeFlash(FlashSpace space, uint32_t address, std::span<const uint8_t> bytes) {
  std::lock_guard lock(m_impl->mu);
  uint32_t offset = 0;
  NorFlash* area = MapFlash(m_impl->state, static_cast<uint8_t>(space), address,
                            static_cast<uint32_t>(bytes.size()), offset);
  if (area == nullptr) return false;
  area->Poke(offset, bytes);
  return true;
}

std::string Emulator::StateText() const {
  std::lock_guard lock(m_impl->mu);
  return m_impl->StateTextLocked();
}

bool Emulator::AddFault(const std::string& rule, std::string* error) {
  const std::optional<FaultRule> parsed = ParseFaultRule(rule, error);
  if (!parsed) return false;
  AddFault(*parsed);
  return true;
}

void Emulator::AddFault(const FaultRule& rule) {
  std::lock_guard lock(m_impl->mu);
  m_impl->faults.push_back(rule);
}

void Emulator::ClearFaults() {
  std::lock_guard lock(m_impl->mu);
  m_impl->faults.clear();
}

std::vector<FaultRule> Emulator::Faults() const {
  std::lock_guard lock(m_impl->mu);
  return m_impl->faults;
}

void Emulator::Hold() {
  std::lock_guard lock(m_impl->mu);
  m_impl->held = true;
}

size_t Emulator::Advance(size_t packets) {
  return m_impl->RunOnLoop([this, packets] { return m_impl->AdvanceOnLoop(packets); });
}

void Emulator::Release() {
  m_impl->RunOnLoop([this] {
    {
      std::lock_guard lock(m_impl->mu);
      m_impl->held = false;
    }
    m_impl->Pump();
  });
}

size_t Emulator::PendingPackets() const {
  std::lock_guard lock(m_impl->mu);
  return m_impl->pending.size();
}

bool Emulator::WaitPending(size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(m_impl->mu);
  return m_impl->cv.wait_for(lock, timeout, [&] { return m_impl->pending.size() >= count; });
}

std::vector<LogEntry> Emulator::Log() const {
  std::lock_guard lock(m_impl->mu);
  return std::vector<LogEntry>(m_impl->log.begin(), m_impl->log.end());
}

std::vector<Packet> Emulator::Commands() const {
  std::lock_guard lock(m_impl->mu);
  std::vector<Packet> packets;
  for (const LogEntry& entry : m_impl->log) {
    if (entry.kind != LogKind::Command || entry.request.size() != kPacketSize) continue;
    Packet p;
    std::copy(entry.request.begin(), entry.request.end(), p.begin());
    packets.push_back(p);
  }
  return packets;
}

size_t Emulator::CommandCount() const {
  std::lock_guard lock(m_impl->mu);
  return m_impl->commandCount;
}

bool Emulator::WaitCommands(size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(m_impl->mu);
  return m_impl->cv.wait_for(lock, timeout, [&] { return m_impl->commandCount >= count; });
}

void Emulator::ClearLog() {
  std::lock_guard lock(m_impl->mu);
  m_impl->log.clear();
  m_impl->commandCount = 0;
}

std::string Emulator::Control(const std::string& line) {
  return m_impl->RunOnLoop([this, &line] { return RunControl(*m_impl, line); });
}

}  // namespace tv::emu

