// The main window's profile files: the list, saving the current profile, the default profile,
// and switching, against a profile folder in a private home. What the user is told is read from
// the message box that the operation opens.
#include <gtest/gtest.h>

#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CloseMessageBoxAsUser.h"
#include "UiTestSupport.h"
#include "UiToolkitSupport.h"
#include "mainwindow/BraksoWareDlg.h"
#include "platform/mfc/AppProfile.h"
#include "platform/win32/kernel/Clock.h"
#include "platform/win32/kernel/Sync.h"
#include "platform/win32/user/WinUser.h"
#include "profiles/ProfileEdit.h"
#include "profiles/ProfileFiles.h"
#include "mainwindow/ProfilePage.h"
#include "profiles/SettingsImages.h"
#include "support/PrivateUserFolders.h"
#include "ui/CustomMessageBox.h"

namespace {

namespace fs = std::filesystem;
using tv::test::PumpPending;
using tv::test::PumpUntil;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
void WriteAll(const fs::path& file, const std::string& content) { std::ofstream(file, std::ios::binary) << content; }

std::string RecordBytes(const SharedSettingsImage& image) {
  auto p = image.Snapshot();
  return std::string(reinterpret_cast<const char*>(p.get()), sizeof(SettingsImage));
}
// A whole, valid record told apart by its key colours and its reserved bytes (every byte of
// them c; the colours alone do not count as a change of settings).
SettingsImage MarkedRecord(char c) {
  SettingsImage rec{};
  BuildDefaultSettings(rec);
  std::memset(rec.clrKeys, c, sizeof rec.clrKeys);
  std::memset(rec.abyReserved442, c, sizeof rec.abyReserved442);
  // A setting the user can change, so that two marks differ in the changed-data test.
  rec.wLedValueB = static_cast<BYTE>(c);
  return rec;
}
// What the incoming record holds until a loader reads a profile into it.
constexpr char kNothingLoaded = '~';

std::string Filled(char c) {
  const SettingsImage rec = MarkedRecord(c);
  return std::string(reinterpret_cast<const char*>(&rec), sizeof rec);
}
void Fill(SharedSettingsImage& image, char c) {
  image.Patch([c](SettingsImage& r) { r = MarkedRecord(c); });
}

int StoredIndex() { return static_cast<int>(AppProfileGetInt(u"Profile", u"Index", -1)); }
std::string StoredName() { return AppProfileGetString(u"Profile", u"Name").ToUtf8(); }

class MainWindowProfiles : public ::testing::Test {
 protected:
  // No keyboard takes a profile here: the window's timers stand still (time moves only with the
  // program's own pauses), so a switch's apply timer never starts a write that must fail and ask
  // the user, however slow the machine.
  tv::platform::ScopedVirtualClock m_clock{1'000'000, false};

  void SetUp() override {
    SetAppProfileKey(u"Tandrel Vrel", u"Tandrel Vrel");
    m_pDlg = std::make_unique<CBraksoWareDlg>(nullptr);
    ASSERT_TRUE(m_pDlg->Create(CBraksoWareDlg::IDD, nullptr));
    PumpPending();
    m_folder = fs::path(m_pDlg->m_strProfileDir.ToUtf8());
    ASSERT_TRUE(fs::is_directory(m_folder));
    // As after the keyboard read-back: nothing is being written.
    SetEvent(m_pDlg->m_hIdleEvent);
    m_pDlg->m_bConnected = 1;
    m_pDlg->EnableControls(TRUE);
    // The loaders read a profile into the incoming record: this marks it as not read yet.
    Fill(g_SettingsIncoming, kNothingLoaded);
  }
  void TearDown() override {
    if (m_pDlg) m_pDlg->DestroyWindow();
    m_pDlg.reset();
    PumpPending();
  }

  void Put(const std::string& name, const std::string& content) { WriteAll(m_folder / (name + ".WKD"), content); }
  std::string Get(const std::string& name) { return ReadAll(m_folder / (name + ".WKD")); }
  std::vector<std::string> Listed() {
    std::vector<std::string> names;
    for (int i = 0; i < m_pDlg->m_listProfile.GetItemCount(); ++i) names.push_back(m_pDlg->m_listProfile.GetItemText(i, 0).ToUtf8());
    return names;
  }
  void List() { m_pDlg->ListProfiles(AppProfileGetString(u"Path", u"Profile"), TRUE); }
  // Makes item nItem the current profile as the read-back does.
  void MakeCurrent(int nItem) {
    m_pDlg->m_nCurProfile = nItem;
    StoreCurrentProfile(nItem, m_pDlg->m_listProfile.GetItemText(nItem, 0));
  }
  // Runs op; the message box it opens is read and closed with OK (or answered with nAnswer).
  CString RunAnswering(const std::function<void()>& op, int nAnswer = IDOK) {
    CString shown;
    bool answered = false;  // the answering call has run (a box was shown or none came)
    tv::platform::PostToUiThread([&] {
      struct Done {
        bool& flag;
        ~Done() { flag = true; }
      } done{answered};
      if (!PumpUntil([] { return g_pCustomMessageBox && g_pCustomMessageBox->m_hWnd; }, 2000)) return;
      shown = g_pCustomMessageBox->m_strMessage;
      CWnd& button = nAnswer == IDOK ? static_cast<CWnd&>(g_pCustomMessageBox->m_btnOK)
                                     : static_cast<CWnd&>(g_pCustomMessageBox->m_btnCancel);
      g_pCustomMessageBox->PostMessage(WM_COMMAND, MAKEWPARAM(nAnswer, BN_CLICKED), reinterpret_cast<LPARAM>(button.m_hWnd));
    });
    op();
    // Done once the question is answered and closed. A switch leaves its wait box up for the
    // profile writer, which timer 110 starts a second later: the wait ends before that, as the
    // test looks at the switch, not at the writer.
    PumpUntil([&] {
      if (!answered) return false;
      std::scoped_lock lock(CustomMessageBoxLock());
      return g_pCustomMessageBox == nullptr || g_pCustomMessageBox->m_nType == kMessageBoxWait;
    }, 10000);
    return shown;
  }
  // The profile file reached the loader: its record was read into g_SettingsIncoming.
  bool Applied(const std::string& name) { return RecordBytes(g_SettingsIncoming) == Get(name); }
  // Neither loader read a profile.
  static bool NoLoaderRan() { return RecordBytes(g_SettingsIncoming) == Filled(kNothingLoaded); }
  bool PageButtonEnabled(UINT nId) { return ::IsWindowEnabled(::GetDlgItem(m_pDlg->m_hWnd, static_cast<int>(nId))) != FALSE; }

