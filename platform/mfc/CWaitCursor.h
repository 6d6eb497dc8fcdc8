// The hourglass while a long operation runs: the wait cursor is shown from construction to
// destruction over every window of the program (nested objects keep it until the outermost
// ends).
#pragma once

class CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;

  // Shows the wait cursor again (after a message box or dialog changed the cursor).
  void Restore();

  // How many wait cursors are active (tests).
  static int ActiveCount();
};
