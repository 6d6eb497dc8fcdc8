// The firmware update through the boot loader, against the software keyboard: the main
// window's start of it, the update dialog with its workers and timers, and the resume of an
// interrupted update at start-up. The dialog runs modally; a watcher inside its loop notes
// what it shows and presses Close at a dead end.
#include <QTimer>

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <utility>

#include "CloseMessageBoxAsUser.h"
#include "MainWindowDeviceFixture.h"
#include "device/ServerSettings.h"
#include "mainwindow/VersionInfoDlg.h"
#include "protocol/SufFile.h"
#include "mainwindow/Update.h"
#include "platform/desktop/FileDialogs.h"
#include "platform/internal/win32/user/WindowCapture.h"
#include "support/HttpTestServer.h"
#include "ui/Texts.h"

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
        tv::test::CloseMessageBoxAsUser();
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
        if (run.statuses.size() == 1) {
          EXPECT_GE(FirstLightRow(pDlg->m_hWnd, 150, 300), 14);
        }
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
    std::string name = info->name();
    std::replace(name.begin(), name.end(), '/', '-');  // a case of a parameterised test
    const std::string path =
        std::string(dir) + "/update-" + name + "-" + std::to_string(++m_nShots) + "-" + what + ".png";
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
    if (text == LoadText(IDS_UPDATE_PROGRAMMING) && !bTriedToEnd) {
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
      LoadText(IDS_UPDATE_CHECKING),
      LoadText(IDS_UPDATE_STARTS_SOON),
      LoadText(IDS_UPDATE_BOOTLOADER_CAME),
      LoadText(IDS_UPDATE_PROGRAMMING),
      LoadText(IDS_UPDATE_WAIT_APPLICATION),
      LoadText(110),
      u"Firmware update is done (version 1.0.6)",
  };
  EXPECT_EQ(run.statuses, expected);
  EXPECT_TRUE(std::any_of(boxes.texts.begin(), boxes.texts.end(),
                          [](const CString& s) { return s == LoadText(IDS_FIRMWARE_UPDATE_RUNNING); }));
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

// The resume asks the download server itself (the firmware check's information file, then the
// file its line for this keyboard names), and falls back to the file of the interrupted attempt
// when the server names none, names one that would leave the profile folder, answers with
// something too large to be an information file, or is not set up. One test per case: each
// programs the keyboard whole.
struct ResumeCase {
  const char* name;
  bool server;                 // a download server of the user's own is set
  HttpTestServer::Route info;  // its answer for the information file
  bool fromServer;             // the server's file is programmed (else the stored one)
};

const ResumeCase kResumeCases[] = {
    {"ServersFile", true, {200, "Other\t5E3B1234\t9.9.9\tother.suf\r\nQ7M\t5E3BA417\t1.0.6\tQ7M_106.suf\r\n"}, true},
    {"NoLineForThisKeyboard", true, {200, "Other\t5E3B1234\t9.9.9\tQ7M_106.suf\r\n"}, false},
    {"NameLeavingTheFolder", true, {200, "Q7M\t5E3BA417\t1.0.6\t../Q7M_106.suf\r\n"}, false},
    {"EndlessAnswer", true, HttpTestServer::Route::Generated(HttpTestServer::Route::kEndless, false), false},
    {"NoInformationFile", true, {404, ""}, false},
    {"NoServerOfTheUsersOwn", false, {200, ""}, false},
};

void PrintTo(const ResumeCase& c, std::ostream* os) { *os << c.name; }