  tv::test::PrivateUserFolders m_folders;
  std::unique_ptr<CBraksoWareDlg> m_pDlg;
  fs::path m_folder;
};

TEST_F(MainWindowProfiles, TheListIsInAStableOrderWithTheDefaultProfileFirst) {
  for (const char* name : {"zeta", "Alpha", ".Default", "10", "v1.2"}) Put(name, Filled('x'));
  fs::create_directories(m_folder / "Folder.WKD");
  WriteAll(m_folder / ".Alpha.WKD.0123456789ab.tmp", Filled('t'));  // left by an interrupted save
  List();
  const std::vector<std::string> expected = {".Default", "10", "Alpha", "v1.2", "zeta"};
  EXPECT_EQ(Listed(), expected);
  List();
  EXPECT_EQ(Listed(), expected);
}

TEST_F(MainWindowProfiles, TheCurrentProfileIsKeptByNameWhenAFileIsAddedOutsideTheProgram) {
  for (const char* name : {".Default", "b", "c"}) Put(name, Filled('x'));
  List();
  Fill(g_Settings, 'x');
  Fill(g_SettingsLoaded, 'x');
  MakeCurrent(0);
  // "c" becomes current as the profile writer makes it current once the keyboard holds it.
  MakeCurrent(2);
  ASSERT_EQ(m_pDlg->m_nCurProfile, 2);
  EXPECT_EQ(StoredIndex(), 2);
  EXPECT_EQ(StoredName(), "c");

  // "a" appears while the program runs, and again at the next start.
  Put("a", Filled('a'));
  List();
  EXPECT_EQ(Listed(), (std::vector<std::string>{".Default", "a", "b", "c"}));
  EXPECT_EQ(m_pDlg->m_listProfile.GetItemText(m_pDlg->m_nCurProfile, 0).ToUtf8(), "c");
  EXPECT_EQ(StoredIndex(), 3);
  m_pDlg->m_nCurProfile = -1;  // a new window: nothing current until the read-back
  List();
  EXPECT_EQ(StoredIndex(), 3);
  EXPECT_EQ(RecallCurrentProfileIndex({u".Default", u"a", u"b", u"c"}), 3);

  // The current profile's file removed outside: it is no longer current in this window.
  fs::remove(m_folder / "c.WKD");
  m_pDlg->m_nCurProfile = 3;
  List();
  EXPECT_EQ(m_pDlg->m_nCurProfile, -1);
}

TEST_F(MainWindowProfiles, ADamagedProfileIsNeitherAppliedNorRewrittenAndTheUserIsTold) {
  struct Case {
    const char* name;
    std::string content;  // empty with bFolder: a folder with the file's name
    bool bFolder;
    bool bRemoveAfterListing;
  } cases[] = {
      {"one byte short", Filled('s').substr(0, sizeof(SettingsImage) - 1), false, false},
      {"empty", std::string(), false, false},
      {"a folder", std::string(), true, false},
      {"removed after listing", Filled('r'), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
    Put(".Default", Filled('d'));
    Put("Good", Filled('g'));
    if (c.bFolder) {
      fs::create_directories(m_folder / "Broken.WKD");
    } else {
      Put("Broken", c.content);
    }
    List();
    if (c.bFolder) m_pDlg->m_listProfile.InsertItem(1, u"Broken");  // a folder is not listed
    ASSERT_EQ(Listed(), (std::vector<std::string>{".Default", "Broken", "Good"}));
    if (c.bRemoveAfterListing) fs::remove(m_folder / "Broken.WKD");
    MakeCurrent(0);
    Fill(g_Settings, 'w');
    Fill(g_SettingsLoaded, 'w');
    Fill(g_SettingsIncoming, 'i');
    m_pDlg->m_bApplyPending = 0;
    m_pDlg->m_bListenPause = 0;
    const bool bAssignEnabled = PageButtonEnabled(IDC_PAGE_ASSIGN);

    const CString shown = RunAnswering([&] { m_pDlg->SelectProfile(1); });

    // A file that is gone is named as gone, and its profile leaves the list.
    EXPECT_NE(shown.Find(c.bRemoveAfterListing ? u"is gone" : u"damaged"), -1) << shown.ToUtf8();
    EXPECT_EQ(shown.Find(c.bRemoveAfterListing ? u"damaged" : u"is gone"), -1) << shown.ToUtf8();
    EXPECT_NE(shown.Find(CString::FromUtf8((m_folder / "Broken.WKD").string())), -1) << shown.ToUtf8();
    EXPECT_EQ(Listed(), c.bRemoveAfterListing ? (std::vector<std::string>{".Default", "Good"})
                                              : (std::vector<std::string>{".Default", "Broken", "Good"}));
    // Nothing changed: the file, the records, the current profile, the keyboard.
    if (!c.bFolder && !c.bRemoveAfterListing) {
      EXPECT_EQ(Get("Broken"), c.content);
    }
    EXPECT_EQ(fs::exists(m_folder / "Broken.WKD"), !c.bRemoveAfterListing);
    EXPECT_EQ(RecordBytes(g_Settings), Filled('w'));
    EXPECT_EQ(RecordBytes(g_SettingsIncoming), Filled('i'));
    EXPECT_EQ(m_pDlg->m_nCurProfile, 0);
    EXPECT_EQ(StoredIndex(), 0);
    EXPECT_EQ(StoredName(), ".Default");
    EXPECT_EQ(m_pDlg->m_bApplyPending, 0);
    EXPECT_EQ(m_pDlg->m_bListenPause, 0);
    EXPECT_EQ(PageButtonEnabled(IDC_PAGE_ASSIGN), bAssignEnabled);
    EXPECT_EQ(Get(".Default"), Filled('d'));
  }
}

TEST_F(MainWindowProfiles, ReloadingADamagedCurrentProfileAppliesNothing) {
  Put(".Default", Filled('d').substr(0, 100));
  List();
  MakeCurrent(0);
  m_pDlg->m_bReloadAfterSync = 1;
  Fill(g_Settings, 'w');
  const CString shown = RunAnswering([&] { m_pDlg->ReloadProfile(); });
  EXPECT_NE(shown.Find(u"damaged"), -1) << shown.ToUtf8();
  EXPECT_NE(shown.Find(u"100"), -1) << shown.ToUtf8();  // how much the file holds
  EXPECT_EQ(m_pDlg->m_bReloadAfterSync, 0);
  EXPECT_EQ(m_pDlg->m_bApplyPending, 0);
  EXPECT_TRUE(NoLoaderRan());
  EXPECT_EQ(Get(".Default").size(), 100u);
  EXPECT_EQ(RecordBytes(g_Settings), Filled('w'));
}

TEST_F(MainWindowProfiles, SwitchingToAWholeProfileAppliesItAndMakesItCurrentOnlyOnceApplied) {
  Put(".Default", Filled('d'));
  Put("Game", Filled('g'));
  List();
  MakeCurrent(0);
  // The working record is what the current file holds: no question.
  Fill(g_Settings, 'd');
  Fill(g_SettingsLoaded, 'd');
  m_pDlg->SelectProfile(1);
  EXPECT_EQ(m_pDlg->m_bApplyPending, 1);
  EXPECT_TRUE(Applied("Game"));
  // No keyboard takes it here: the previous profile stays current, by index and by name.
  EXPECT_EQ(m_pDlg->m_nCurProfile, 0);
  EXPECT_EQ(StoredIndex(), 0);
  EXPECT_EQ(StoredName(), ".Default");
  // While the apply is pending nothing is saved into the current profile's file, whatever the
  // working record holds.
  Fill(g_Settings, 'g');
  m_pDlg->SaveProfile(m_pDlg->m_nCurProfile);
  EXPECT_EQ(Get(".Default"), Filled('d'));
  // The writer finds no keyboard: the user is told, the apply stays pending and the previous
  // profile current.
  // (The box runs its own loop: a timer, which fires inside it, reads and closes it.)
  CString failure;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (!failure.IsEmpty() || !g_pCustomMessageBox || !g_pCustomMessageBox->m_hWnd) return;
    if (g_pCustomMessageBox->m_nType == kMessageBoxWait) return;  // the writer's own wait box
    failure = g_pCustomMessageBox->m_strMessage;
    g_pCustomMessageBox->PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                                     reinterpret_cast<LPARAM>(g_pCustomMessageBox->m_btnOK.m_hWnd));
  });
  answer.start(20);
  m_clock->Advance(1000);  // the apply timer
  ASSERT_TRUE(PumpUntil([&] { return !failure.IsEmpty() && g_pCustomMessageBox == nullptr; }, 30000));
  answer.stop();
  EXPECT_NE(failure.Find(u"could not be written"), -1) << failure.ToUtf8();
  EXPECT_EQ(m_pDlg->m_bApplyPending, 1);
  EXPECT_EQ(m_pDlg->m_nCurProfile, 0);
  EXPECT_EQ(StoredName(), ".Default");
  EXPECT_EQ(Get(".Default"), Filled('d'));
}

