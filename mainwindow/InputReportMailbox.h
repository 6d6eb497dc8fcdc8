// The input reports on their way from the listener thread to the UI thread. A keyboard may send
// thousands a second; what is still waiting of one kind is merged with what comes after it (the
// latest rate and version, one refresh), so at most one message is ever queued for the window
// and the queue cannot grow with the flood.
#pragma once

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
  // yet, so no message is on its way).
  bool Put(const InputReportRequest& req);
  // UI thread. Everything that has come, in one piece; the mailbox is empty afterwards.
  Waiting Take();

 private:
  std::mutex m_lock;
  Waiting m_waiting;
  bool m_bTold = false;  // a message is on its way and has not been handled
};
