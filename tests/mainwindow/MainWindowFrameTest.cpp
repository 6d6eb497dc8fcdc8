// The main window's start-up and frame against the software keyboard on a private bus: the
// first probe and what it starts, the controls a person sees, "/hide", closing and hiding
// under "Min" with and without a tray, and the refusal to end while the keyboard is being
// programmed. A stand-in launcher owns the window and records the commands it gets.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "CloseMessageBoxAsUser.h"
#include "app/BraksoWareApp.h"
#include "mainwindow/BraksoWareDlg.h"
#include "mainwindow/MainWindowGlobals.h"
#include "platform/internal/win32/user/WindowCapture.h"
#include "platform/internal/win32/user/WindowRecord.h"
#include "platform/internal/win32/user/WindowWidget.h"
#include "emulator/Emulator.h"
#include "platform/desktop/NotifyIcon.h"
#include "platform/mfc/AppProfile.h"
#include "platform/mfc/CWinApp.h"
#include "device/KeyColorTransfer.h"
#include "platform/win32/kernel/Clock.h"
#include "res/ResourceIds.h"
#include "ui/CustomMessageBox.h"
#include "UiTestSupport.h"
#include "UiToolkitSupport.h"
#include "support/PrivateUserFolders.h"

namespace {

using tv::platform::ScopedVirtualClock;
using tv::test::PumpPending;
using tv::test::PumpUntil;

constexpr UINT kTrayCallbackMessage = 0x99B;
constexpr UINT kShow = 32771, kExit = 32772, kFwUpdate = 32785, kCloseMainWindow = 1133;
constexpr UINT_PTR kTimerReopen = IDT_DEVICE_OPEN, kTimerSwInfo = IDT_SW_INFO_CHECK;

// An application object for the command line (the program's own one is not linked here).
CWinApp& App() {
  static CWinApp* app = AfxGetApp() ? AfxGetApp() : new CWinApp(u"tandrel-vrel");
  return *app;
}

void SetMin(int nValue) { AppProfileWriteInt(u"Tandrel Vrel", u"Min", nValue); }

void SetCommandLine(const char* args) {
  static char name[] = "tandrel-vrel";
  std::vector<char*> argv{name};
  std::string copy = args ? args : "";
  if (args) argv.push_back(copy.data());
  App().SetCommandLine(static_cast<int>(argv.size()), argv.data());
}

// The launcher's place: owns the main window and records what it is sent.
class StandInLauncher : public CWnd {
 public:
  BOOL Open() {
    return CreateEx(WS_EX_APPWINDOW, nullptr, u"Tandrel Vrel", WS_POPUP, CRect(0, 0, 1500, 960), nullptr, 0);
  }
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    commands.push_back(LOWORD(wParam));
    return TRUE;
  }
  bool Got(UINT id) const { return std::count(commands.begin(), commands.end(), id) > 0; }
  std::vector<UINT> commands;
};

// The main window, with its timers and the firmware-update command noted instead of run.
class ObservedMainWindow : public CBraksoWareDlg {
 public:
  using CBraksoWareDlg::CBraksoWareDlg;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_TIMER) {
      timers.push_back(wParam);
      return 0;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == kFwUpdate) {
      fwUpdatePosted = true;
      return 0;
    }
    return CBraksoWareDlg::WindowProc(message, wParam, lParam);
  }
  bool Fired(UINT_PTR id) const { return std::count(timers.begin(), timers.end(), id) > 0; }
  std::vector<UINT_PTR> timers;
  bool fwUpdatePosted = false;
};

enum class Bus { Empty, Keyboard, BootLoader };

