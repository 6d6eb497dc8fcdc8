// The main window's device connection against the software keyboard on a private bus, on the
// virtual clock: the keyboard arriving (its eight collections), the reopen with its version
// query, the listener and the read-back; the reports the keyboard sends on its own; removal and
// replug; the boot loader; a node that carries four collections; the wait box of a reopen that
// finds nothing; a keyboard the user may not open.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTimer>
#include <sys/eventfd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "mainwindow/BraksoWareDlg.h"
#include "ui/TrayIcon.h"
#include "protocol/CommandPacket.h"
#include "device/DeviceUpdate.h"
#include "emulator/Emulator.h"
#include "platform/desktop/NotifyIcon.h"
#include "platform/hid/HidBus.h"
#include "platform/hid/InterfacePath.h"
#include "platform/mfc/AppProfile.h"
#include "platform/mfc/CWinApp.h"
#include "platform/win32/kernel/Clock.h"
#include "profiles/SettingsImages.h"
#include "res/ResourceIds.h"
#include "ui/CustomMessageBox.h"
#include "UiTestSupport.h"
#include "support/PrivateUserFolders.h"

namespace {

using namespace std::chrono_literals;
using tv::platform::ScopedVirtualClock;
using tv::test::PumpPending;
using tv::test::PumpUntil;

CWinApp& App() {
  static CWinApp* app = AfxGetApp() ? AfxGetApp() : new CWinApp(u"tandrel-vrel");
  return *app;
}

// The launcher's place: owns the main window.
class StandInLauncher : public CWnd {
 public:
  BOOL Open() {
    return CreateEx(WS_EX_APPWINDOW, nullptr, u"Tandrel Vrel", WS_POPUP, CRect(0, 0, 1500, 960), nullptr, 0);
  }
  BOOL OnCommand(WPARAM, LPARAM) override { return TRUE; }
};

// The main window with a diary: what happened, in order, and on which virtual millisecond.
class DiaryWindow : public CBraksoWareDlg {
 public:
  using CBraksoWareDlg::CBraksoWareDlg;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    const int connectedBefore = m_bConnected;
    if (message == WM_TIMER && wParam == kMarkerTimer) {
      KillTimer(kMarkerTimer);
      ++markers;
      return 0;
    }
    if (message == WM_TIMER && wParam == IDT_DEVICE_SYNC) {
      // Timer 103 is the read-back.
      syncStartedAt.push_back(tv::platform::GetClock().NowMs());
      waitBoxAtSync = m_pReopenWaitBox != nullptr;
      listenerDeviceAtSync = m_HidControl.m_pDevice != nullptr;
      const LRESULT r = CBraksoWareDlg::WindowProc(message, wParam, lParam);
      ++syncs;
      Note("read-back");
      return r;
    }
    if (message == WM_TIMER && wParam == IDT_DEVICE_OPEN) {
      ++reopens;
      Note("reopen");
      const LRESULT r = CBraksoWareDlg::WindowProc(message, wParam, lParam);
      Note("reopen done");
      return r;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDC_PAGE_POLLING) ++pollingPageCommands;
    // The firmware update itself is not part of these tests: only that it was started.
    if (message == WM_COMMAND && LOWORD(wParam) == ID_TRAY_FWUPDATE) {
      ++firmwareUpdates;
      return 0;
    }
    const LRESULT r = CBraksoWareDlg::WindowProc(message, wParam, lParam);
    if (message == WM_DEVICECHANGE) ++deviceChanges;
    if (message == WM_TIMER && wParam == IDT_LISTENER_START && g_pHidListenThread.load()) Note("listener");
    if (connectedBefore != m_bConnected) Note(m_bConnected ? "connected" : "disconnected");
    return r;
  }

  void Note(const std::string& what) {
    diary.push_back(what);
    at.push_back(tv::platform::GetClock().NowMs());
  }
  // The virtual time of the first entry `what` from index `from` on.
  std::optional<std::uint64_t> When(const std::string& what, std::size_t from = 0) const {
    for (std::size_t i = from; i < diary.size(); ++i)
      if (diary[i] == what) return at[i];
    return std::nullopt;
  }
  std::vector<std::string> Diary(std::size_t from = 0) const {
    return std::vector<std::string>(diary.begin() + static_cast<std::ptrdiff_t>(from), diary.end());
  }

  // A timer of the test's own: once it has fired, every window timer due before it has too.
  static constexpr UINT_PTR kMarkerTimer = 0x7E57;

