// The program's CPU use while nothing happens: the main window open, the software keyboard
// connected and the input listener waiting for reports, measured from outside over 60 s on a
// private Xvfb display (the e2e harness of tests/e2e). Reported as the percentage of one core
// (counter idle_cpu_percent); the listener blocks in its read, so this stays near zero.
//
//   build/default/bench/bench_idle_cpu
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "e2e/ShellSession.h"

namespace {

using namespace std::chrono_literals;
using tv::e2e::ShellSession;

constexpr auto kSettle = 6s;                 // reopen, version, listener start (1 s), read-back
constexpr auto kMeasured = 60s;

void UseArtifactFolder() { ::setenv("TV_TEST_ARTIFACTS", TV_BENCH_ARTIFACTS, 0); }

// CPU time (user + system) the process has used so far, in milliseconds.
double CpuMs(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');  // the name may hold blanks
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return 1000.0 * static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Threads of the process (the listener is one of them once it runs).
long ThreadCount(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("Threads:", 0) == 0) return std::stol(line.substr(8));
  return -1;
}

void BM_IdleCpuWithMainWindowAndListener(benchmark::State& state) {
  UseArtifactFolder();
  ShellSession session("bench-idle-cpu");
  if (!session.SetupError().empty() || !session.StartKeyboard()) {
    state.SkipWithError("no Xvfb or no software keyboard");
    return;
  }
  for (auto _ : state) {
    if (!session.OpenMainWindow()) {
      state.SkipWithError("the main window did not open");
      break;
    }
    tv::e2e::ChildProcess& app = session.App(session.AppCount() - 1);
    std::this_thread::sleep_for(kSettle);
    // The keyboard was asked for its version: the reopen ran, so the listener is open.
    const auto log = session.Keyboard().Send("log");
    const bool reopened = log && log->ok && log->text.find("F0") != std::string::npos;
    const double cpuBefore = CpuMs(app.Pid());
    const auto wallBefore = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(kMeasured);
    const double cpuAfter = CpuMs(app.Pid());
    const double wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallBefore).count();
    state.SetIterationTime(wallMs / 1000.0);
    state.counters["idle_cpu_percent"] = 100.0 * (cpuAfter - cpuBefore) / wallMs;
    state.counters["program_cpu_ms"] = cpuAfter - cpuBefore;
    state.counters["threads"] = static_cast<double>(ThreadCount(app.Pid()));
    state.counters["keyboard_reopened"] = reopened ? 1 : 0;
    app.Stop();
  }
}
BENCHMARK(BM_IdleCpuWithMainWindowAndListener)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