class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/tv-mainwindow-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_root = folder;
    std::filesystem::create_directories(m_root + "/hid");
    setenv("TANDREL_VREL_HID_DIR", (m_root + "/hid").c_str(), 1);
    m_folders = std::make_unique<tv::test::PrivateUserFolders>();
    SetAppProfileKey(u"Tandrel Vrel", u"tandrel-vrel");
    SetCommandLine(nullptr);
    SetMin(0);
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

  void Plug(Bus bus) {
    if (bus == Bus::Empty) return;
    tv::emu::Options options;
    options.busDir = m_root + "/hid";
    options.startInBootLoader = bus == Bus::BootLoader;
    m_keyboard = std::make_unique<tv::emu::Emulator>(options);
    std::string error;
    ASSERT_TRUE(m_keyboard->Start(&error)) << error;
  }

  // Opens the main window as the launcher's Start does: hidden launcher, modeless window.
  ObservedMainWindow& Open() {
    m_launcher.ShowWindow(SW_HIDE);
    m_main = std::make_unique<ObservedMainWindow>(&m_launcher);
    EXPECT_TRUE(m_main->Create(IDD_BRAKSOWARE_DIALOG, &m_launcher));
    PumpPending();
    return *m_main;
  }

  bool MainVisible() const { return m_main && ::IsWindowVisible(m_main->m_hWnd); }

  std::unique_ptr<tv::test::PrivateUserFolders> m_folders;
  std::string m_root;
  StandInLauncher m_launcher;
  std::unique_ptr<tv::emu::Emulator> m_keyboard;
  std::unique_ptr<ObservedMainWindow> m_main;
};

// ---- The first probe -----------------------------------------------------------------------

struct ProbeCase {
  const char* name;
  Bus bus;
  bool fwUpdate;        // 32785 posted
  bool reopenAt100;     // timer 104 after 100 ms
  bool swInfoAt1000;    // timer 102 after 1,000 ms
  int connected;
};

TEST_F(MainWindow, TheFirstProbeDecidesWhatRunsNext) {
  const ProbeCase cases[] = {
      {"boot loader", Bus::BootLoader, true, false, false, 0},
      {"keyboard", Bus::Keyboard, false, true, false, 1},
      {"nothing", Bus::Empty, false, false, true, 0},
  };
  for (const ProbeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedVirtualClock clock(1'000'000, false);
    Plug(c.bus);
    ObservedMainWindow& w = Open();
    PumpPending();
    EXPECT_EQ(w.fwUpdatePosted, c.fwUpdate);
    EXPECT_EQ(w.m_bConnected, c.connected);
    EXPECT_TRUE(w.timers.empty());

    clock->Advance(100);
    if (c.reopenAt100) {
      EXPECT_TRUE(PumpUntil([&] { return w.Fired(kTimerReopen); }));
    }
    PumpPending();
    clock->Advance(900);
    if (c.swInfoAt1000) {
      EXPECT_TRUE(PumpUntil([&] { return w.Fired(kTimerSwInfo); }));
    }
    PumpPending();
    EXPECT_EQ(w.Fired(kTimerReopen), c.reopenAt100);
    EXPECT_EQ(w.Fired(kTimerSwInfo), c.swInfoAt1000);
    if (c.bus == Bus::Keyboard) {
      EXPECT_EQ(w.m_strDevPath[0], CString(u"VID_5E3B&PID_A417&MI_00"));
      EXPECT_EQ(w.m_strDevPath[7], CString(u"VID_5E3B&PID_A417&MI_03"));
    }
    w.DestroyWindow();
    m_main.reset();
    m_keyboard.reset();
  }
}

// ---- What a person sees --------------------------------------------------------------------