  std::vector<std::string> diary;
  std::vector<std::uint64_t> at;
  std::vector<std::uint64_t> syncStartedAt;  // the virtual time each read-back began
  int markers = 0;
  int deviceChanges = 0;  // arrivals and removals handled, of any device
  int syncs = 0;
  int reopens = 0;
  int pollingPageCommands = 0;
  int firmwareUpdates = 0;
  bool waitBoxAtSync = false;
  bool listenerDeviceAtSync = false;
};

// The command bytes the keyboard received, in order.
std::vector<int> Commands(const tv::emu::Emulator& keyboard) {
  std::vector<int> out;
  for (const tv::emu::LogEntry& e : keyboard.Log())
    if (e.kind == tv::emu::LogKind::Command && !e.request.empty()) out.push_back(e.request[0]);
  return out;
}

class Connection : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/tv-connection-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_root = folder;
    std::filesystem::create_directories(m_root + "/hid");
    setenv("TANDREL_VREL_HID_DIR", (m_root + "/hid").c_str(), 1);
    m_folders = std::make_unique<tv::test::PrivateUserFolders>();
    SetAppProfileKey(u"Tandrel Vrel", u"tandrel-vrel");
    App();
    tv::desktop::OverrideTrayAvailable(true);
    ASSERT_TRUE(m_launcher.Open());
  }
  void TearDown() override {
    if (m_main) {
      if (m_main->m_hWnd) m_main->DestroyWindow();
      m_main.reset();
    }
    m_launcher.DestroyWindow();
    PumpPending();
    m_keyboard.reset();
    tv::desktop::OverrideTrayAvailable(std::nullopt);
    unsetenv("TANDREL_VREL_HID_DIR");
    std::error_code ec;
    std::filesystem::remove_all(m_root, ec);
    m_folders.reset();
  }

  tv::emu::Emulator& Keyboard(bool bootLoader = false) {
    tv::emu::Options options;
    options.busDir = m_root + "/hid";
    options.startInBootLoader = bootLoader;
    m_keyboard = std::make_unique<tv::emu::Emulator>(options);
    return *m_keyboard;
  }
  void Plug(bool bootLoader = false) {
    std::string error;
    ASSERT_TRUE(Keyboard(bootLoader).Start(&error)) << error;
  }

  DiaryWindow& Open() {
    m_launcher.ShowWindow(SW_HIDE);
    m_main = std::make_unique<DiaryWindow>(&m_launcher);
    EXPECT_TRUE(m_main->Create(IDD_BRAKSOWARE_DIALOG, &m_launcher));
    PumpPending();
    return *m_main;
  }

  // Opens the window with no keyboard, then plugs it in and waits for the whole connection:
  // the read-back ran and the listener runs.
  DiaryWindow& Connect() {
    DiaryWindow& w = Open();
    Plug();
    EXPECT_TRUE(PumpUntil([&] { return w.syncs >= 1 && g_pHidListenThread.load() != nullptr; }, 30000));
    return w;
  }

  bool PageButtonEnabled(UINT id) const { return ::IsWindowEnabled(::GetDlgItem(m_main->m_hWnd, static_cast<int>(id))); }

  std::unique_ptr<tv::test::PrivateUserFolders> m_folders;
  std::string m_root;
  StandInLauncher m_launcher;
  std::unique_ptr<tv::emu::Emulator> m_keyboard;
  std::unique_ptr<DiaryWindow> m_main;
};

// ---- Connecting ----------------------------------------------------------------------------

// The keyboard plugged in while the window is open: its eight collections arrive, 3,000 ms
// later the reopen asks for the version (the only command), opens the listener's device, the
// read-back runs under the wait box, the box closes, and the listener starts.
TEST_F(Connection, ThePluggedKeyboardIsReopenedReadBackAndListenedTo) {
  ScopedVirtualClock clock(1'000'000, true, 100);
  DiaryWindow& w = Connect();

  // The listener's start timer may fire while the reopen's wait loop is still winding down, so
  // the last two come in either order; both after the read-back, the box closed by then.
  std::vector<std::string> diary = w.Diary();
  ASSERT_EQ(diary.size(), 5u) << ::testing::PrintToString(diary);
  EXPECT_EQ(std::vector<std::string>(diary.begin(), diary.begin() + 3),
            (std::vector<std::string>{"connected", "reopen", "read-back"}));
  std::sort(diary.begin() + 3, diary.end());
  EXPECT_EQ(std::vector<std::string>(diary.begin() + 3, diary.end()), (std::vector<std::string>{"listener", "reopen done"}));
  EXPECT_EQ(w.syncs, 1);
  EXPECT_TRUE(w.waitBoxAtSync) << "the read-back runs under the reopen's wait box";
  EXPECT_TRUE(w.listenerDeviceAtSync) << "the listener's device is open before the read-back";
  EXPECT_EQ(w.m_pReopenWaitBox, nullptr);
  EXPECT_EQ(g_pCustomMessageBox, nullptr);
  // The reopen waits 3,000 ms after the eighth collection.
  EXPECT_GE(*w.When("reopen") - *w.When("connected"), 3000u);
  // What the keyboard was sent: the version query once, first, then the read-back's queries.
  const std::vector<int> sent = Commands(*m_keyboard);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front(), VCMD_GET_FW_VERSION);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), VCMD_GET_FW_VERSION), 1);
  EXPECT_EQ(w.m_dwFwVersion, 0x010005u);  // the software keyboard's 1.0.5
  for (const CString& tail : w.m_strDevPath) EXPECT_FALSE(tail.IsEmpty());
}

