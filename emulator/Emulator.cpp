#include "emulator/Emulator.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "emulator/Collections.h"
#include "emulator/ControlCommands.h"
#include "emulator/Frame.h"
#include "emulator/StateFile.h"

namespace tv::emu {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kMaxConnections = 256;
constexpr size_t kMaxQueuedFrames = 1024;   // per handle that does not read
constexpr size_t kMaxControlLine = 4096;
constexpr size_t kMaxControlOutput = 1 << 20;
constexpr size_t kReadChunk = 4096;
constexpr char kControlSocket[] = "control.sock";
constexpr char kDeviceJson[] = "device.json";
constexpr char kDeviceJsonTemp[] = ".device.json.tmp";

bool MakeDirs(const std::string& path, std::string* error) {
  std::string partial;
  std::stringstream in(path);
  std::string part;
  if (!path.empty() && path[0] == '/') partial = "/";
  while (std::getline(in, part, '/')) {
    if (part.empty()) continue;
    partial += part;
    if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
      if (error) *error = "cannot create " + partial + ": " + std::strerror(errno);
      return false;
    }
    partial += "/";
  }
  return true;
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// True when something accepts connections on the socket path.
bool SocketAlive(const std::string& path) {
  sockaddr_un address;
  if (!FillAddress(path, address)) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool alive = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return alive;
}

int Listen(const std::string& path, std::string* error) {
  sockaddr_un address;
  if (!FillAddress(path, address)) {
    if (error) *error = "socket path too long: " + path;
    return -1;
  }
  unlink(path.c_str());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd, 64) != 0) {
    if (error) *error = "cannot listen on " + path + ": " + std::strerror(errno);
    if (fd >= 0) close(fd);
    return -1;
  }
  return fd;
}

bool WriteFileAtomically(const std::string& dir, const std::string& content, std::string* error) {
  const std::string temp = dir + "/" + kDeviceJsonTemp;
  const std::string target = dir + "/" + kDeviceJson;
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  bool ok = fd >= 0;
  size_t done = 0;
  while (ok && done < content.size()) {
    const ssize_t n = write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  if (fd >= 0) close(fd);
  if (ok) ok = rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    if (error) *error = "cannot write " + target + ": " + std::strerror(errno);
    unlink(temp.c_str());
  }
  return ok;
}

// Removes a device folder: its plain entries, then the folder. Refuses folders with sub-folders.
bool RemoveDeviceDir(const std::string& dir, std::string* error);

}  // namespace

std::string DefaultBusDir() {
  if (const char* dir = std::getenv("TANDREL_VREL_HID_DIR"); dir && *dir) return dir;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    return std::string(runtime) + "/tandrel-vrel/hid";
  }
  return "/tmp/tandrel-vrel-" + std::to_string(getuid()) + "/hid";
}

// ---------------------------------------------------------------------------------------------

std::string RunControl(Emulator::Impl& impl, const std::string& line);

class Emulator::Impl {
 public:
  explicit Impl(Options options) : opt(std::move(options)) {
    busDir = opt.busDir.empty() ? DefaultBusDir() : opt.busDir;
    deviceDir = busDir + "/" + opt.name;
    state.productId = opt.productId;
    state.version = opt.version;
    state.updateVersion = opt.updateVersion;
    state.WriteIdentity();
    if (opt.startInBootLoader) StartInBootLoader(state);
  }

  ~Impl() {
    if (wakeFd >= 0) close(wakeFd);
    if (traffic) std::fclose(traffic);
  }

  static void StartInBootLoader(DeviceState& st) {
    st.mode = Mode::BootLoader;
    st.application.EraseAll();
    st.applicationValid = false;
    st.programmedEnd = 0;
    st.programmingFault = false;
  }

  // ---- shared state, guarded by mu ----
  Options opt;
  std::string busDir;
  std::string deviceDir;
  mutable std::mutex mu;
  mutable std::condition_variable cv;
  DeviceState state;
  std::deque<LogEntry> log;
  std::FILE* traffic = nullptr;  // Options::trafficFile while running
  uint64_t logSequence = 0;
  size_t commandCount = 0;
  std::vector<FaultRule> faults;
  bool present = false;
  uint64_t arrivals = 0;
  struct PendingPacket {
    Packet data;
  };
  std::deque<PendingPacket> pending;
  bool held = false;
  size_t openHandles = 0;
  bool running = false;
  Clock::time_point startTime = Clock::now();

