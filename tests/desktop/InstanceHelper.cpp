// A second program for the single-instance tests: one process of the program per run.
// Each run starts as the program does, with CreateMutexW of the named mutex.
//   InstanceHelper serve <name>   the first copy: report "ready", print the first message
//                                 posted to its window "Tandrel Vrel" and end
//   InstanceHelper hold <name>    the first copy: report "ready", wait to be killed
//   InstanceHelper second <name>  a second copy: exit 0 when the mutex existed and SHOW
//                                 reached the first copy's window
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/desktop/InstanceChannel.h"
#include "platform/string/CString.h"
#include "platform/win32/kernel/Handles.h"
#include "platform/win32/kernel/Sync.h"

using namespace tv::desktop;

namespace {
constexpr UINT kCommand = 0x0111;  // WM_COMMAND
constexpr WPARAM kShow = 32771;
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 64;
  const std::string mode = argv[1];
  const std::u16string name = tv::Utf8ToUtf16(argv[2]);
  std::mutex mutex;
  std::condition_variable cv;
  bool posted = false;
  InstanceWindowHandler handler;
  handler.hasWindow = [](const std::u16string& title) { return title == u"Tandrel Vrel"; };
  handler.post = [&](const std::u16string& title, UINT message, WPARAM wp, LPARAM lp) {
    if (title != u"Tandrel Vrel") return false;
    std::lock_guard guard(mutex);
    std::printf("posted %u %lu %ld\n", message, static_cast<unsigned long>(wp), static_cast<long>(lp));
    std::fflush(stdout);
    posted = true;
    cv.notify_all();
    return true;
  };
  SetLocalWindowHandler(handler);

  const HANDLE instance = CreateMutexW(nullptr, TRUE, name.c_str());
  const bool another = GetLastError() == ERROR_ALREADY_EXISTS;
  if (!instance) return 8;

  if (mode == "second") {
    if (!another) return 2;
    const HWND other = FindRemoteWindow(u"Tandrel Vrel");
    if (!other) return 3;
    return PostRemoteMessage(other, kCommand, kShow, 0) == std::optional<BOOL>(TRUE) ? 0 : 4;
  }

  if (another) return 5;
  std::printf("ready\n");
  std::fflush(stdout);
  std::unique_lock guard(mutex);
  if (mode == "hold") {
    cv.wait(guard, [] { return false; });
    return 0;
  }
  const bool got = cv.wait_for(guard, std::chrono::minutes(2), [&] { return posted; });
  guard.unlock();
  // Closing the mutex stops its channel once the answer to the poster has gone out.
  CloseHandle(instance);
  return got ? 0 : 7;
}