// ---- What the keyboard says on its own -------------------------------------------------------

TEST_F(Connection, TheKeyboardsOwnReportsReachTheWindow) {
  ScopedVirtualClock clock(1'000'000, true, 100);
  // The launcher's tray icon, where a rate change is announced.
  const HWND hTrayOwner = reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x7777));
  tv::desktop::ResetTrayIcons();
  g_TrayIconData = NOTIFYICONDATAW{};
  g_TrayIconData.cbSize = sizeof g_TrayIconData;
  g_TrayIconData.hWnd = hTrayOwner;
  g_TrayIconData.uID = TRAY_ICON_ID;
  g_TrayIconData.uFlags = NIF_MESSAGE | NIF_TIP;
  g_TrayIconData.uCallbackMessage = WM_TRAYICON;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &g_TrayIconData));
  struct TrayIconRemover {
    ~TrayIconRemover() {
      Shell_NotifyIconW(NIM_DELETE, &g_TrayIconData);
      g_TrayIconData = NOTIFYICONDATAW{};
    }
  } trayIconRemover;
  const auto balloons = [&] {
    const auto state = tv::desktop::GetTrayIconState(hTrayOwner, TRAY_ICON_ID);
    return state ? state->balloonCount : -1;
  };
  DiaryWindow& w = Connect();
  ASSERT_FALSE(HasFailure());

  struct Case {
    const char* what;
    std::vector<std::uint8_t> report;
    int pollingRate;        // m_nPollingRate and the record's byte 0 afterwards
    DWORD version;          // m_dwFwVersion afterwards
    int syncs;              // read-backs so far
    const char16_t* balloon;  // the rate balloon's text; nullptr: no balloon
  };
  const Case cases[] = {
      {"rate 4,000 Hz", {0x25, 0x04}, 4, 0x010005, 1, u"Polling rate changed to 4,000 Hz"},
      {"rate 2,000 Hz", {0x25, 0x02}, 2, 0x010005, 1, u"Polling rate changed to 2,000 Hz"},
      {"rate 8,000 Hz", {0x25, 0x08}, 8, 0x010005, 1, u"Polling rate changed to 8,000 Hz"},
      {"rate 1,000 Hz", {0x25, 0x01}, 1, 0x010005, 1, u"Polling rate changed to 1,000 Hz"},
      {"rate code 3 is no rate", {0x25, 0x03}, 1, 0x010005, 1, nullptr},
      {"rate code 0 is no rate", {0x25, 0x00}, 1, 0x010005, 1, nullptr},
      {"rate code 0x25 is no rate", {0x25, 0x25}, 1, 0x010005, 1, nullptr},
      {"version", {0xF0, 0x01, 0x02, 0x03}, 1, 0x010203, 1, nullptr},
      // The read-back takes the keyboard's own rate (8,000 Hz) over what the reports said.
      {"refresh", {0x2A}, 8, 0x010203, 2, nullptr},
      {"unknown", {0x33, 0x08}, 8, 0x010203, 2, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int balloonsBefore = balloons();
    m_keyboard->SendInputReport(c.report);
    // Reports are handled in order: a marker behind each one says it has been handled.
    static std::uint8_t marker = 0;
    ++marker;
    m_keyboard->SendInputReport(std::vector<std::uint8_t>{0xF0, 0x7F, marker, 0x00});
    ASSERT_TRUE(PumpUntil([&] { return w.m_dwFwVersion == (0x7F0000u | static_cast<DWORD>(marker) << 8); }));
    if (c.syncs > w.syncs) {
      ASSERT_TRUE(PumpUntil([&] { return w.syncs >= c.syncs; }));
    }
    EXPECT_EQ(w.m_nPollingRate, c.pollingRate);
    EXPECT_EQ(g_Settings.Inspect([](const SettingsImage& r) { return r.byPollingRate; }), c.pollingRate);
    EXPECT_EQ(w.syncs, c.syncs);
    // The tray change is queued behind the report's handling: once it is through, the count is final.
    PumpPending();
    if (c.balloon) {
      ASSERT_TRUE(PumpUntil([&] { return balloons() > balloonsBefore; }));
      EXPECT_EQ(balloons(), balloonsBefore + 1);
      const auto state = tv::desktop::GetTrayIconState(hTrayOwner, TRAY_ICON_ID);
      EXPECT_EQ(state->balloonTitle, u"POLLING RATE");
      EXPECT_EQ(state->balloonText, c.balloon);
    } else {
      EXPECT_EQ(balloons(), balloonsBefore);
    }
    // Put the version back as the case left it.
    m_keyboard->SendInputReport(std::vector<std::uint8_t>{0xF0, static_cast<std::uint8_t>(c.version >> 16),
                                                          static_cast<std::uint8_t>(c.version >> 8),
                                                          static_cast<std::uint8_t>(c.version)});
    ASSERT_TRUE(PumpUntil([&] { return w.m_dwFwVersion == c.version; }));
  }
}