TEST_F(MainWindowProfiles, TheSelectedProfileIsAppliedWithoutMarkingAnApplyPending) {
  Put(".Default", Filled('d'));
  Put("Game", Filled('g'));
  List();
  MakeCurrent(0);
  m_pDlg->m_listProfile.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  m_pDlg->m_bApplyPending = 0;
  m_pDlg->LoadSelectedProfile();
  EXPECT_EQ(RecordBytes(g_SettingsIncoming), Filled('g'));
  EXPECT_EQ(m_pDlg->m_nCurProfile, 0);
  EXPECT_EQ(Get("Game"), Filled('g'));
}

TEST_F(MainWindowProfiles, ChangedDataIsSavedUnderItsOwnNameBeforeTheSwitch) {
  Put(".Default", Filled('d'));
  Put("Game", Filled('g'));
  List();
  MakeCurrent(1);
  // Changed data, Yes: the current profile is saved under its own name, then the other applied.
  Fill(g_Settings, 'e');
  Fill(g_SettingsLoaded, 'g');
  const CString asked = RunAnswering([&] { m_pDlg->SelectProfile(0); }, IDOK);
  EXPECT_NE(asked.Find(u"Game"), -1) << asked.ToUtf8();
  EXPECT_EQ(Get("Game"), Filled('e'));
  EXPECT_EQ(m_pDlg->m_nCurProfile, 1);
  EXPECT_EQ(m_pDlg->m_bApplyPending, 1);
  EXPECT_TRUE(Applied(".Default"));
}

