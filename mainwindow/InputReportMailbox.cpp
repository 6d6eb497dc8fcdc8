#include "mainwindow/InputReportMailbox.h"

namespace {

void Add(InputReportMailbox::Waiting& to, const InputReportMailbox::Waiting& from) {
  if (from.byRateCode) to.byRateCode = from.byRateCode;
  if (from.dwVersion) to.dwVersion = from.dwVersion;
  to.bRefresh = to.bRefresh || from.bRefresh;
}

}  // namespace

bool InputReportMailbox::Put(const InputReportRequest& req, const std::atomic<int>* pPaused) {
  std::lock_guard lock(m_lock);
  const bool bPaused = pPaused && *pPaused;
  Waiting& into = bPaused ? m_kept : m_waiting;
  switch (req.kind) {
    case InputReportKind::PollingRate: into.byRateCode = req.byRateCode; break;
    case InputReportKind::Refresh: into.bRefresh = true; break;
    case InputReportKind::FwVersion: into.dwVersion = req.dwVersion; break;
    case InputReportKind::None: return false;
  }
  if (bPaused || m_bTold) return false;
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

InputReportMailbox::Waiting InputReportMailbox::Kept() {
  std::lock_guard lock(m_lock);
  return m_kept;
}

bool InputReportMailbox::Resume(std::atomic<int>& bPaused) {
  std::lock_guard lock(m_lock);
  bPaused = 0;
  Add(m_waiting, m_kept);
  m_kept = Waiting{};
  if (m_waiting.Empty() || m_bTold) return false;
  m_bTold = true;
  return true;
}
