// The program as a person starts it, measured from outside on a private Xvfb display with the
// software keyboard attached (the e2e harness of tests/e2e):
//  - start to the launcher's first paint: from starting the process to the launcher's window
//    being mapped with its picture painted (the area around Start holds more than one colour),
//    with the part until the window was mapped as the counter to_mapped_ms;
//  - resident memory (VmRSS) with the main window open and the keyboard connected, one second
//    after the main window's picture has settled.
//
//   build/default/bench/bench_shell_start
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
using tv::e2e::TopWindow;

constexpr char kTitle[] = "Tandrel Vrel";
// The launcher's Start button (window pixels) and a margin around it.
constexpr int kProbeX = 600, kProbeY = 580, kProbeWidth = 300, kProbeHeight = 180;

void UseArtifactFolder() { ::setenv("TV_TEST_ARTIFACTS", TV_BENCH_ARTIFACTS, 0); }

long ResidentKiB(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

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

// The launcher, once mapped and painted; polls as fast as the X server answers. `mapped` is
// when the window was first seen mapped.
std::optional<TopWindow> WaitForPaintedLauncher(ShellSession& session, std::chrono::milliseconds timeout,
                                                std::chrono::steady_clock::time_point& mapped) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  bool seen = false;
  while (std::chrono::steady_clock::now() < deadline) {
    for (const auto& w : session.Screen().Visible(kTitle)) {
      if (!seen) {
        seen = true;
        mapped = std::chrono::steady_clock::now();
      }
      const auto s = session.Screen().Summarize(w.id, kProbeX, kProbeY, kProbeWidth, kProbeHeight);
      if (s && s->sampledColours > 1) return w;
    }
    if (!session.App(session.AppCount() - 1).Running()) return std::nullopt;
    std::this_thread::sleep_for(1ms);
  }
  return std::nullopt;
}

void BM_StartToLauncherFirstPaint(benchmark::State& state) {
  UseArtifactFolder();
  ShellSession session("bench-start-to-first-paint");
  if (!session.SetupError().empty() || !session.StartKeyboard()) {
    state.SkipWithError("no Xvfb or no software keyboard");
    return;
  }
  double mappedMs = 0, cpuMs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    tv::e2e::ChildProcess& app = session.StartProgram();
    auto mapped = start;
    const auto launcher = WaitForPaintedLauncher(session, 20s, mapped);
    const auto end = std::chrono::steady_clock::now();
    cpuMs = CpuMs(app.Pid());
    if (!launcher) {
      state.SkipWithError("the launcher did not appear");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    mappedMs = std::chrono::duration<double, std::milli>(mapped - start).count();
    app.Stop();
  }
  state.counters["to_mapped_ms"] = mappedMs;  // the part of the time before the window was mapped
  state.counters["program_cpu_ms"] = cpuMs;   // the program's own CPU time until then (load-proof)
}
BENCHMARK(BM_StartToLauncherFirstPaint)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_ResidentMemoryWithMainWindow(benchmark::State& state) {
  UseArtifactFolder();
  ShellSession session("bench-resident-memory");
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
    std::this_thread::sleep_for(1s);  // the keyboard's start-up exchanges
    state.counters["VmRSS_MiB"] = static_cast<double>(ResidentKiB(app.Pid())) / 1024.0;
    app.Stop();
  }
}
BENCHMARK(BM_ResidentMemoryWithMainWindow)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
