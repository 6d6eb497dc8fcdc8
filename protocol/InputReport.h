// The input reports the keyboard sends on its own on the command collection (report id 0, so a
// hidapi read hands the code first): what each one carries.
#pragma once

#include <cstddef>

#include "protocol/FwVersion.h"
#include "platform/win32/kernel/WinTypes.h"

inline constexpr BYTE INPUT_REPORT_POLLING_RATE = 0x25;  // 25 code: the rate was changed on the keyboard
inline constexpr BYTE INPUT_REPORT_REFRESH = 0x2A;       // 2A: please read everything back
inline constexpr BYTE INPUT_REPORT_FW_VERSION = 0xF0;    // F0 major minor patch

inline constexpr std::size_t INPUT_REPORT_CODE = 0;
inline constexpr std::size_t INPUT_REPORT_RATE_CODE = 1;
inline constexpr std::size_t INPUT_REPORT_VERSION_MAJOR = 1;
inline constexpr std::size_t INPUT_REPORT_VERSION_MINOR = 2;
inline constexpr std::size_t INPUT_REPORT_VERSION_PATCH = 3;

// The polling-rate codes the keyboard knows: 1, 2, 4 and 8 (x 1,000 Hz).
constexpr bool IsValidPollingRateCode(BYTE byCode) {
  return byCode == 1 || byCode == 2 || byCode == 4 || byCode == 8;
}

// What one report asks of the window.
enum class InputReportKind { None, PollingRate, Refresh, FwVersion };
struct InputReportRequest {
  InputReportKind kind = InputReportKind::None;
  BYTE byRateCode = 0;     // PollingRate: 1, 2, 4 or 8
  FwVersion dwVersion = 0;  // FwVersion: never 0
};

// Reads a report of nReceived bytes (byte 0 the code). Only the bytes that arrived are looked
// at: a report too short to hold its values asks for nothing. A rate code the keyboard does not
// have asks for nothing, and so does a version of 0.0.0: no firmware reports it (the version
// query's reply stays the firmware's word), so such a report would only blank the version shown
// and stop the update announcements.
constexpr InputReportRequest ReadInputReport(const BYTE* pReport, std::size_t nReceived) {
  InputReportRequest req;
  if (nReceived <= INPUT_REPORT_CODE) return req;
  switch (pReport[INPUT_REPORT_CODE]) {
    case INPUT_REPORT_POLLING_RATE:
      if (nReceived > INPUT_REPORT_RATE_CODE && IsValidPollingRateCode(pReport[INPUT_REPORT_RATE_CODE])) {
        req.kind = InputReportKind::PollingRate;
        req.byRateCode = pReport[INPUT_REPORT_RATE_CODE];
      }
      break;
    case INPUT_REPORT_REFRESH:
      req.kind = InputReportKind::Refresh;
      break;
    case INPUT_REPORT_FW_VERSION:
      if (nReceived > INPUT_REPORT_VERSION_PATCH) {
        const FwVersion dwVersion = PackFwVersion(pReport[INPUT_REPORT_VERSION_MAJOR], pReport[INPUT_REPORT_VERSION_MINOR],
                                                  pReport[INPUT_REPORT_VERSION_PATCH]);
        if (dwVersion != 0) {
          req.kind = InputReportKind::FwVersion;
          req.dwVersion = dwVersion;
        }
      }
      break;
    default:
      break;
  }
  return req;
}
