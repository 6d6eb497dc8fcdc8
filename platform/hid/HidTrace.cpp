#include "platform/hid/HidTrace.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {

struct TraceFile {
  std::mutex mu;
  std::string name;  // the file open now; empty: none
  std::FILE* file = nullptr;
};

TraceFile& Trace() {
  // Never destroyed: reports may still be traced while the process ends.
  static TraceFile* trace = new TraceFile;
  return *trace;
}

}  // namespace

void HidTraceReport(HANDLE handle, BOOL bOutput, const BYTE* pReport, DWORD nBytes) {
  const char* name = std::getenv(HID_TRACE_VARIABLE);
  if (!name || !*name || !pReport) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  TraceFile& trace = Trace();
  std::lock_guard lock(trace.mu);
  // The variable may name another file meanwhile (tests switch it).
  if (trace.name != name) {
    if (trace.file) std::fclose(trace.file);
    trace.file = std::fopen(name, "ae");
    trace.name = trace.file ? name : "";
  }
  if (!trace.file) return;
  std::fprintf(trace.file, "%lld.%06ld %p %s ", static_cast<long long>(now.tv_sec), now.tv_nsec / 1000,
               handle, bOutput ? "out" : "in");
  for (DWORD i = 0; i < nBytes; ++i) std::fprintf(trace.file, "%02x", pReport[i]);
  std::fputc('\n', trace.file);
  // One line at a time reaches the file, so a trace survives a crash of the program.
  std::fflush(trace.file);
}