// A click on the current profile that writes nothing to the keyboard (its data unchanged, or
// changed and not saved) leaves the listener running: the keyboard's reports are not held back
// for a write that never comes.
TEST_F(MainWindowProfiles, AClickOnTheCurrentProfileThatWritesNothingLetsTheListenerGoOn) {
  struct Case {
    const char* name;
    char working;  // the working record's mark; 'g' is what the file holds
    bool bAsked;
  } cases[] = {
      {"unchanged", 'g', false},
      {"changed, not saved", 'e', true},
  };
  Put(".Default", Filled('d'));
  Put("Game", Filled('g'));
  List();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeCurrent(1);
    Fill(g_Settings, c.working);
    m_pDlg->m_bApplyPending = 0;
    m_pDlg->m_bListenPause = 0;

    if (c.bAsked) {
      const CString asked = RunAnswering([&] { m_pDlg->SelectProfile(1); }, IDCANCEL);
      EXPECT_NE(asked.Find(u"Game"), -1) << asked.ToUtf8();
    } else {
      m_pDlg->SelectProfile(1);
      EXPECT_EQ(g_pCustomMessageBox, nullptr);
    }

    EXPECT_TRUE(NoLoaderRan());
    EXPECT_EQ(m_pDlg->m_bApplyPending, 0);
    EXPECT_EQ(m_pDlg->m_nCurProfile, 1);
    EXPECT_EQ(Get("Game"), Filled('g'));
    EXPECT_EQ(m_pDlg->m_bListenPause, 0);
  }
}

