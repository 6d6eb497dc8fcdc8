// The main window in this process, offscreen, against the software keyboard on a private bus
// at zero reply latency, with the real clock: for the read-back and profile-write benchmarks.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/BraksoWareApp.h"
#include "mainwindow/BraksoWareDlg.h"
#include "app/ShellGlobals.h"
#include "protocol/CommandPacket.h"
#include "emulator/Emulator.h"
#include "keys/GlobalObjects.h"
#include "macros/MacroGlobals.h"
#include "platform/mfc/CWinApp.h"
#include "platform/win32/user/WinUser.h"
#include "support/PrivateUserFolders.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double MsSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

class MainWindowOnKeyboard {
 public:
  MainWindowOnKeyboard() {
    char folder[] = "/tmp/tv-bench-XXXXXX";
    if (::mkdtemp(folder)) m_root = folder;
    std::filesystem::create_directories(m_root + "/hid");
    ::setenv("TANDREL_VREL_HID_DIR", (m_root + "/hid").c_str(), 1);
    tv::emu::Options options;
    options.busDir = m_root + "/hid";
    options.replyLatencyMs = 0;
    options.logLimit = 10000;
    m_keyboard = std::make_unique<tv::emu::Emulator>(options);
    std::string error;
    m_bOk = m_keyboard->Start(&error);
    if (!theApp) theApp.emplace();
    char name[] = "tandrel-vrel";
    char* argv[] = {name, nullptr};
    theApp->SetCommandLine(1, argv);
    theApp->SetRegistryKey(kProgramName);
    m_dlg = new CBraksoWareDlg(nullptr);
    m_bOk = m_bOk && m_dlg->Create(CBraksoWareDlg::IDD, nullptr);
  }
  ~MainWindowOnKeyboard() {
    if (m_dlg->m_hWnd) m_dlg->DestroyWindow();
    delete m_dlg;
    m_keyboard->Stop();
    ::unsetenv("TANDREL_VREL_HID_DIR");
    std::error_code ec;
    std::filesystem::remove_all(m_root, ec);
  }
  bool Ok() const { return m_bOk; }
  CBraksoWareDlg& Dlg() { return *m_dlg; }
  tv::emu::Emulator& Keyboard() { return *m_keyboard; }

  // The emulator's round trip: the median of n bare exchanges (query 15 01), in microseconds.
  double RoundTripUs(int n = 300) {
    std::vector<double> times;
    for (int i = 0; i < n; ++i) {
      CommandPacket p = MakeCommand(VCMD_GET_BRIGHTNESS, QUERY_LENGTH_ONE_BYTE);
      BYTE out = 0;
      const auto t0 = Clock::now();
      m_dlg->m_DeviceUpdate.Query(p.data(), &out);
      times.push_back(MsSince(t0) * 1000.0);
    }
    return Median(times);
  }

 private:
  tv::test::PrivateUserFolders m_folders;
  std::string m_root;
  std::unique_ptr<tv::emu::Emulator> m_keyboard;
  CBraksoWareDlg* m_dlg = nullptr;
  bool m_bOk = false;
};

// The program's global objects around the benchmarks, as the program has them.
inline int RunWithGlobals(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  AfxWinInit(argc, argv);
  {
    CGlobalObjectSlots slots;
    FillMacroGlobalSlots(slots);
    FillShellGlobalSlots(slots);
    CGlobalObjects globals(slots);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    globals.Shutdown();
  }
  AfxWinTerm();
  return 0;
}

}  // namespace bench
