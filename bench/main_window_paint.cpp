// A full repaint of the main window, offscreen in this process: the whole window invalidated
// with its background and every child, then painted at once (RedrawWindow with
// RDW_UPDATENOW), the main window open as Start leaves it, with no keyboard attached.
//
//   build/default/bench/bench_main_window_paint
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>

#include "app/BraksoWareApp.h"
#include "mainwindow/BraksoWareDlg.h"
#include "app/ShellGlobals.h"
#include "keys/GlobalObjects.h"
#include "macros/MacroGlobals.h"
#include "platform/mfc/CWinApp.h"
#include "platform/win32/user/WinUser.h"
#include "support/PrivateUserFolders.h"

namespace {

constexpr UINT kFullRepaint = RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW;

void BM_MainWindowFullRepaint(benchmark::State& state) {
  tv::test::PrivateUserFolders folders;
  if (!theApp) theApp.emplace();
  char name[] = "tandrel-vrel";
  char* argv[] = {name, nullptr};
  theApp->SetCommandLine(1, argv);
  theApp->SetRegistryKey(kProgramName);
  auto* dlg = new CBraksoWareDlg(nullptr);
  if (!dlg->Create(CBraksoWareDlg::IDD, nullptr)) {
    delete dlg;
    state.SkipWithError("the main window was not created");
    return;
  }
  dlg->ShowWindow(SW_SHOW);
  RedrawWindow(dlg->m_hWnd, nullptr, nullptr, kFullRepaint);  // fonts and images loaded once
  for (auto _ : state) RedrawWindow(dlg->m_hWnd, nullptr, nullptr, kFullRepaint);
  dlg->DestroyWindow();
  delete dlg;
}
BENCHMARK(BM_MainWindowFullRepaint)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  AfxWinInit(argc, argv);
  int code = 0;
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
  return code;
}