class FirmwareResume : public FirmwareUpdate, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(FirmwareResume, AnInterruptedUpdateResumesAtStartUp) {
  const ResumeCase& c = GetParam();
  const std::vector<BYTE> image = Firmware(5000);
  const std::vector<BYTE> suf = BuildSufFile(image, 0x5E3B, 0xA417);
  const std::string kInfoRoute = "/FW_SW_Download/Brakso/BraksoQ7M/BraksoQ7MFWUpdateInfo.txt";
  const std::string kSufRoute = "/FW_SW_Download/Brakso/BraksoQ7M/Q7M_106.suf";
  auto& keyboard = Plug(true);
  HttpTestServer server;
  server.Add(kInfoRoute, c.info);
  server.Add(kSufRoute, HttpTestServer::Route(200, std::string(suf.begin(), suf.end())));
  if (c.server) AppProfileWriteString(kServerSection, kDownloadServerEntry, CString::FromUtf8(server.Url("/")));
  const std::string stored = WriteFile("stored.suf", suf);
  AppProfileWriteString(u"Path", u"Firmware", U(stored));
  AnswerFileDialog("");
  m_bShootEachState = c.fromServer;
  const UpdateRun run = StartWithBootLoader({});
  EXPECT_TRUE(run.opened);
  EXPECT_FALSE(run.deadEnd);
  EXPECT_EQ(m_nAsked, 0);  // never asked: a file was at hand
  EXPECT_EQ(server.RequestCount(), c.server ? (c.fromServer ? 2 : 1) : 0);
  EXPECT_TRUE(Shown(run, LoadText(IDS_UPDATE_PROGRAMMING)));
  EXPECT_TRUE(Shown(run, u"Firmware update is done (version 1.0.6)"));
  EXPECT_EQ(c.fromServer, Shown(run, LoadText(IDS_UPDATE_DOWNLOADING)));
  // The downloaded file is in the profile folder under the name the server gave.
  const std::filesystem::path downloaded = std::filesystem::path(ProfileDir()) / "Q7M_106.suf";
  EXPECT_EQ(std::filesystem::exists(downloaded), c.fromServer);
  EXPECT_EQ(AppProfileGetString(u"Path", u"Firmware").ToUtf8(), c.fromServer ? downloaded.string() : stored);
  EXPECT_EQ(keyboard.CurrentMode(), tv::emu::Mode::Application);
  EXPECT_EQ(keyboard.ReadFlash(FlashSpace::Application, 0, 5000), std::vector<uint8_t>(image.begin(), image.end()));
  EXPECT_EQ(m_main->m_dwFwVersion, 0x10006u);
  // Nothing of the information file stays behind.
  for (const auto& e : std::filesystem::directory_iterator(m_folders->Root() / "runtime"))
    EXPECT_EQ(e.path().filename().string().find("fwinfo"), std::string::npos) << e.path();
  AppProfileWriteString(kServerSection, kDownloadServerEntry, CString());
}

INSTANTIATE_TEST_SUITE_P(Cases, FirmwareResume, ::testing::ValuesIn(kResumeCases),
                         [](const ::testing::TestParamInfo<ResumeCase>& info) { return std::string(info.param.name); });

