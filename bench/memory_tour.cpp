// Resident memory over a tour of the program, measured from outside on a private Xvfb display
// with the software keyboard attached (the e2e harness of tests/e2e). One run:
//  - rss_start_mib: the main window open, the keyboard read back, the picture settled;
//  - rss_after_tour_mib: after every page and every settings tab was opened, a macro recorded
//    (Ctrl+C, A), a profile added and switched back, and the firmware update run (the keyboard
//    sent to its boot loader, the update file chosen, the keyboard back with its new version),
//    with a reading after each step (rss_after_pages_mib, _macro_, _profile_, _update_);
//  - rss_after_20_rounds_mib: after the five pages and the six settings tabs were opened and
//    left 20 times more; growth_20_rounds_mib is its rise over rss_after_tour_mib.
// Every reading is VmRSS of /proc/<pid>/status once the window's picture has settled and a
// second has passed. With the last reading come the split of the resident memory (smaps):
// heap_mib ([heap], the main arena), anon_mib (other private anonymous mappings: the threads'
// arenas, big allocations, stacks) and file_mib (mapped files: code, fonts), all Private_Dirty
// for the first two and Rss for the last.
//
// Environment, for looking into the memory rather than measuring it:
//  TV_MEMORY_TOUR_TRIM=1      also reads VmRSS after malloc_trim(0) was called in the program
//                             (through gdb): trimmed_mib. What trimming gives back is freed
//                             memory glibc kept, not memory still in use.
//  TV_MEMORY_TOUR_SMAPS=dir   copies the program's /proc/<pid>/smaps at each reading into dir
//                             (<reading>.smaps).
//  TV_E2E_PROGRAM_PREFIX=tool runs the program under a tool (e.g. 'heaptrack -o /tmp/tour'); the
//                             readings are of the program, which is ended alone (SIGTERM) so
//                             that the tool can finish its record.
//  TV_MEMORY_TOUR_ATTACH=cmd  runs `sh -c cmd` with $PID set to the program once the main window
//                             is up (e.g. 'heaptrack -o /tmp/tour -p $PID'), and waits for it to
//                             end after the program was stopped.
//
//   build/default/bench/bench_memory_tour [--benchmark_repetitions=9]
#include <benchmark/benchmark.h>

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "e2e/MainWindowControls.h"
#include "e2e/ShellSession.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tv::e2e::ChildProcess;
using tv::e2e::Control;
using tv::e2e::RunCommand;
using tv::e2e::ShellSession;
using tv::e2e::TopWindow;
using tv::e2e::XScreen;

constexpr int kRounds = 20;
// The settings window is placed at (335, 530) and its tabs at (20, 30 + 40 n) in it.
constexpr Control SettingTab(int n) { return {335 + 20, 530 + 30 + 40 * n, 240, 40}; }
// The macro page's PC-macro popup button and the recorder's OK button (see MacroRecordFlowTest).
constexpr Control kMacroPopupButton{tv::e2e::kLowerPanel.x + 230, tv::e2e::kLowerPanel.y + 30, 30, 30};
constexpr int kPcMacroMenuEntries = 7;
constexpr Control kRecorderOk{500, 545, 80, 35};
// The profile list's Add and its rows (see ProfilePageFlowTest).
constexpr Control kProfileAdd{274, 90, 30, 20};
constexpr Control kProfileRow0{40, 120, 120, 28};
constexpr char kFileDialogTitle[] = "Choose the keyboard's firmware update file";
constexpr char kUpdateDialogTitle[] = "Please wait until the update is done";

void UseArtifactFolder() { ::setenv("TV_TEST_ARTIFACTS", TV_BENCH_ARTIFACTS, 0); }

double ResidentMiB(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return static_cast<double>(std::stol(line.substr(6))) / 1024.0;
  return -1;
}

// The resident memory by kind of mapping, in MiB (see the head of the file).
std::map<std::string, double> ResidentSplit(pid_t pid) {
  std::map<std::string, double> split{{"heap_mib", 0}, {"anon_mib", 0}, {"file_mib", 0}};
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
  std::string kind;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string first, second;
    words >> first;
    if (first.find('-') != std::string::npos && first.back() != ':') {  // a mapping's first line
      std::string perms, offset, dev, inode, path;
      words >> perms >> offset >> dev >> inode;
      std::getline(words >> std::ws, path);
      kind = path == "[heap]" ? "heap_mib" : (inode != "0" ? "file_mib" : "anon_mib");
      continue;
    }
    words >> second;
    const bool wanted = kind == "file_mib" ? first == "Rss:" : first == "Private_Dirty:";
    if (wanted) split[kind] += std::stod(second) / 1024.0;
  }
  return split;
}

