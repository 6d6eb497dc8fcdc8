// A system-wide lock held by at most one process: the single-instance check of the program.
//
// The lock is an flock on a file in the user's runtime folder ($XDG_RUNTIME_DIR, else a
// private folder in the temp folder). The kernel drops the lock when the holder ends, even
// by a crash, so a stale lock file never blocks the next start. The file descriptor is not
// inherited by programs the holder starts (a browser opened from the program must not keep
// the lock alive).
#pragma once

#include <string>

namespace tv::desktop {

// The folder for the program's lock files and sockets (created, mode 0700): the
// "tandrel-vrel" folder in $XDG_RUNTIME_DIR, else in a private temp folder of the user.
// Empty when no such folder can be made.
std::string DesktopRuntimeFolder();

// A file name made from any name (letters, digits, '-' and '_' kept, others as %XX of their
// UTF-8 bytes), so any mutex name maps to one file and no name can leave the folder.
std::string RuntimeFileName(const std::u16string& name, const char* suffix);

class InstanceLock {
 public:
  enum class Result { Acquired, HeldElsewhere, Failed };

  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock of `name` without waiting. HeldElsewhere when another holder (another
  // process, or another InstanceLock of this process) has it.
  Result Acquire(const std::u16string& name);
  void Release();
  bool IsHeld() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
};

}  // namespace tv::desktop
