// CreateMutexW's named case: one mutex per name in this process, and system-wide the first
// holder of the name keeps a lock file in the runtime folder. A later creator, in this or
// another process, gets ERROR_ALREADY_EXISTS; the kernel frees the lock when its holder ends,
// even by a crash. The holder also answers other processes that look for its windows by
// title (FindWindowW) and post them messages, through the instance channel.
#include "platform/desktop/NamedMutex.h"

#include "platform/desktop/InstanceChannel.h"
#include "platform/desktop/InstanceLock.h"
#include "platform/win32/kernel/Waitable.h"

namespace tv::desktop {
namespace {

class SystemMutexObject final : public tv::platform::MutexObject {
 public:
  InstanceLock lock;
  InstanceServer channel;
};

}  // namespace

HANDLE CreateSystemMutex(const std::u16string& name, BOOL bInitialOwner) {
  bool heldElsewhere = false;
  HANDLE h = tv::platform::CreateNamed<tv::platform::MutexObject>(
      name, [&]() -> std::shared_ptr<tv::platform::MutexObject> {
        auto mutex = std::make_shared<SystemMutexObject>();
        // Without a usable runtime folder the name stays within this process: a start is never
        // refused for want of a lock file.
        const auto result = mutex->lock.Acquire(name);
        if (result == InstanceLock::Result::HeldElsewhere) heldElsewhere = true;
        else if (result == InstanceLock::Result::Acquired) mutex->channel.Start(name, LocalWindowHandler());
        if (bInitialOwner) mutex->TakeForCurrentThread();
        return mutex;
      });
  if (h && heldElsewhere) SetLastError(ERROR_ALREADY_EXISTS);
  return h;
}

}  // namespace tv::desktop