// Reports the keyboard sends while the listener is paused (here: during a read-back) are kept
// and handled once it resumes, the latest of each kind: the rate change is announced, and a
// refresh asked for during the read-back reads everything back once more.
TEST_F(Connection, ReportsThatArriveWhileTheListenerIsPausedAreHandledWhenItResumes) {
  ScopedVirtualClock clock(1'000'000, true, 100);
  const HWND hTrayOwner = reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x7778));
  tv::desktop::ResetTrayIcons();
  g_TrayIconData = NOTIFYICONDATAW{};
  g_TrayIconData.cbSize = sizeof g_TrayIconData;
  g_TrayIconData.hWnd = hTrayOwner;
  g_TrayIconData.uID = TRAY_ICON_ID;
  g_TrayIconData.uFlags = NIF_MESSAGE | NIF_TIP;
  g_TrayIconData.uCallbackMessage = WM_TRAYICON;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &g_TrayIconData));
  struct TrayIconRemover {
    ~TrayIconRemover() {
      Shell_NotifyIconW(NIM_DELETE, &g_TrayIconData);
      g_TrayIconData = NOTIFYICONDATAW{};
    }
  } trayIconRemover;
  const auto balloons = [&] {
    const auto state = tv::desktop::GetTrayIconState(hTrayOwner, TRAY_ICON_ID);
    return state ? state->balloonCount : -1;
  };
  DiaryWindow& w = Connect();
  ASSERT_FALSE(HasFailure());
  const int syncsBefore = w.syncs;
  const int balloonsBefore = balloons();

  // A refresh starts a read-back, which runs on the window's thread. The keyboard lets its
  // commands through one at a time until it has answered the first flash read, and then holds
  // the next one, so the read-back stays in its middle however slowly the threads run.
  // Meanwhile the keyboard reports two rate changes and asks for a refresh, and the paused
  // listener keeps them. Until the hold ends the clock moves by hand, and only while no command
  // is on its way, so no wait for an answer runs out.
  m_keyboard->ClearLog();
  const auto reading = [&] {
    for (const tv::emu::LogEntry& e : m_keyboard->Log())
      if (e.kind == tv::emu::LogKind::Command && !e.request.empty() && e.request[0] == VCMD_FLASH_READ) return true;
    return false;
  };
  const auto within = [](const std::function<bool()>& step) {
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!step()) {
      if (std::chrono::steady_clock::now() > bound) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  };
  clock->SetAutoAdvance(false);
  m_keyboard->Hold();
  std::atomic<bool> bRead{false}, bKept{false};
  std::thread keyboardSide([&] {
    bRead = within([&] {
      if (reading()) return true;
      if (m_keyboard->PendingPackets() > 0)
        m_keyboard->Advance(1);
      else if (!m_keyboard->HasWorkInHand())
        clock->Advance(10);  // the program's timers, while no command is on its way
      return false;
    });
    if (bRead) {
      m_keyboard->SendInputReport(std::vector<std::uint8_t>{0x25, 0x04});
      m_keyboard->SendInputReport(std::vector<std::uint8_t>{0x25, 0x02});
      m_keyboard->SendInputReport(std::vector<std::uint8_t>{0x2A});
      bKept = within([&] {
        const InputReportMailbox::Waiting kept = w.m_inputReports.Kept();
        return kept.byRateCode == 0x02 && kept.bRefresh;
      });
    }
    m_keyboard->Release();
    clock->SetAutoAdvance(true);
  });
  m_keyboard->SendInputReport(std::vector<std::uint8_t>{0x2A});
  const bool bTwoReadBacks = PumpUntil([&] { return w.syncs >= syncsBefore + 2; }, 60000);
  keyboardSide.join();
  ASSERT_TRUE(bRead) << "the read-back read no flash";
  ASSERT_TRUE(bKept) << "the reports sent during the read-back were not kept for its end";
  ASSERT_TRUE(bTwoReadBacks) << "the refresh asked for during the read-back was lost";
  // The latest rate change was announced once.
  ASSERT_TRUE(PumpUntil([&] { return balloons() > balloonsBefore; }));
  PumpPending();
  EXPECT_EQ(balloons(), balloonsBefore + 1);
  EXPECT_EQ(tv::desktop::GetTrayIconState(hTrayOwner, TRAY_ICON_ID)->balloonText, u"Polling rate changed to 2,000 Hz");
  EXPECT_EQ(w.syncs, syncsBefore + 2);
}

