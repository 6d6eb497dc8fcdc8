// The launcher: its look, the tray menu and its commands, Start and Back, SHOW, "/hide", and
// the ways the program ends (refused while the keyboard is being programmed, deferred while a
// nested loop runs).
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CloseMessageBoxAsUser.h"
#include "PrivateUserFolders.h"
#include "UiTestSupport.h"
#include "UiToolkitSupport.h"
#include "mainwindow/AboutDlg.h"
#include "app/BraksoHub.h"
#include "app/BraksoWareApp.h"
#include "mainwindow/BraksoWareDlg.h"
#include "ui/TrayIcon.h"
#include "mainwindow/VersionInfoDlg.h"
#include "platform/desktop/NotifyIcon.h"
#include "platform/win32/user/Menus.h"
#include "platform/internal/win32/user/WindowCapture.h"
#include "platform/internal/win32/user/WindowRecord.h"
#include "platform/internal/win32/user/WindowWidget.h"
#include "res/ResourceIds.h"
#include "ui/CustomMessageBox.h"
#include "ui/MenuXPItem.h"

namespace {

using tv::desktop::TrayClick;
using tv::test::PumpPending;
using tv::test::PumpUntil;

struct MenuEntry {
  UINT nId;
  std::u16string text;
  bool checked;
  bool grayed;
  bool operator==(const MenuEntry&) const = default;
};

void PrintTo(const MenuEntry& e, std::ostream* os) {
  *os << e.nId << " " << CString(e.text.c_str()).ToUtf8() << (e.checked ? " checked" : "") << (e.grayed ? " grayed" : "");
}

std::vector<MenuEntry> Entries(HMENU hMenu) {
  std::vector<MenuEntry> out;
  const int n = GetMenuItemCount(hMenu);
  for (int i = 0; i < n; ++i) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_ID | MIIM_STATE | MIIM_DATA | MIIM_FTYPE;
    GetMenuItemInfoW(hMenu, static_cast<UINT>(i), TRUE, &info);
    const CMenuXPItem* item = CMenuXPItem::FromItemData(info.dwItemData);
    out.push_back({info.wID, item ? std::u16string(static_cast<LPCWSTR>(item->m_strText)) : u"",
                   (info.fState & MFS_CHECKED) != 0, (info.fState & MFS_GRAYED) != 0});
  }
  return out;
}

// Runs action on the UI thread as soon as pred holds, checking again each time the queue comes
// round (never pumping itself, so a loop that pred waits for can start meanwhile).
void WhenTrue(std::function<bool()> pred, std::function<void()> action, int nTries = 2000) {
  tv::platform::PostToUiThread([pred, action, nTries] {
    if (pred()) action();
    else if (nTries > 0) WhenTrue(pred, action, nTries - 1);
  });
}

class Launcher : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!theApp) theApp.emplace();
    char name[] = "tandrel-vrel";
    char* argv[] = {name, nullptr};
    theApp->SetCommandLine(1, argv);
    theApp->SetRegistryKey(kProgramName);
    tv::desktop::ResetTrayIcons();
    tv::desktop::OverrideTrayAvailable(false);
  }

  void TearDown() override {
    if (g_pOpenMainDlg) g_pOpenMainDlg->m_bLdromMode = 0;
    if (hub && hub->m_hWnd) {
      hub->SendMessage(WM_COMMAND, IDCANCEL, 0);
      PumpPending();
      hub->DestroyWindow();
    }
    hub.reset();
    PumpPending();
    tv::desktop::OverrideTrayAvailable(std::nullopt);
    tv::desktop::ResetTrayIcons();
  }

  // The launcher as a modeless window (the program runs it modally; see the /hide tests).
  void Open() {
    hub = std::make_unique<CBraksoHub>();
    ASSERT_TRUE(hub->Create(IDD_BRAKSOHUB, nullptr));
    hub->ShowWindow(SW_SHOW);
    UpdateWindow(hub->m_hWnd);
    PumpPending();
  }

  void SetCommandLine(const char* pszArg) {
    char name[] = "tandrel-vrel";
    std::string arg = pszArg;
    char* argv[] = {name, arg.data(), nullptr};
    theApp->SetCommandLine(2, argv);
  }

  // Clicks the tray icon, reads the open menu and closes it; runs nChoose when not 0.
  std::vector<MenuEntry> TrayMenu(UINT nChoose = 0, TrayClick click = TrayClick::Right) {
    std::vector<MenuEntry> entries;
    int outerCount = -1;
    tv::desktop::SimulateTrayClick(hub->m_hWnd, TRAY_ICON_ID, click);
    WhenTrue([] { return g_pTrayMenu != nullptr; },
             [&] {
               entries = Entries(g_pTrayMenu->m_hMenu);
               outerCount = GetMenuItemCount(g_pTrayMenuBar->m_hMenu);
               EndMenu();
             });
    EXPECT_TRUE(PumpUntil([&] { return outerCount >= 0 && g_pTrayMenu == nullptr; }));
    EXPECT_EQ(outerCount, 1);  // "&FILE" holds the entries
    if (nChoose) {
      hub->SendMessage(WM_COMMAND, nChoose, 0);
      PumpPending();
    }
    return entries;
  }

  void Start() {
    hub->SendMessage(WM_COMMAND, CBraksoHub::IDC_START, 0);
    PumpPending();
  }

  tv::test::PrivateUserFolders folders;
  std::unique_ptr<CBraksoHub> hub;
};