TEST_F(MainWindowProfiles, AFailedSaveNamesThePathAndTheReasonAndKeepsTheSavedRecord) {
  Put("Game", Filled('g'));
  List();
  MakeCurrent(0);
  // The folder value names a plain file: nothing can be written below it.
  const fs::path plain = m_folder / "plain";
  WriteAll(plain, "not a folder");
  AppProfileWriteString(u"Path", u"Profile", CString::FromUtf8(plain.string()));
  Fill(g_Settings, 'n');
  Fill(g_SettingsSaved, 's');

  const CString shown = RunAnswering([&] { m_pDlg->SaveProfile(0); });
  EXPECT_NE(shown.Find(u"could not be saved"), -1) << shown.ToUtf8();
  EXPECT_NE(shown.Find(CString::FromUtf8((plain / "Game.WKD").string())), -1) << shown.ToUtf8();
  EXPECT_NE(shown.Find(u"folder does not exist"), -1) << shown.ToUtf8();
  EXPECT_EQ(RecordBytes(g_SettingsSaved), Filled('s'));
  EXPECT_EQ(WaitForSingleObject(m_pDlg->m_hIdleEvent, 0), static_cast<DWORD>(WAIT_OBJECT_0));

  // A save on a worker (the profile writer, the colour upload) does not wait for the user: the
  // box comes up on the UI thread, where it runs modally; a second thread reads and closes it.
  std::atomic<bool> bSaved{false};
  std::atomic<bool> bClosed{false};
  CString shownFromWorker;
  std::thread worker([&] {
    m_pDlg->SaveProfile(0);
    bSaved = true;
  });
  std::thread closer([&] {
    for (int i = 0; i < 5000; ++i) {
      {
        std::lock_guard<std::mutex> guard(CustomMessageBoxLock());
        if (bSaved && g_pCustomMessageBox && g_pCustomMessageBox->OpenWindow()) shownFromWorker = g_pCustomMessageBox->m_strMessage;
      }
      if (!shownFromWorker.IsEmpty()) {
        tv::test::CloseMessageBoxAsUser();
        bClosed = true;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  const bool bShownAndClosed = PumpUntil([&] { return bClosed.load() && g_pCustomMessageBox == nullptr; });
  worker.join();
  closer.join();
  EXPECT_TRUE(bShownAndClosed);
  EXPECT_EQ(shownFromWorker, shown);
  EXPECT_EQ(RecordBytes(g_SettingsSaved), Filled('s'));

  // With the folder back, the same save writes the record and moves g_SettingsSaved.
  AppProfileWriteString(u"Path", u"Profile", CString::FromUtf8(m_folder.string()));
  m_pDlg->SaveProfile(0);
  EXPECT_EQ(Get("Game"), Filled('n'));
  EXPECT_EQ(RecordBytes(g_SettingsSaved), Filled('n'));
  EXPECT_EQ(WaitForSingleObject(m_pDlg->m_hIdleEvent, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  // No current profile: nothing is written.
  Fill(g_Settings, 'q');
  m_pDlg->SaveProfile(-1);
  EXPECT_EQ(Get("Game"), Filled('n'));
}

// One change that cannot be saved is told once: a colour change saves from its upload worker
// and again when it ends, and the second failure (the same) comes while the first box is up.
TEST_F(MainWindowProfiles, TheSameSaveFailureTwiceShowsOneBox) {
  Put("Game", Filled('g'));
  List();
  MakeCurrent(0);
  const fs::path plain = m_folder / "plain";
  WriteAll(plain, "not a folder");
  AppProfileWriteString(u"Path", u"Profile", CString::FromUtf8(plain.string()));
  std::atomic<HWND> hFirst{nullptr};
  std::atomic<HWND> hSecond{nullptr};
  std::atomic<bool> bMark{false};
  std::atomic<bool> bDone{false};
  auto boxUp = [] {
    std::lock_guard<std::mutex> guard(CustomMessageBoxLock());
    return g_pCustomMessageBox ? g_pCustomMessageBox->OpenWindow() : HWND(nullptr);
  };
  std::thread driver([&] {
    m_pDlg->SaveProfile(0);
    for (int i = 0; i < 5000 && !boxUp(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    hFirst = boxUp();
    m_pDlg->SaveProfile(0);
    // Everything posted before this mark has run when it runs: a second box would be up.
    tv::platform::PostToUiThread([&] {
      const HWND h = boxUp();
      if (h && h != hFirst.load()) hSecond = h;
      bMark = true;
    });
    for (int i = 0; i < 5000 && !bMark; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // A failure box yields to its OK button only, as the user would press it.
    for (const HWND h : {hSecond.load(), hFirst.load()}) {
      if (h) ::PostMessageW(h, WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(::GetDlgItem(h, IDOK)));
    }
    bDone = true;
  });
  const bool bClosed = PumpUntil([&] { return bDone.load() && !boxUp(); });
  driver.join();
  EXPECT_TRUE(bClosed);
  EXPECT_NE(hFirst.load(), nullptr) << "the failure was not shown";
  EXPECT_TRUE(bMark.load());
  EXPECT_EQ(hSecond.load(), nullptr) << "the same failure was shown twice";
}

// A profile whose file is gone leaves the list; the current profile keeps its name and is
// stored at its new index.
TEST_F(MainWindowProfiles, AProfileWhoseFileIsGoneLeavesTheListAndTheCurrentOneKeepsItsName) {
  Put(".Default", Filled('d'));
  Put("Gone", Filled('x'));
  Put("Good", Filled('g'));
  List();
  MakeCurrent(2);
  fs::remove(m_folder / "Gone.WKD");
  Fill(g_Settings, 'w');
  const CString shown = RunAnswering([&] { m_pDlg->SelectProfile(1); });
  EXPECT_NE(shown.Find(u"is gone"), -1) << shown.ToUtf8();
  EXPECT_EQ(Listed(), (std::vector<std::string>{".Default", "Good"}));
  EXPECT_EQ(m_pDlg->m_nCurProfile, 1);
  EXPECT_EQ(StoredIndex(), 1);
  EXPECT_EQ(StoredName(), "Good");
  EXPECT_EQ(Get("Good"), Filled('g'));
}

TEST_F(MainWindowProfiles, TheDefaultProfileGoesToTheDefaultFolderMadeWhenMissing) {
  fs::remove_all(m_folder);
  AppProfileWriteString(u"Path", u"Profile", u"");
  m_pDlg->ListProfiles(u"", TRUE);
  Fill(g_Settings, 'k');
  m_pDlg->CreateDefaultProfile();
  EXPECT_EQ(AppProfileGetString(u"Path", u"Profile").ToUtf8(), m_folder.string());
  EXPECT_EQ(Get(".Default"), RecordBytes(g_SettingsDefault));
  EXPECT_EQ(RecordBytes(g_Settings), RecordBytes(g_SettingsDefault));
  EXPECT_EQ(RecordBytes(g_SettingsSaved), RecordBytes(g_SettingsDefault));
  EXPECT_EQ(Listed(), std::vector<std::string>{".Default"});
  EXPECT_EQ(m_pDlg->m_nCurProfile, 0);
  EXPECT_EQ(StoredIndex(), 0);
  EXPECT_EQ(StoredName(), ".Default");
  EXPECT_EQ(m_pDlg->m_bReloadAfterSync, 1);
  EXPECT_EQ(WaitForSingleObject(m_pDlg->m_hIdleEvent, 0), static_cast<DWORD>(WAIT_OBJECT_0));

  // A ".Default" of the user's that the list did not show is kept, and the reload applies it.
  Put(".Default", Filled('u'));
  m_pDlg->m_nCurProfile = -1;
  m_pDlg->ListProfiles(u"", TRUE);
  Fill(g_Settings, 'k');
  m_pDlg->CreateDefaultProfile();
  EXPECT_EQ(Get(".Default"), Filled('u'));
  EXPECT_EQ(RecordBytes(g_Settings), Filled('k'));
  m_pDlg->ReloadProfile();
  EXPECT_EQ(m_pDlg->m_bReloadAfterSync, 0);
  EXPECT_EQ(m_pDlg->m_bApplyPending, 1);
  EXPECT_TRUE(Applied(".Default"));
}

// ---- The profile page ---------------------------------------------------------------------------

// Every file in the folder with a digest of its content.
std::map<std::string, std::size_t> FolderContent(const fs::path& folder) {
  std::map<std::string, std::size_t> files;
  for (const auto& e : fs::directory_iterator(folder)) files[e.path().filename().string()] = std::hash<std::string>{}(ReadAll(e.path()));
  return files;
}

class ProfilePage : public MainWindowProfiles {
 protected:
  void SetUp() override {
    MainWindowProfiles::SetUp();
    m_pDlg->m_bApplyPending = 0;
  }
  // Lists the profiles of these names (each file told apart by its first letter) and makes
  // nCurrent current, its record the working one.
  void Profiles(const std::vector<std::string>& names, int nCurrent) {
    for (const std::string& name : names) Put(name, Filled(name.back()));
    List();
    MakeCurrent(nCurrent);
    Fill(g_Settings, names[static_cast<std::size_t>(nCurrent)].back());
    Fill(g_SettingsLoaded, names[static_cast<std::size_t>(nCurrent)].back());
  }
  std::string Current() { return m_pDlg->m_listProfile.GetItemText(m_pDlg->m_nCurProfile, 0).ToUtf8(); }
  // The marker ("1") is on the current profile alone, and it is the one selected.
  void ExpectMarkerOnCurrent() {
    for (int i = 0; i < m_pDlg->m_listProfile.GetItemCount(); ++i) {
      const bool bCurrent = i == m_pDlg->m_nCurProfile;
      EXPECT_EQ(m_pDlg->m_listProfile.GetItemText(i, 1).ToUtf8(), bCurrent ? "1" : "0") << i;
      EXPECT_EQ((m_pDlg->m_listProfile.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) != 0, bCurrent) << i;
    }
  }
  void ExpectStoredCurrent(int nIndex, const std::string& name) {
    EXPECT_EQ(m_pDlg->m_nCurProfile, nIndex);
    EXPECT_EQ(StoredIndex(), nIndex);
    EXPECT_EQ(StoredName(), name);
  }
};

TEST_F(ProfilePage, TheListMarksAndSelectsTheCurrentProfileOnly) {
  Profiles({".Default", "Game", "Office", "Racing"}, 2);
  // A click on empty space, or a right click on ".Default" that is not current, leaves the
  // selection on the current profile.
  NMITEMACTIVATE click{};
  click.hdr.hwndFrom = m_pDlg->m_listProfile.m_hWnd;
  click.hdr.idFrom = IDC_PROFILE_LIST;
  click.hdr.code = NM_CLICK;
  click.iItem = -1;
  m_pDlg->m_listProfile.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  m_pDlg->SendMessage(WM_NOTIFY, IDC_PROFILE_LIST, reinterpret_cast<LPARAM>(&click));
  ExpectMarkerOnCurrent();
  click.hdr.code = NM_RCLICK;
  click.iItem = 0;
  const CString shown = RunAnswering([&] { m_pDlg->SendMessage(WM_NOTIFY, IDC_PROFILE_LIST, reinterpret_cast<LPARAM>(&click)); });
  EXPECT_EQ(shown.ToUtf8(), "Default profiles cannot be renamed or deleted.");
  ExpectMarkerOnCurrent();
  EXPECT_EQ(m_pDlg->m_nMenuProfile, -1);
  m_pDlg->ShowWindow(SW_SHOW);
  m_pDlg->UpdateWindow();
  PumpPending();
  tv::test::SaveScreenshot(m_pDlg->m_hWnd, "profiles_page_list");
}

TEST_F(ProfilePage, TheProposedNameIsTheFirstFreeProfileNumber) {
  const struct {
    std::vector<const char16_t*> listed;
    const char* proposed;
  } cases[] = {
      {{}, "Profile0"},
      {{u"Profile0", u"Profile2"}, "Profile1"},
      {{u"Profile1", u"Profile0", u"Profile2"}, "Profile3"},
      {{u"profile0", u"Profile 0"}, "Profile0"},  // exact comparison
  };
  for (const auto& c : cases) {
    m_pDlg->m_listProfile.DeleteAllItems();
    for (const char16_t* name : c.listed) m_pDlg->m_listProfile.InsertItem(m_pDlg->m_listProfile.GetItemCount(), name);
    EXPECT_EQ(ProposeProfileName(m_pDlg->m_listProfile).ToUtf8(), c.proposed);
  }
}

TEST_F(ProfilePage, AddCreatesTheDefaultRecordListsItInOrderAndAppliesIt) {
  Profiles({".Default", "Zed", "abc"}, 1);
  for (const char* name : {"5th", "Alpha", "zz"}) {
    SCOPED_TRACE(name);
    m_pDlg->m_bApplyPending = 0;
    EXPECT_TRUE(AddProfileNamed(*m_pDlg, CString::FromUtf8(name)));
    EXPECT_EQ(Get(name), RecordBytes(g_SettingsDefault));
    EXPECT_TRUE(Applied(name));
    EXPECT_EQ(m_pDlg->m_bApplyPending, 1);
    // The profile it came from stays current until the keyboard holds the new one.
    EXPECT_EQ(Current(), "Zed");
    ExpectStoredCurrent(m_pDlg->m_nCurProfile, "Zed");
    ExpectMarkerOnCurrent();
  }
  EXPECT_EQ(Listed(), (std::vector<std::string>{".Default", "5th", "Alpha", "Zed", "abc", "zz"}));
  // The working record was not replaced: it stays the current profile's.
  EXPECT_EQ(RecordBytes(g_Settings), Filled('d'));
  EXPECT_EQ(Get("Zed"), Filled('d'));
}

TEST_F(ProfilePage, DuplicateAndInvalidNamesLeaveTheFilesAsTheyAre) {
  Profiles({".Default", "Game", "Work"}, 1);
  Put("Hidden", Filled('h'));  // appeared outside the program, not listed
  const auto before = FolderContent(m_folder);
  const std::vector<std::string> listed = Listed();

  // Taken names: the user is told, for Add and for Rename (to its own name too).
  for (const char* name : {"Game", "Work", ".Default", "Hidden"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(RunAnswering([&] { EXPECT_FALSE(AddProfileNamed(*m_pDlg, CString::FromUtf8(name))); }).ToUtf8(),
              "The same profile exists.");
    EXPECT_EQ(RunAnswering([&] { EXPECT_FALSE(RenameProfileTo(*m_pDlg, 2, CString::FromUtf8(name))); }).ToUtf8(),
              "The same profile exists.");
  }
  // Names that cannot name a file go nowhere (the dialog does not let them out).
  for (const char16_t* name : {u"", u".", u"..", u"a/b", u"a\\b", u"../Game", u" Game", u"Game ", u"a\tb",
                               u"TwentyCharacterName2"}) {
    SCOPED_TRACE(CString(name).ToUtf8());
    EXPECT_FALSE(AddProfileNamed(*m_pDlg, name));
    EXPECT_FALSE(RenameProfileTo(*m_pDlg, 2, name));
  }
  // ".Default" keeps its name.
  EXPECT_FALSE(RenameProfileTo(*m_pDlg, 0, u"Other"));
  EXPECT_TRUE(NoLoaderRan());
  EXPECT_EQ(FolderContent(m_folder), before);
  EXPECT_EQ(Listed(), listed);
  ExpectStoredCurrent(1, "Game");
}

TEST_F(ProfilePage, RenameKeepsTheMarkerOnTheCurrentProfileUnderItsNewOrOldName) {
  Profiles({".Default", "Beta", "Gamma"}, 1);
  // Another profile: "Gamma" moves above "Beta", "Beta" stays current.
  ASSERT_TRUE(RenameProfileTo(*m_pDlg, 2, u"Alpha"));
  EXPECT_EQ(Listed(), (std::vector<std::string>{".Default", "Alpha", "Beta"}));
  EXPECT_EQ(Get("Alpha"), Filled('a'));
  EXPECT_FALSE(fs::exists(m_folder / "Gamma.WKD"));
  ExpectStoredCurrent(2, "Beta");
  ExpectMarkerOnCurrent();
  // The current profile: the marker goes with it. Nothing is loaded or applied.
  ASSERT_TRUE(RenameProfileTo(*m_pDlg, 2, u"A0"));
  EXPECT_EQ(Listed(), (std::vector<std::string>{".Default", "A0", "Alpha"}));
  EXPECT_EQ(Get("A0"), Filled('a'));
  ExpectStoredCurrent(1, "A0");
  ExpectMarkerOnCurrent();
  EXPECT_TRUE(NoLoaderRan());
  EXPECT_EQ(m_pDlg->m_bApplyPending, 0);
}

TEST_F(ProfilePage, DeletingAnotherProfileKeepsTheCurrentOneByName) {
  Profiles({".Default", "a", "b", "c"}, 2);
  // No: nothing happens.
  m_pDlg->m_nMenuProfile = 1;
  const CString asked = RunAnswering([&] { m_pDlg->OnProfileDelete(); }, IDCANCEL);
  EXPECT_EQ(asked.ToUtf8(), "Do you really want to delete the profile \"a\"?");
  EXPECT_TRUE(fs::exists(m_folder / "a.WKD"));
  EXPECT_EQ(Listed().size(), 4u);
  // Above the current one: its index moves up.
  m_pDlg->m_nMenuProfile = 1;
  RunAnswering([&] { m_pDlg->OnProfileDelete(); });
  EXPECT_FALSE(fs::exists(m_folder / "a.WKD"));
  EXPECT_EQ(Listed(), (std::vector<std::string>{".Default", "b", "c"}));
  ExpectStoredCurrent(1, "b");
  ExpectMarkerOnCurrent();
  // Below it, and its file already gone outside the program: asked, then listed no more.
  fs::remove(m_folder / "c.WKD");
  m_pDlg->m_nMenuProfile = 2;
  EXPECT_EQ(RunAnswering([&] { m_pDlg->OnProfileDelete(); }).ToUtf8(), "Do you really want to delete the profile \"c\"?");
  EXPECT_EQ(Listed(), (std::vector<std::string>{".Default", "b"}));
  ExpectStoredCurrent(1, "b");
  EXPECT_TRUE(NoLoaderRan());
  EXPECT_EQ(m_pDlg->m_bApplyPending, 0);
  // ".Default" is not deleted: no question.
  m_pDlg->m_nMenuProfile = 0;
  m_pDlg->OnProfileDelete();
  EXPECT_TRUE(fs::exists(m_folder / ".Default.WKD"));
  EXPECT_EQ(Listed().size(), 2u);
}

TEST_F(ProfilePage, DeletingTheCurrentProfileAppliesTheDefaultOneWithoutASaveQuestion) {
  Profiles({".Default", "a", "b"}, 2);
  Fill(g_Settings, 'e');  // changed, but it belonged to the deleted profile
  m_pDlg->m_nMenuProfile = 2;
  RunAnswering([&] { m_pDlg->OnProfileDelete(); });
  EXPECT_FALSE(fs::exists(m_folder / "b.WKD"));
  EXPECT_EQ(Listed(), (std::vector<std::string>{".Default", "a"}));
  ExpectStoredCurrent(0, ".Default");
  ExpectMarkerOnCurrent();
  EXPECT_EQ(m_pDlg->m_bApplyPending, 1);
  EXPECT_TRUE(Applied(".Default"));
  EXPECT_EQ(Get(".Default"), Filled('t'));
}

TEST_F(ProfilePage, DeletingTheLastProfileMakesTheDefaultOneFromTheWorkingRecord) {
  Profiles({"Solo"}, 0);
  Fill(g_Settings, 'w');
  m_pDlg->m_nMenuProfile = 0;
  RunAnswering([&] { m_pDlg->OnProfileDelete(); });
  EXPECT_FALSE(fs::exists(m_folder / "Solo.WKD"));
  EXPECT_EQ(Get(".Default"), Filled('w'));
  EXPECT_EQ(RecordBytes(g_SettingsSaved), Filled('w'));
  EXPECT_EQ(Listed(), std::vector<std::string>{".Default"});
  ExpectStoredCurrent(0, ".Default");
  ExpectMarkerOnCurrent();
  // The keyboard already holds it: nothing to apply.
  EXPECT_EQ(m_pDlg->m_bApplyPending, 0);
  EXPECT_TRUE(NoLoaderRan());
}

TEST_F(ProfilePage, NothingIsRenamedOrDeletedWhileAProfileIsBeingApplied) {
  Profiles({".Default", "a", "b"}, 1);
  const auto before = FolderContent(m_folder);
  m_pDlg->m_bApplyPending = 1;  // "b" is on its way to the keyboard
  const std::string wait = "Please wait... New setting is processing.";
  for (int nItem : {1, 2}) {
    SCOPED_TRACE(nItem);
    m_pDlg->m_nMenuProfile = nItem;
    EXPECT_EQ(RunAnswering([&] { m_pDlg->OnProfileDelete(); }).ToUtf8(), wait);
    EXPECT_EQ(RunAnswering([&] { m_pDlg->OnProfileRename(); }).ToUtf8(), wait);
    EXPECT_EQ(RunAnswering([&] { EXPECT_FALSE(RenameProfileTo(*m_pDlg, nItem, u"c")); }).ToUtf8(), wait);
    // The right-click menu does not open.
    m_pDlg->m_nMenuProfile = -1;
    NMITEMACTIVATE click{};
    click.hdr.hwndFrom = m_pDlg->m_listProfile.m_hWnd;
    click.hdr.idFrom = IDC_PROFILE_LIST;
    click.hdr.code = NM_RCLICK;
    click.iItem = nItem;
    EXPECT_EQ(RunAnswering([&] { m_pDlg->SendMessage(WM_NOTIFY, IDC_PROFILE_LIST, reinterpret_cast<LPARAM>(&click)); })
                  .ToUtf8(),
              wait);
    EXPECT_EQ(m_pDlg->m_nMenuProfile, -1);
  }
  EXPECT_EQ(FolderContent(m_folder), before);
  EXPECT_EQ(Listed(), (std::vector<std::string>{".Default", "a", "b"}));
  ExpectStoredCurrent(1, "a");
  ExpectMarkerOnCurrent();
  EXPECT_TRUE(NoLoaderRan());
}

TEST_F(ProfilePage, TheSaveAfterAMacroWriteHappensOnlyWhenTheWriteSucceeded) {
  Profiles({".Default", "Game"}, 1);
  Fill(g_Settings, 'm');
  m_pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_UPDATE_MACRO, BN_CLICKED), kMacroWriteFailed);
  EXPECT_EQ(Get("Game"), Filled('e'));
  m_pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_UPDATE_MACRO, BN_CLICKED), kMacroWriteSucceeded);
  EXPECT_EQ(Get("Game"), Filled('m'));
}

// The name dialog, driven from a timer that fires inside its loop. A name it refuses greys OK
// and says why under the field.
TEST_F(ProfilePage, TheNameDialogLetsOnlyAValidNameOutAndSaysWhyNot) {
  CProfileEdit edit;
  edit.m_strName = u"Profile0";
  std::vector<std::string> steps;
  int nTick = 0;
  QTimer driver;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    if (!edit.m_hWnd) return;
    const HWND hEdit = edit.m_editName.m_hWnd;
    CString text;
    switch (nTick++) {
      case 0:
        edit.m_editName.GetWindowText(text);
        steps.push_back("proposed " + text.ToUtf8());
        steps.push_back(edit.m_btnOK.IsWindowEnabled() ? "OK on" : "OK off");
        tv::test::SaveScreenshot(edit.m_hWnd, "profiles_name_dialog");
        // The title stands clear of the top edge.
        EXPECT_GE(tv::test::FirstLightRow(edit.m_hWnd, 20, 200), 14);
        // Escape does not close it.
        ::PostMessageW(hEdit, WM_KEYDOWN, VK_ESCAPE, 0);
        break;
      case 1:
        edit.m_editName.SetWindowText(u"..");
        steps.push_back(edit.m_btnOK.IsWindowEnabled() ? "OK on" : "OK off");
        steps.push_back("why: " + edit.m_strProblem.ToUtf8());
        edit.m_editName.SetWindowText(u"a/b");
        steps.push_back(edit.m_btnOK.IsWindowEnabled() ? "OK on" : "OK off");
        steps.push_back("why: " + edit.m_strProblem.ToUtf8());
        edit.UpdateWindow();
        tv::test::SaveScreenshot(edit.m_hWnd, "profiles_name_dialog_refused");
        // Enter (IDOK) cannot pass an invalid name.
        edit.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        break;
      case 2:
        edit.m_editName.SetWindowText(u"");
        for (int i = 0; i < 20; ++i) edit.m_editName.SendMessage(WM_CHAR, u'x', 0);
        edit.m_editName.SendMessage(WM_CHAR, u' ', 0);
        edit.m_editName.GetWindowText(text);
        steps.push_back(std::to_string(text.GetLength()) + " typed");
        edit.m_editName.SetWindowText(u"My Game");
        steps.push_back(edit.m_btnOK.IsWindowEnabled() ? "OK on" : "OK off");
        steps.push_back("why: " + edit.m_strProblem.ToUtf8());
        edit.PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(edit.m_btnOK.m_hWnd));
        break;
      default:
        break;
    }
  });
  driver.start(20);
  const INT_PTR nResult = edit.DoModal();
  driver.stop();
  EXPECT_EQ(nResult, IDOK);
  EXPECT_EQ(edit.m_strName.ToUtf8(), "My Game");
  EXPECT_EQ(steps, (std::vector<std::string>{"proposed Profile0", "OK on", "OK off",
                                             "why: A profile cannot be named \".\" or \"..\".", "OK off",
                                             "why: A name cannot hold / or \\.", "19 typed", "OK on", "why: "}));
}

// Typed as a person types: the blanks reach the name, and Space on the focused OK button
// leaves the dialog open.
TEST_F(ProfilePage, SpacesCanBeTypedInTheNameAndSpaceNeverPressesTheButton) {
  CProfileEdit edit;
  edit.m_strName = u"";
  bool bOpenAfterSpace = false;
  tv::platform::PostToUiThread([&] {
    ASSERT_TRUE(PumpUntil([&] { return edit.m_hWnd && ::IsWindowVisible(edit.m_hWnd); }));
    edit.m_editName.SetFocus();
    tv::test::Type(edit.m_hWnd, QStringLiteral("My Game 2"));
    edit.m_btnOK.SetFocus();
    tv::test::Key(edit.m_hWnd, Qt::Key_Space, QStringLiteral(" "));
    PumpPending();
    bOpenAfterSpace = ::IsWindow(edit.m_hWnd) && ::IsWindowVisible(edit.m_hWnd);
    edit.PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(edit.m_btnOK.m_hWnd));
  });
  EXPECT_EQ(edit.DoModal(), IDOK);
  EXPECT_TRUE(bOpenAfterSpace);
  EXPECT_EQ(edit.m_strName.ToUtf8(), "My Game 2");
}

}  // namespace