std::set<UINT> VisibleChildren(HWND parent) {
  std::set<UINT> ids;
  for (HWND c = ::GetWindow(parent, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
    if (::GetWindowLongPtrW(c, GWL_STYLE) & WS_VISIBLE) ids.insert(static_cast<UINT>(::GetDlgCtrlID(c)));
  return ids;
}

CRect PlaceOf(HWND parent, UINT id) {
  CRect rc;
  ::GetWindowRect(::GetDlgItem(parent, static_cast<int>(id)), &rc);
  CWnd::FromHandle(parent)->ScreenToClient(&rc);
  return rc;
}

TEST_F(MainWindow, StartsWithTheFrameThePageColumnResetAndAdd) {
  ObservedMainWindow& w = Open();
  EXPECT_TRUE(MainVisible());
  CRect client;
  w.GetClientRect(&client);
  EXPECT_EQ(client.Width(), 1500);
  EXPECT_EQ(client.Height(), 960);
  // The profile list waits, hidden, for a keyboard whose settings have been read; the page
  // buttons show but stay disabled until then.
  EXPECT_EQ(VisibleChildren(w.m_hWnd), (std::set<UINT>{2, 1103, 1132, 1004, 1005, 1003, 1081, 1080, 1009, 1068}));
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(w.m_hWnd, 1004)));
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(w.m_hWnd, 2)));

  struct Place {
    UINT id;
    CRect rc;
  };
  const Place places[] = {
      {2, CRect(1470, 10, 1490, 30)},      {1103, CRect(1440, 10, 1460, 30)},
      {1132, CRect(10, 10, 30, 30)},       {1081, CRect(30, 381, 314, 428)},
      {1080, CRect(30, 566, 314, 612)},    {1009, CRect(73, 800, 271, 850)},
      {1068, CRect(274, 90, 304, 110)},    {1136, CRect(40, 120, 303, 255)},
      {1, CRect(1344, 825, 1455, 860)},    {1059, CRect(409, 274, 737, 335)},
      {1120, CRect(615, 720, 805, 760)},   {1010, CRect(384, 618, 1395, 628)},
  };
  for (const Place& p : places) EXPECT_EQ(PlaceOf(w.m_hWnd, p.id), p.rc) << p.id;

  // The page buttons carry their English captions.
  auto* polling = dynamic_cast<CGdipButton*>(CWnd::FromHandlePermanent(::GetDlgItem(w.m_hWnd, 1081)));
  ASSERT_NE(polling, nullptr);
  EXPECT_EQ(polling->m_strLabel, CString(u"POLLING RATE"));
  EXPECT_EQ(polling->m_lfLabel.lfWeight, FW_BOLD);
  // Twice gives the same.
  w.UpdateLanguageTexts();
  EXPECT_EQ(polling->m_strLabel, CString(u"POLLING RATE"));

  // A window of its own with its own taskbar entry: owned by the launcher (which it hides
  // itself against) but not transient for it, so it stays reachable while the launcher hides.
  EXPECT_EQ(::GetWindow(w.m_hWnd, GW_OWNER), m_launcher.m_hWnd);
  tv::win::WindowRecord* rec = tv::win::FindWindowRecord(w.m_hWnd);
  ASSERT_TRUE(rec && rec->widget && rec->widget->windowHandle());
  EXPECT_EQ(rec->widget->windowHandle()->transientParent(), nullptr);

  PumpPending();
  tv::test::SaveScreenshot(w.m_hWnd, "main-window-start");
}

// The pages' controls in the places and sizes start-up gave them, shown as their page would
// (the page switch itself is not needed for that); the screenshots are for looking at, in the
// test artifacts.
TEST_F(MainWindow, PageControlsSitInTheirPlaces) {
  struct Place {
    UINT id;
    CRect rc;
  };
  struct Shot {
    const char* name;
    int page;
    std::vector<Place> places;
  };
  const auto at = [](int x, int y, int cx, int cy) { return CRect(x, y, x + cx, y + cy); };
  const Shot shots[] = {
      {"main-window-color-controls",
       kPageColor,
       {{1021, at(355, 560, 190, 40)}, {1043, at(557, 560, 190, 40)}, {1016, at(783, 560, 170, 40)},
        {1017, at(965, 560, 170, 40)}, {1015, at(783, 648, 170, 40)}, {1045, at(965, 648, 170, 40)},
        {1020, at(783, 735, 170, 40)}, {1063, at(965, 735, 170, 40)}, {1011, at(355, 648, 190, 40)},
        {1032, at(557, 648, 190, 40)}, {1013, at(355, 735, 190, 40)}, {1042, at(557, 735, 190, 40)},
        {1037, at(1100, 825, 111, 35)}, {1, at(1344, 825, 111, 35)}, {1008, at(310, 467, 83, 31)},
        {1028, at(70, 468, 83, 31)}, {1029, at(153, 468, 83, 31)}}},
      {"main-window-assign-controls",
       kPageAssign,
       {{1107, at(355, 560, 240, 40)}, {1106, at(355, 600, 240, 40)}, {1108, at(355, 640, 240, 40)},
        {1109, at(355, 680, 240, 40)}, {1110, at(355, 720, 240, 40)}, {1111, at(615, 560, 190, 40)},
        {1112, at(615, 600, 190, 40)}, {1113, at(615, 640, 190, 40)}, {1114, at(615, 680, 190, 40)},
        {1115, at(615, 720, 190, 40)}, {1065, at(1123, 840, 160, 40)}, {1025, at(442, 52, 73, 18)},
        {1026, at(521, 52, 73, 18)}, {1044, at(600, 52, 73, 18)}, {1036, at(650, 52, 18, 18)},
        {1006, at(589, 600, 58, 27)}, {1131, at(1344, 825, 111, 35)}}},
  };
  for (const Shot& shot : shots) {
    SCOPED_TRACE(shot.name);
    ObservedMainWindow& w = Open();
    w.m_nCurPage = shot.page;
    for (const Place& p : shot.places) ::ShowWindow(::GetDlgItem(w.m_hWnd, static_cast<int>(p.id)), SW_SHOW);
    w.Invalidate();
    PumpPending();
    for (const Place& p : shot.places) EXPECT_EQ(PlaceOf(w.m_hWnd, p.id), p.rc) << p.id;
    tv::test::SaveScreenshot(w.m_hWnd, shot.name);
    w.DestroyWindow();
    m_main.reset();
  }
}

