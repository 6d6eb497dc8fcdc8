// The traffic trace of the command channel: with TANDREL_VREL_HID_TRACE=FILE in the
// environment, every output and input report the device code exchanges is appended to FILE
// as one line:
//
//   <monotonic seconds>.<microseconds> <handle> <out|in> <report bytes in hex, report id first>
//
// Without the variable nothing is written and a call costs one environment lookup.
#pragma once

#include "platform/win32/kernel/WinTypes.h"

inline constexpr const char* HID_TRACE_VARIABLE = "TANDREL_VREL_HID_TRACE";

void HidTraceReport(HANDLE handle, BOOL bOutput, const BYTE* pReport, DWORD nBytes);