  void AddLog(LogKind kind, std::string text, std::vector<uint8_t> request = {},
              std::vector<uint8_t> reply = {}) {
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

  // ---- I/O thread ----
  std::thread thread;
  int wakeFd = -1;
  std::mutex taskMu;
  std::deque<std::function<void()>> tasks;  // [taskMu]
  bool loopActive = false;                  // [taskMu] tasks are taken by the I/O thread
  bool stopRequested = false;  // loop only
  std::atomic<std::thread::id> loopId{};

  struct Connection {
    int fd = -1;
    int collection = -1;  // index into `collections`; -1 = control connection
    FrameReader reader{65};
    std::deque<std::vector<uint8_t>> out;
    size_t outOffset = 0;
    size_t outBytes = 0;
    std::string line;
    bool discardingLine = false;
    bool warnedDropping = false;
    bool closed = false;
  };
  struct Listener {
    int fd = -1;
    int collection = -1;  // -1 = control socket
    bool outside = false; // the control socket outside the device folder: lives from Start to Stop
  };
  std::vector<std::unique_ptr<Connection>> connections;
  std::vector<Listener> listeners;
  std::vector<CollectionInfo> collections;
  bool busy = false;
  bool resetting = false;

  enum class TimerTag { Reply, BusyEnd, Detach, Attach };
  struct Timer {
    TimerTag tag;
    std::function<void()> run;
  };
  std::multimap<Clock::time_point, Timer> timers;

  void Schedule(int delayMs, TimerTag tag, std::function<void()> run) {
    timers.emplace(Clock::now() + std::chrono::milliseconds(std::max(0, delayMs)),
                   Timer{tag, std::move(run)});
  }
  void Cancel(std::initializer_list<TimerTag> tags) {
    for (auto it = timers.begin(); it != timers.end();) {
      bool match = false;
      for (TimerTag t : tags) match = match || it->second.tag == t;
      it = match ? timers.erase(it) : std::next(it);
    }
  }

  bool OnLoop() const { return std::this_thread::get_id() == loopId; }

  // Runs fn on the I/O thread and waits for it; runs it directly when the loop does not run.
  template <typename F>
  auto RunOnLoop(F fn) -> decltype(fn()) {
    using R = decltype(fn());
    if (OnLoop()) return fn();
    auto task = std::make_shared<std::packaged_task<R()>>(std::move(fn));
    std::future<R> result = task->get_future();
    {
      std::unique_lock lock(taskMu);
      if (!loopActive) {
        lock.unlock();
        (*task)();
        return result.get();
      }
      tasks.push_back([task] { (*task)(); });
    }
    Wake();
    return result.get();
  }

  void Wake() {
    const uint64_t one = 1;
    if (wakeFd >= 0) {
      [[maybe_unused]] ssize_t n = write(wakeFd, &one, sizeof one);
    }
  }

  int CommandCollection() const {
    for (size_t i = 0; i < collections.size(); ++i) {
      if (collections[i].command) return static_cast<int>(i);
    }
    return -1;
  }

  // ---- arrival and removal (loop thread) ----

  bool Attach(std::string* error) {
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
  void CloseDeviceListeners() {
    for (Listener& l : listeners) {
      if (!l.outside) close(l.fd);
    }
    std::erase_if(listeners, [](const Listener& l) { return !l.outside; });
  }

  void CloseBus() {
    CloseDeviceListeners();
    for (auto& c : connections) {
      if (c->collection >= 0 && !c->closed) CloseConnection(*c);
    }
  }

  // Leaving the bus: first the keyboard stops being present, then the folder goes, and last the
  // open handles see end-of-file, so a host that sees the end finds the device already gone.
  void Detach(const std::string& why) {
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
  void Reenumerate(int leaveAfterMs, const std::string& why) {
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

  void UnplugOnLoop(std::optional<std::chrono::milliseconds> comeBackAfter, const char* why) {
    Cancel({TimerTag::Attach, TimerTag::Detach});
    resetting = false;
    Detach(why);
    if (comeBackAfter) {
      Schedule(static_cast<int>(comeBackAfter->count()), TimerTag::Attach,
               [this] { ReplugOnLoop(nullptr); });
    }
  }

  bool ReplugOnLoop(std::string* error) {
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

  bool EnterBootLoaderOnLoop(std::string* error) {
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

  // ---- packets (loop thread) ----

  void OnOutputReport(int collection, const FrameEvent& frame) {
    const CollectionInfo& info = collections[static_cast<size_t>(collection)];
    if (frame.kind != static_cast<uint8_t>(FrameKind::OutputReport)) {
      std::lock_guard lock(mu);
      AddLog(LogKind::ProtocolError, "frame of kind " + std::to_string(frame.kind) + " on " +
                                         info.Name() + " ignored");
      return;
    }
    if (frame.oversized) {
      std::lock_guard lock(mu);
      AddLog(LogKind::ProtocolError, "output report of " + std::to_string(frame.length) +
                                         " bytes on " + info.Name() + " ignored (longer than " +
                                         std::to_string(info.outputReportLength) + ")");
      return;
    }
    if (!info.command) {
      std::lock_guard lock(mu);
      AddLog(LogKind::Note, "output report on " + info.Name() + " ignored: " +
                                HexBytes(frame.payload, 16));
      return;
    }
    if (frame.payload.empty() || frame.payload[0] != 0) {
      std::lock_guard lock(mu);
      AddLog(LogKind::ProtocolError,
             frame.payload.empty() ? "empty output report ignored"
                                   : "output report with report id " +
                                         std::to_string(frame.payload[0]) + " ignored");
      return;
    }
    PendingPacket packet;
    packet.data.fill(0);
    const size_t n = std::min(frame.payload.size() - 1, kPacketSize);
    std::copy_n(frame.payload.begin() + 1, n, packet.data.begin());
    {
      std::lock_guard lock(mu);
      pending.push_back(packet);
      cv.notify_all();
    }
    Pump();
  }

  void Pump() {
    for (;;) {
      PendingPacket packet;
      {
        std::lock_guard lock(mu);
        if (pending.empty() || held || busy || resetting || !present) return;
        packet = pending.front();
        pending.pop_front();
      }
      Process(packet);
    }
  }

  size_t AdvanceOnLoop(size_t count) {
    size_t done = 0;
    while (done < count) {
      PendingPacket packet;
      {
        std::lock_guard lock(mu);
        if (pending.empty() || resetting || !present) break;
        packet = pending.front();
        pending.pop_front();
      }
      Process(packet);
      ++done;
    }
    return done;
  }

  void Process(const PendingPacket& packet) {
    const std::vector<uint8_t> request(packet.data.begin(), packet.data.end());
    Outcome outcome;
    std::vector<uint8_t> reply;
    bool sendReply = true;
    bool pullCable = false;
    int delayMs = opt.replyLatencyMs;
    {
      std::lock_guard lock(mu);
      const std::optional<FaultRule> fault = MatchFault(faults, packet.data[0]);
      if (fault && fault->kind == FaultKind::Unplug) {
        char text[96];
        std::snprintf(text, sizeof text, "fault unplug: packet %02X unanswered, cable pulled",
                      packet.data[0]);
        AddLog(LogKind::Fault, text, request);
        pullCable = true;
      } else {
        outcome = HandlePacket(state, packet.data);
        ++commandCount;
        reply.assign(outcome.reply.begin(), outcome.reply.end());
        std::string faultText;
        if (fault) {
          switch (fault->kind) {
            case FaultKind::NoReply:
              sendReply = false;
              faultText = "fault noreply: reply lost";
              break;
            case FaultKind::WrongEcho:
              reply[0] = static_cast<uint8_t>(reply[0] ^ 0xFF);
              faultText = "fault echo: reply echoes " + HexBytes(std::span(reply).first(1));
              break;
            case FaultKind::ShortReply:
              reply.resize(std::min<size_t>(fault->value, reply.size()));
              faultText = "fault short: reply cut to " + std::to_string(reply.size()) + " bytes";
              break;
            case FaultKind::Delay:
              delayMs += static_cast<int>(fault->value);
              faultText = "fault delay: reply " + std::to_string(fault->value) + " ms late";
              break;
            case FaultKind::Unplug:
              break;
          }
        }
        AddLog(LogKind::Command, outcome.text, request,
               sendReply ? reply : std::vector<uint8_t>{});
        for (const LogNote& note : outcome.notes) AddLog(note.kind, note.text);
        if (!faultText.empty()) AddLog(LogKind::Fault, faultText);
      }
      cv.notify_all();
    }
    if (pullCable) {
      UnplugOnLoop(std::nullopt, "unplug fault");
      return;
    }
    if (sendReply) {
      if (delayMs <= 0) {
        SendReport(reply);
      } else {
        Schedule(delayMs, TimerTag::Reply, [this, reply] { SendReport(reply); });
      }
    }
    if (outcome.busy && opt.eraseBusyMs > 0) {
      busy = true;
      Schedule(opt.eraseBusyMs, TimerTag::BusyEnd, [this] {
        busy = false;
        Pump();
      });
    }
    if (outcome.after == After::Reenumerate) {
      Reenumerate(std::max(0, delayMs) + opt.detachDelayMs, "restart");
    }
  }

  // Sends report id 0 + the bytes to every open handle of the command collection.
  void SendReport(const std::vector<uint8_t>& data) {
    const int command = CommandCollection();
    if (command < 0) return;
    std::vector<uint8_t> payload;
    payload.reserve(1 + data.size());
    payload.push_back(0);
    payload.insert(payload.end(), data.begin(), data.end());
    const std::vector<uint8_t> frame = EncodeFrame(FrameKind::InputReport, payload);
    for (auto& c : connections) {
      if (!c->closed && c->collection == command) Enqueue(*c, frame);
    }
  }

  bool InputReportOnLoop(std::span<const uint8_t> data, std::string* error) {
    std::vector<uint8_t> report(kPacketSize, 0);
    std::copy_n(data.begin(), std::min(data.size(), kPacketSize), report.begin());
    {
      std::lock_guard lock(mu);
      if (!present || resetting) {
        if (error) *error = "the keyboard is not on the bus";
        return false;
      }
      AddLog(LogKind::InputReport,
             "input report " + HexBytes(std::span(report).first(std::max<size_t>(
                                   1, std::min(data.size(), kPacketSize)))),
             std::vector<uint8_t>(report.begin(), report.end()));
    }
    SendReport(report);
    return true;
  }

  // ---- connections (loop thread) ----

  void Enqueue(Connection& c, std::vector<uint8_t> bytes) {
    if (c.collection >= 0 && c.out.size() >= kMaxQueuedFrames) {
      // A handle that never reads: drop its oldest unsent report, as a full HID buffer does.
      c.out.erase(c.out.begin() + (c.outOffset > 0 ? 1 : 0));
      if (!c.warnedDropping) {
        c.warnedDropping = true;
        std::lock_guard lock(mu);
        AddLog(LogKind::Note, "a handle that does not read is losing input reports");
      }
    }
    if (c.collection < 0 && c.outBytes > kMaxControlOutput) return;
    c.outBytes += bytes.size();
    c.out.push_back(std::move(bytes));
    Flush(c);
  }

  void Flush(Connection& c) {
    while (!c.closed && !c.out.empty()) {
      const std::vector<uint8_t>& front = c.out.front();
      const ssize_t n = send(c.fd, front.data() + c.outOffset, front.size() - c.outOffset,
                             MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return;
        CloseConnection(c);
        return;
      }
      c.outOffset += static_cast<size_t>(n);
      if (c.outOffset == front.size()) {
        c.outBytes -= front.size();
        c.out.pop_front();
        c.outOffset = 0;
      }
    }
  }

  void CloseConnection(Connection& c) {
    if (c.closed) return;
    shutdown(c.fd, SHUT_RDWR);
    close(c.fd);
    c.fd = -1;
    c.closed = true;
    c.out.clear();
    if (c.collection >= 0) {
      std::lock_guard lock(mu);
      if (openHandles > 0) --openHandles;
    }
  }

  void AcceptAll(const Listener& listener) {
    for (;;) {
      const int fd = accept4(listener.fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) return;
      if (connections.size() >= kMaxConnections) {
        close(fd);
        std::lock_guard lock(mu);
        AddLog(LogKind::Bus, "too many open handles: connection refused");
        continue;
      }
      auto c = std::make_unique<Connection>();
      c->fd = fd;
      c->collection = listener.collection;
      if (listener.collection >= 0) {
        c->reader = FrameReader(collections[static_cast<size_t>(listener.collection)]
                                    .outputReportLength);
        std::lock_guard lock(mu);
        ++openHandles;
      }
      connections.push_back(std::move(c));
    }
  }

  void ReadConnection(Connection& c) {
    uint8_t buffer[kReadChunk];
    for (;;) {
      if (c.closed) return;
      const ssize_t n = recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      if (n <= 0) {
        CloseConnection(c);
        return;
      }
      const std::span<const uint8_t> bytes(buffer, static_cast<size_t>(n));
      if (c.collection >= 0) {
        std::vector<FrameEvent> frames;
        c.reader.Feed(bytes, frames);
        const int collection = c.collection;
        for (const FrameEvent& frame : frames) {
          OnOutputReport(collection, frame);
          if (c.closed) return;  // the packet pulled the cable
        }
      } else {
        OnControlBytes(c, bytes);
      }
    }
  }

  void OnControlBytes(Connection& c, std::span<const uint8_t> bytes) {
    for (uint8_t byte : bytes) {
      if (c.closed) return;
      if (byte == '\n') {
        if (c.discardingLine) {
          c.discardingLine = false;
          Reply(c, "error: line longer than " + std::to_string(kMaxControlLine) + " bytes\n");
        } else {
          std::string line;
          line.swap(c.line);
          if (!line.empty() && line.back() == '\r') line.pop_back();
          Reply(c, RunControl(*this, line));
        }
        continue;
      }
      if (c.discardingLine) continue;
      if (c.line.size() >= kMaxControlLine) {
        c.line.clear();
        c.discardingLine = true;
        continue;
      }
      c.line += static_cast<char>(byte);
    }
  }

  void Reply(Connection& c, const std::string& text) {
    Enqueue(c, std::vector<uint8_t>(text.begin(), text.end()));
  }

  // ---- the loop ----

  void Loop() {
    loopId = std::this_thread::get_id();
    std::vector<pollfd> fds;
    std::vector<Connection*> polled;
    for (;;) {
      RunTasks();
      if (stopRequested) break;
      RunDueTimers();
      fds.clear();
      polled.clear();
      fds.push_back({wakeFd, POLLIN, 0});
      const size_t firstListener = fds.size();
      for (const Listener& l : listeners) fds.push_back({l.fd, POLLIN, 0});
      const size_t firstConnection = fds.size();
      for (auto& c : connections) {
        if (c->closed) continue;
        fds.push_back({c->fd, static_cast<short>(POLLIN | (c->out.empty() ? 0 : POLLOUT)), 0});
        polled.push_back(c.get());
      }
      int timeout = -1;
      if (!timers.empty()) {
        const auto wait = timers.begin()->first - Clock::now();
        timeout = static_cast<int>(std::max<int64_t>(
            0, std::chrono::ceil<std::chrono::milliseconds>(wait).count()));
      }
      const int n = poll(fds.data(), fds.size(), timeout);
      if (n < 0) {
        if (errno == EINTR) continue;
        std::lock_guard lock(mu);
        AddLog(LogKind::Note, std::string("poll failed: ") + std::strerror(errno));
        continue;
      }
      if (fds[0].revents & POLLIN) {
        uint64_t value;
        [[maybe_unused]] ssize_t r = read(wakeFd, &value, sizeof value);
      }
      // Accept before reading: a handle opened before a command was written must get its reply.
      const std::vector<Listener> listening = listeners;
      for (size_t i = 0; i < listening.size(); ++i) {
        if (fds[firstListener + i].revents & POLLIN) {
          // Still ours? (a task or frame may have closed the bus meanwhile)
          bool open = false;
          for (const Listener& l : listeners) open = open || l.fd == listening[i].fd;
          if (open) AcceptAll(listening[i]);
        }
      }
      for (size_t i = 0; i < polled.size(); ++i) {
        Connection* c = polled[i];
        const short revents = fds[firstConnection + i].revents;
        if (c->closed) continue;
        if (revents & POLLOUT) Flush(*c);
        if (revents & (POLLIN | POLLHUP | POLLERR)) ReadConnection(*c);
      }
      std::erase_if(connections, [](const std::unique_ptr<Connection>& c) { return c->closed; });
    }
    // Leaving: control connections close too, and the outside control socket goes; tasks
    // posted meanwhile still run.
    for (auto& c : connections) CloseConnection(*c);
    connections.clear();
    for (Listener& l : listeners) close(l.fd);
    listeners.clear();
    if (!opt.controlSocket.empty()) unlink(opt.controlSocket.c_str());
    {
      std::lock_guard lock(taskMu);
      loopActive = false;
    }
    RunTasks();
  }

  void RunTasks() {
    for (;;) {
      std::function<void()> task;
      {
        std::lock_guard lock(taskMu);
        if (tasks.empty()) return;
        task = std::move(tasks.front());
        tasks.pop_front();
      }
      task();
    }
  }

  void RunDueTimers() {
    while (!timers.empty() && timers.begin()->first <= Clock::now()) {
      Timer timer = std::move(timers.begin()->second);
      timers.erase(timers.begin());
      timer.run();
    }
  }

  std::string StateTextLocked() const;
};

namespace {

bool RemoveDeviceDir(const std::string& dir, std::string* error) {
  // Only the names this emulator creates are removed; anything else keeps the folder.
  std::vector<std::string> names = {kDeviceJson, kDeviceJsonTemp, kControlSocket};
  for (const auto* list : {&ApplicationCollections(), &BootLoaderCollections()}) {
    for (const CollectionInfo& c : *list) names.push_back(c.SocketName());
  }
  for (const std::string& name : names) unlink((dir + "/" + name).c_str());
  if (rmdir(dir.c_str()) != 0 && errno != ENOENT) {
    if (error) *error = "cannot remove " + dir + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

std::string Emulator::Impl::StateTextLocked() const {
  const DeviceState& st = state;
  const KeyboardSettings& s = st.settings;
  std::ostringstream out;
  char buffer[160];
  auto line = [&](const char* format, auto... args) {
    std::snprintf(buffer, sizeof buffer, format, args...);
    out << buffer << '\n';
  };
  line("present: %s", present ? "yes" : "no");
  line("mode: %s %04X:%04X", st.mode == Mode::Application ? "application" : "boot-loader",
       st.vendorId, st.CurrentProductId());
  line("version: %s", st.version.ToString().c_str());
  line("application-valid: %s", st.applicationValid ? "yes" : "no");
  line("programmed-bytes: %u", st.programmedEnd);
  line("polling-rate: %u", s.pollingRate);
  line("layout: %u", s.layout);
  line("knob-function: %u", s.knobFunction);
  line("breath: %u", s.breath);
  line("led-on: %u", s.ledOn);
  line("key-touch: %u", s.touchMode);
  line("effect: kind %u mode %02X (static mode %02X)", s.effectKind, s.effectMode,
       s.staticMode);
  line("spm: %u", s.spmState);
  line("side-light: %u", s.sideMode);
  line("reset-step: %u", s.resetStep);
  line("brightness: %u", s.brightness);
  line("speed: key %u side %u", s.speed[0], s.speed[1]);
  line("side-values: %u %u", s.sideBrightness, s.sideValueB);
  out << "key-mask: " << HexBytes(s.keyMask) << '\n';
  for (size_t row = 0; row < kLedPositions; ++row) {
    out << "colors[" << row << "]:";
    for (size_t col = 0; col < kLedPositions; ++col) {
      std::snprintf(buffer, sizeof buffer, " %04X", s.committedColors[row][col]);
      out << buffer;
    }
    if (s.stagedColors[row] != s.committedColors[row]) out << " (staged differs)";
    out << '\n';
  }
  const auto remap = st.dataFlash.Read(kRemapTableAddress - kDataFlashBase, 13);
  if (std::equal(remap.begin(), remap.begin() + 11, "REPROGRAM02")) {
    line("remap-table: tagged, %u entries", ReadLe16(&remap[11]));
  } else {
    line("remap-table: %s", remap[0] == kErasedByte ? "erased" : "no tag");
  }
  const auto macros = st.dataFlash.Read(kMacroBlockAddress - kDataFlashBase, 8);
  if (ReadLe32(macros.data()) == kMacroCommitWord) {
    line("macro-block: committed, %u macros", ReadLe32(macros.data() + 4));
  } else {
    out << "macro-block: no commit word\n";
  }
  const auto id = st.dataFlash.Read(kIdentityAddress - kDataFlashBase, 4);
  line("identity: %04X:%04X", ReadLe16(id.data() + 2), ReadLe16(id.data()));
  line("flash-series-closed: %u", s.flashWriteSeriesClosed);
  line("color-commits: %u", s.colorCommits);
  line("pending-packets: %zu%s", pending.size(), held ? " (held)" : "");
  line("open-handles: %zu", openHandles);
  line("faults: %zu", faults.size());
  line("commands: %zu", commandCount);
  return out.str();
}

// ---------------------------------------------------------------------------------------------
// Control language (runs on the I/O thread).

std::string RunControl(Emulator::Impl& impl, const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  ControlRequest request;
  std::string error;
  if (!ParseControl(words, request, &error)) return "error: " + error + "\n";
  std::string out;
  switch (request.verb) {
    case ControlVerb::Help:
      out = ControlHelp();
      break;
    case ControlVerb::State: {
      std::lock_guard lock(impl.mu);
      out = impl.StateTextLocked();
      break;
    }
    case ControlVerb::Flash: {
      std::lock_guard lock(impl.mu);
      uint32_t offset = 0;
      const NorFlash* area = MapFlash(impl.state, request.space, request.address, request.length,
                                      offset);
      if (area == nullptr) return "error: address range outside space " +
                                  std::to_string(request.space) + "\n";
      out = HexDump(request.address, area->Read(offset, request.length));
      break;
    }
    case ControlVerb::Inject:
      if (!impl.InputReportOnLoop(request.bytes, &error)) return "error: " + error + "\n";
      break;
    case ControlVerb::Unplug:
      impl.UnplugOnLoop(request.duration, "unplugged");
      break;
    case ControlVerb::Replug:
      if (!impl.ReplugOnLoop(&error)) return "error: " + error + "\n";
      break;
    case ControlVerb::BootLoader:
      if (!impl.EnterBootLoaderOnLoop(&error)) return "error: " + error + "\n";
      break;
    case ControlVerb::FaultAdd: {
      std::lock_guard lock(impl.mu);
      impl.faults.push_back(request.fault);
      break;
    }
    case ControlVerb::FaultClear: {
      std::lock_guard lock(impl.mu);
      impl.faults.clear();
      break;
    }
    case ControlVerb::FaultList: {
      std::lock_guard lock(impl.mu);
      for (const FaultRule& rule : impl.faults) out += DescribeFaultRule(rule) + "\n";
      break;
    }
    case ControlVerb::Log: {
      std::lock_guard lock(impl.mu);
      for (const LogEntry& entry : impl.log) out += FormatLogEntry(entry) + "\n";
      break;
    }
    case ControlVerb::LogClear: {
      std::lock_guard lock(impl.mu);
      impl.log.clear();
      impl.commandCount = 0;
      break;
    }
  }
  return out + "ok\n";
}

// ---------------------------------------------------------------------------------------------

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
  return true;
}

void Emulator::Stop() {
  Impl& im = *m_impl;
  if (!im.thread.joinable()) return;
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
