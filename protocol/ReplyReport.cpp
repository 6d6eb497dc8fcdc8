#include "protocol/ReplyReport.h"

#include <cstring>

bool ReplyReport::Take(BYTE byCommand, std::size_t offset, std::size_t n, BYTE* pOut) const {
  if (!Echoes(byCommand) || !Holds(offset, n)) return false;
  if (n > 0) std::memcpy(pOut, m_pBytes + offset, n);
  return true;
}

namespace {

// The reply after the report id: as many bytes as arrived after it (none when not even the id
// did).
ReplyReport ReplyOf(const BYTE* pReport, std::size_t nRead) {
  constexpr std::size_t kReportId = 1;
  return ReplyReport(pReport + kReportId, nRead > kReportId ? nRead - kReportId : 0);
}

}  // namespace

HidFailure JudgeReadReply(const BYTE* pReport, std::size_t nRead, BYTE byCommand, std::size_t offset, std::size_t n,
                          BYTE* pOut) {
  const ReplyReport reply = ReplyOf(pReport, nRead);
  if (reply.Received() == 0) return HIDFAIL_SHORT_REPLY;
  if (!reply.Echoes(byCommand)) return HIDFAIL_WRONG_ECHO;
  if (!reply.Take(byCommand, offset, n, pOut)) return HIDFAIL_SHORT_REPLY;
  return HIDFAIL_NONE;
}

HidFailure JudgeWriteReply(const BYTE* pReport, std::size_t nRead, BYTE byCommand) {
  const ReplyReport reply = ReplyOf(pReport, nRead);
  if (reply.Echoes(byCommand)) return HIDFAIL_NONE;
  return reply.Received() == 0 ? HIDFAIL_SHORT_REPLY : HIDFAIL_WRONG_ECHO;
}
