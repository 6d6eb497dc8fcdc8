// The main window object: what construction sets up, g_pMainDlg's lifetime, EnableControls and
// what OnDestroy releases.
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CloseMessageBoxAsUser.h"
#include "app/BraksoHub.h"
#include "mainwindow/BraksoWareDlg.h"
#include "mainwindow/MainWindowGlobals.h"
#include "device/ServerSettings.h"
#include "mainwindow/AssignWnd.h"
#include "mainwindow/KeyboardSelect.h"
#include "mainwindow/PollingrateDlg.h"
#include "mainwindow/Setting.h"
#include "mainwindow/FrontLed.h"
#include "mainwindow/MacroDlg.h"
#include "platform/mfc/AppProfile.h"
#include "platform/win32/files/KnownFolders.h"
#include "platform/win32/kernel/Sync.h"
#include "platform/win32/kernel/Threads.h"
#include "profiles/SettingsImages.h"
#include "platform/win32/files/RegistryStore.h"
#include "res/ResourceIds.h"
#include "support/PrivateUserFolders.h"
#include "ui/CustomMessageBox.h"
#include "UiTestSupport.h"

namespace {

class MainWindowObject : public ::testing::Test {
 protected:
  void SetUp() override { SetAppProfileKey(u"Tandrel Vrel", u"Tandrel Vrel"); }

  // A main window with its window created from template 102.
  std::unique_ptr<CBraksoWareDlg> CreateMainWindow() {
    auto pDlg = std::make_unique<CBraksoWareDlg>(nullptr);
    EXPECT_TRUE(pDlg->Create(CBraksoWareDlg::IDD, nullptr));
    return pDlg;
  }

