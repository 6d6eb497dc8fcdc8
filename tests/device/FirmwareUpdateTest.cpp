// The firmware update through the boot loader, against the software keyboard: the main
// window's start of it, the update dialog with its workers and timers, and the resume of an
// interrupted update at start-up. The dialog runs modally; a watcher inside its loop notes
// what it shows and presses Close at a dead end.
#include <QTimer>

#include <fstream>

#include "MainWindowDeviceFixture.h"
#include "device/SufFile.h"
#include "device/Update.h"
#include "platform/desktop/FileDialogs.h"
#include "platform/internal/win32/WindowCapture.h"
#include "support/HttpTestServer.h"

namespace tv::test {
namespace {

using tv::emu::FlashSpace;
using tv::platform::ScopedVirtualClock;

std::vector<BYTE> Firmware(std::size_t n) {
  std::vector<BYTE> image(n);
  for (std::size_t i = 0; i < n; ++i) image[i] = static_cast<BYTE>((i * 31 + 7) ^ (i >> 8));
  return image;
}

CString U(const std::string& s) { return CString(tv::Utf8ToUtf16(s)); }

CString Text(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

// What one run of the update dialog showed.
struct UpdateRun {
  bool opened = false;
  std::vector<CString> statuses;
  bool deadEnd = false;
};

class FirmwareUpdate : public MainWindowDevice {
 protected:
  void TearDown() override {
    tv::desktop::SetFileDialogHook(nullptr);
    MainWindowDevice::TearDown();
  }

  std::string WriteFile(const std::string& name, const std::vector<BYTE>& bytes) {
    const std::string path = m_root + "/" + name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  // The file dialog answers with path (empty: cancelled) and counts its questions.
  void AnswerFileDialog(const std::string& path) {
    tv::desktop::SetFileDialogHook([this, path](const tv::desktop::FileDialogRequest&) {
      ++m_nAsked;
      tv::desktop::FileDialogAnswer answer;
      answer.accepted = !path.empty();
      answer.path = tv::Utf8ToUtf16(path);
      return answer;
    });
  }

  // Watches the update dialog while the loop runs: notes its texts, calls during() on each
  // new text, presses Close at a dead end.
  void Watch(UpdateRun& run, std::function<void(CUpdate&, const CString&)> during = {}) {
    m_watch = std::make_unique<QTimer>();
    m_watch->setInterval(5);
    QObject::connect(m_watch.get(), &QTimer::timeout, [this, &run, during] {
      CUpdate* pDlg = m_main ? m_main->m_pUpdateDlg : nullptr;
      // After the dialog the window takes the keyboard up again under its wait box, which the
      // read-back (a timer this fixture does not run) would close.
      if (!pDlg && m_main && m_main->m_pReopenWaitBox && g_pCustomMessageBox == m_main->m_pReopenWaitBox) {
        CloseCustomMessageBox();
        return;
      }
      if (!pDlg || !pDlg->GetSafeHwnd()) return;
      run.opened = true;
      const std::vector<CString>& shown = pDlg->StatusHistory();
      for (std::size_t i = run.statuses.size(); i < shown.size(); ++i) {
        run.statuses.push_back(shown[i]);
        if (std::getenv("TV_DEBUG_UPDATE")) fprintf(stderr, "status: %s\n", shown[i].ToUtf8().c_str());
        if (m_bShootEachState) Screenshot(pDlg->m_hWnd, "state");
        // The title stands clear of the top edge.
        if (run.statuses.size() == 1) EXPECT_GE(FirstLightRow(pDlg->m_hWnd, 150, 300), 14);
        if (during) during(*pDlg, shown[i]);
      }
      if (pDlg->IsAtDeadEnd() && !pDlg->IsWorking() && !run.deadEnd) {
        run.deadEnd = true;
        Screenshot(pDlg->m_hWnd, "dead-end");
        pDlg->PostMessage(WM_COMMAND, IDCANCEL, 0);
      }
    });
    m_watch->start();
  }

  // The firmware update as the version page starts it; returns when the dialog has ended.
  UpdateRun RunFromMainWindow(std::function<void(CUpdate&, const CString&)> during = {}) {
    UpdateRun run;
    Watch(run, during);
    m_main->runFirmwareUpdate = true;
    m_main->SendMessage(WM_COMMAND, ID_TRAY_FWUPDATE, 0);
    m_watch.reset();
    return run;
  }

  // The program starts with the keyboard in its boot loader: the update resumes at once.
  UpdateRun StartWithBootLoader(std::function<BOOL(CString&, CString&)> infoCheck) {
    UpdateRun run;
    m_launcher.ShowWindow(SW_HIDE);
    m_main = std::make_unique<TimerNotingMainWindow>(&m_launcher);
    m_main->m_fnFwInfoForResume = std::move(infoCheck);
    m_main->runFirmwareUpdate = true;
    Watch(run);
    EXPECT_TRUE(m_main->Create(IDD_BRAKSOWARE_DIALOG, &m_launcher));
    EXPECT_TRUE(PumpUntil([&] { return m_main->Got(ID_TRAY_FWUPDATE) && !m_main->m_pUpdateDlg; }, 120000));
    m_watch.reset();
    return run;
  }

  // The dialog as it stands, in the artifact folder under the test's name.
  void Screenshot(HWND hwnd, const std::string& what) {
    const char* dir = std::getenv("TV_TEST_ARTIFACTS");
    if (!dir || !*dir) return;
    std::filesystem::create_directories(dir);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string path =
        std::string(dir) + "/update-" + info->name() + "-" + std::to_string(++m_nShots) + "-" + what + ".png";
    EXPECT_TRUE(tv::platform::SaveWindowPng(hwnd, path)) << path;
  }

  bool Shown(const UpdateRun& run, const CString& text) {
    return std::find(run.statuses.begin(), run.statuses.end(), text) != run.statuses.end();
  }

  // The flash commands the keyboard got, by command byte and space.
  int CountCommands(BYTE byCommand, int nSpace = -1) {
    int n = 0;
    for (const auto& c : Commands())
      if (c[0] == byCommand && (nSpace < 0 || c[byCommand == 0xF1 ? 1 : 2] == nSpace)) ++n;
    return n;
  }

  std::unique_ptr<QTimer> m_watch;
  int m_nAsked = 0;
  int m_nShots = 0;
  bool m_bShootEachState = false;  // a picture of the dialog at each new text
};

TEST_F(FirmwareUpdate, FromNormalModeTheKeyboardComesBackWithTheNewFirmware) {
  auto& keyboard = Plug();
  TimerNotingMainWindow& w = Open();
  const std::vector<BYTE> image = Firmware(3000);
  const std::string suf = WriteFile("new.suf", BuildSufFile(image, 0x5E3B, 0xA417));
  AnswerFileDialog(suf);
  w.m_bNewFw = 0;
  MessageBoxWatcher boxes;
  m_bShootEachState = true;

  // While programming, ending the program is refused with a word to the user.
  bool bTriedToEnd = false;
  const UpdateRun run = RunFromMainWindow([&](CUpdate& dlg, const CString& text) {
    if (text == Text(IDS_UPDATE_PROGRAMMING) && !bTriedToEnd) {
      bTriedToEnd = true;
      // Enter and Esc do not end the dialog while the firmware is written.
      dlg.PostMessage(WM_COMMAND, IDOK, 0);
      dlg.PostMessage(WM_COMMAND, IDCANCEL, 0);
      EXPECT_NE(w.m_bLdromMode, 0);
      w.PostMessage(WM_COMMAND, IDOK, 0);  // the main window's close button
    }
  });

  ASSERT_TRUE(run.opened);
  EXPECT_EQ(m_nAsked, 1);
  EXPECT_FALSE(run.deadEnd);
  // The texts in order.
  const std::vector<CString> expected = {
      Text(IDS_UPDATE_CHECKING),
      u"The update will start after 5 seconds.",
      u"Ldrom Booting! Update Start!",
      Text(IDS_UPDATE_PROGRAMMING),
      Text(IDS_UPDATE_WAIT_APPLICATION),
      Text(110),
      u"Firmware update is done (Ver 1.06)",
  };
  EXPECT_EQ(run.statuses, expected);
  EXPECT_TRUE(std::any_of(boxes.texts.begin(), boxes.texts.end(),
                          [](const CString& s) { return s == Text(IDS_FIRMWARE_UPDATE_RUNNING); }));
  // The keyboard runs the plain firmware; the placeholder boot-loader image was not written.
  EXPECT_EQ(keyboard.CurrentMode(), tv::emu::Mode::Application);
  EXPECT_EQ(keyboard.ReadFlash(FlashSpace::Application, 0, 3000), std::vector<uint8_t>(image.begin(), image.end()));
  EXPECT_EQ(CountCommands(0xF1, 1), 0);
  EXPECT_EQ(CountCommands(0xF2, 1), 0);
  EXPECT_EQ(CountCommands(0xF1, 2), 1);
  EXPECT_EQ(CountCommands(0xF2, 2), 54);  // 3,000 bytes in 56-byte chunks
  // The window took the keyboard up again with its new version.
  EXPECT_EQ(w.m_bLdromMode, 0);
  EXPECT_EQ(w.m_dwFwVersion, 0x10006u);
  EXPECT_EQ(AppProfileGetString(u"Path", u"Firmware").ToUtf8(), suf);
}

TEST_F(FirmwareUpdate, AnInterruptedUpdateResumesAtStartUp) {
  const std::vector<BYTE> image = Firmware(5000);
  const std::vector<BYTE> suf = BuildSufFile(image, 0x5E3B, 0xA417);
  struct Case {
    const char* name;
    bool online;
  } cases[] = {{"online: the file the firmware check names is downloaded", true},
               {"offline: the file of the interrupted attempt", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& keyboard = Plug(true);
    HttpTestServer server;
    server.Add("/fw/q7m.suf", HttpTestServer::Route(200, std::string(suf.begin(), suf.end())));
    const std::string stored = WriteFile("stored.suf", suf);
    AppProfileWriteString(u"Path", u"Firmware", U(c.online ? std::string() : stored));
    AnswerFileDialog("");
    m_bShootEachState = c.online;
    const std::string downloaded = m_root + "/downloaded.suf";
    const UpdateRun run = StartWithBootLoader([&](CString& url, CString& path) {
      if (!c.online) return FALSE;
      url = U(server.Url("/fw/q7m.suf"));
      path = U(downloaded);
      return TRUE;
    });
    EXPECT_TRUE(run.opened);
    EXPECT_FALSE(run.deadEnd);
    EXPECT_EQ(m_nAsked, 0);  // never asked: a file was at hand
    EXPECT_EQ(server.RequestCount(), c.online ? 1 : 0);
    EXPECT_TRUE(Shown(run, Text(IDS_UPDATE_PROGRAMMING)));
    EXPECT_TRUE(Shown(run, u"Firmware update is done (Ver 1.06)"));
    EXPECT_EQ(c.online, Shown(run, Text(IDS_UPDATE_DOWNLOADING)));
    EXPECT_EQ(keyboard.CurrentMode(), tv::emu::Mode::Application);
    EXPECT_EQ(keyboard.ReadFlash(FlashSpace::Application, 0, 5000), std::vector<uint8_t>(image.begin(), image.end()));
    EXPECT_EQ(m_main->m_dwFwVersion, 0x10006u);
    m_main->DestroyWindow();
    m_main.reset();
    m_keyboard.reset();
  }
}

TEST_F(FirmwareUpdate, FilesNotForThisKeyboardAreRefusedBeforeAnythingIsSent) {
  std::vector<BYTE> badMagic = BuildSufFile(Firmware(100), 0x5E3B, 0xA417);
  badMagic[0] = 'X';
  struct Case {
    const char* name;
    std::vector<BYTE> file;
  } cases[] = {
      {"512 bytes: no firmware", [] {
         std::vector<BYTE> f = BuildSufFile(Firmware(1), 0x5E3B, 0xA417);
         f.resize(512);
         return f;
       }()},
      {"too large", [] {
         std::vector<BYTE> f = BuildSufFile(Firmware(0x1F000), 0x5E3B, 0xA417);
         f.push_back(0);
         return f;
       }()},
      {"another keyboard's ids", BuildSufFile(Firmware(100), 0x5E3B, 0xA418)},
      {"another vendor's ids", BuildSufFile(Firmware(100), 0x258A, 0xA417)},
      {"wrong magic", badMagic},
  };
  Plug();
  TimerNotingMainWindow& w = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_keyboard->ClearLog();
    AnswerFileDialog(WriteFile("bad.suf", c.file));
    w.m_bNewFw = 0;
    const UpdateRun run = RunFromMainWindow();
    EXPECT_TRUE(run.deadEnd);
    ASSERT_FALSE(run.statuses.empty());
    EXPECT_EQ(run.statuses.back(), Text(IDS_UPDATE_BAD_FILE));
    // Only the window's own version query after the dialog reached the keyboard.
    for (const auto& packet : Commands()) EXPECT_EQ(packet[0], 0xF0) << std::hex << int(packet[0]);
    EXPECT_EQ(m_keyboard->CurrentMode(), tv::emu::Mode::Application);
    EXPECT_EQ(w.m_bLdromMode, 0);
  }
}

TEST_F(FirmwareUpdate, ABootLoaderOfAnotherKeyboardGetsNothingWritten) {
  auto& keyboard = Plug(true);
  const BYTE otherIds[4] = {0x18, 0xA4, 0x3B, 0x5E};  // product A418
  keyboard.PokeFlash(FlashSpace::Data, 0x7FFFC, otherIds);
  const std::string stored = WriteFile("stored.suf", BuildSufFile(Firmware(500), 0x5E3B, 0xA417));
  AppProfileWriteString(u"Path", u"Firmware", U(stored));
  const UpdateRun run = StartWithBootLoader([](CString&, CString&) { return FALSE; });
  EXPECT_TRUE(run.deadEnd);
  ASSERT_FALSE(run.statuses.empty());
  EXPECT_EQ(run.statuses.back(), Text(IDS_UPDATE_WRONG_DEVICE));
  EXPECT_EQ(CountCommands(0xF1), 0);
  EXPECT_EQ(CountCommands(0xF2), 0);
  EXPECT_EQ(CountCommands(0xF4), 0);
  EXPECT_EQ(keyboard.CurrentMode(), tv::emu::Mode::BootLoader);
  EXPECT_EQ(m_main->m_bLdromMode, 0);  // ending the program is allowed again
}

TEST_F(FirmwareUpdate, AnEchoThatDoesNotMatchEndsTheUpdateAfterItsAttempts) {
  auto& keyboard = Plug(true);
  // From the 21st chunk on, the boot loader's echo lacks the data written.
  keyboard.AddFault("short=10 cmd=F2 after=20 times=0");
  const std::string stored = WriteFile("stored.suf", BuildSufFile(Firmware(4000), 0x5E3B, 0xA417));
  AppProfileWriteString(u"Path", u"Firmware", U(stored));
  const UpdateRun run = StartWithBootLoader([](CString&, CString&) { return FALSE; });
  EXPECT_TRUE(run.deadEnd);
  // The first attempt stopped midway, at the chunk whose echo did not match; the next ones
  // at their first chunk; then the update gave up.
  std::vector<CString> failures;
  for (const CString& s : run.statuses)
    if (s.Find(u"Write Verifyed Failed!") >= 0) failures.push_back(s);
  ASSERT_EQ(failures.size(), static_cast<std::size_t>(kUpdProgramAttempts));
  EXPECT_GE(failures[0].Find(u"Error Update(1120/4000)!"), 0) << failures[0].ToUtf8();
  EXPECT_GE(failures[1].Find(u"Error Update(0/4000)!"), 0) << failures[1].ToUtf8();
  EXPECT_EQ(failures.back(), run.statuses.back());
  EXPECT_EQ(run.statuses.back().Left(18), CString(u"The update failed:"));
  EXPECT_EQ(CountCommands(0xF1, 2), kUpdProgramAttempts);
  EXPECT_EQ(CountCommands(0xF2, 2), 21 + kUpdProgramAttempts - 1);
  EXPECT_EQ(CountCommands(0xF4), 0);  // the unfinished application is never started
  EXPECT_EQ(keyboard.CurrentMode(), tv::emu::Mode::BootLoader);
  EXPECT_EQ(m_main->m_bLdromMode, 0);
}

TEST_F(FirmwareUpdate, AnEraseWithoutAnAnswerWritesNothing) {
  auto& keyboard = Plug(true);
  keyboard.AddFault("noreply cmd=F1 times=0");
  const std::string stored = WriteFile("stored.suf", BuildSufFile(Firmware(700), 0x5E3B, 0xA417));
  AppProfileWriteString(u"Path", u"Firmware", U(stored));
  const UpdateRun run = StartWithBootLoader([](CString&, CString&) { return FALSE; });
  EXPECT_TRUE(run.deadEnd);
  ASSERT_FALSE(run.statuses.empty());
  EXPECT_GE(run.statuses.back().Find(u"ERROR: Read fail("), 0) << run.statuses.back().ToUtf8();
  EXPECT_EQ(CountCommands(0xF1, 2), kUpdProgramAttempts);
  EXPECT_EQ(CountCommands(0xF2), 0);
  EXPECT_EQ(CountCommands(0xF4), 0);
  EXPECT_EQ(keyboard.CurrentMode(), tv::emu::Mode::BootLoader);
}

TEST_F(FirmwareUpdate, AKeyboardThatDoesNotComeBackEndsTheUpdateAfter30Seconds) {
  struct Case {
    const char* name;
    bool bootLoader;  // where the keyboard starts
    UINT reason;
  } cases[] = {
      {"the keyboard never restarts into its boot loader", false, IDS_UPDATE_NO_BOOTLOADER},
      {"the new firmware never starts", true, IDS_UPDATE_NO_APPLICATION},
  };
  const std::string stored = WriteFile("stored.suf", BuildSufFile(Firmware(600), 0x5E3B, 0xA417));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The 30 seconds pass on the program's clock, which moves on when nothing happens for a
    // while in real time.
    ScopedVirtualClock clock(1'000'000, true, 1000);
    auto& keyboard = Plug(c.bootLoader);
    keyboard.AddFault("unplug cmd=F4");  // the restart takes the keyboard off the bus for good
    AppProfileWriteString(u"Path", u"Firmware", U(stored));
    AnswerFileDialog(stored);
    UpdateRun run;
    if (c.bootLoader) {
      run = StartWithBootLoader([](CString&, CString&) { return FALSE; });
    } else {
      Open().m_bNewFw = 0;
      run = RunFromMainWindow();
    }
    EXPECT_TRUE(run.deadEnd);
    ASSERT_FALSE(run.statuses.empty());
    EXPECT_EQ(run.statuses.back(), Text(c.reason));
    EXPECT_EQ(m_main->m_bLdromMode, 0);
    m_main->DestroyWindow();
    m_main.reset();
    m_keyboard.reset();
  }
}

// ---- the boot-loader refresh, when a real image is built in -------------------------------

TEST_F(FirmwareUpdate, TheBootLoaderRefreshWritesAndVerifiesARealImage) {
  auto& keyboard = Plug();
  std::vector<BYTE> ldrom(3856);
  for (std::size_t i = 0; i < ldrom.size(); ++i) ldrom[i] = static_cast<BYTE>(i * 13 + 1);
  TestLdromImage(ldrom);
  CDeviceUpdate update;
  update.m_usVID = 0x5E3B;
  update.m_usPID = 0xA417;
  ASSERT_TRUE(update.UpdateLdrom());
  EXPECT_FALSE(update.LdromRefreshSkipped());
  EXPECT_EQ(keyboard.ReadFlash(FlashSpace::BootLoader, 0x100000, 3856), std::vector<uint8_t>(ldrom.begin(), ldrom.end()));
  // Up to date: read back only, nothing erased or written.
  keyboard.ClearLog();
  ASSERT_TRUE(update.UpdateLdrom());
  EXPECT_EQ(CountCommands(0xF1), 0);
  EXPECT_EQ(CountCommands(0xF2), 0);
  // A read that goes unanswered fails the check: a buffer from an earlier read never passes.
  keyboard.AddFault("noreply cmd=F3 after=10 times=1");
  EXPECT_FALSE(update.VerifyLdrom());
  TestLdromImage(std::nullopt);
}

}  // namespace
}  // namespace tv::test