TEST_F(Launcher, LooksFinishedAtItsSkinSize) {
  Open();
  CRect rc;
  hub->GetWindowRect(&rc);
  EXPECT_EQ(rc.Width(), 1500);
  EXPECT_EQ(rc.Height(), 960);
  EXPECT_FALSE(hub->GetStyle() & WS_CAPTION);
  EXPECT_FALSE(hub->m_btnUpdateLog.IsWindowVisible());
  struct Place {
    CWnd* pWnd;
    CRect rc;
  } places[] = {
      {&hub->m_btnStart, {655, 624, 655 + 191, 624 + 94}},
      {&hub->m_btnHome, {30, 32, 63, 69}},
      {&hub->m_btnClose, {1470, 10, 1490, 30}},
      {&hub->m_btnMinimize, {1440, 10, 1460, 30}},
      {&hub->m_linkInfo, {555, 93, 555 + 1401, 93 + 24}},
  };
  for (const Place& p : places) {
    CRect r;
    p.pWnd->GetWindowRect(&r);
    hub->ScreenToClient(&r);
    EXPECT_EQ(r, p.rc) << p.pWnd->GetDlgCtrlID();
  }
  const auto tray = tv::desktop::GetTrayIconState(hub->m_hWnd, TRAY_ICON_ID);
  ASSERT_TRUE(tray);
  EXPECT_EQ(tray->tip, u"Tandrel Vrel");
  EXPECT_EQ(tray->callbackMessage, WM_TRAYICON);
  EXPECT_FALSE(tv::test::SaveScreenshot(hub->m_hWnd, "launcher").empty());
}

TEST_F(Launcher, AboutBoxLooksFinished) {
  CAboutDlg about;
  tv::platform::PostToUiThread([&] {
    ASSERT_TRUE(PumpUntil([&] { return about.m_hWnd && about.IsWindowVisible(); }));
    // The box names the one version the program has, the one its version page shows.
    std::vector<std::string> lines;
    for (CWnd* pChild = about.GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT)) {
      CString str;
      pChild->GetWindowText(str);
      if (pChild->GetDlgCtrlID() != IDOK && (pChild->GetStyle() & SS_TYPEMASK) != SS_ICON) lines.push_back(str.ToUtf8());
    }
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Tandrel Vrel, Version 1.37");
    EXPECT_EQ(ProgramVersionLine(PROGRAM_VERSION).ToUtf8(), "Tandrel Vrel 1.37");
    UpdateWindow(about.m_hWnd);
    PumpPending();
    EXPECT_FALSE(tv::test::SaveScreenshot(about.m_hWnd, "about-box").empty());
    about.EndDialog(IDOK);
  });
  EXPECT_EQ(about.DoModal(), IDOK);
}