  tv::test::PrivateUserFolders m_folders;
};

TEST_F(MainWindowObject, ConstructionSetsTheInitialValues) {
  CBraksoWareDlg dlg(nullptr);
  struct Row {
    const char* member;
    long long actual;
    long long expected;
  };
  const Row rows[] = {
      {"m_bFuncButtonsEnabled", dlg.m_bFuncButtonsEnabled, 0},
      {"m_nLanguage", dlg.m_nLanguage, 0},
      {"m_bMinToTray", dlg.m_bMinToTray, 0},
      {"m_bFrontLedZones", dlg.m_bFrontLedZones, 0},
      {"m_nCurPage", dlg.m_nCurPage, 0},
      {"m_nLayout", dlg.m_nLayout, 0},
      {"m_nPictureCode", dlg.m_nPictureCode, 0},
      {"m_nSizeVariant", dlg.m_nSizeVariant, 0},
      {"m_bWriteMacros", dlg.m_bWriteMacros, 1},
      {"m_nPollingRate (code 8 = 8,000 Hz)", dlg.m_nPollingRate, 8},
      {"m_bSaveOnRateChange", dlg.m_bSaveOnRateChange, 1},
      {"m_wSideLedBrightness", dlg.m_wSideLedBrightness, 64},
      {"m_wLedValueB", dlg.m_wLedValueB, 0},
      {"m_nSideLedSpeed", dlg.m_nSideLedSpeed, 7},
      {"m_nLedSpeed", dlg.m_nLedSpeed, 7},
      {"m_nLedBrightness", dlg.m_nLedBrightness, 32},
      {"m_bLedOn", dlg.m_bLedOn, 1},
      {"m_nLedResetMode", dlg.m_nLedResetMode, 1},
      {"m_nEffectKind", dlg.m_nEffectKind, 3},
      {"m_nSideLedMode", dlg.m_nSideLedMode, 11},
      {"m_bBreath", dlg.m_bBreath, 0},
      {"m_nKnobFunction", dlg.m_nKnobFunction, 0},
      {"m_bMaskLayer", dlg.m_bMaskLayer, 0},
      {"m_bCompareColors", dlg.m_bCompareColors, 0},
      {"m_bConnected", dlg.m_bConnected, 0},
      {"m_bLdromMode", dlg.m_bLdromMode, 0},
      {"m_bBusy", dlg.m_bBusy, 0},
      {"m_bApplyPending", dlg.m_bApplyPending, 0},
      {"m_usKbdVID", dlg.m_usKbdVID, 0x5E3B},
      {"m_usKbdPID", dlg.m_usKbdPID, 0xA417},
      {"m_usBootVID", dlg.m_usBootVID, 0x5E3B},
      {"m_usBootPID", dlg.m_usBootPID, 0x6D58},
      {"m_bRemapInvalid", dlg.m_bRemapInvalid, 0},
      {"m_nRemapCount", dlg.m_nRemapCount, 0},
      {"m_bListenPause", dlg.m_bListenPause, 0},
      {"m_bReloadAfterSync", dlg.m_bReloadAfterSync, 0},
      {"m_bFirstSync", dlg.m_bFirstSync, 1},
      {"m_nSelKey (none)", dlg.m_nSelKey, -1},
      {"m_nCurProfile (none)", dlg.m_nCurProfile, -1},
      {"m_dwSwVersion", dlg.m_dwSwVersion, 0x10307},
      {"m_dwSwLatest", dlg.m_dwSwLatest, 0},
      {"m_dwFwLatest", dlg.m_dwFwLatest, 0},
      {"m_dwFwVersion", dlg.m_dwFwVersion, 0},
      {"m_bNewSw", dlg.m_bNewSw, 0},
      {"m_bNewFw", dlg.m_bNewFw, 0},
      {"m_bTopmost", dlg.m_bTopmost, 0},
      {"m_bAutorun", dlg.m_bAutorun, 0},
      {"m_bStartHidden", dlg.m_bStartHidden, 0},
      {"m_bKeyPickerShown", dlg.m_bKeyPickerShown, 0},
      {"m_bListenRun", dlg.m_bListenRun, 0},
      {"m_bListenStop", dlg.m_bListenStop, 0},
      {"m_bKeyTestShown", dlg.m_bKeyTestShown, 0},
      // The command object: five id words, ids set, erase block 512.
      {"m_DeviceUpdate.m_usAltVID1", dlg.m_DeviceUpdate.m_usAltVID1, 0x060B},
      {"m_DeviceUpdate.m_usAltVID2", dlg.m_DeviceUpdate.m_usAltVID2, 0x0483},
      {"m_DeviceUpdate.m_usLdromPID", dlg.m_DeviceUpdate.m_usLdromPID, 0x6D58},
      {"m_DeviceUpdate.m_usAltPID", dlg.m_DeviceUpdate.m_usAltPID, 0xE000},
      {"m_DeviceUpdate.m_usLdromVID", dlg.m_DeviceUpdate.m_usLdromVID, 0x5E3B},
      {"m_DeviceUpdate.m_bIdsSet", dlg.m_DeviceUpdate.m_bIdsSet, 1},
      {"m_DeviceUpdate.m_nEraseBlock", dlg.m_DeviceUpdate.m_nEraseBlock, 512},
      {"m_HidControl has no device", dlg.m_HidControl.m_pDevice == nullptr, 1},
  };
  for (const Row& row : rows) EXPECT_EQ(row.actual, row.expected) << row.member;

  // The second names of three members read the same storage.
  dlg.m_bSaveOnRateChange = 0;
  dlg.m_nLedResetMode = 5;
  dlg.m_bLedButtonsHold = 1;
  EXPECT_EQ(dlg.m_bSaveRateChange, 0);
  EXPECT_EQ(dlg.m_nLedParam8, 5);
  EXPECT_EQ(dlg.m_bLedResetting, 1);

  for (const CString& strPath : dlg.m_strDevPath) EXPECT_TRUE(strPath.IsEmpty());
  EXPECT_TRUE(dlg.m_strSwInfoUrl.IsEmpty());
  EXPECT_TRUE(dlg.m_strSwInfoPath.IsEmpty());
  EXPECT_TRUE(dlg.m_strFwInfoUrl.IsEmpty());
  EXPECT_TRUE(dlg.m_strFwInfoPath.IsEmpty());
  EXPECT_NE(dlg.m_hIcon, nullptr);
  EXPECT_NE(dlg.m_hIconNew, nullptr);
  EXPECT_EQ(dlg.m_lfCaption.lfHeight, 24);
  EXPECT_EQ(dlg.m_lfCaption.lfWeight, FW_NORMAL);
  EXPECT_EQ(dlg.m_lfCaptionBold.lfWeight, FW_BOLD);
  EXPECT_EQ(CString(dlg.m_lfCaption.lfFaceName), CString(u"Noto Sans"));
}

TEST_F(MainWindowObject, ConstructionTagsTheRemapTablesAndBuildsTheDefaultRecord) {
  CBraksoWareDlg dlg(nullptr);
  const auto tagged = [](const KeyRemapTable& t) { return std::memcmp(t.szTag, "REPROGRAM02", 11) == 0; };
  EXPECT_TRUE(tagged(dlg.m_RemapTableDev));
  EXPECT_TRUE(tagged(dlg.m_RemapTable));
  EXPECT_TRUE(tagged(dlg.m_RemapTableDefault));
  EXPECT_FALSE(tagged(dlg.m_RemapTableRead));  // zeroed, no tag
  EXPECT_EQ(dlg.m_RemapTable.wCount, 0);
  EXPECT_EQ(std::memcmp(&dlg.m_RemapTableDefault, &dlg.m_RemapTableDev, sizeof(KeyRemapTable)), 0);

  auto pDefault = g_SettingsDefault.Snapshot();
  SettingsImage expected;
  BuildDefaultSettings(expected);
  EXPECT_EQ(std::memcmp(pDefault.get(), &expected, sizeof(SettingsImage)), 0);
  EXPECT_EQ(std::memcmp(pDefault->abyRemapTable, &dlg.m_RemapTableDefault, sizeof(KeyRemapTable)), 0);
  EXPECT_EQ(pDefault->byPollingRate, 8);
  const DWORD dwWriteMacros = pDefault->dwWriteMacros;  // a packed field: read by value
  EXPECT_EQ(dwWriteMacros, 1u);
  EXPECT_EQ(pDefault->abyMacroArea[99], 0xFF);
  EXPECT_EQ(pDefault->abyMacroArea[100], 0x00);
}

TEST_F(MainWindowObject, ConstructionMakesTheIdleEventResetAndEmptiesTheKeyTest) {
  g_strKeyTestText = u"A + B";
  g_vecKeyTestKeys = {4, 5};
  CBraksoWareDlg dlg(nullptr);
  ASSERT_NE(dlg.m_hIdleEvent, nullptr);
  EXPECT_EQ(WaitForSingleObject(dlg.m_hIdleEvent, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_TRUE(g_strKeyTestText.IsEmpty());
  EXPECT_TRUE(g_vecKeyTestKeys.empty());
}

TEST_F(MainWindowObject, FoldersAndAddresses) {
  const std::filesystem::path documents = tv::GetDocumentsFolder().ToUtf8();
  const std::filesystem::path downloads = tv::GetDownloadsFolder().ToUtf8();
  // A profile folder chosen earlier is set back to the default by every construction.
  AppProfileWriteString(u"Path", u"Profile", u"/somewhere/else");

  CBraksoWareDlg dlg(nullptr);
  const std::filesystem::path profileDir = documents / "Tandrel Vrel";
  EXPECT_EQ(dlg.m_strProfileDir.ToUtf8(), profileDir.string());
  EXPECT_TRUE(std::filesystem::is_directory(profileDir));
  EXPECT_EQ(AppProfileGetString(u"Path", u"Profile").ToUtf8(), profileDir.string());

  EXPECT_EQ(dlg.m_strSwFilePath.ToUtf8(), (downloads / "TandrelVrelUpdate.exe").string());
  EXPECT_EQ(dlg.m_strFwFilePath.ToUtf8(), (profileDir / "BraksoQ7M_Debug.suf").string());
  EXPECT_EQ(dlg.m_strSwFileUrl,
            CString(kDefaultDownloadServer) + u"FW_SW_Download/Tandrel Vrel/TandrelVrelUpdate.exe");
  EXPECT_EQ(dlg.m_strFwFileUrl, CString(kDefaultDownloadServer) + u"FW_SW_Download/Brakso/BraksoQ7M/BraksoQ7M_Debug.suf");
}

TEST_F(MainWindowObject, TheDownloadServerSettingMovesTheUpdateAddresses) {
  AppProfileWriteString(kServerSection, kDownloadServerEntry, u"http://updates.lan:8080/mirror");
  CBraksoWareDlg dlg(nullptr);
  EXPECT_EQ(dlg.m_strFwFileUrl, CString(u"http://updates.lan:8080/mirror/FW_SW_Download/Brakso/BraksoQ7M/BraksoQ7M_Debug.suf"));
  EXPECT_EQ(dlg.m_strSwFileUrl, CString(u"http://updates.lan:8080/mirror/FW_SW_Download/Tandrel Vrel/TandrelVrelUpdate.exe"));
}

TEST_F(MainWindowObject, AnInstallerInDownloadsIsLeftAlone) {
  const std::filesystem::path downloads = tv::GetDownloadsFolder().ToUtf8();
  std::filesystem::create_directories(downloads);
  const std::filesystem::path installer = downloads / "TandrelVrelUpdate.exe";
  std::ofstream(installer) << "the user's file";

  { CBraksoWareDlg dlg(nullptr); }
  { CBraksoWareDlg dlg(nullptr); }
  ASSERT_TRUE(std::filesystem::exists(installer));
  std::ifstream in(installer);
  std::string content;
  std::getline(in, content);
  EXPECT_EQ(content, "the user's file");
}

// A settings file the store could not read was kept under another name at the first read: the
// program tells the user once, naming the kept file, in its own box.
TEST_F(MainWindowObject, ADamagedSettingsFileIsToldOnceWithTheNameItIsKeptUnder) {
  std::filesystem::create_directories(m_folders.Config() + "/Tandrel Vrel");
  std::ofstream(m_folders.StoreFile(), std::ios::binary) << "\x01\x02 this is not a settings file \xFF";
  tv::ResetRegistryStore();
  EXPECT_EQ(AppProfileGetInt(u"Settings", u"Topmost", 7), 7u);  // the first read sets it aside
  std::string kept;
  for (const auto& e : std::filesystem::directory_iterator(m_folders.Config() + "/Tandrel Vrel"))
    if (e.path().filename().string().rfind("registry.ini.corrupt-", 0) == 0) kept = e.path().string();
  ASSERT_FALSE(kept.empty());

  // Every box that comes up is noted and closed from inside its own loop.
  std::vector<CString> texts;
  QTimer watcher;
  watcher.setInterval(5);
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    CCustomMessageBox* pBox = g_pCustomMessageBox;
    if (!pBox || !pBox->GetSafeHwnd() || !pBox->IsWindowVisible()) return;
    if (texts.empty() || texts.back() != pBox->m_strMessage) texts.push_back(pBox->m_strMessage);
    tv::test::CloseMessageBoxAsUser();
  });
  watcher.start();
  TellSettingsFileSetAside();
  ASSERT_TRUE(tv::test::PumpUntil([&] { return !texts.empty() && g_pCustomMessageBox == nullptr; }));
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_GE(texts[0].Find(CString::FromUtf8(kept).GetString()), 0) << texts[0].ToUtf8();
  CString head;
  head.LoadString(IDS_SETTINGS_FILE_SET_ASIDE);
  EXPECT_EQ(texts[0].Left(20), head.Left(20));

  // Once: a second call says nothing more.
  TellSettingsFileSetAside();
  tv::test::PumpPending();
  EXPECT_EQ(texts.size(), 1u);
  EXPECT_EQ(g_pCustomMessageBox, nullptr);
}

TEST_F(MainWindowObject, MainWindowPointerIsValidExactlyWhileAnObjectExists) {
  EXPECT_EQ(g_pMainDlg, nullptr);
  for (int round = 0; round < 2; ++round) {
    auto pDlg = CreateMainWindow();
    EXPECT_EQ(g_pMainDlg, pDlg.get()) << "round " << round;
    pDlg->DestroyWindow();
    EXPECT_EQ(g_pMainDlg, pDlg.get()) << "the object still exists after its window has gone";
    pDlg.reset();
    EXPECT_EQ(g_pMainDlg, nullptr) << "round " << round;
  }
}

TEST_F(MainWindowObject, DataExchangeBindsTheControls) {
  auto pDlg = CreateMainWindow();
  EXPECT_EQ(pDlg->m_btnPagePolling.GetDlgCtrlID(), 1081);
  EXPECT_EQ(pDlg->m_listProfile.GetDlgCtrlID(), 1136);
  EXPECT_EQ(pDlg->m_lstUpdateInfo.GetDlgCtrlID(), 1014);
  EXPECT_EQ(pDlg->m_sliderLedValueB.GetDlgCtrlID(), 1038);
  for (int i = 0; i < FUNCTION_BUTTON_COUNT; ++i) {
    EXPECT_EQ(pDlg->m_btnFunction[i].GetDlgCtrlID(), static_cast<int>(kFunctionButtonIds[i])) << i;
  }
  for (int i = 0; i < KNOB_BUTTON_COUNT; ++i) EXPECT_EQ(pDlg->m_btnKnob[i].GetDlgCtrlID(), 1138 + i);
  for (int i = 0; i < RATE_BUTTON_COUNT; ++i) EXPECT_EQ(pDlg->m_btnRate[i].GetDlgCtrlID(), 1059 + i);
  pDlg->DestroyWindow();
}

// EnableControls with the two pages it touches.
class MainWindowEnable : public MainWindowObject {
 protected:
  void SetUp() override {
    MainWindowObject::SetUp();
    m_pDlg = CreateMainWindow();  // its start-up creates the pages
    ASSERT_NE(g_pAssignWnd, nullptr);
    ASSERT_NE(g_pPollingrateDlg, nullptr);
  }
  void TearDown() override {
    m_pDlg->DestroyWindow();  // OnDestroy deletes the pages
    m_pDlg.reset();
  }