// A version report nobody asked for that carries 0.0.0, or no version bytes at all, leaves the
// version the keyboard gave to the version query (shown as "FW 1.0.5", and the base of update
// announcements).
TEST_F(Connection, AVersionReportOfNothingLeavesTheQueriedVersion) {
  ScopedVirtualClock clock(1'000'000, true, 100);
  DiaryWindow& w = Connect();
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(w.m_dwFwVersion, 0x010005u);
  m_keyboard->SendInputReport(std::vector<std::uint8_t>{0xF0, 0x00, 0x00, 0x00});
  m_keyboard->SendInputReport(std::vector<std::uint8_t>{0xF0});
  // Reports are handled in order: a rate change behind them says they have been handled.
  m_keyboard->SendInputReport(std::vector<std::uint8_t>{0x25, 0x02});
  ASSERT_TRUE(PumpUntil([&] { return w.m_nPollingRate == 2; }));
  EXPECT_EQ(w.m_dwFwVersion, 0x010005u);
}

// ---- Leaving and coming back ---------------------------------------------------------------

TEST_F(Connection, UnpluggedTheWindowLetsGoAndReplugged3sLaterItReadsBackAgain) {
  ScopedVirtualClock clock(1'000'000, true, 100);
  DiaryWindow& w = Connect();
  ASSERT_FALSE(HasFailure());

  const std::size_t mark = w.diary.size();
  const int syncsBefore = w.syncs;
  PumpPending();  // the first read-back's own switch to the polling page
  const int pollingPagesBefore = w.pollingPageCommands;
  m_keyboard->Unplug();
  ASSERT_TRUE(PumpUntil([&] { return w.m_bConnected == 0; }));
  // The listener was stopped and joined before its device was closed.
  EXPECT_EQ(g_pHidListenThread.load(), nullptr);
  EXPECT_EQ(w.m_hListenThread, nullptr);
  EXPECT_EQ(w.m_HidControl.m_pDevice, nullptr);
  for (const CString& tail : w.m_strDevPath) EXPECT_TRUE(tail.IsEmpty());
  PumpPending();
  EXPECT_EQ(w.pollingPageCommands - pollingPagesBefore, 1) << "the polling page is shown once";
  for (UINT id : kPageButtonIds) EXPECT_FALSE(PageButtonEnabled(id)) << id;
  // The reopen that the removal starts finds nothing and leaves everything as it is.
  ASSERT_TRUE(PumpUntil([&] { return w.When("reopen done", mark).has_value(); }));
  EXPECT_EQ(w.m_bConnected, 0);
  EXPECT_EQ(w.syncs, syncsBefore);

  const std::size_t replugMark = w.diary.size();
  m_keyboard->ClearLog();
  m_keyboard->Replug();
  ASSERT_TRUE(PumpUntil([&] { return w.syncs == syncsBefore + 1 && g_pHidListenThread.load() != nullptr; }, 30000));
  // On the virtual clock: the reopen 3,000 ms after the eighth collection; the read-back it
  // starts begins no sooner than its settling pause (100 ms) and the read-back's delay (100 ms)
  // after it. (How long the reopen's version query takes depends on the machine's load: the
  // clock cannot see the keyboard's socket, so no upper bound is set on it.)
  const std::uint64_t connectedAt = *w.When("connected", replugMark);
  const std::uint64_t reopenAt = *w.When("reopen", replugMark);
  ASSERT_EQ(w.syncStartedAt.size(), static_cast<std::size_t>(syncsBefore + 1));
  const std::uint64_t readBackAt = w.syncStartedAt.back();
  EXPECT_EQ(reopenAt - connectedAt, 3000u);
  EXPECT_GE(readBackAt - reopenAt, 200u);
  const std::vector<int> sent = Commands(*m_keyboard);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front(), VCMD_GET_FW_VERSION);
}

