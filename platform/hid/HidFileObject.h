// The kernel object behind a HANDLE from CreateFileW on a HID interface path: the collection
// it names and, unless it was opened for queries only, the channel that connects it to the
// device. The Win32 calls of HidFile.h and Hid.h find it through the handle table.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/hid/HidChannel.h"
#include "platform/hid/HidCollection.h"
#include "platform/hid/HidFile.h"
#include "platform/win32/kernel/Handles.h"

namespace tv::hid {

class HidFileObject : public tv::platform::KernelObject {
 public:
  // channel: nullptr for a query-only handle (access 0).
  HidFileObject(HidCollection collection, std::shared_ptr<HidChannel> channel, bool overlapped);

  const HidCollection& Collection() const { return collection_; }
  HidChannel* Channel() const { return channel_.get(); }
  bool Overlapped() const { return overlapped_; }

  // Requests of this handle end under this lock and notify this condition, so
  // GetOverlappedResult and the blocking calls can wait for them on the program's clock.
  std::mutex& CompletionMutex() { return completion_->mu; }
  std::condition_variable& CompletionSignal() { return completion_->cv; }

  // Ends the request that used `overlapped`: fills the record, sets its event and wakes the
  // waiters. The returned function is what the channel calls when a pending request ends.
  Completion CompleteInto(OVERLAPPED* overlapped);
  void Finish(OVERLAPPED* overlapped, DWORD error, DWORD bytes);

  // Cancels what is pending and disconnects, so no request touches its caller's memory after
  // the last handle is closed.
  void OnClose() override;

 private:
  struct CompletionState {
    std::mutex mu;
    std::condition_variable cv;
  };
  static void FinishLocked(OVERLAPPED* overlapped, DWORD error, DWORD bytes);

  const HidCollection collection_;
  const std::shared_ptr<HidChannel> channel_;
  const bool overlapped_;
  // Shared with the completions the channel holds, which may outlive a closing handle's
  // lookup.
  const std::shared_ptr<CompletionState> completion_;
};

// The OVERLAPPED status of a request that ended with a Win32 error (0 for success), and back.
ULONG_PTR OverlappedStatus(DWORD error);
DWORD OverlappedError(ULONG_PTR status);

}  // namespace tv::hid
