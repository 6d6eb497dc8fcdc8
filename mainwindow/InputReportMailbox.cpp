#include "mainwindow/InputReportMailbox.h"

bool InputReportMailbox::Put(const InputReportRequest& req) {
  std::lock_guard lock(m_lock);
  switch (req.kind) {
    case InputReportKind::PollingRate: m_waiting.byRateCode = req.byRateCode; break;
    case InputReportKind::Refresh: m_waiting.bRefresh = true; break;
    case InputReportKind::FwVersion: m_waiting.dwVersion = req.dwVersion; break;
    case InputReportKind::None: return false;
  }
  if (m_bTold) return false;
  m_bTold = true;
  return true;
}

InputReportMailbox::Waiting InputReportMailbox::Take() {
  std::lock_guard lock(m_lock);
  Waiting taken = m_waiting;
  m_waiting = Waiting{};
  m_bTold = false;
  return taken;
}