// A boot loader appearing while no update runs is an update to finish: it is started once (for
// all of the boot loader's collections); the keyboard's own state is not touched.
TEST_F(Connection, TheBootLoaderArrivingStartsTheUpdateOnceAndOpensNothing) {
  ScopedVirtualClock clock(1'000'000, true, 100);
  DiaryWindow& w = Open();
  Plug(/*bootLoader=*/true);
  ASSERT_TRUE(m_keyboard->WaitPresent(true, 5s));
  // Every collection of the boot loader has been announced to the window.
  int collections = 0;
  for (const tv::hid::HidCollection& c : tv::hid::HidBus::Instance().Enumerate())
    if (c.productId == BOOTLOADER_PRODUCT_ID) ++collections;
  ASSERT_GT(collections, 0);
  ASSERT_TRUE(PumpUntil([&] { return w.deviceChanges >= collections; }));
  // Past any reopen the arrivals could have started (3,000 ms): the test's own timer, due later,
  // has fired, and with it every timer due before it.
  w.SetTimer(DiaryWindow::kMarkerTimer, 5000, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return w.markers == 1; }));
  PumpPending();
  EXPECT_EQ(w.m_bConnected, 0);
  EXPECT_EQ(w.reopens, 0);
  for (const CString& tail : w.m_strDevPath) EXPECT_TRUE(tail.IsEmpty());
  EXPECT_TRUE(Commands(*m_keyboard).empty()) << "nothing is sent to the boot loader";
  EXPECT_EQ(w.firmwareUpdates, 1);
}

// ---- Collections, not nodes ----------------------------------------------------------------

// A hidraw node that the fake udev source announces: its collections as the bus sees them.
class FakeUdev : public tv::hid::HidrawEventSource {
 public:
  FakeUdev() : m_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~FakeUdev() override { ::close(m_fd); }
  int Fd() const override { return m_fd; }
  std::optional<tv::hid::HidrawEvent> Next() override {
    std::lock_guard lock(m_mu);
    if (m_events.empty()) return std::nullopt;
    tv::hid::HidrawEvent e = std::move(m_events.front());
    m_events.erase(m_events.begin());
    if (m_events.empty()) {
      std::uint64_t drained;
      [[maybe_unused]] ssize_t n = ::read(m_fd, &drained, sizeof drained);
    }
    return e;
  }
  void Push(tv::hid::HidrawEvent e) {
    std::lock_guard lock(m_mu);
    m_events.push_back(std::move(e));
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(m_fd, &one, sizeof one);
  }

 private:
  const int m_fd;
  std::mutex m_mu;
  std::vector<tv::hid::HidrawEvent> m_events;
};

// One hidraw node of a device: interface mi, collections 1..count (0 when the interface has
// just one).
tv::hid::HidrawEvent Node(std::uint16_t product, int mi, int count, bool added = true) {
  tv::hid::HidrawEvent e;
  e.added = added;
  e.syspath = "/sys/fake/" + std::to_string(product) + "/mi" + std::to_string(mi);
  if (!added) return e;
  for (int i = 1; i <= count; ++i) {
    tv::hid::HidCollection c;
    c.provider = tv::hid::Provider::kHidraw;
    c.vendorId = 0x5E3B;
    c.productId = product;
    c.interfaceNumber = mi;
    c.collectionNumber = count > 1 ? i : 0;
    c.ordinal = mi * 8 + i;
    c.deviceKey = e.syspath;
    c.sharedNode = count > 1;
    c.path = tv::hid::FormatInterfacePath(c, e.syspath);
    e.collections.push_back(c);
  }
  return e;
}

