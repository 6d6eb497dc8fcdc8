// Emulator::Impl: the open handles, the control connections and the I/O loop with its tasks and
// timers (loop thread).
#include "emulator/EmulatorImpl.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace tv::emu {

namespace {

constexpr size_t kMaxConnections = 256;
constexpr size_t kMaxQueuedFrames = 1024;   // per handle that does not read
constexpr size_t kMaxControlLine = 4096;
constexpr size_t kMaxControlOutput = 1 << 20;
constexpr size_t kReadChunk = 4096;

}  // namespace

void Emulator::Impl::Enqueue(Connection& c, std::vector<uint8_t> bytes) {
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

void Emulator::Impl::Flush(Connection& c) {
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

void Emulator::Impl::CloseConnection(Connection& c) {
  if (c.closed) return;
  {
    std::lock_guard lock(commandFdsMu);
    std::erase(commandFds, c.fd);
  }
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

void Emulator::Impl::AcceptAll(const Listener& listener) {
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
    if (listener.collection >= 0 && collections[static_cast<size_t>(listener.collection)].command) {
      std::lock_guard lock(commandFdsMu);
      commandFds.push_back(fd);
    }
    connections.push_back(std::move(c));
  }
}

void Emulator::Impl::ReadConnection(Connection& c) {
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

void Emulator::Impl::OnControlBytes(Connection& c, std::span<const uint8_t> bytes) {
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

void Emulator::Impl::Reply(Connection& c, const std::string& text) {
  Enqueue(c, std::vector<uint8_t>(text.begin(), text.end()));
}

void Emulator::Impl::Loop() {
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
    loopWaiting = true;
    const int n = poll(fds.data(), fds.size(), timeout);
    loopWaiting = false;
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
  {
    std::lock_guard lock(commandFdsMu);
    commandListenerFds.clear();
  }
  for (Listener& l : listeners) close(l.fd);
  listeners.clear();
  if (!opt.controlSocket.empty()) unlink(opt.controlSocket.c_str());
  {
    std::lock_guard lock(taskMu);
    loopActive = false;
  }
  RunTasks();
}

// Work that is sure to end in a reply or a return to the bus soon counts; replies held back on
// purpose (latency, delay faults, Hold) and a pulled cable do not.
bool Emulator::Impl::HasWorkInHand() {
  {
    std::lock_guard lock(mu);
    if (!running) return false;
    if (!pending.empty() && !held && present) return true;
  }
  if (resetting || !loopWaiting) return true;
  std::lock_guard lock(commandFdsMu);
  // A handle the host has just opened (each exchange may open its own) and the loop has not
  // accepted yet: its command may already be waiting in it.
  for (const int fd : commandListenerFds) {
    pollfd p = {fd, POLLIN, 0};
    if (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) return true;
  }
  for (const int fd : commandFds) {
    // A command the loop has not read yet, or a reply the host has not taken yet.
    int unread = 0;
    int untaken = 0;
    if (ioctl(fd, FIONREAD, &unread) == 0 && unread > 0) return true;
    if (ioctl(fd, TIOCOUTQ, &untaken) == 0 && untaken > 0) return true;
  }
  return false;
}

void Emulator::Impl::RunTasks() {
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

void Emulator::Impl::RunDueTimers() {
  while (!timers.empty() && timers.begin()->first <= Clock::now()) {
    Timer timer = std::move(timers.begin()->second);
    timers.erase(timers.begin());
    timer.run();
  }
}

}  // namespace tv::emu
