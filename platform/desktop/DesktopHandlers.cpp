// The desktop services' registrations with the layers below, made at start: raw input and the
// tray post their messages through the UI thread's queue, FindWindowW and PostMessageW reach
// the windows of other copies through the instance channel, our own windows' input feeds raw
// input, and CreateMutexW makes system-wide named mutexes.
#include "platform/desktop/InstanceChannel.h"
#include "platform/desktop/NamedMutex.h"
#include "platform/desktop/NotifyIcon.h"
#include "platform/desktop/RawInput.h"
#include "platform/win32/kernel/Waitable.h"
#include "platform/win32/user/Registrations.h"

// Kept in every program by `platform` (platform/CMakeLists.txt), though nothing calls it.
extern "C" void tv_platform_desktop_handlers() {}

namespace tv::desktop {
namespace {

void PostThroughQueue(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  PostMessageW(hwnd, message, wParam, lParam);
}

void PointPostersAtQueue() {
  SetRawInputPoster(PostThroughQueue);
  SetTrayMessagePoster(PostThroughQueue);
}

const bool g_registered = [] {
  tv::win::AddQueueStartHandler(PointPostersAtQueue);
  tv::win::SetRemoteWindowHandlers({FindRemoteWindow, PostRemoteMessage});
  tv::win::SetOwnWindowInputHandlers({FeedOwnWindowKey, FeedOwnWindowButton, FeedOwnWindowWheel, FeedOwnWindowMove});
  tv::platform::SetNamedMutexMaker(CreateSystemMutex);
  return true;
}();

}  // namespace
}  // namespace tv::desktop