TEST_F(MainWindow, AutorunAndTopmostFollowWhatIsStored) {
  ObservedMainWindow& w = Open();
  for (int expected : {1, 0}) {
    w.SendMessage(WM_COMMAND, ID_TRAY_AUTORUN, 0);
    WCHAR value[kPathChars] = {};
    EXPECT_EQ(IsAutorunEnabled(value), expected);
    EXPECT_EQ(w.m_bAutorun, expected);
    if (expected) {
      EXPECT_NE(CString(value).Find(u"/hide"), -1);
    }
    w.SendMessage(WM_COMMAND, ID_TRAY_TOPMOST, 0);
    EXPECT_EQ(w.m_bTopmost, expected);
    EXPECT_EQ(static_cast<int>(AppProfileGetInt(u"Tandrel Vrel", u"Topmost", -1)), expected);
  }
}

TEST_F(MainWindow, KeysThatWouldCloseASkinnedWindowDoNothing) {
  ObservedMainWindow& w = Open();
  struct Case {
    const char* what;
    int key;
    Qt::KeyboardModifiers modifiers;
  };
  const Case cases[] = {
      {"Esc", Qt::Key_Escape, Qt::NoModifier},
      {"Enter", Qt::Key_Return, Qt::NoModifier},
      {"Space", Qt::Key_Space, Qt::NoModifier},
      {"Alt+F4", Qt::Key_F4, Qt::AltModifier},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::SetFocus(::GetDlgItem(w.m_hWnd, IDC_RESET));
    tv::test::Key(w.m_hWnd, c.key, QString(), c.modifiers);
    PumpPending();
    EXPECT_TRUE(m_launcher.commands.empty());
    EXPECT_TRUE(MainVisible());
  }
}

TEST_F(MainWindow, KnobButtonsTakeThePlaceOfThePalette) {
  ObservedMainWindow& w = Open();
  auto visible = [](CWnd& b) { return (b.GetStyle() & WS_VISIBLE) != 0; };
  w.SendMessage(WM_COMMAND, IDC_KNOB_SHOW, 0);
  for (CGdipButton& b : w.m_btnKnob) EXPECT_TRUE(visible(b));
  for (CGdipButton& b : w.m_btnFunction) EXPECT_FALSE(visible(b));
  w.SendMessage(WM_COMMAND, IDC_KNOB_HIDE, 0);
  for (CGdipButton& b : w.m_btnKnob) EXPECT_FALSE(visible(b));
  for (int i = 0; i < FUNCTION_BUTTON_COUNT; ++i) EXPECT_EQ(visible(w.m_btnFunction[i]), i < 5) << i;
}

TEST_F(MainWindow, DefaultNeedsAKeyboardAndOnTheSettingPageOnlyReenablesTheControls) {
  ObservedMainWindow& w = Open();
  w.m_nCurPage = kPageSetting;
  // No keyboard: nothing happens, the page buttons stay disabled.
  w.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DEFAULT, BN_CLICKED), 0);
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(w.m_hWnd, IDC_PAGE_ASSIGN)));
  w.m_bConnected = 1;
  w.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DEFAULT, BN_CLICKED), 0);
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(w.m_hWnd, IDC_PAGE_ASSIGN)));
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(w.m_hWnd, IDC_PAGE_SETTING)));
}

