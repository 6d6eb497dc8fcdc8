// The input reports the keyboard sends on its own on the command collection (report id 0, so a
// hidapi read hands the code first): what each one carries.
#pragma once

#include <cstddef>

#include "platform/win32/WinTypes.h"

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
