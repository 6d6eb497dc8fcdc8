#include "platform/hid/HidFileObject.h"

#include <utility>

#include "platform/win32/kernel/Sync.h"

namespace tv::hid {

namespace {
constexpr ULONG_PTR kErrorStatus = 0xC0000000u;
}

ULONG_PTR OverlappedStatus(DWORD error) {
  return error == ERROR_SUCCESS ? 0 : kErrorStatus | (error & 0xFFFFu);
}

DWORD OverlappedError(ULONG_PTR status) {
  if (status == 0) return ERROR_SUCCESS;
  if (status == STATUS_PENDING) return ERROR_IO_INCOMPLETE;
  return static_cast<DWORD>(status & 0xFFFFu);
}

HidFileObject::HidFileObject(HidCollection collection, std::shared_ptr<HidChannel> channel,
                             bool overlapped)
    : collection_(std::move(collection)),
      channel_(std::move(channel)),
      overlapped_(overlapped),
      completion_(std::make_shared<CompletionState>()) {}

void HidFileObject::FinishLocked(OVERLAPPED* overlapped, DWORD error, DWORD bytes) {
  overlapped->InternalHigh = bytes;
  overlapped->Internal = OverlappedStatus(error);
  // Set while the lock is held: whoever learns of the end through GetOverlappedResult (and may
  // then close the event or reuse the record) does so only after the event was set.
  if (overlapped->hEvent) SetEvent(overlapped->hEvent);
}

void HidFileObject::Finish(OVERLAPPED* overlapped, DWORD error, DWORD bytes) {
  {
    std::lock_guard lock(completion_->mu);
    FinishLocked(overlapped, error, bytes);
  }
  completion_->cv.notify_all();
}

Completion HidFileObject::CompleteInto(OVERLAPPED* overlapped) {
  std::shared_ptr<CompletionState> state = completion_;
  return [state, overlapped](DWORD error, DWORD bytes) {
    {
      std::lock_guard lock(state->mu);
      FinishLocked(overlapped, error, bytes);
    }
    state->cv.notify_all();
  };
}

void HidFileObject::OnClose() {
  if (channel_) channel_->Close();
}

}  // namespace tv::hid