// The start-up's file question is cancelled: the keyboard stays in its boot loader, the user is
// told how to finish, and both ways back start the update again (then given a file).
TEST_F(FirmwareUpdate, ACancelledResumeLeavesAWayBack) {
  const std::vector<BYTE> image = Firmware(900);
  const std::string suf = WriteFile("later.suf", BuildSufFile(image, 0x5E3B, 0xA417));
  struct Case {
    const char* name;
    std::function<void()> comeBack;
  } cases[] = {
      {"the version page's update button",
       [] {
         g_pVersionInfoDlg->SendMessage(WM_COMMAND, MAKEWPARAM(1102, BN_CLICKED),
                                        reinterpret_cast<LPARAM>(g_pVersionInfoDlg->m_btnFwUpdate.GetSafeHwnd()));
       }},
      {"the boot loader arrives again",
       [this] {
         m_keyboard->Unplug();
         ASSERT_TRUE(PumpUntil([] { return !IsDevicePresent(std::array<WORD, 2>{0x5E3B, 0x6D58}.data()); }));
         m_keyboard->Replug();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& keyboard = Plug(true);
    AppProfileWriteString(u"Path", u"Firmware", CString());
    AnswerFileDialog("");
    m_nAsked = 0;
    MessageBoxWatcher boxes;
    const UpdateRun cancelled = StartWithBootLoader({});
    EXPECT_FALSE(cancelled.opened);
    EXPECT_EQ(m_nAsked, 1);
    EXPECT_EQ(keyboard.CurrentMode(), tv::emu::Mode::BootLoader);
    EXPECT_EQ(std::count(boxes.texts.begin(), boxes.texts.end(), LoadText(IDS_FW_BOOTLOADER_WAITING)), 1);
    ASSERT_NE(g_pVersionInfoDlg, nullptr);
    // The version page (not shown now) has its firmware Update up for when it is.
    EXPECT_NE(g_pVersionInfoDlg->m_btnFwUpdate.GetStyle() & WS_VISIBLE, 0u);
    EXPECT_TRUE(g_pVersionInfoDlg->m_btnFwUpdate.IsWindowEnabled());

    AnswerFileDialog(suf);
    UpdateRun run;
    Watch(run);
    c.comeBack();
    EXPECT_TRUE(PumpUntil([&] { return m_nAsked == 2 && run.opened && !m_main->m_pUpdateDlg; }, 120000));
    m_watch.reset();
    EXPECT_FALSE(run.deadEnd);
    EXPECT_TRUE(Shown(run, u"Firmware update is done (version 1.0.6)"));
    EXPECT_EQ(keyboard.CurrentMode(), tv::emu::Mode::Application);
    EXPECT_EQ(keyboard.ReadFlash(FlashSpace::Application, 0, 900), std::vector<uint8_t>(image.begin(), image.end()));
    // The keyboard is back: no word about the boot loader, and only the one question.
    EXPECT_EQ(std::count(boxes.texts.begin(), boxes.texts.end(), LoadText(IDS_FW_BOOTLOADER_WAITING)), 1);
    EXPECT_EQ(m_nAsked, 2);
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
    EXPECT_EQ(run.statuses.back(), LoadText(IDS_UPDATE_BAD_FILE));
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
  MessageBoxWatcher boxes;
  const UpdateRun run = StartWithBootLoader([](CString&, CString&) { return FALSE; });
  EXPECT_TRUE(run.deadEnd);
  ASSERT_FALSE(run.statuses.empty());
  EXPECT_EQ(run.statuses.back(), LoadText(IDS_UPDATE_WRONG_DEVICE));
  EXPECT_EQ(std::count(boxes.texts.begin(), boxes.texts.end(), LoadText(IDS_FW_BOOTLOADER_WAITING)), 1);
  EXPECT_EQ(CountCommands(0xF1), 0);
  EXPECT_EQ(CountCommands(0xF2), 0);
  EXPECT_EQ(CountCommands(0xF4), 0);
  EXPECT_EQ(keyboard.CurrentMode(), tv::emu::Mode::BootLoader);
  EXPECT_EQ(m_main->m_bLdromMode, 0);  // ending the program is allowed again
}

// From the 21st chunk on, the boot loader's reply to each write is cut short: it holds the
// status but not all of the echo (the echo does not match), or it holds no status at all (a
// reply too short to judge, whatever the bytes after it were). Each ends the update after its
// attempts, with the reason.
TEST_F(FirmwareUpdate, AWriteReplyThatDoesNotConfirmEndsTheUpdateAfterItsAttempts) {
  CString strShort;
  strShort.Format(LoadText(IDS_BOOT_SHORT_REPLY), 1);
  struct Case {
    const char* name;
    const char* fault;
    CString reason;
  } cases[] = {
      {"an echo that does not match", "short=10 cmd=F2 after=20 times=0", LoadText(IDS_BOOT_WRITE_NOT_CONFIRMED)},
      {"a reply without its status", "short=1 cmd=F2 after=20 times=0", strShort},
  };
  const std::string stored = WriteFile("stored.suf", BuildSufFile(Firmware(4000), 0x5E3B, 0xA417));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& keyboard = Plug(true);
    keyboard.AddFault(c.fault);
    AppProfileWriteString(u"Path", u"Firmware", U(stored));
    MessageBoxWatcher boxes;
    const UpdateRun run = StartWithBootLoader([](CString&, CString&) { return FALSE; });
    EXPECT_TRUE(run.deadEnd);
    // The first attempt stopped midway, at the chunk whose reply was cut; the next ones at their
    // first chunk; then the update gave up.
    std::vector<CString> failures;
    for (const CString& s : run.statuses)
      if (s.Find(u"Error Update(") >= 0) failures.push_back(s);
    ASSERT_EQ(failures.size(), static_cast<std::size_t>(kUpdProgramAttempts));
    EXPECT_GE(failures[0].Find(u"Error Update(1120/4000)!"), 0) << failures[0].ToUtf8();
    EXPECT_GE(failures[1].Find(u"Error Update(0/4000)!"), 0) << failures[1].ToUtf8();
    for (const CString& s : failures) EXPECT_GE(s.Find(c.reason), 0) << s.ToUtf8();
    EXPECT_EQ(failures.back(), run.statuses.back());
    EXPECT_EQ(run.statuses.back().Left(18), CString(u"The update failed:"));
    EXPECT_EQ(CountCommands(0xF1, 2), kUpdProgramAttempts);
    EXPECT_EQ(CountCommands(0xF2, 2), 21 + kUpdProgramAttempts - 1);
    EXPECT_EQ(CountCommands(0xF4), 0);  // the unfinished application is never started
    EXPECT_EQ(keyboard.CurrentMode(), tv::emu::Mode::BootLoader);
    EXPECT_EQ(m_main->m_bLdromMode, 0);
    // Still in its boot loader: the user is told how to finish.
    EXPECT_EQ(std::count(boxes.texts.begin(), boxes.texts.end(), LoadText(IDS_FW_BOOTLOADER_WAITING)), 1);
    m_main->DestroyWindow();
    m_main.reset();
    m_keyboard.reset();
  }
}

TEST_F(FirmwareUpdate, AnEraseWithoutAnAnswerWritesNothing) {
  auto& keyboard = Plug(true);
  keyboard.AddFault("noreply cmd=F1 times=0");
  const std::string stored = WriteFile("stored.suf", BuildSufFile(Firmware(700), 0x5E3B, 0xA417));
  AppProfileWriteString(u"Path", u"Firmware", U(stored));
  MessageBoxWatcher boxes;
  const UpdateRun run = StartWithBootLoader([](CString&, CString&) { return FALSE; });
  EXPECT_TRUE(run.deadEnd);
  ASSERT_FALSE(run.statuses.empty());
  EXPECT_GE(run.statuses.back().Find(u"ERROR: Read fail("), 0) << run.statuses.back().ToUtf8();
  EXPECT_EQ(std::count(boxes.texts.begin(), boxes.texts.end(), LoadText(IDS_FW_BOOTLOADER_WAITING)), 1);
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
    EXPECT_EQ(run.statuses.back(), LoadText(c.reason));
    EXPECT_EQ(m_main->m_bLdromMode, 0);
    m_main->DestroyWindow();
    m_main.reset();
    m_keyboard.reset();
  }
}

// A stand-in for the update dialog's progress bar: notes each position it is given, with the
// firmware chunks the keyboard had taken by then.
class ProgressNoter : public CWnd {
 public:
  explicit ProgressNoter(std::function<int()> chunks) : m_chunks(std::move(chunks)) {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == PBM_SETPOS) positions.emplace_back(static_cast<int>(wParam), m_chunks());
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<std::pair<int, int>> positions;  // percent, chunks written

 private:
  std::function<int()> m_chunks;
};

// The bar shows the share of the firmware written so far, in whole percent, and reaches 100 %
// with the last chunk, not before.
TEST_F(FirmwareUpdate, TheProgressShowsTheShareWrittenAndReachesAHundredAtTheLastChunk) {
  Plug(true);
  constexpr int kSize = 3000;  // 53 chunks of 56 bytes and one of 32
  g_pAPROMData = Firmware(kSize);
  g_APRomDataSize = kSize;
  ProgressNoter bar([this] { return CountCommands(0xF2, 2); });
  ASSERT_TRUE(bar.CreateEx(0, nullptr, u"progress", WS_POPUP, CRect(0, 0, 200, 20), nullptr, 0));
  CDeviceUpdate update;
  update.m_onProgress = ProgressToBar(bar);
  EXPECT_TRUE(update.ProgramAprom());
  ASSERT_FALSE(bar.positions.empty());
  int previous = 0;
  for (const auto& [percent, chunks] : bar.positions) {
    SCOPED_TRACE(::testing::Message() << "after chunk " << chunks);
    EXPECT_EQ(percent, std::min(chunks * 56, kSize) * 100 / kSize);
    EXPECT_GT(percent, previous);
    previous = percent;
  }
  EXPECT_EQ(bar.positions.back(), (std::pair<int, int>{100, 54}));
  bar.DestroyWindow();
  g_pAPROMData.clear();
  g_APRomDataSize = 0;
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
