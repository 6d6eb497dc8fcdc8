#include "device/DeviceLock.h"

namespace {

thread_local int t_nDepth = 0;

}  // namespace

std::recursive_mutex& DeviceLock() {
  // Never destroyed: workers may still release it while the process ends.
  static auto* lock = new std::recursive_mutex;
  return *lock;
}

CDeviceLockGuard::CDeviceLockGuard() {
  DeviceLock().lock();
  ++t_nDepth;
}

CDeviceLockGuard::~CDeviceLockGuard() {
  --t_nDepth;
  DeviceLock().unlock();
}

bool IsDeviceLockHeld() { return t_nDepth > 0; }