void KeepSmaps(pid_t pid, const std::string& reading) {
  const char* dir = std::getenv("TV_MEMORY_TOUR_SMAPS");
  if (!dir || !*dir) return;
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");  // (its size reads as 0: copied as a stream)
  std::ofstream(fs::path(dir) / (reading + ".smaps")) << in.rdbuf();
}

// VmRSS once the window has settled and a second has passed.
double SettledResidentMiB(ShellSession& session, unsigned long window, pid_t pid, const std::string& reading) {
  session.Screen().WaitForSettledPicture(window, 20s, 500ms);
  std::this_thread::sleep_for(1s);
  KeepSmaps(pid, reading);
  return ResidentMiB(pid);
}

// VmRSS after the program gave back what glibc keeps of freed memory.
double TrimmedResidentMiB(ShellSession& session, pid_t pid) {
  RunCommand({"gdb", "-p", std::to_string(pid), "-batch", "-ex", "call (int) malloc_trim(0)"},
             session.ProgramEnvironment(), 60s);
  return ResidentMiB(pid);
}

std::optional<uint64_t> Hash(ShellSession& session, unsigned long window, const Control& area) {
  const auto summary = session.Screen().Summarize(window, area.x, area.y, area.width, area.height);
  if (!summary) return std::nullopt;
  return summary->hash;
}

bool ClickAndWaitForChange(ShellSession& session, unsigned long window, const Control& control, const Control& area) {
  const auto before = Hash(session, window, area);
  if (!session.Click(window, control.CentreX(), control.CentreY())) return false;
  return XScreen::WaitUntil([&] { return Hash(session, window, area) != before; }, 10s);
}

bool OnlyMainWindow(ShellSession& session, unsigned long window) {
  for (const auto& top : session.Screen().TopLevels())
    if (top.viewable && top.id != window) return false;
  return true;
}

// The newest viewable top-level window other than `except` (a menu, a dialog).
std::optional<TopWindow> NewTopLevel(ShellSession& session, unsigned long except) {
  std::optional<TopWindow> found;
  XScreen::WaitUntil(
      [&] {
        for (const auto& top : session.Screen().TopLevels())
          if (top.viewable && top.id != except && top.width > 0 && top.height > 0) found = top;
        return found.has_value();
      },
      10s);
  return found;
}