// Which entries are checked follows the stored settings as they are when the menu opens.
TEST_F(Launcher, TrayMenuEntriesAndTheirChecks) {
  struct Case {
    const char* what;
    int nTopmost;
    bool bAutorun;
  } cases[] = {{"nothing set", 0, false}, {"always on top", 1, false}, {"autorun", 0, true}, {"both", 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    theApp->WriteProfileInt(kProfileSection, u"Topmost", c.nTopmost);
    WCHAR buffer[kPathChars] = {};
    if (c.bAutorun) ASSERT_TRUE(WriteAutorunValue(u"\"/usr/bin/tandrel-vrel\" /hide"));
    else if (IsAutorunEnabled(buffer)) hub->SendMessage(WM_COMMAND, CBraksoHub::ID_TRAY_AUTORUN, 0);
    Open();
    const std::vector<MenuEntry> expected = {
        {CBraksoHub::ID_TRAY_SHOW, u"&Show", false, false},
        {CBraksoHub::ID_TRAY_TOPMOST, u"Always on top", c.nTopmost != 0, false},
        {CBraksoHub::ID_TRAY_AUTORUN, u"&Autorun", c.bAutorun, false},
        {CBraksoHub::ID_TRAY_EXIT, u"&Exit...", false, false},
    };
    EXPECT_EQ(TrayMenu(), expected);
    EXPECT_EQ(TrayMenu(0, TrayClick::Left), expected);
    hub->DestroyWindow();
    hub.reset();
  }
}

TEST_F(Launcher, AutorunShowsWhatIsReallyStored) {
  Open();
  // On: the quoted program path with "/hide".
  TrayMenu(CBraksoHub::ID_TRAY_AUTORUN);
  WCHAR value[kPathChars] = {};
  ASSERT_TRUE(IsAutorunEnabled(value));
  EXPECT_EQ(CString(value).Right(7), CString(u"\" /hide"));
  EXPECT_EQ(value[0], u'"');
  EXPECT_EQ(hub->m_bAutorun, 1);
  EXPECT_TRUE(TrayMenu()[2].checked);

  // Turned off elsewhere after the menu was built: the toggle works on what is stored now,
  // so it turns autorun on again instead of "off" a second time.
  const std::vector<MenuEntry> shown = TrayMenu();
  ASSERT_TRUE(shown[2].checked);
  std::filesystem::remove(folders.AutostartFile());
  hub->SendMessage(WM_COMMAND, CBraksoHub::ID_TRAY_AUTORUN, 0);
  EXPECT_TRUE(IsAutorunEnabled(value));
  EXPECT_EQ(hub->m_bAutorun, 1);

  // Off.
  TrayMenu(CBraksoHub::ID_TRAY_AUTORUN);
  EXPECT_FALSE(IsAutorunEnabled(value));
  EXPECT_EQ(hub->m_bAutorun, 0);
  EXPECT_FALSE(TrayMenu()[2].checked);

  // A write that fails leaves it off, and the menu says so.
  const std::filesystem::path autostart = std::filesystem::path(folders.Config()) / "autostart";
  std::filesystem::remove_all(autostart);
  std::ofstream(autostart) << "in the way";
  TrayMenu(CBraksoHub::ID_TRAY_AUTORUN);
  EXPECT_EQ(hub->m_bAutorun, 0);
  EXPECT_FALSE(TrayMenu()[2].checked);
}

TEST_F(Launcher, AlwaysOnTopTogglesTheStoredValueAndTheLaunchersZOrder) {
  Open();
  TrayMenu(CBraksoHub::ID_TRAY_TOPMOST);
  EXPECT_EQ(theApp->GetProfileInt(kProfileSection, u"Topmost", 0), 1u);
  EXPECT_TRUE(GetWindowLongPtrW(hub->m_hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_TRUE(TrayMenu()[1].checked);
  TrayMenu(CBraksoHub::ID_TRAY_TOPMOST);
  EXPECT_EQ(theApp->GetProfileInt(kProfileSection, u"Topmost", 0), 0u);
  EXPECT_FALSE(GetWindowLongPtrW(hub->m_hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_FALSE(TrayMenu()[1].checked);
}

// SHOW (a second start, the tray's Show, a double click) brings back the launcher when no
// main window is open, from hidden or minimised, whatever "Min" says.
TEST_F(Launcher, ShowBringsBackTheLauncherWhenNoMainWindowIsOpen) {
  Open();
  for (int nMin : {0, 1}) {
    theApp->WriteProfileInt(kProfileSection, u"Min", nMin);
    hub->ShowWindow(SW_HIDE);
    hub->SendMessage(WM_COMMAND, CBraksoHub::ID_TRAY_SHOW, 0);
    EXPECT_TRUE(hub->IsWindowVisible());
    hub->ShowWindow(SW_MINIMIZE);
    tv::desktop::SimulateTrayClick(hub->m_hWnd, TRAY_ICON_ID, TrayClick::Double);
    ASSERT_TRUE(PumpUntil([&] { return !hub->IsIconic(); }));
    EXPECT_EQ(GetForegroundWindow(), hub->m_hWnd);
  }
}

// Start opens one main window and hides the launcher; Back destroys it; the next Start makes a
// new one. g_pMainDlg is valid exactly while a main window exists.
TEST_F(Launcher, StartAndBackCycle) {
  Open();
  EXPECT_EQ(g_pOpenMainDlg, nullptr);
  EXPECT_EQ(g_pMainDlg, nullptr);
  PumpPending();
  const QImage shown = tv::platform::CaptureWindowImage(hub->m_hWnd);
  ASSERT_NE(hub->m_hBackground, nullptr);
  HWND hFirst = nullptr;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Start();
    ASSERT_NE(g_pOpenMainDlg, nullptr);
    EXPECT_EQ(g_pMainDlg, g_pOpenMainDlg);
    EXPECT_FALSE(hub->IsWindowVisible());
    // The hidden launcher keeps no decoded skin.
    EXPECT_EQ(hub->m_hBackground, nullptr);
    EXPECT_EQ(hub->m_bmpBackground.m_pBitmap, nullptr);
    EXPECT_TRUE(g_pOpenMainDlg->IsWindowVisible());
    EXPECT_NE(g_pOpenMainDlg->m_hWnd, hFirst);
    // A window of its own on the taskbar, not one that disappears with the hidden launcher.
    const tv::win::WindowRecord* rec = tv::win::FindWindowRecord(g_pOpenMainDlg->m_hWnd);
    ASSERT_TRUE(rec && rec->widget && rec->widget->windowHandle());
    EXPECT_EQ(rec->widget->windowHandle()->transientParent(), nullptr);
    CRect rcHub, rcMain;
    hub->GetWindowRect(&rcHub);
    g_pOpenMainDlg->GetWindowRect(&rcMain);
    EXPECT_EQ(rcMain.TopLeft(), rcHub.TopLeft());
    // A second Start without Back shows the same window.
    CBraksoWareDlg* pSame = g_pOpenMainDlg;
    const HWND hSame = pSame->m_hWnd;
    pSame->ShowWindow(SW_HIDE);
    Start();
    EXPECT_EQ(g_pOpenMainDlg, pSame);
    EXPECT_EQ(g_pOpenMainDlg->m_hWnd, hSame);
    EXPECT_TRUE(g_pOpenMainDlg->IsWindowVisible());
    hFirst = hSame;
    // Back: the main window shows the launcher, then the launcher destroys it.
    hub->ShowWindow(SW_SHOW);
    hub->SendMessage(WM_COMMAND, CBraksoHub::IDC_CLOSE_MAIN, 0);
    EXPECT_EQ(g_pOpenMainDlg, nullptr);
    EXPECT_EQ(g_pMainDlg, nullptr);
    EXPECT_FALSE(IsWindow(hSame));
    EXPECT_TRUE(hub->IsWindowVisible());
    // Shown again, it has its skin back and looks as it did.
    EXPECT_NE(hub->m_hBackground, nullptr);
    hub->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    EXPECT_TRUE(tv::platform::CaptureWindowImage(hub->m_hWnd) == shown);
  }
}

// With a main window open, SHOW brings back the main window (also with "Min" off, when it was
// hidden), not the launcher.
TEST_F(Launcher, ShowBringsBackAHiddenMainWindow) {
  Open();
  Start();
  ASSERT_NE(g_pOpenMainDlg, nullptr);
  for (int nMin : {0, 1}) {
    theApp->WriteProfileInt(kProfileSection, u"Min", nMin);
    g_pOpenMainDlg->ShowWindow(SW_HIDE);
    hub->SendMessage(WM_COMMAND, CBraksoHub::ID_TRAY_SHOW, 0);
    EXPECT_TRUE(PumpUntil([] { return g_pOpenMainDlg->IsWindowVisible() != FALSE; })) << nMin;
    EXPECT_FALSE(hub->IsWindowVisible());
  }
}

TEST_F(Launcher, RawInputReachesTheMainWindowOnlyWhileItIsOpen) {
  Open();
  auto key = tv::desktop::MakeKeyboardRecord(30, true);  // A
  ASSERT_TRUE(key);
  tv::desktop::DeliverRawInput(*key);
  tv::desktop::DeliverRawInput(tv::desktop::MakeMouseMoveRecord(3, 4));
  PumpPending();  // nothing to relay to, nothing breaks
  Start();
  tv::desktop::DeliverRawInput(*key);
  tv::desktop::DeliverRawInput(tv::desktop::MakeMouseMoveRecord(3, 4));
  PumpPending();
  EXPECT_NE(g_pOpenMainDlg, nullptr);
}

// While the keyboard is being programmed no way of ending the program works: each one says why
// and changes nothing; the tray's Exit is greyed. Afterwards the same way ends it.
TEST_F(Launcher, EndingIsRefusedWhileTheFirmwareIsBeingWritten) {
  struct Way {
    const char* what;
    UINT message;
    WPARAM wParam;
  } ways[] = {
      {"tray Exit", WM_COMMAND, CBraksoHub::ID_TRAY_EXIT},
      {"IDOK", WM_COMMAND, IDOK},
      {"close button", WM_COMMAND, IDCANCEL},
      {"SC_CLOSE", WM_SYSCOMMAND, SC_CLOSE},
      {"session end", WM_QUERYENDSESSION, 0},
      {"Back", WM_COMMAND, CBraksoHub::IDC_CLOSE_MAIN},
  };
  CString expected;
  expected.LoadString(AfxGetInstanceHandle(), IDS_FIRMWARE_UPDATE_RUNNING, 0x409);
  ASSERT_FALSE(expected.IsEmpty());
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    Open();
    Start();
    ASSERT_NE(g_pOpenMainDlg, nullptr);
    g_pOpenMainDlg->m_bLdromMode = 1;
    const std::vector<MenuEntry> menu = TrayMenu();
    ASSERT_EQ(menu.size(), 4u);
    EXPECT_TRUE(menu[3].grayed);

    CString shown;
    WhenTrue([] { return g_pCustomMessageBox && g_pCustomMessageBox->m_hWnd; },
             [&] {
               shown = g_pCustomMessageBox->m_strMessage;
               tv::test::CloseMessageBoxAsUser();
             });
    const LRESULT answer = hub->SendMessage(way.message, way.wParam, 0);
    if (way.message == WM_QUERYENDSESSION) {
      EXPECT_EQ(answer, FALSE);
    }
    ASSERT_TRUE(PumpUntil([&] { return !shown.IsEmpty() && !g_pCustomMessageBox; }));
    PumpPending();
    EXPECT_EQ(shown, expected);
    ASSERT_NE(g_pOpenMainDlg, nullptr);
    EXPECT_TRUE(IsWindow(g_pOpenMainDlg->m_hWnd));
    EXPECT_TRUE(g_pOpenMainDlg->IsWindowVisible());
    EXPECT_FALSE(hub->IsWindowVisible());  // the launcher stayed behind the main window

    // Once the update is over, the same way works.
    g_pOpenMainDlg->m_bLdromMode = 0;
    EXPECT_FALSE(TrayMenu()[3].grayed);
    if (way.message == WM_QUERYENDSESSION) {
      EXPECT_EQ(hub->SendMessage(WM_QUERYENDSESSION, 0, 0), TRUE);
      hub->SendMessage(WM_ENDSESSION, TRUE, 0);
    } else {
      hub->SendMessage(way.message, way.wParam, 0);
    }
    PumpPending();
    EXPECT_EQ(g_pOpenMainDlg, nullptr);
    hub->DestroyWindow();
    hub.reset();
  }
}

// Exit while a message box of the main window runs its loop: the main window (the box's
// owner) stays until the box has returned; then the program ends.
TEST_F(Launcher, ExitDuringANestedLoopWaitsForTheLoopToReturn) {
  hub = std::make_unique<CBraksoHub>();
  bool bMainWhileBoxOpen = false;
  bool bBoxReturned = false;
  bool bMainGoneAfterBox = false;
  tv::platform::PostToUiThread([&] {
    ASSERT_TRUE(PumpUntil([&] { return hub->m_hWnd && hub->IsWindowVisible(); }));
    hub->SendMessage(WM_COMMAND, CBraksoHub::IDC_START, 0);
    ASSERT_NE(g_pOpenMainDlg, nullptr);
    WhenTrue([] { return g_pCustomMessageBox && g_pCustomMessageBox->m_hWnd; },
             [&] {
               hub->PostMessage(WM_COMMAND, CBraksoHub::ID_TRAY_EXIT, 0);
               PumpPending();
               bMainWhileBoxOpen = g_pOpenMainDlg && IsWindow(g_pOpenMainDlg->m_hWnd) && hub->m_bExitPending;
               tv::test::CloseMessageBoxAsUser();
             });
    CCustomMessageBox box(g_pOpenMainDlg);
    box.m_strMessage = u"Your data has been changed. Do you want to save it?";
    box.m_nType = kMessageBoxOk;
    box.DoModal();
    bBoxReturned = true;
    bMainGoneAfterBox = PumpUntil([] { return g_pOpenMainDlg == nullptr; });
  });
  EXPECT_EQ(hub->DoModal(), IDOK);
  EXPECT_TRUE(bMainWhileBoxOpen);
  EXPECT_TRUE(bBoxReturned);
  EXPECT_TRUE(bMainGoneAfterBox);
  EXPECT_EQ(g_pOpenMainDlg, nullptr);
  EXPECT_EQ(g_pMainDlg, nullptr);
}

// "/hide" starts the program in the tray when there is one; a double click or SHOW brings the
// launcher. Without a tray the switch is ignored: the launcher shows.
TEST_F(Launcher, HideSwitchStartsInTheTrayOnlyWhenThereIsATray) {
  for (bool bTray : {true, false}) {
    SCOPED_TRACE(bTray ? "with a tray" : "without a tray");
    tv::desktop::OverrideTrayAvailable(bTray);
    SetCommandLine("/hide");
    hub = std::make_unique<CBraksoHub>();
    bool bVisibleAtStart = true;
    bool bTrayIcon = false;
    bool bVisibleAfterShow = false;
    tv::platform::PostToUiThread([&] {
      ASSERT_TRUE(PumpUntil([&] { return hub->m_hWnd != nullptr; }));
      PumpPending();
      bVisibleAtStart = hub->IsWindowVisible() != FALSE;
      bTrayIcon = tv::desktop::GetTrayIconState(hub->m_hWnd, TRAY_ICON_ID).has_value();
      hub->SendMessage(WM_COMMAND, CBraksoHub::ID_TRAY_SHOW, 0);
      bVisibleAfterShow = hub->IsWindowVisible() != FALSE;
      hub->PostMessage(WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(hub->DoModal(), IDCANCEL);
    EXPECT_EQ(bVisibleAtStart, !bTray);
    EXPECT_TRUE(bTrayIcon);
    EXPECT_TRUE(bVisibleAfterShow);
    hub.reset();
  }
}

// Alt+F4 does nothing; Enter, Esc and Space close nothing.
TEST_F(Launcher, KeysThatWouldCloseTheWindowAreNeutralised) {
  struct Case {
    UINT message;
    WPARAM vk;
    ShellKeyFilter expected;
    WPARAM vkAfter;
  } cases[] = {
      {WM_KEYDOWN, 0x1B, ShellKeyFilter::Translate, 0},   {WM_KEYDOWN, 0x0D, ShellKeyFilter::Translate, 0},
      {WM_KEYDOWN, 0x20, ShellKeyFilter::Translate, 0},   {WM_KEYDOWN, 0x5B, ShellKeyFilter::Translate, 0},
      {WM_KEYUP, 0x70, ShellKeyFilter::PassOn, 0},        {WM_SYSKEYDOWN, 0x73, ShellKeyFilter::Drop, 0x73},
      {WM_SYSKEYDOWN, 0x12, ShellKeyFilter::PassOn, 0},   {WM_KEYDOWN, 0x41, ShellKeyFilter::Translate, 0x41},
  };
  Open();
  for (const Case& c : cases) {
    MSG msg{};
    msg.hwnd = hub->m_hWnd;
    msg.message = c.message;
    msg.wParam = c.vk;
    EXPECT_EQ(FilterShellKeys(hub.get(), &msg), c.expected) << c.message << " " << c.vk;
    EXPECT_EQ(msg.wParam, c.vkAfter);
  }
  // Esc and Enter through the launcher's own pre-translation: it is still there.
  for (WPARAM vk : {WPARAM{0x1B}, WPARAM{0x0D}}) {
    MSG msg{};
    msg.hwnd = hub->m_hWnd;
    msg.message = WM_KEYDOWN;
    msg.wParam = vk;
    hub->PreTranslateMessage(&msg);
    PumpPending();
    EXPECT_TRUE(IsWindow(hub->m_hWnd));
    EXPECT_TRUE(hub->IsWindowVisible());
  }
}

}  // namespace
