// Fuzz target: what the keyboard (or something pretending to be it) sends back. The input is
// one input report exactly as long as it arrived (report id first for a reply). It goes
// through the reply checks of every read and write the program makes, and, without the id,
// through the listener's reading of reports the keyboard sends on its own. Nothing may be read
// past what arrived, data is taken only when it is there, and a rate code or version the
// keyboard cannot mean is ignored.
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzTarget.h"
#include "protocol/CommandPacket.h"
#include "protocol/FlashRequest.h"
#include "protocol/InputReport.h"
#include "protocol/ReplyReport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  if (nSize > 128) return -1;
  // On the heap, exactly as long as what arrived.
  std::unique_ptr<BYTE[]> report(new BYTE[nSize + (nSize == 0)]);
  if (nSize > 0) std::memcpy(report.get(), pData, nSize);
  const BYTE* p = report.get();
  const std::size_t nAfterId = nSize > 0 ? nSize - 1 : 0;

  // Reads: the query data from byte 1, flash and colour reads from byte 2, every length the
  // program asks for. Data comes out only from an echoing reply that holds all of it.
  const BYTE byEcho = nSize > 1 ? p[1] : 0;
  for (const BYTE byCommand : {static_cast<BYTE>(VCMD_GET_FW_VERSION), static_cast<BYTE>(VCMD_FLASH_READ), byEcho}) {
    for (const std::size_t offset : {REPLY_QUERY_DATA, REPLY_BLOCK_DATA}) {
      for (std::size_t n = 0; n <= REPLY_BLOCK_DATA_MAX + 2; ++n) {
        BYTE out[REPLY_REPORT_SIZE + 4];
        std::memset(out, 0xA5, sizeof out);
        const HidFailure eResult = JudgeReadReply(p, nSize, byCommand, offset, n, out);
        const bool bEchoes = nAfterId > 0 && p[1] == byCommand;
        const bool bHolds = offset + n <= std::min(nAfterId, REPLY_REPORT_SIZE);
        if (nAfterId == 0) {
          FUZZ_CHECK(eResult == HIDFAIL_SHORT_REPLY);
        } else if (!bEchoes) {
          FUZZ_CHECK(eResult == HIDFAIL_WRONG_ECHO);
        } else {
          FUZZ_CHECK(eResult == (bHolds ? HIDFAIL_NONE : HIDFAIL_SHORT_REPLY));
        }
        if (eResult == HIDFAIL_NONE) {
          FUZZ_CHECK(std::memcmp(out, p + 1 + offset, n) == 0);
        } else {
          for (BYTE b : out) FUZZ_CHECK(b == 0xA5);
        }
        for (std::size_t k = n; k < sizeof out; ++k) FUZZ_CHECK(out[k] == 0xA5);
      }
    }
    const HidFailure eWrite = JudgeWriteReply(p, nSize, byCommand);
    FUZZ_CHECK(eWrite == (nAfterId == 0 ? HIDFAIL_SHORT_REPLY : p[1] == byCommand ? HIDFAIL_NONE : HIDFAIL_WRONG_ECHO));
  }

  // The listener: the report without an id, as hidapi hands it over.
  const InputReportRequest req = ReadInputReport(p, nSize);
  switch (req.kind) {
    case InputReportKind::PollingRate:
      FUZZ_CHECK(nSize >= 2 && p[0] == INPUT_REPORT_POLLING_RATE && IsValidPollingRateCode(req.byRateCode));
      FUZZ_CHECK(req.byRateCode == p[1]);
      break;
    case InputReportKind::Refresh:
      FUZZ_CHECK(nSize >= 1 && p[0] == INPUT_REPORT_REFRESH);
      break;
    case InputReportKind::FwVersion:
      FUZZ_CHECK(nSize >= 4 && p[0] == INPUT_REPORT_FW_VERSION);
      FUZZ_CHECK(req.dwVersion != 0 && req.dwVersion == PackFwVersion(p[1], p[2], p[3]));
      break;
    case InputReportKind::None:
      break;
  }
  return 0;
}