// The program's registry file (which profile is the current one).
std::string Registry(ShellSession& session) {
  std::ifstream in(session.Home().parent_path() / "config" / "Tandrel Vrel" / "registry.ini");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The main window once the keyboard was read back into it (".Default" written, the wait box
// gone, the first page up).
std::optional<TopWindow> OpenReadBackMainWindow(ShellSession& session) {
  const auto main = session.OpenMainWindow(60s);  // (slow under a profiler)
  if (!main) return std::nullopt;
  const fs::path defaultProfile = session.Home() / "Documents" / "Tandrel Vrel" / ".Default.WKD";
  const bool written = XScreen::WaitUntil(
      [&] {
        std::error_code ec;
        return fs::file_size(defaultProfile, ec) == tv::e2e::kProfileRecordSize && !ec;
      },
      90s);
  if (!written || !XScreen::WaitUntil([&] { return OnlyMainWindow(session, main->id); }, 30s)) return std::nullopt;
  return main;
}

// The five pages, then the settings window's six tabs (ending on the first).
bool OpenEveryPage(ShellSession& session, unsigned long window) {
  const Control whole{0, 0, 1500, 960};
  for (const Control& page :
       {tv::e2e::kPageAssign, tv::e2e::kPageColor, tv::e2e::kPageMacro, tv::e2e::kPagePolling, tv::e2e::kPageSetting})
    if (!ClickAndWaitForChange(session, window, page, whole)) return false;
  for (int n : {1, 2, 3, 4, 5, 0})
    if (!ClickAndWaitForChange(session, window, SettingTab(n), tv::e2e::kLowerPanel)) return false;
  return true;
}

// The macro page's Record: F9, Ctrl+C, A, F9 on the keyboard, then OK.
bool RecordMacro(ShellSession& session, unsigned long window) {
  const Control whole{0, 0, 1500, 960};
  if (!ClickAndWaitForChange(session, window, tv::e2e::kPageMacro, whole)) return false;
  if (!session.Click(window, kMacroPopupButton.CentreX(), kMacroPopupButton.CentreY())) return false;
  const auto menu = NewTopLevel(session, window);
  if (!menu || !session.Click(menu->id, menu->width / 2, menu->height / kPcMacroMenuEntries / 2)) return false;
  const auto recorder = session.WaitForWindow("MACRO REC", 10s);
  if (!recorder || !session.Screen().WaitForSettledPicture(recorder->id, 10s) || !session.Keys("F9")) return false;
  std::optional<TopWindow> strip;
  XScreen::WaitUntil(
      [&] {
        const auto windows = session.Screen().Visible("REC STATUS");
        if (!windows.empty()) strip = windows.back();
        return strip.has_value();
      },
      10s);
  if (!strip) return false;
  std::this_thread::sleep_for(500ms);
  RunCommand({"xdotool", "keydown", "ctrl", "keydown", "c", "keyup", "c", "keyup", "ctrl", "key", "a"},
             session.ProgramEnvironment(), 10s);
  if (!session.Keys("F9") || !session.WaitForUnmapped(strip->id, 10s)) return false;
  session.Screen().WaitForSettledPicture(recorder->id, 10s);
  return session.Click(recorder->id, kRecorderOk.CentreX(), kRecorderOk.CentreY()) &&
         session.WaitForUnmapped(recorder->id, 10s);
}

// Add (the name dialog's "Profile0" taken), then a click on ".Default" applies it again.
bool SwitchProfile(ShellSession& session, unsigned long window) {
  if (!session.Click(window, kProfileAdd.CentreX(), kProfileAdd.CentreY())) return false;
  const auto dialog = NewTopLevel(session, window);
  if (!dialog) return false;
  session.Screen().WaitForSettledPicture(dialog->id, 5s, 300ms);
  if (!session.Focus(dialog->id) || !session.Keys("Return")) return false;
  if (!XScreen::WaitUntil([&] { return Registry(session).find("Profile0") != std::string::npos; }, 60s)) return false;
  if (!XScreen::WaitUntil([&] { return OnlyMainWindow(session, window); }, 30s)) return false;
  session.Screen().WaitForSettledPicture(window, 20s, 500ms);
  if (!session.Click(window, kProfileRow0.CentreX(), kProfileRow0.CentreY())) return false;
  return XScreen::WaitUntil([&] { return Registry(session).find("Profile0") == std::string::npos; }, 60s) &&
         XScreen::WaitUntil([&] { return OnlyMainWindow(session, window); }, 30s);
}

// A firmware update file made with the program's tool.
fs::path MakeUpdateFile(ShellSession& session) {
  const fs::path image = session.Artifacts() / "firmware.bin";
  {
    std::ofstream out(image, std::ios::binary);
    for (size_t i = 0; i < 30000; ++i) out.put(static_cast<char>((i * 31 + 7) ^ (i >> 8)));
  }
  const fs::path suf = session.Artifacts() / "firmware.suf";
  RunCommand({TV_MAKE_SUF, image.string(), suf.string()}, session.ProgramEnvironment(), 30s);
  return suf;
}

bool KeyboardRunsVersion(ShellSession& session, const std::string& version) {
  const auto answer = session.Keyboard().Send("state");
  return answer && answer->ok && answer->text.find("mode: application") != std::string::npos &&
         answer->text.find("version: " + version) != std::string::npos;
}

// The keyboard goes to its boot loader; the program asks for the update file, programs it, and
// the keyboard comes back with its new version and is read again.
bool RunFirmwareUpdate(ShellSession& session, unsigned long window) {
  const fs::path suf = MakeUpdateFile(session);
  const auto sent = session.Keyboard().Send("bootloader");
  if (!sent || !sent->ok) return false;
  std::optional<TopWindow> question;
  XScreen::WaitUntil(
      [&] {
        const auto windows = session.Screen().Visible(kFileDialogTitle);
        if (!windows.empty()) question = windows.back();
        return question.has_value();
      },
      30s);
  if (!question) return false;
  std::this_thread::sleep_for(1500ms);
  if (!session.Focus(question->id) || !session.Type(suf.string()) || !session.Keys("Return")) return false;
  const auto dialog = session.WaitForWindow(kUpdateDialogTitle, 30s);
  if (!dialog || !XScreen::WaitUntil([&] { return KeyboardRunsVersion(session, "1.2.3"); }, 120s)) return false;
  return session.WaitForUnmapped(dialog->id, 30s) &&
         XScreen::WaitUntil([&] { return OnlyMainWindow(session, window); }, 60s);
}

// The tour's steps, each followed by a reading (rss_after_<step>_mib); what failed, or nothing.
const char* Tour(ShellSession& session, unsigned long window, pid_t pid, benchmark::State& state) {
  const struct {
    bool (*run)(ShellSession&, unsigned long);
    const char* name;
    const char* failure;
  } steps[] = {{OpenEveryPage, "pages", "a page did not open"},
               {RecordMacro, "macro", "the macro was not recorded"},
               {SwitchProfile, "profile", "the profile was not switched"},
               {RunFirmwareUpdate, "update", "the firmware update did not end"}};
  for (const auto& step : steps) {
    if (!step.run(session, window)) return step.failure;
    const std::string reading = std::string("rss_after_") + step.name + "_mib";
    state.counters[reading] = SettledResidentMiB(session, window, pid, reading);
  }
  return nullptr;
}

// The program's process: the one started, or, under a tool, the child of the tool that runs
// the program's file.
pid_t ProgramPid(ChildProcess& app) {
  if (!std::getenv("TV_E2E_PROGRAM_PREFIX")) return app.Pid();
  std::optional<pid_t> found;
  XScreen::WaitUntil(
      [&] {
        for (const auto& entry : fs::directory_iterator("/proc")) {
          const std::string name = entry.path().filename().string();
          if (name.find_first_not_of("0123456789") != std::string::npos) continue;
          std::ifstream stat(entry.path() / "stat");
          std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
          const size_t close = text.rfind(')');
          if (close == std::string::npos) continue;
          std::istringstream fields(text.substr(close + 2));
          std::string stateField;
          pid_t parent = 0;
          fields >> stateField >> parent;
          std::error_code ec;
          if (parent == app.Pid() && fs::read_symlink(entry.path() / "exe", ec) == fs::path(TV_PROGRAM))
            found = static_cast<pid_t>(std::stol(name));
        }
        return found.has_value();
      },
      10s);
  return found.value_or(app.Pid());
}

// Ends the program; under a tool the program alone first, then the tool once it has written
// its record.
void StopProgram(ChildProcess& app, pid_t pid) {
  if (pid != app.Pid()) {
    ::kill(pid, SIGTERM);
    app.WaitForExit(120s);
  }
  app.Stop();
}

// Starts `sh -c command` with $PID set to the program's process; nothing when unset.
std::unique_ptr<ChildProcess> Attach(ShellSession& session, pid_t pid) {
  const char* command = std::getenv("TV_MEMORY_TOUR_ATTACH");
  if (!command || !*command) return nullptr;
  tv::e2e::Environment env = session.ProgramEnvironment();
  env.Set("PID", std::to_string(pid));
  auto attached = std::make_unique<ChildProcess>();
  attached->Start({"sh", "-c", command}, env, (session.Artifacts() / "attached.log").string());
  std::this_thread::sleep_for(5s);
  return attached;
}

bool Trimming() {
  const char* trim = std::getenv("TV_MEMORY_TOUR_TRIM");
  return trim && std::string(trim) == "1";
}

void BM_MemoryOverATour(benchmark::State& state) {
  UseArtifactFolder();
  ShellSession session("bench-memory-tour");
  if (!session.SetupError().empty() || !session.StartKeyboard({"--update-version", "1.2.3"})) {
    state.SkipWithError("no Xvfb or no software keyboard");
    return;
  }
  for (auto _ : state) {
    const auto main = OpenReadBackMainWindow(session);
    if (!main) {
      state.SkipWithError("the main window did not open on the keyboard");
      break;
    }
    ChildProcess& app = session.App(session.AppCount() - 1);
    const pid_t pid = ProgramPid(app);
    auto attached = Attach(session, pid);
    state.counters["rss_start_mib"] = SettledResidentMiB(session, main->id, pid, "rss_start_mib");
    if (const char* failed = Tour(session, main->id, pid, state)) {
      state.SkipWithError(failed);
      break;
    }
    // The keyboard is read back after its update; then the window is as at the start.
    std::this_thread::sleep_for(3s);
    const double afterTour = SettledResidentMiB(session, main->id, pid, "rss_after_tour_mib");
    state.counters["rss_after_tour_mib"] = afterTour;
    for (int round = 0; round < kRounds; ++round)
      if (!OpenEveryPage(session, main->id)) {
        state.SkipWithError("a page did not open in the rounds");
        break;
      }
    const double afterRounds = SettledResidentMiB(session, main->id, pid, "rss_after_20_rounds_mib");
    state.counters["rss_after_20_rounds_mib"] = afterRounds;
    state.counters["growth_20_rounds_mib"] = afterRounds - afterTour;
    for (const auto& [name, mib] : ResidentSplit(pid)) state.counters[name] = mib;
    if (Trimming()) state.counters["trimmed_mib"] = TrimmedResidentMiB(session, pid);
    StopProgram(app, pid);
    if (attached) attached->WaitForExit(120s);
  }
}
// One tour takes about two minutes: one run by default, more with --benchmark_repetitions=N
// (each in a session of its own; several copies of the bench may run at once, each on its own
// display).
BENCHMARK(BM_MemoryOverATour)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