TEST_F(Connection, ANodeWithFourCollectionsArrivesAndLeavesAsFour) {
  ScopedVirtualClock clock(1'000'000, false);
  auto udev = std::make_shared<FakeUdev>();
  tv::hid::HidBus::Instance().UseHidrawEvents(udev);
  DiaryWindow& w = Open();

  // Another device with the vendor's id and a keyboard-like layout: none of it counts.
  udev->Push(Node(0x1234, 1, 4));
  udev->Push(Node(0xA417, 0, 1));
  udev->Push(Node(0xA417, 1, 4));  // one node, four collections
  udev->Push(Node(0xA417, 2, 2));
  ASSERT_TRUE(PumpUntil([&] { return !w.m_strDevPath[6].IsEmpty(); }));
  EXPECT_EQ(w.m_bConnected, 0) << "seven of the eight";
  for (int i = 0; i < 7; ++i) EXPECT_FALSE(w.m_strDevPath[i].IsEmpty()) << i;

  udev->Push(Node(0xA417, 3, 1));
  ASSERT_TRUE(PumpUntil([&] { return w.m_bConnected == 1; }));
  EXPECT_NE(w.m_strDevPath[3].Find(u"VID_5E3B&PID_A417&MI_01&COL03"), -1);

  // Another device leaving or arriving changes nothing.
  const int commandsBefore = w.pollingPageCommands;
  const int changesBefore = w.deviceChanges;
  udev->Push(Node(0x1234, 1, 4, false));
  udev->Push(Node(0x1234, 1, 4));
  ASSERT_TRUE(PumpUntil([&] { return w.deviceChanges == changesBefore + 8; }));
  PumpPending();
  EXPECT_EQ(w.m_bConnected, 1);
  EXPECT_EQ(w.pollingPageCommands, commandsBefore);

  // The four-collection node leaves: four removals, the keyboard is no longer complete but not
  // gone; the rest leaves: gone, once.
  udev->Push(Node(0xA417, 1, 4, false));
  ASSERT_TRUE(PumpUntil([&] { return w.m_strDevPath[4].IsEmpty(); }));
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(w.m_strDevPath[i].IsEmpty()) << i;
  EXPECT_EQ(w.m_bConnected, 1);
  for (int mi : {0, 2, 3}) udev->Push(Node(0xA417, mi, 1, false));
  ASSERT_TRUE(PumpUntil([&] { return w.m_bConnected == 0; }));
  PumpPending();
  EXPECT_EQ(w.pollingPageCommands, commandsBefore + 1);
  // With the keyboard gone, another device leaving does not run the removal again.
  const int changesAfterRemoval = w.deviceChanges;
  udev->Push(Node(0x1234, 1, 4, false));
  ASSERT_TRUE(PumpUntil([&] { return w.deviceChanges == changesAfterRemoval + 4; }));
  PumpPending();
  EXPECT_EQ(w.pollingPageCommands, commandsBefore + 1);
  // Every notification has been handled; none is on its way while the fake source is taken away.
  w.DestroyWindow();
  PumpPending();
  tv::hid::HidBus::Instance().UseHidrawEvents(nullptr);
}

// ---- Wait boxes that have nothing to wait for ---------------------------------------------

// A reopen's wait box (here one waiting for a profile to be applied) closes when the next
// reopen finds no keyboard or no version; the retry then goes on without a box.
TEST_F(Connection, AReopenThatFindsNothingClosesTheWaitBox) {
  enum class Cause { Unplugged, NoVersion };
  for (Cause cause : {Cause::Unplugged, Cause::NoVersion}) {
    SCOPED_TRACE(cause == Cause::Unplugged ? "no keyboard" : "no version");
    ScopedVirtualClock clock(1'000'000, true, 100);
    DiaryWindow& w = Open();
    bool triggered = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (triggered || w.m_pReopenWaitBox == nullptr) return;
      triggered = true;
      if (cause == Cause::Unplugged) {
        m_keyboard->Unplug();
      } else {
        ASSERT_TRUE(m_keyboard->AddFault("noreply cmd=F0 times=1000"));
        w.SetTimer(IDT_DEVICE_OPEN, 10, nullptr);
      }
    });
    watch.start(5);
    Plug();
    ASSERT_TRUE(PumpUntil([&] { return triggered; }, 30000));
    ASSERT_TRUE(PumpUntil([&] { return w.reopens >= 2 && g_pCustomMessageBox == nullptr; }, 30000));
    EXPECT_EQ(w.m_pReopenWaitBox, nullptr);
    // The retry goes on, silently.
    const int reopens = w.reopens;
    ASSERT_TRUE(PumpUntil([&] { return w.reopens > reopens || cause == Cause::Unplugged; }, 30000));
    EXPECT_EQ(g_pCustomMessageBox, nullptr);
    watch.stop();
    w.DestroyWindow();
    m_main.reset();
    m_keyboard.reset();
  }
}

