// CreateMutexW's named case: within this process only, for now.
#include "platform/win32/Waitable.h"

namespace tv::platform {

HANDLE CreateNamedMutex(const std::u16string& name, BOOL bInitialOwner) {
  return CreateNamed<MutexObject>(name, [bInitialOwner] {
    auto mutex = std::make_shared<MutexObject>();
    if (bInitialOwner) mutex->TakeForCurrentThread();
    return mutex;
  });
}

}  // namespace tv::platform
