// One open connection to a HID collection: the transport under a CreateFileW handle and
// under the listener's hid_device. It queues the input reports the collection delivers
// (the oldest is dropped beyond kQueuedReports, as the HID class driver does) and serves
// them to read requests in order, through the provider's endpoint: a hidraw node, or a
// virtual collection's socket.
//
// Request completion: a request that cannot finish at once is pending; its Completion is
// called exactly once, with the channel's lock held (so it must not call back into the
// channel), when it finishes, fails (the device
// left), or is cancelled. After Cancel() or Close() returns, no request of the channel
// touches its caller's buffer again: cancellation and completion exclude each other.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "platform/hid/HidCollection.h"
#include "platform/hid/HidEndpoint.h"
#include "platform/win32/kernel/Waitable.h"
#include "platform/win32/kernel/WinTypes.h"

#ifndef ERROR_BUSY
#define ERROR_BUSY 170L
#endif

namespace tv::hid {

// (Win32 error, bytes transferred).
using Completion = std::function<void(DWORD error, DWORD bytes)>;

// The Win32 error for an errno of open, connect, read or write on a HID endpoint. A
// permission failure stays ERROR_ACCESS_DENIED, so callers can tell it from absence.
DWORD Win32ErrorFromErrno(int err);

class HidChannel : public std::enable_shared_from_this<HidChannel> {
 public:
  static constexpr std::size_t kQueuedReports = 32;

  // Connects to the collection. `read`/`write` say what the handle may do. Nothing and
  // *error on failure (ERROR_FILE_NOT_FOUND: gone; ERROR_ACCESS_DENIED: no permission).
  static std::shared_ptr<HidChannel> Open(const HidCollection& c, bool read, bool write,
                                          DWORD* error);
  ~HidChannel();
  HidChannel(const HidChannel&) = delete;
  HidChannel& operator=(const HidChannel&) = delete;

  const HidCollection& Collection() const { return collection_; }

  // Sends one output report (report id first). ERROR_SUCCESS: sent at once, *written set,
  // `done` not called. ERROR_IO_PENDING: the rest goes out later, `done` follows. Any
  // other error: failed at once, `done` not called.
  DWORD Write(std::span<const std::uint8_t> report, Completion done, DWORD* written);

  // Reads one input report (report id first) into buffer. ERROR_SUCCESS: a report was
  // waiting, *read set, `done` not called. ERROR_IO_PENDING: `done` follows, and *request (when
  // given) names the pending read for DirectWaitFor. Any other error: failed at once.
  DWORD Read(std::uint8_t* buffer, DWORD size, Completion done, DWORD* read,
             std::uint64_t* request = nullptr);

  // A thread that waits for the pending read `request` may receive its reply itself, on its
  // own thread, instead of waiting for the I/O service to receive it and wake it: the source a
  // wait polls for that (DirectWaitSource, bound to the read's event). The first such wait
  // stops the service watching the channel's input (the waiting thread takes whatever arrives,
  // input reports and the departure included, as the service would), and the service leaves it
  // to them while they keep coming: exchanges in a row change nothing in its watch. It watches
  // again once no thread has waited directly for DirectIdleMs(), or at once when someone needs
  // it to (ServeInput).
  std::shared_ptr<tv::platform::DirectWaitSource> DirectWaitFor(std::uint64_t request);
  static constexpr int kDirectIdleMs = 20;
  static int DirectIdleMs() { return directIdleMs_; }
  // For tests: how long the service leaves input to direct waits after the last one (-1: for
  // good, so that only ServeInput has it watched again).
  static void SetDirectIdleMs(int ms) { directIdleMs_ = ms; }

  // Has the service watch the channel's input again now, unless a thread waits directly: for a
  // wait that does not receive itself (several objects, no time, the program's clock, a
  // blocking handle, a report taker), which the service must serve.
  void ServeInput();
  // For the I/O service's sweep of channels whose input it leaves to direct waits: watches
  // again when nobody has waited directly for DirectIdleMs() by `now`.
  void ServeInputIfIdle(std::chrono::steady_clock::time_point now);

  // Ends every pending request with ERROR_OPERATION_ABORTED. Bytes of a write already
  // accepted still go out, so the stream to the device keeps its framing.
  void Cancel();

  // Drops every input report received so far, queued or still waiting on the connection, so
  // that the next read takes only what the device sends from now on.
  void FlushInput();

  // For the listener: one queued report into buffer. >0 its length, 0 none (after waiting
  // for one when `block`), -1 when the device has left and nothing is queued.
  int TakeReport(std::uint8_t* buffer, std::size_t size, bool block);
  // The same with a bounded wait: timeoutMs real milliseconds at most (negative: no bound, 0:
  // none). Real time, not the program's clock: the bound only says how soon a reader that
  // waits for reports gets to look at its own stop request.
  int TakeReportWithin(std::uint8_t* buffer, std::size_t size, int timeoutMs);
  // Ends a TakeReport that waits on another thread, and every later one, with 0 at once: how a
  // reader that blocks without a bound is told to stop. Nothing is dropped.
  void CancelTakes();

  // Cancels what is pending and disconnects. Idempotent.
  void Close();

  // True once the device has gone (end of stream or a failed transfer).
  bool Disconnected() const;

  // Called by the I/O service from its thread.
  int Fd() const { return fd_; }
  void OnEvents(bool readable, bool writable, bool hangup);
  bool WantsWritable() const;
  // Whether the service leaves the channel's input to threads that wait directly (it then does
  // not watch it; the departure still shows). With the channel's lock held.
  bool InputLeftToDirectWaits() const { return inputLeft_; }
  void SetServiceId(std::uint64_t id) { serviceId_ = id; }
  std::uint64_t ServiceId() const { return serviceId_; }

 private:
  HidChannel(const HidCollection& c, std::unique_ptr<HidEndpoint> endpoint, bool read, bool write);

  struct PendingRead {
    std::uint8_t* buffer;
    DWORD size;
    Completion done;
    std::uint64_t id;
  };
  class DirectRead;
  struct PendingWrite {
    std::size_t endOffset;  // position in outbox_ where this write's bytes end
    DWORD length;
    Completion done;
  };

  void ReceiveLocked();
  void DeliverLocked(std::vector<std::uint8_t> report);
  void FlushLocked();
  void DisconnectLocked();
  void FailPendingLocked(DWORD error);
  bool PendingLocked(std::uint64_t request) const;
  int BeginDirectRead(std::uint64_t request);
  bool ReceiveDirect(std::uint64_t request);
  void EndDirectRead();
  void ServeInputLocked();

  const HidCollection collection_;
  const bool canRead_;
  const bool canWrite_;
  const std::unique_ptr<HidEndpoint> endpoint_;
  mutable std::mutex mu_;
  std::condition_variable reportArrived_;
  int fd_ = -1;
  bool disconnected_ = false;
  bool takesCancelled_ = false;
  std::uint64_t serviceId_ = 0;
  std::deque<std::vector<std::uint8_t>> reports_;
  std::deque<PendingRead> reads_;
  std::uint64_t nextRead_ = 1;
  static inline std::atomic<int> directIdleMs_{kDirectIdleMs};
  int directReceivers_ = 0;
  bool inputLeft_ = false;
  std::chrono::steady_clock::time_point lastDirectWait_{};
  std::vector<std::uint8_t> outbox_;
  std::size_t outboxSent_ = 0;
  std::deque<PendingWrite> writes_;
};

}  // namespace tv::hid