// The window closes while the bus is announcing the keyboard to it (the announcement waits for
// the window's thread): the window's thread does not wait for the announcement in turn, and the
// bus goes on announcing the rest of the keyboard.
TEST_F(Connection, ClosingTheWindowWhileTheKeyboardIsAnnouncedDoesNotHang) {
  // The test's own listener, subscribed first, so called just before the window's for each
  // collection.
  std::mutex mutex;
  std::condition_variable announcedCv;
  std::atomic<int> announced{0};
  const int subscription = tv::hid::HidBus::Instance().Subscribe([&](bool arrival, const tv::hid::HidCollection& c) {
    if (!arrival || c.productId != KEYBOARD_PRODUCT_ID) return;
    std::lock_guard lock(mutex);
    ++announced;
    announcedCv.notify_all();
  });
  DiaryWindow& w = Open();
  Plug();
  {
    // The window's thread is busy here: the first announcement is on its way to it.
    std::unique_lock lock(mutex);
    ASSERT_TRUE(announcedCv.wait_for(lock, 30s, [&] { return announced.load() >= 1; }));
  }
  // A closing that waited for the announcement would never end: a hang is reported, not waited out.
  std::mutex closeMutex;
  std::condition_variable closedCv;
  bool closed = false;
  std::thread watchdog([&] {
    std::unique_lock lock(closeMutex);
    if (!closedCv.wait_for(lock, 60s, [&] { return closed; })) {
      std::fprintf(stderr, "closing the window waits for the announcement it is sent\n");
      std::abort();
    }
  });
  w.DestroyWindow();
  m_main.reset();
  {
    std::lock_guard lock(closeMutex);
    closed = true;
  }
  closedCv.notify_all();
  watchdog.join();
  // The bus is not stuck on the closed window: the keyboard's other collections are announced.
  EXPECT_TRUE(PumpUntil([&] { return announced.load() >= DEVICE_PATH_COUNT; }, 30000)) << announced.load();
  tv::hid::HidBus::Instance().Unsubscribe(subscription);
}

// ---- A keyboard the user may not open -------------------------------------------------------

// The command collection is there but this user may not open it (no udev rule): the user is
// told once, with the rule's name, and the window does not pretend the keyboard is absent.
TEST_F(Connection, AKeyboardThatMayNotBeOpenedIsToldOnceNamingTheUdevRule) {
  ScopedVirtualClock clock(1'000'000, true, 100);
  Plug();
  // Only root's: the bus and the device may be looked at, the collections not opened.
  for (std::filesystem::path p = m_root + "/hid/keyboard"; p != "/tmp" && p != "/"; p = p.parent_path())
    ::chmod(p.c_str(), 0755);
  for (const auto& entry : std::filesystem::directory_iterator(m_root + "/hid/keyboard"))
    ::chmod(entry.path().c_str(), entry.path().extension() == ".sock" ? 0600 : 0644);
  const bool dropped = ::geteuid() == 0;
  if (dropped) {
    ASSERT_EQ(::setegid(65534), 0);
    ASSERT_EQ(::seteuid(65534), 0);
  }
  std::vector<CString> told;
  bool boxSeen = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    std::lock_guard lock(CustomMessageBoxLock());
    if (!g_pCustomMessageBox) {
      boxSeen = false;
    } else if (!boxSeen && g_pCustomMessageBox->m_nType == kMessageBoxOk && g_pCustomMessageBox->GetSafeHwnd()) {
      boxSeen = true;
      told.push_back(g_pCustomMessageBox->m_strMessage);
      ::PostMessageW(g_pCustomMessageBox->GetSafeHwnd(), WM_COMMAND, IDOK, 0);
    }
  });
  watch.start(5);
  DiaryWindow& w = Open();
  // Three reopens: the first tells, the retries do not.
  const bool retried = PumpUntil([&] { return w.reopens >= 3; }, 30000);
  watch.stop();
  if (dropped) {
    ASSERT_EQ(::seteuid(0), 0);
    ASSERT_EQ(::setegid(0), 0);
  }
  ASSERT_TRUE(retried);
  ASSERT_EQ(told.size(), 1u) << "told exactly once";
  EXPECT_NE(told[0].Find(u"packaging/70-tandrel-vrel.rules"), -1);
  EXPECT_EQ(w.m_bConnected, 1) << "the keyboard is there, not absent";
  EXPECT_EQ(w.syncs, 0);
  EXPECT_EQ(g_pHidListenThread.load(), nullptr);
  EXPECT_TRUE(Commands(*m_keyboard).empty());
}

}  // namespace