TEST_F(MainWindow, OnlyASpectrumPickColoursTheSelectedKeys) {
  ObservedMainWindow& w = Open();
  g_vecSelectedKeys = {5};
  g_clrKeyColors[5] = 0;
  w.m_wndSpectrum.m_crSelected = RGB(0xFF, 0, 0);
  EXPECT_EQ(w.SendMessage(WM_SPECTRUM_PICK, 0, 0), 1);
  EXPECT_EQ(g_clrKeyColors[5], 0u);
  EXPECT_EQ(w.SendMessage(WM_SPECTRUM_PICK, 1, 0), 1);
  EXPECT_EQ(g_clrKeyColors[5], RGB(0xFF, 0, 0));
  g_vecSelectedKeys.clear();
}

// The model line names the keyboard while it is connected (another text when it is not), and
// the firmware line shows the version the window holds, redrawn when it changes.
TEST_F(MainWindow, ConnectedShowsTheModelAndTheFirmware) {
  Plug(Bus::Keyboard);
  ObservedMainWindow& w = Open();
  EXPECT_EQ(w.m_bConnected, 1);
  const QRect modelLine(50, 52, 208, 22), firmwareLine(973, 27, 110, 20);
  const auto look = [&](DWORD dwVersion, int bConnected) {
    w.m_dwFwVersion = dwVersion;
    w.m_bConnected = bConnected;
    w.Invalidate();
    PumpPending();
    return tv::platform::CaptureWindowImage(w.m_hWnd);
  };
  const QImage gone = look(0x010203, 0);
  const QImage v123 = look(0x010203, 1);
  tv::test::SaveScreenshot(w.m_hWnd, "main-window-connected");
  const QImage v200 = look(0x020000, 1);
  ASSERT_FALSE(v123.isNull());
  EXPECT_NE(v123.copy(modelLine), gone.copy(modelLine)) << "the model line changes with the connection";
  EXPECT_EQ(v123.copy(modelLine), v200.copy(modelLine));
  EXPECT_NE(v123.copy(firmwareLine), gone.copy(firmwareLine)) << "the firmware line shows only while connected";
  EXPECT_NE(v123.copy(firmwareLine), v200.copy(firmwareLine)) << "the firmware line follows the version";
}

// ---- "/hide" --------------------------------------------------------------------------------

TEST_F(MainWindow, HideOnTheCommandLineHidesOnlyIntoATray) {
  struct Case {
    const char* args;
    bool tray;
    bool hidden;
  };
  const Case cases[] = {
      {"/hide", true, true},
      {"/hide", false, false},  // nothing to hide into
      {"/HIDE", true, false},   // exactly "/hide"
      {nullptr, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args ? c.args : "(none)");
    SetCommandLine(c.args);
    tv::desktop::OverrideTrayAvailable(c.tray);
    ObservedMainWindow& w = Open();
    PumpPending();
    EXPECT_EQ(MainVisible(), !c.hidden);
    EXPECT_EQ(w.m_bStartHidden, c.hidden ? 1 : 0);
    w.DestroyWindow();
    m_main.reset();
  }
}

// ---- Closing, hiding and showing under "Min" -------------------------------------------------

enum class Action { CloseButton, CancelButton, SystemClose };

void Do(ObservedMainWindow& w, Action a) {
  switch (a) {
    case Action::CloseButton:
      w.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      break;
    case Action::CancelButton:
      w.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      break;
    case Action::SystemClose:
      w.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
  }
}

