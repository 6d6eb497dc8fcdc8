// The main window against the software keyboard on a private bus and private user folders,
// for the read-back and the profile writer. A stand-in launcher owns the window; the window's
// own timers are noted, not run, so each test drives the step it is about.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QTimer>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CloseMessageBoxAsUser.h"
#include "mainwindow/BraksoWareDlg.h"
#include "mainwindow/MainWindowGlobals.h"
#include "protocol/FlashRequest.h"
#include "emulator/Emulator.h"
#include "protocol/DeviceMacro.h"
#include "protocol/MacroFlashImage.h"
#include "platform/desktop/NotifyIcon.h"
#include "platform/mfc/AppProfile.h"
#include "platform/mfc/CWinApp.h"
#include "platform/win32/kernel/Clock.h"
#include "profiles/SettingsImages.h"
#include "res/ResourceIds.h"
#include "support/PrivateUserFolders.h"
#include "ui/CustomMessageBox.h"
#include "UiTestSupport.h"

namespace tv::test {

inline CWinApp& DeviceTestApp() {
  static CWinApp* app = AfxGetApp() ? AfxGetApp() : new CWinApp(u"tandrel-vrel");
  return *app;
}

class DeviceTestLauncher : public CWnd {
 public:
  BOOL Open() { return CreateEx(WS_EX_APPWINDOW, nullptr, u"Tandrel Vrel", WS_POPUP, CRect(0, 0, 1500, 960), nullptr, 0); }
  BOOL OnCommand(WPARAM, LPARAM) override { return TRUE; }
};

// The main window with its timers noted instead of dispatched.
class TimerNotingMainWindow : public CBraksoWareDlg {
 public:
  using CBraksoWareDlg::CBraksoWareDlg;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_TIMER) {
      timers.push_back(wParam);
      KillTimer(wParam);
      return 0;
    }
    if (message == WM_COMMAND) commands.push_back(LOWORD(wParam));
    // The firmware update (posted at start-up when the boot loader is on the bus) runs a modal
    // dialog: only tests about it let it run.
    if (message == WM_COMMAND && LOWORD(wParam) == ID_TRAY_FWUPDATE && !runFirmwareUpdate) return 0;
    return CBraksoWareDlg::WindowProc(message, wParam, lParam);
  }
  bool Fired(UINT_PTR id) const { return std::count(timers.begin(), timers.end(), id) > 0; }
  bool Got(UINT id) const { return std::count(commands.begin(), commands.end(), id) > 0; }
  std::vector<UINT_PTR> timers;
  std::vector<UINT> commands;
  bool runFirmwareUpdate = false;
};

// Answers the program's message boxes from inside their modal loops: wait boxes are left to
// the code that closes them; every other box is noted and closed (CloseMessageBoxAsUser).
class MessageBoxWatcher {
 public:
  MessageBoxWatcher() {
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      CCustomMessageBox* pBox = g_pCustomMessageBox;
      if (!pBox || pBox->m_nType == kMessageBoxWait || !pBox->GetSafeHwnd()) return;
      // A box asked to close may still be up at the next tick: note each box once.
      if (pBox->GetSafeHwnd() == m_hClosing) return;
      m_hClosing = pBox->GetSafeHwnd();
      texts.push_back(pBox->m_strMessage);
      tv::test::CloseMessageBoxAsUser();
    });
    m_timer.start();
  }
  std::vector<CString> texts;

 private:
  QTimer m_timer;
  HWND m_hClosing = nullptr;
};

class MainWindowDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/tv-mwdevice-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_root = folder;
    std::filesystem::create_directories(m_root + "/hid");
    setenv("TANDREL_VREL_HID_DIR", (m_root + "/hid").c_str(), 1);
    m_folders = std::make_unique<PrivateUserFolders>();
    SetAppProfileKey(u"Tandrel Vrel", u"tandrel-vrel");
    DeviceTestApp();
    tv::desktop::OverrideTrayAvailable(true);
    ASSERT_TRUE(m_launcher.Open());
    g_vecDeviceMacros.clear();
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
    g_vecDeviceMacros.clear();
  }

  tv::emu::Emulator& Plug(bool bootLoader = false) {
    tv::emu::Options options;
    options.busDir = m_root + "/hid";
    options.startInBootLoader = bootLoader;
    m_keyboard = std::make_unique<tv::emu::Emulator>(options);
    std::string error;
    EXPECT_TRUE(m_keyboard->Start(&error)) << error;
    return *m_keyboard;
  }

  TimerNotingMainWindow& Open() {
    m_launcher.ShowWindow(SW_HIDE);
    // A window opened before in the same test goes first, with its pages.
    if (m_main && m_main->m_hWnd) {
      m_main->DestroyWindow();
      PumpPending();
    }
    m_main = std::make_unique<TimerNotingMainWindow>(&m_launcher);
    EXPECT_TRUE(m_main->Create(IDD_BRAKSOWARE_DIALOG, &m_launcher));
    PumpPending();
    return *m_main;
  }

  // The command packets the keyboard has handled, in order.
  std::vector<std::vector<uint8_t>> Commands() const {
    std::vector<std::vector<uint8_t>> out;
    for (const tv::emu::LogEntry& e : m_keyboard->Log())
      if (e.kind == tv::emu::LogKind::Command) out.push_back(e.request);
    return out;
  }

  std::string ProfileDir() const { return m_main ? m_main->m_strProfileDir.ToUtf8() : std::string(); }

  std::unique_ptr<PrivateUserFolders> m_folders;
  std::string m_root;
  DeviceTestLauncher m_launcher;
  std::unique_ptr<tv::emu::Emulator> m_keyboard;
  std::unique_ptr<TimerNotingMainWindow> m_main;
};

// A macro of n key events (12 bytes each in flash) named name.
inline DeviceMacro MakeKeyMacro(const char* name, int nEvents, WORD wFirstCode) {
  DeviceMacro m;
  std::strncpy(m.szName, name, sizeof m.szName);
  for (int i = 0; i < nEvents; ++i) {
    DeviceMacroEvent e;
    e.wCode = static_cast<WORD>(wFirstCode + i);
    e.dwDelay = static_cast<DWORD>(10 * (i + 1));
    e.abyData[0] = static_cast<BYTE>(i);
    m.vecEvents.push_back(e);
  }
  m.wEventCount = static_cast<WORD>(nEvents);
  return m;
}

// The keyboard's macro block as it stands in flash after a write of vecMacros.
inline std::vector<uint8_t> MacroBlockOf(const std::vector<DeviceMacro>& vecMacros) {
  std::vector<BYTE> image(MACRO_BLOCK_SIZE), area(MACRO_BLOCK_SIZE);
  DWORD dwSize = 0;
  EXPECT_TRUE(BuildMacroImage(vecMacros, image.data(), dwSize));
  CopyMacroImageToArea(image.data(), area.data());
  return std::vector<uint8_t>(area.begin(), area.end());
}

// A tagged remap table with n entries, entry i remapping key i (keys 0..104; later entries
// have no key), with recognisable targets.
inline KeyRemapTable MakeRemapTable(int nEntries) {
  KeyRemapTable t{};
  std::memcpy(t.szTag, KEY_REMAP_TAG, KEY_REMAP_TAG_SIZE);
  t.wCount = static_cast<WORD>(nEntries);
  for (int i = 0; i < std::min(nEntries, KEY_REMAP_MAX_ENTRIES); ++i) {
    if (i <= KEY_INDEX_ISO_EXTRA) t.aEntry[i].abySource[g_abyRemapKeyPos[i][0]] = static_cast<BYTE>(1u << g_abyRemapKeyPos[i][1]);
    t.aEntry[i].abyTarget[1 + i % 15] = 2;
  }
  t.knobUp.abyTarget[3] = 4;
  return t;
}

inline std::vector<uint8_t> BytesOf(const void* p, std::size_t n) {
  const auto* b = static_cast<const uint8_t*>(p);
  return std::vector<uint8_t>(b, b + n);
}

}  // namespace tv::test
