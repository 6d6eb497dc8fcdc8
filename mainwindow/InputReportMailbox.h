// The input reports on their way from the listener thread to the UI thread. A keyboard may send
// thousands a second; what is still waiting of one kind is merged with what comes after it (the
// latest rate and version, one refresh), so at most one message is ever queued for the window
// and the queue cannot grow with the flood.
#pragma once

#include <atomic>
#include <mutex>
#include <optional>

#include "protocol/InputReport.h"

class InputReportMailbox {
 public:
  // What has come since the window last took the reports.
  struct Waiting {
    std::optional<BYTE> byRateCode;       // the latest polling-rate report
    bool bRefresh = false;                // at least one refresh request
    std::optional<FwVersion> dwVersion;   // the latest version report
    bool Empty() const { return !byRateCode && !bRefresh && !dwVersion; }
  };

  // Listener thread. Adds one report; TRUE when the window must be told (nothing was waiting
  // yet, so no message is on its way). While `*pPaused` is set (the program is exchanging
  // commands with the keyboard) the report is kept for the resume instead; the flag is read
  // under the same lock as Resume clears it, so nothing is kept after the resume has looked.
  bool Put(const InputReportRequest& req, const std::atomic<int>* pPaused = nullptr);
  // UI thread. Everything that has come, in one piece; the mailbox is empty afterwards.
  Waiting Take();
  // UI thread. Ends the pause: clears the flag and adds what was kept meanwhile; TRUE when the
  // window must be told.
  bool Resume(std::atomic<int>& bPaused);
  // Any thread. A copy of what has been kept during the pause so far.
  Waiting Kept();

 private:
  std::mutex m_lock;
  Waiting m_waiting;
  Waiting m_kept;        // what came while the listener was paused
  bool m_bTold = false;  // a message is on its way and has not been handled
};