TEST_F(MainWindow, MinDecidesWhetherClosingHidesOrEndsAndNothingHidesWithoutATray) {
  struct Case {
    const char* what;
    Action action;
    int min;
    bool tray;
    bool ends;    // 32772 reaches the launcher
    bool hidden;  // the main window is hidden afterwards
  };
  const Case cases[] = {
      {"button 1, Min 0", Action::CloseButton, 0, true, true, false},
      {"button 1, Min 1", Action::CloseButton, 1, true, false, true},
      {"button 1, Min 1, no tray", Action::CloseButton, 1, false, true, false},
      {"button 2, Min 0", Action::CancelButton, 0, true, true, false},
      {"button 2, Min 1", Action::CancelButton, 1, true, false, true},
      {"button 2, Min 1, no tray", Action::CancelButton, 1, false, true, false},
      {"SC_CLOSE, Min 0", Action::SystemClose, 0, true, false, true},
      {"SC_CLOSE, Min 1", Action::SystemClose, 1, true, false, true},
      {"SC_CLOSE, Min 0, no tray", Action::SystemClose, 0, false, true, false},
      {"SC_CLOSE, Min 1, no tray", Action::SystemClose, 1, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetMin(c.min);
    tv::desktop::OverrideTrayAvailable(c.tray);
    m_launcher.commands.clear();
    ObservedMainWindow& w = Open();
    ASSERT_TRUE(MainVisible());
    Do(w, c.action);
    PumpPending();
    EXPECT_EQ(m_launcher.Got(kExit), c.ends);
    EXPECT_EQ(MainVisible(), !c.hidden);
    EXPECT_EQ(w.m_bMinToTray, c.action == Action::SystemClose ? 0 : c.min);
    EXPECT_FALSE(::IsWindowVisible(m_launcher.m_hWnd));
    w.DestroyWindow();
    m_main.reset();
  }
}

TEST_F(MainWindow, ShowBringsAHiddenWindowBackWhateverMinSaysAndLeavesTheConnectionAlone) {
  struct Case {
    const char* what;
    int min;
    bool doubleClick;
  };
  const Case cases[] = {
      {"Show, Min 0", 0, false},
      {"Show, Min 1", 1, false},
      {"tray double click, Min 0", 0, true},
      {"tray double click, Min 1", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetMin(c.min);
    ObservedMainWindow& w = Open();
    w.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    PumpPending();
    ASSERT_FALSE(MainVisible());
    // No keyboard is on the bus: a probe would clear this.
    w.m_bConnected = 1;
    if (c.doubleClick)
      w.SendMessage(kTrayCallbackMessage, 0, WM_LBUTTONDBLCLK);
    else
      w.SendMessage(WM_COMMAND, kShow, 0);
    PumpPending();
    EXPECT_TRUE(MainVisible());
    EXPECT_EQ(w.m_bConnected, 1);
    w.DestroyWindow();
    m_main.reset();
  }
}

// ---- Nothing ends while the keyboard is being programmed -----------------------------------

TEST_F(MainWindow, EndingIsRefusedWithAMessageWhileTheFirmwareIsUpdated) {
  struct Case {
    const char* what;
    std::function<void(ObservedMainWindow&)> act;
  };
  const Case cases[] = {
      {"button 1", [](ObservedMainWindow& w) { Do(w, Action::CloseButton); }},
      {"button 2", [](ObservedMainWindow& w) { Do(w, Action::CancelButton); }},
      {"SC_CLOSE", [](ObservedMainWindow& w) { Do(w, Action::SystemClose); }},
      {"Back", [](ObservedMainWindow& w) { w.SendMessage(WM_COMMAND, MAKEWPARAM(1132, BN_CLICKED), 0); }},
  };
  tv::desktop::OverrideTrayAvailable(false);  // closing would end the program
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_launcher.commands.clear();
    ObservedMainWindow& w = Open();
    w.m_bLdromMode = 1;
    CString shown;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      if (!g_pCustomMessageBox) return;
      shown = g_pCustomMessageBox->m_strMessage;
      tv::test::CloseMessageBoxAsUser();
    });
    answer.start(10);
    c.act(w);
    PumpPending();
    answer.stop();
    EXPECT_NE(shown.Find(u"firmware update"), -1) << shown;
    EXPECT_FALSE(m_launcher.Got(kExit));
    EXPECT_FALSE(m_launcher.Got(kCloseMainWindow));
    EXPECT_TRUE(MainVisible());
    EXPECT_FALSE(::IsWindowVisible(m_launcher.m_hWnd));
    w.DestroyWindow();
    m_main.reset();
  }
}

}  // namespace