  BOOL Enabled(UINT nId) const { return m_pDlg->GetDlgItem(static_cast<int>(nId))->IsWindowEnabled(); }

  std::unique_ptr<CBraksoWareDlg> m_pDlg;
};

TEST_F(MainWindowEnable, EnableKeepsTheCurrentPagesButtonDisabled) {
  m_pDlg->m_nCurPage = kPageColor;
  m_pDlg->EnableControls(TRUE);
  EXPECT_FALSE(Enabled(1005));
  for (UINT nId : {1004u, 1003u, 1081u, 1080u}) EXPECT_TRUE(Enabled(nId)) << nId;
  for (UINT nId : {1068u, 1069u, 1044u, 1009u, 1037u}) EXPECT_TRUE(Enabled(nId)) << nId;
  EXPECT_TRUE(m_pDlg->m_listProfile.IsWindowEnabled());
  EXPECT_TRUE(m_pDlg->m_listProfile.GetStyle() & WS_VISIBLE);
  EXPECT_TRUE(g_pAssignWnd->IsWindowEnabled());
  EXPECT_EQ(g_pPollingrateDlg->m_bEnabled, 1);
  EXPECT_TRUE(g_pPollingrateDlg->m_btnDefault.IsWindowEnabled());
}

TEST_F(MainWindowEnable, TheLayoutInUseHasItsButtonDisabled) {
  struct Case {
    int nLayout;
    BOOL bUs, bUk;
  };
  for (const Case& c : {Case{0, FALSE, TRUE}, Case{1, TRUE, FALSE}, Case{2, FALSE, TRUE}}) {
    m_pDlg->m_nLayout = c.nLayout;
    m_pDlg->EnableControls(TRUE);
    EXPECT_EQ(Enabled(1025), c.bUs) << "layout " << c.nLayout;
    EXPECT_EQ(Enabled(1026), c.bUk) << "layout " << c.nLayout;
  }
}

TEST_F(MainWindowEnable, APageOutsideTheRangeLeavesThePageButtons) {
  m_pDlg->EnableControls(FALSE);
  m_pDlg->m_nCurPage = 7;
  m_pDlg->EnableControls(TRUE);
  for (UINT nId : kPageButtonIds) EXPECT_FALSE(Enabled(nId)) << nId;
}

TEST_F(MainWindowEnable, DisableHidesTheProfileListAndDisablesTheDeviceControls) {
  m_pDlg->EnableControls(TRUE);
  m_pDlg->EnableControls(FALSE);
  EXPECT_FALSE(m_pDlg->m_listProfile.IsWindowEnabled());
  EXPECT_FALSE(m_pDlg->m_listProfile.GetStyle() & WS_VISIBLE);
  for (UINT nId : {1004u, 1005u, 1003u, 1081u, 1080u, 1025u, 1026u, 1044u, 1009u, 1037u, 1068u, 1069u}) {
    EXPECT_FALSE(Enabled(nId)) << nId;
  }
  EXPECT_FALSE(g_pAssignWnd->IsWindowEnabled());
  EXPECT_EQ(g_pPollingrateDlg->m_bEnabled, 0);
  EXPECT_FALSE(g_pPollingrateDlg->m_btnDefault.IsWindowEnabled());
}

TEST_F(MainWindowObject, ThePagesAreHiddenChildrenMadeFromTheirTemplates) {
  auto pDlg = CreateMainWindow();  // its start-up creates the six pages
  struct Case {
    CDialog* pPage;
    UINT nTemplate;
    int cx, cy;
  };
  const Case cases[] = {
      {g_pFrontLed, 849, 1010, 327},      {g_pAssignWnd, 133, 1010, 327}, {g_pKeyboardSelect, 533, 614, 199},
      {g_pMacroDlg, 788, 1140, 350},      {g_pSetting, 442, 1140, 350},   {g_pPollingrateDlg, 463, 1140, 350},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.pPage, nullptr) << c.nTemplate;
    ASSERT_NE(c.pPage->GetSafeHwnd(), nullptr) << c.nTemplate;
    EXPECT_EQ(::GetParent(c.pPage->GetSafeHwnd()), pDlg->GetSafeHwnd()) << c.nTemplate;
    CRect rc;
    c.pPage->GetClientRect(&rc);
    EXPECT_EQ(rc.Width(), c.cx) << c.nTemplate;
    EXPECT_EQ(rc.Height(), c.cy) << c.nTemplate;
    EXPECT_TRUE(c.pPage->GetStyle() & WS_CHILD) << c.nTemplate;
    EXPECT_FALSE(c.pPage->GetStyle() & WS_VISIBLE) << c.nTemplate;
  }
  EXPECT_EQ(g_pFrontLed->m_btnHidden.GetDlgCtrlID(), 3);
  EXPECT_EQ(g_pPollingrateDlg->m_btnDefault.GetDlgCtrlID(), 1131);
  EXPECT_EQ(g_pMacroDlg->m_nModel, 5);
  EXPECT_EQ(g_pMacroDlg->m_DeviceUpdate.m_usPID, 0xA417);

