#pragma once
// Emulator::Impl: the keyboard's state and the I/O thread behind Emulator, shared by its member
// files: Emulator.cpp (the owner's methods), EmulatorBus.cpp (arrival and removal),
// EmulatorPackets.cpp (commands and their replies), EmulatorConnections.cpp (the handles and the
// loop) and EmulatorControl.cpp (the control language and the state dump).

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "emulator/Collections.h"
#include "emulator/Emulator.h"
#include "emulator/Frame.h"

namespace tv::emu {

// Runs one line of the control language on the I/O thread; the reply text.
std::string RunControl(Emulator::Impl& impl, const std::string& line);

class Emulator::Impl {
 public:
  using Clock = std::chrono::steady_clock;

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
              std::vector<uint8_t> reply = {});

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
  // Set on the loop thread; read by HasWorkInHand from any thread.
  std::atomic<bool> busy{false};
  std::atomic<bool> resetting{false};
  std::atomic<bool> loopWaiting{false};  // the loop is blocked in poll
  // The open handles of the command collection, for HasWorkInHand: a handle leaves the list
  // before it is closed, so the list never names a closed descriptor.
  std::mutex commandFdsMu;
  std::vector<int> commandFds;          // [commandFdsMu]
  std::vector<int> commandListenerFds;  // [commandFdsMu] a handle opened, not yet accepted
  bool HasWorkInHand();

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

  bool Attach(std::string* error);

  // Closes the listening sockets of the device folder; the outside control socket stays.
  void CloseDeviceListeners();
  void CloseBus();

  // Leaving the bus: first the keyboard stops being present, then the folder goes, and last the
  // open handles see end-of-file, so a host that sees the end finds the device already gone.
  void Detach(const std::string& why);

  // Re-enumeration after 23 c, F4 01 or the control command: leave, wait, come back.
  void Reenumerate(int leaveAfterMs, const std::string& why);
  void UnplugOnLoop(std::optional<std::chrono::milliseconds> comeBackAfter, const char* why);
  bool ReplugOnLoop(std::string* error);
  bool EnterBootLoaderOnLoop(std::string* error);

  // ---- packets (loop thread) ----

  void OnOutputReport(int collection, const FrameEvent& frame);
  void Pump();
  size_t AdvanceOnLoop(size_t count);
  void Process(const PendingPacket& packet);

  // Sends report id 0 + the bytes to every open handle of the command collection.
  void SendReport(const std::vector<uint8_t>& data);
  bool InputReportOnLoop(std::span<const uint8_t> data, std::string* error);

  // ---- connections (loop thread) ----

  void Enqueue(Connection& c, std::vector<uint8_t> bytes);
  void Flush(Connection& c);
  void CloseConnection(Connection& c);
  void AcceptAll(const Listener& listener);
  void ReadConnection(Connection& c);
  void OnControlBytes(Connection& c, std::span<const uint8_t> bytes);
  void Reply(Connection& c, const std::string& text);

  // ---- the loop ----

  void Loop();
  void RunTasks();
  void RunDueTimers();
  std::string StateTextLocked() const;
};

}  // namespace tv::emu
