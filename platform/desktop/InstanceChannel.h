// Messages between copies of the program: the second start finds the first copy's window by
// its title and posts it a command (FindWindowW + PostMessage across processes).
//
// The copy that holds the single-instance lock listens on a local socket in the runtime
// folder, named after the lock. Another process asks every socket there whether its owner
// has a top-level window with a given title, and posts a message to it. Only processes of
// the same user can connect (the folder is private and the peer's user id is checked).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/win32/kernel/WinTypes.h"

namespace tv::desktop {

// What the listening copy does for its callers. Both run on the channel's own thread.
struct InstanceWindowHandler {
  // Whether a top-level window with this title exists.
  std::function<bool(const std::u16string& title)> hasWindow;
  // Posts the message to that window; false when there is none.
  std::function<bool(const std::u16string& title, UINT message, WPARAM wParam, LPARAM lParam)> post;
};

class InstanceServer {
 public:
  InstanceServer();
  ~InstanceServer();  // stops listening and removes the socket
  InstanceServer(const InstanceServer&) = delete;
  InstanceServer& operator=(const InstanceServer&) = delete;

  // Listens on the socket of `name`. Only the holder of the instance lock of the same name
  // may call this: a socket left behind by an ended holder is replaced.
  bool Start(const std::u16string& name, InstanceWindowHandler handler);
  void Stop();
  bool IsRunning() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

// The windows that the channels of system-wide mutexes (CreateMutexW with a name) report:
// this copy's own top-level windows (FindWindowW, PostMessageW). Tests install a handler of
// their own; an empty handler restores the windows.
void SetLocalWindowHandler(InstanceWindowHandler handler);
// A handler that forwards to whichever local handler is installed when a request comes.
InstanceWindowHandler LocalWindowHandler();

// A window of another copy: a handle that stands for (that copy's socket, the title). Valid
// for the life of the process; FindRemoteWindow returns the same handle for the same pair.
// Returns nullptr when no other listening copy has a top-level window with this title.
HWND FindRemoteWindow(const std::u16string& title);
bool IsRemoteWindow(HWND hwnd);
// Posts to a remote window; nullopt when hwnd is not one (the caller posts locally),
// FALSE when the other copy is gone or has no such window any more.
std::optional<BOOL> PostRemoteMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace tv::desktop