  pDlg->DestroyWindow();  // destroys and deletes all six
  for (const void* pPage : {static_cast<const void*>(g_pFrontLed), static_cast<const void*>(g_pAssignWnd),
                            static_cast<const void*>(g_pKeyboardSelect), static_cast<const void*>(g_pMacroDlg),
                            static_cast<const void*>(g_pSetting), static_cast<const void*>(g_pPollingrateDlg)}) {
    EXPECT_EQ(pPage, nullptr);
  }
}

// A worker of the window that runs until it is asked to stop, touching the window meanwhile.
struct WorkerProbe {
  CBraksoWareDlg* pDlg = nullptr;
  std::atomic<bool> bStarted{false};
  std::atomic<bool> bEnded{false};
};

UINT ProbeWorker(LPVOID pParam) {
  auto* probe = static_cast<WorkerProbe*>(pParam);
  probe->bStarted = true;
  while (!tv::platform::IsThreadStopRequested()) {
    probe->pDlg->m_bListenPause.store(probe->pDlg->m_bListenPause.load());  // uses the window
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  probe->bEnded = true;
  return 0;
}

TEST_F(MainWindowObject, DestroyStopsAndJoinsTheWorkersBeforeReleasingThePages) {
  auto pDlg = CreateMainWindow();
  ASSERT_NE(g_pPollingrateDlg, nullptr);
  g_vecSelectedKeys = {1, 2, 3};
  g_vecRemapKeyMarks = {4};

  WorkerProbe probe;
  probe.pDlg = pDlg.get();
  ASSERT_NE(pDlg->m_Workers.Begin(ProbeWorker, &probe), nullptr);
  while (!probe.bStarted) std::this_thread::yield();

  pDlg->DestroyWindow();
  EXPECT_TRUE(probe.bEnded) << "the worker ended before OnDestroy returned";
  EXPECT_EQ(pDlg->m_Workers.GetRunningCount(), 0);
  EXPECT_EQ(pDlg->m_Workers.Begin(ProbeWorker, &probe), nullptr) << "no worker starts after destruction";
  EXPECT_EQ(pDlg->m_bListenRun, 0);
  EXPECT_EQ(pDlg->m_bListenStop, 1);
  EXPECT_EQ(pDlg->m_hIdleEvent, nullptr);
  EXPECT_EQ(g_pPollingrateDlg, nullptr);
  EXPECT_TRUE(g_vecSelectedKeys.empty());
  EXPECT_TRUE(g_vecRemapKeyMarks.empty());
}

}  // namespace
