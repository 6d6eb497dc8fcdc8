// The main window object: construction, control binding, EnableControls, OnDestroy and the
// message map. The handlers live in the files the header lists.
#include "mainwindow/BraksoWareDlg.h"

#include <cstring>
#include <memory>

#include "mainwindow/MainWindowGlobals.h"
#include "device/ServerSettings.h"
#include "mainwindow/Setting.h"
#include "mainwindow/AssignWnd.h"
#include "mainwindow/KeyboardSelect.h"
#include "mainwindow/PollingrateDlg.h"
#include "keys/RegisteredMessages.h"
#include "mainwindow/FrontLed.h"
#include "mainwindow/BraksoWareDlgLightingShared.h"
#include "mainwindow/MacroDlg.h"
#include "platform/hid/DeviceNotification.h"
#include "platform/hid/HidApi.h"
#include "platform/mfc/AppProfile.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/win32/kernel/Clock.h"
#include "platform/win32/files/FileApi.h"
#include "platform/win32/kernel/Handles.h"
#include "platform/win32/files/KnownFolders.h"
#include "platform/win32/files/Paths.h"
#include "platform/win32/kernel/Sync.h"
#include "platform/win32/gdi/WinGdi.h"
#include "profiles/SettingsImages.h"
#include "res/ResourceIds.h"
#include "ui/CustomMessageBox.h"
#include "ui/ProgramFont.h"

CBraksoWareDlg* g_pMainDlg = nullptr;
CFrontLed* g_pFrontLed = nullptr;
CAssignWnd* g_pAssignWnd = nullptr;
CKeyboardSelect* g_pKeyboardSelect = nullptr;
CMacroDlg* g_pMacroDlg = nullptr;
CSetting* g_pSetting = nullptr;
CPollingrateDlg* g_pPollingrateDlg = nullptr;

namespace {

// Folders and addresses.
constexpr char16_t kProfileFolderName[] = u"Tandrel Vrel";
constexpr char16_t kInstallerFileName[] = u"TandrelVrelUpdate.exe";
constexpr char16_t kInstallerServerPath[] = u"FW_SW_Download/Tandrel Vrel/";
constexpr char16_t kFirmwareFileName[] = u"BraksoQ7M_Debug.suf";
constexpr char16_t kFirmwareServerPath[] = u"FW_SW_Download/Brakso/BraksoQ7M/";
constexpr char16_t kPathSection[] = u"Path";
constexpr char16_t kProfileEntry[] = u"Profile";

// The two caption fonts.
constexpr LONG kCaptionFontHeight = 24;

// OnDestroy waits this long, in real time, for the window's workers to end: longer than one
// device exchange can take (a write and a read of at most 2,000 ms each), so a worker that
// checks its stop request between exchanges always makes it.
constexpr DWORD kWorkerJoinBoundMs = 6000;
// After posting IDOK to an open message box, the box gets this long to close.
constexpr DWORD kMessageBoxCloseWaitMs = 20;

// Destroys a page's window and deletes the page; the global pointer becomes nullptr.
template <class Page>
void DestroyPage(Page*& pPage) {
  if (!pPage) return;
  if (pPage->GetSafeHwnd()) pPage->DestroyWindow();
  delete pPage;
  pPage = nullptr;
}

}  // namespace

// Construction, in order: members and ids; the idle event and g_pMainDlg; the icons; the remap
// tables; the caption fonts and the default settings record; the folders and the update
// addresses.
CBraksoWareDlg::CBraksoWareDlg(CWnd* pParent) : CDialogEx(IDD, pParent) {
  // 1. The member initialisers hold the initial values; m_DeviceUpdate comes with its five id
  //    words, "ids set" and the erase block size. m_nSelKey and m_nCurProfile start at -1 (none).

  // 2. The idle event starts reset: nothing is being written, but nothing has been read either.
  m_hIdleEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  g_strKeyTestText.Empty();
  g_pMainDlg = this;
  g_vecKeyTestKeys.clear();
  m_dwFwVersion = 0;

  // 3. The device lock is process-wide (device/DeviceLock.h); nothing to make per window.

  // 4. The window icon, and the tray icon that announces a newer version (the program's icon
  //    with a badge).
  m_hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(IDR_MAINFRAME));
  m_hIconNew = LoadIconW(nullptr, MAKEINTRESOURCEW(IDI_NEW_VERSION));

  // 5. Empty tagged remap tables (the members start zeroed).
  m_nRemapCount = 0;
  TagRemapTable(m_RemapTableDev);
  TagRemapTable(m_RemapTable);
  m_RemapTableDefault = m_RemapTableDev;

  // 6. Caption fonts and the factory record.
  m_lfCaption = ProgramFont(kCaptionFontHeight, FW_NORMAL);
  m_lfCaptionBold = ProgramFont(kCaptionFontHeight, FW_BOLD);
  {
    auto pDefault = std::make_unique<SettingsImage>();
    BuildDefaultSettings(*pDefault);
    static_assert(sizeof(pDefault->abyRemapTable) == sizeof(m_RemapTableDefault));
    std::memcpy(pDefault->abyRemapTable, &m_RemapTableDefault, sizeof(m_RemapTableDefault));
    pDefault->dwWriteMacros = static_cast<DWORD>(m_bWriteMacros);
    g_SettingsDefault.Store(*pDefault);
  }

  // 7. Folders: Documents and Downloads are the user's XDG folders; the profile folder is
  //    "Tandrel Vrel" in Documents, made when missing, and becomes the profile folder setting.
  m_strDocumentsDir = tv::GetDocumentsFolder();
  m_strDownloadsDir = tv::GetDownloadsFolder();
  m_strProfileDir = tv::PathJoin(m_strDocumentsDir, kProfileFolderName);
  // A fresh account may have no Documents folder yet: it is made first.
  for (const CString& strFolder : {m_strDocumentsDir, m_strProfileDir}) {
    const DWORD dwAttributes = GetFileAttributesW(strFolder);
    if (dwAttributes == INVALID_FILE_ATTRIBUTES || !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      CreateDirectoryW(strFolder, nullptr);
    }
  }
  if (AppProfileGetString(kPathSection, kProfileEntry) != m_strProfileDir) {
    AppProfileWriteString(kPathSection, kProfileEntry, m_strProfileDir);
  }

  // Update addresses on the download server (a setting) and where the files go. An installer
  // left in Downloads by an earlier run stays: the program never runs it, and it is the user's.
  const CString strServer = GetDownloadServerUrl();
  m_strSwFileUrl = strServer + kInstallerServerPath + kInstallerFileName;
  m_strSwFilePath = tv::PathJoin(m_strDownloadsDir, kInstallerFileName);
  m_strFwFileUrl = strServer + kFirmwareServerPath + kFirmwareFileName;
  m_strFwFilePath = tv::PathJoin(m_strProfileDir, kFirmwareFileName);
  // The information-file addresses stay empty until a check fills them.
}

CBraksoWareDlg::~CBraksoWareDlg() {
  // OnDestroy closes the idle event; a window that was never created still has it.
  if (m_hIdleEvent) {
    CloseHandle(m_hIdleEvent);
    m_hIdleEvent = nullptr;
  }
  DropApplyWaitBox();
  if (g_pMainDlg == this) g_pMainDlg = nullptr;
}

void CBraksoWareDlg::DoDataExchange(CDataExchange* pDX) {
  CDialogEx::DoDataExchange(pDX);
  // Frame.
  DDX_Control(pDX, IDOK, m_btnOK);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
  DDX_Control(pDX, IDC_MIN, m_btnMin);
  DDX_Control(pDX, IDC_BACK, m_btnBack);
  DDX_Control(pDX, IDC_DEFAULT, m_btnDefault);
  // Pages and on-board profiles.
  DDX_Control(pDX, IDC_PAGE_ASSIGN, m_btnPageAssign);
  DDX_Control(pDX, IDC_PAGE_COLOR, m_btnPageColor);
  DDX_Control(pDX, IDC_PAGE_MACRO, m_btnPageMacro);
  DDX_Control(pDX, IDC_PAGE_POLLING, m_btnPagePolling);
  DDX_Control(pDX, IDC_PAGE_SETTING, m_btnPageSetting);
  for (int i = 0; i < PROFILE_BUTTON_COUNT; ++i) DDX_Control(pDX, static_cast<int>(IDC_PROFILE1) + i, m_btnProfile[i]);
  // Single buttons of several pages.
  DDX_Control(pDX, IDC_APPLY, m_btnApply);
  DDX_Control(pDX, IDC_RESET, m_btnReset);
  DDX_Control(pDX, IDC_RESET_ALL, m_btnResetAll);
  DDX_Control(pDX, IDC_SELECT_ALL, m_btnSelectAll);
  // Lighting.
  DDX_Control(pDX, IDC_READBACK_PROGRESS, m_progressReadBack);
  DDX_Control(pDX, IDC_SLIDER_LED_BRIGHTNESS, m_sliderLedBrightness);
  DDX_Control(pDX, IDC_SLIDER_LED_SPEED, m_sliderLedSpeed);
  DDX_Control(pDX, IDC_SLIDER_SIDE_LED_SPEED, m_sliderSideLedSpeed);
  DDX_Control(pDX, IDC_SLIDER_SIDE_LED_BRIGHTNESS, m_sliderSideLedBrightness);
  DDX_Control(pDX, IDC_SLIDER_LED_VALUE_B, m_sliderLedValueB);
  DDX_Control(pDX, IDC_KEY_TOUCH, m_btnKeyTouch);
  DDX_Control(pDX, IDC_WAVE, m_btnWave);
  DDX_Control(pDX, IDC_KEY_LED, m_btnKeyLed);
  DDX_Control(pDX, IDC_COLOR_LAYER, m_btnColorLayer);
  DDX_Control(pDX, IDC_MASK_LAYER, m_btnMaskLayer);
  DDX_Control(pDX, IDC_KEY_MASK, m_btnKeyMask);
  DDX_Control(pDX, IDC_LED_ON, m_btnLedOn);
  DDX_Control(pDX, IDC_FRONT_LED, m_btnFrontLed);
  DDX_Control(pDX, IDC_BACK_SIDE_LED, m_btnBackSideLed);
  DDX_Control(pDX, IDC_BOTTOM_LED, m_btnBottomLed);
  DDX_Control(pDX, IDC_BACK_ALL, m_btnBackAll);
  DDX_Control(pDX, IDC_SET_LED_NUM, m_btnSetLedNum);
  DDX_Control(pDX, IDC_LED_TEST, m_btnLedTest);
  DDX_Control(pDX, IDC_SPM_ON, m_btnSpmOn);
  DDX_Control(pDX, IDC_SPM_OFF, m_btnSpmOff);
  DDX_Control(pDX, IDC_ALL, m_btnAll);
  DDX_Control(pDX, IDC_SIDE_LED, m_btnSideLed);
  DDX_Control(pDX, IDC_PRESET_MODE, m_btnPreSetMode);
  DDX_Control(pDX, IDC_KEY_MASK_CLEAR, m_btnKeyMaskClear);
  DDX_Control(pDX, IDC_BREATH_ON, m_btnBreathOn);
  // Keyboard options.
  DDX_Control(pDX, IDC_WHEEL, m_btnWheel);
  DDX_Control(pDX, IDC_US, m_btnUs);
  DDX_Control(pDX, IDC_UK, m_btnUk);
  DDX_Control(pDX, IDC_KR, m_btnKr);
  DDX_Control(pDX, IDC_WINDOWS_KEY, m_btnWindowsKey);
  DDX_Control(pDX, IDC_KEY_VALUE, m_btnKeyValue);
  // Colour view.
  DDX_Control(pDX, IDC_TABLE, m_btnTable);
  DDX_Control(pDX, IDC_IMAGE, m_btnImage);
  DDX_Control(pDX, IDC_LOAD, m_btnLoad);
  // Polling rate.
  for (int i = 0; i < RATE_BUTTON_COUNT; ++i) DDX_Control(pDX, static_cast<int>(IDC_RATE_1000) + i, m_btnRate[i]);
  // Profile page.
  DDX_Control(pDX, IDC_PROFILE_OPEN, m_btnProfileOpen);
  DDX_Control(pDX, IDC_PROFILE_ADD, m_btnProfileAdd);
  DDX_Control(pDX, IDC_PROFILE_DEL, m_btnProfileDel);
  DDX_Control(pDX, IDC_PROFILE_SAVE, m_btnProfileSave);
  DDX_Control(pDX, IDC_PROFILE_RENAME, m_btnProfileRename);
  DDX_Control(pDX, IDC_PROFILE_EDIT, m_btnProfileEdit);
  DDX_Control(pDX, IDC_PROFILE_COPY, m_btnProfileCopy);
  DDX_Control(pDX, IDC_PROFILE_REFRESH, m_btnProfileRefresh);
  DDX_Control(pDX, IDC_PROFILE_ALL_DELETE, m_btnProfileAllDelete);
  DDX_Control(pDX, IDC_WRITE_MACROS, m_btnWriteMacros);
  DDX_Control(pDX, IDC_PROFILE_LIST, m_listProfile);
  // Palette and knob.
  for (int i = 0; i < FUNCTION_BUTTON_COUNT; ++i) DDX_Control(pDX, static_cast<int>(kFunctionButtonIds[i]), m_btnFunction[i]);
  for (int i = 0; i < KNOB_BUTTON_COUNT; ++i) DDX_Control(pDX, static_cast<int>(IDC_KNOB_VOLUME) + i, m_btnKnob[i]);
  // The firmware information reader's hidden line store.
  DDX_Control(pDX, IDC_UPDATE_INFO_LIST, m_lstUpdateInfo);
}

void CBraksoWareDlg::EnableControls(BOOL bEnable) {
  if (!GetSafeHwnd()) return;
  const auto enable = [this](UINT nId, BOOL bOn) {
    if (CWnd* pItem = GetDlgItem(static_cast<int>(nId))) pItem->EnableWindow(bOn);
  };
  const auto enablePollingPage = [](BOOL bOn) {
    if (!g_pPollingrateDlg) return;
    g_pPollingrateDlg->SetEnabled(bOn);
    if (g_pPollingrateDlg->m_btnDefault.GetSafeHwnd()) g_pPollingrateDlg->m_btnDefault.EnableWindow(bOn);
  };
  const auto enableAssignPicture = [](BOOL bOn) {
    if (g_pAssignWnd && g_pAssignWnd->GetSafeHwnd()) g_pAssignWnd->EnableWindow(bOn);
  };

  if (bEnable) {
    m_listProfile.EnableWindow(TRUE);
    m_listProfile.ShowWindow(SW_SHOW);
    enable(IDC_PROFILE_ADD, TRUE);
    enable(IDC_PROFILE_DEL, TRUE);
    // The layout button of the layout in use is the one that cannot be pressed.
    const BOOL bUk = m_nLayout == 1;
    enable(IDC_US, bUk);
    enable(IDC_UK, !bUk);
    enable(IDC_KEY_VALUE, TRUE);
    enable(IDC_RESET, TRUE);
    enable(IDC_RESET_ALL, TRUE);
    enableAssignPicture(TRUE);
    if (m_nCurPage >= kPageAssign && m_nCurPage <= kPageSetting) {
      for (int nPage = kPageAssign; nPage <= kPageSetting; ++nPage) enable(kPageButtonIds[nPage], nPage != m_nCurPage);
    }
    enablePollingPage(TRUE);
  } else {
    enableAssignPicture(FALSE);
    enablePollingPage(FALSE);
    m_listProfile.EnableWindow(FALSE);
    m_listProfile.ShowWindow(SW_HIDE);
    for (UINT nId : kPageButtonIds) enable(nId, FALSE);
    for (UINT nId : {IDC_US, IDC_UK, IDC_KEY_VALUE, IDC_RESET, IDC_RESET_ALL, IDC_PROFILE_ADD, IDC_PROFILE_DEL}) {
      enable(nId, FALSE);
    }
  }
}

// Release order: stop the device work and the workers, then what they used, then the pages
// and the drawing resources.
void CBraksoWareDlg::OnDestroy() {
  // 1. No more hot-plug notifications for this window.
  CDialogEx::OnDestroy();
  if (m_hDeviceNotify) {
    UnregisterDeviceNotification(m_hDeviceNotify);
    m_hDeviceNotify = nullptr;
  }

  // 2. Tell the listener to end. The channel is closed outside the lock: closing waits for an
  //    exchange in flight, and the lock is never held across a device exchange.
  {
    CDeviceLockGuard lock;
    m_bListenRun = 0;
    m_bListenStop = 1;
  }
  m_DeviceUpdate.CloseChannel();

  // 3. Every worker of this window ends before anything it uses goes, the listener first.
  const BOOL bListenerEnded = StopListener();
  const BOOL bWorkersEnded = m_Workers.StopAndJoin(kWorkerJoinBoundMs) && bListenerEnded;
  // A colour upload's save that has not reached the UI thread yet is made while the list is here.
  SaveQueuedKeyColorSave(*this);

  // 4. The idle event, then the listener's device. A listener still running (it missed the
  //    bound) may be inside a read on the device, so its device is left open rather than
  //    closed under it.
  if (m_hIdleEvent) {
    CloseHandle(m_hIdleEvent);
    m_hIdleEvent = nullptr;
  }
  if (bWorkersEnded) {
    if (m_HidControl.m_pDevice) {
      tv::hid_close(m_HidControl.m_pDevice);
      m_HidControl.m_pDevice = nullptr;
    }
    tv::hid_exit();
  }

  // 5.
  g_vecKeyTestKeys.clear();
  g_vecRemapKeys.clear();
  g_vecSelectedKeys.clear();
  g_vecRemapKeyMarks.clear();

  // 6.
  if (CloseCustomMessageBox()) Sleep(kMessageBoxCloseWaitMs);

  // 7. The pages, in this order.
  DestroyPage(g_pPollingrateDlg);
  DestroyPage(g_pSetting);
  DestroyPage(g_pMacroDlg);
  DestroyPage(g_pFrontLed);
  DestroyPage(g_pAssignWnd);
  DestroyPage(g_pKeyboardSelect);

  // 8. Drawing resources.
  if (m_hSkin) {
    DeleteObject(m_hSkin);
    m_hSkin = nullptr;
  }
  delete m_pSkin;
  m_pSkin = nullptr;
  delete m_pUserImage;
  m_pUserImage = nullptr;
  m_fontProfileList.DeleteObject();
}

void CBraksoWareDlg::OnContextMenu(CWnd*, CPoint) {}

void CBraksoWareDlg::OnNoAction() {}

BEGIN_MESSAGE_MAP(CBraksoWareDlg, CDialogEx)
  // Device connection and timers.
  ON_WM_DEVICECHANGE()
  ON_WM_TIMER()
  ON_MESSAGE(WM_HID_INPUT_REPORT, &CBraksoWareDlg::OnHidInputReport)
  // Frame.
  ON_WM_SYSCOMMAND()
  ON_WM_PAINT()
  ON_WM_QUERYDRAGICON()
  ON_WM_ERASEBKGND()
  ON_WM_NCHITTEST()
  ON_WM_INITMENUPOPUP()
  ON_WM_MEASUREITEM()
  ON_WM_DRAWITEM()
  ON_WM_INPUT()
  ON_WM_DESTROY()
  ON_WM_CONTEXTMENU()
  ON_BN_CLICKED(IDOK, &CBraksoWareDlg::OnBnClickedOk)
  ON_BN_CLICKED(IDCANCEL, &CBraksoWareDlg::OnBnClickedCancel)
  ON_BN_CLICKED(IDC_HOME, &CBraksoWareDlg::OnBnClickedHome)
  ON_BN_CLICKED(IDC_LANGUAGE, &CBraksoWareDlg::OnBnClickedLanguage)
  ON_BN_CLICKED(IDC_MIN, &CBraksoWareDlg::OnBnClickedMin)
  ON_BN_CLICKED(IDC_DEFAULT, &CBraksoWareDlg::OnBnClickedDefault)
  ON_BN_CLICKED(IDC_BACK, &CBraksoWareDlg::OnBnClickedBack)
  ON_BN_CLICKED(IDC_KNOB_SHOW, &CBraksoWareDlg::OnBnClickedKnobShow)
  ON_BN_CLICKED(IDC_KNOB_HIDE, &CBraksoWareDlg::OnBnClickedKnobHide)
  ON_COMMAND(ID_TRAY_SHOW, &CBraksoWareDlg::OnTrayShow)
  ON_COMMAND(ID_TRAY_EXIT, &CBraksoWareDlg::OnTrayExit)
  ON_COMMAND(ID_TRAY_AUTORUN, &CBraksoWareDlg::OnTrayAutorun)
  ON_COMMAND(ID_TRAY_TOPMOST, &CBraksoWareDlg::OnTrayTopmost)
  ON_MESSAGE(WM_SPECTRUM_PICK, &CBraksoWareDlg::OnSpectrumColor)
  ON_BN_CLICKED(IDC_BACK_SIDE_LED, &CBraksoWareDlg::OnNoAction)
  ON_BN_CLICKED(IDC_BACK_ALL, &CBraksoWareDlg::OnNoAction)
  ON_BN_CLICKED(IDC_SET_LED_NUM, &CBraksoWareDlg::OnNoAction)
  // Pages and on-board profiles.
  ON_BN_CLICKED(IDC_PAGE_ASSIGN, &CBraksoWareDlg::OnBnClickedAssign)
  ON_BN_CLICKED(IDC_PAGE_COLOR, &CBraksoWareDlg::OnBnClickedColor)
  ON_BN_CLICKED(IDC_PAGE_MACRO, &CBraksoWareDlg::OnBnClickedMacro)
  ON_BN_CLICKED(IDC_PAGE_POLLING, &CBraksoWareDlg::OnBnClickedPollingRate)
  ON_BN_CLICKED(IDC_PAGE_SETTING, &CBraksoWareDlg::OnBnClickedSetting)
  ON_BN_CLICKED(IDC_PROFILE1, &CBraksoWareDlg::OnBnClickedProfile1)
  ON_BN_CLICKED(IDC_PROFILE1 + 1, &CBraksoWareDlg::OnBnClickedProfile2)
  ON_BN_CLICKED(IDC_PROFILE1 + 2, &CBraksoWareDlg::OnBnClickedProfile3)
  // Update checks, firmware update, factory reset, profile writer.
  ON_COMMAND(ID_TRAY_SWINFO, &CBraksoWareDlg::OnSwinfo)
  ON_COMMAND(ID_TRAY_SWUPDATE, &CBraksoWareDlg::OnSwupdate)
  ON_COMMAND(ID_TRAY_FWINFO, &CBraksoWareDlg::OnFwinfo)
  ON_COMMAND(ID_TRAY_FWUPDATE, &CBraksoWareDlg::OnFwupdate)
  ON_COMMAND(ID_TRAY_FWDOWNLOAD, &CBraksoWareDlg::OnFwdownload)
  ON_COMMAND(ID_FACTORYRESET, &CBraksoWareDlg::OnFactoryreset)
  ON_BN_CLICKED(IDC_RESET_ALL, &CBraksoWareDlg::OnBnClickedResetall)
  ON_BN_CLICKED(IDC_UPDATE_PROFILE, &CBraksoWareDlg::OnBnClickedUpdateprofile)
  // Key assignment: remap table and palette.
  ON_BN_CLICKED(IDC_APPLY, &CBraksoWareDlg::OnBnClickedApply)
  ON_BN_CLICKED(IDC_CATEGORY_DEFAULT, &CBraksoWareDlg::OnBnClickedCategoryDefault)
  ON_BN_CLICKED(IDC_CATEGORY_KEYBOARD, &CBraksoWareDlg::OnBnClickedCategoryKeyboard)
  ON_BN_CLICKED(IDC_CATEGORY_MOUSE, &CBraksoWareDlg::OnBnClickedCategoryMouse)
  ON_BN_CLICKED(IDC_CATEGORY_MULTIMEDIA, &CBraksoWareDlg::OnBnClickedCategoryMultimedia)
  ON_BN_CLICKED(IDC_CATEGORY_MACRO, &CBraksoWareDlg::OnBnClickedCategoryMacro)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_FUNCTION_CALCULATOR, IDC_FUNCTION_PLAY, &CBraksoWareDlg::OnBnClickedFunction)
  // Layout, key count, knob, polling rate.
  ON_BN_CLICKED(IDC_US, &CBraksoWareDlg::OnBnClickedUs)
  ON_BN_CLICKED(IDC_UK, &CBraksoWareDlg::OnBnClickedUk)
  ON_BN_CLICKED(IDC_KR, &CBraksoWareDlg::OnBnClickedKr)
  ON_BN_CLICKED(IDC_WINDOWS_KEY, &CBraksoWareDlg::OnBnClickedWindowsKey)
  ON_BN_CLICKED(IDC_KEY_VALUE, &CBraksoWareDlg::OnBnClickedKeyValue)
  ON_COMMAND(ID_KEY_VALUE_87, &CBraksoWareDlg::OnMenuKeyValue87)
  ON_COMMAND(ID_KEY_VALUE_84, &CBraksoWareDlg::OnMenuKeyValue84)
  ON_COMMAND(ID_KEY_VALUE_86, &CBraksoWareDlg::OnMenuKeyValue86)
  ON_BN_CLICKED(IDC_RATE_1000, &CBraksoWareDlg::OnBnClickedRate1000)
  ON_BN_CLICKED(IDC_RATE_1000 + 1, &CBraksoWareDlg::OnBnClickedRate2000)
  ON_BN_CLICKED(IDC_RATE_1000 + 2, &CBraksoWareDlg::OnBnClickedRate4000)
  ON_BN_CLICKED(IDC_RATE_8000, &CBraksoWareDlg::OnBnClickedRate8000)
  ON_BN_CLICKED(IDC_WHEEL, &CBraksoWareDlg::OnBnClickedWheel)
  ON_COMMAND(ID_KNOB_VOLUME, &CBraksoWareDlg::OnKnobVolume)
  ON_COMMAND(ID_KNOB_PREV_NEXT, &CBraksoWareDlg::OnKnobPrevNext)
  ON_COMMAND(ID_KNOB_MONITOR, &CBraksoWareDlg::OnKnobMonitor)
  ON_COMMAND(ID_KNOB_KEYBOARD, &CBraksoWareDlg::OnKnobKeyboard)
  ON_COMMAND(ID_KNOB_SCROLL, &CBraksoWareDlg::OnKnobScroll)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_KNOB_VOLUME, IDC_KNOB_SCROLL, &CBraksoWareDlg::OnBnClickedKnobButton)
  // Lighting: reset, sliders, effect buttons.
  ON_BN_CLICKED(IDC_RESET, &CBraksoWareDlg::OnBnClickedReset)
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_BN_CLICKED(IDC_MODE, &CBraksoWareDlg::OnBnClickedMode)
  ON_BN_CLICKED(IDC_KEY_TOUCH, &CBraksoWareDlg::OnBnClickedKeyTouch)
  ON_BN_CLICKED(IDC_WAVE, &CBraksoWareDlg::OnBnClickedWave)
  ON_BN_CLICKED(IDC_KEY_LED, &CBraksoWareDlg::OnBnClickedKeyLed)
  ON_BN_CLICKED(IDC_COLOR_LAYER, &CBraksoWareDlg::OnBnClickedColorLayer)
  ON_BN_CLICKED(IDC_MASK_LAYER, &CBraksoWareDlg::OnBnClickedMaskLayer)
  ON_BN_CLICKED(IDC_KEY_MASK, &CBraksoWareDlg::OnBnClickedKeyMask)
  ON_BN_CLICKED(IDC_LED_ON, &CBraksoWareDlg::OnBnClickedOn)
  ON_BN_CLICKED(IDC_FRONT_LED, &CBraksoWareDlg::OnBnClickedFrontLed)
  ON_BN_CLICKED(IDC_BOTTOM_LED, &CBraksoWareDlg::OnBnClickedBottomLed)
  ON_BN_CLICKED(IDC_LED_TEST, &CBraksoWareDlg::OnBnClickedStartLedTest)
  ON_BN_CLICKED(IDC_SPM_ON, &CBraksoWareDlg::OnBnClickedSpmOn)
  ON_BN_CLICKED(IDC_SPM_OFF, &CBraksoWareDlg::OnBnClickedSpmOff)
  ON_BN_CLICKED(IDC_ALL, &CBraksoWareDlg::OnBnClickedAll)
  ON_BN_CLICKED(IDC_SIDE_LED, &CBraksoWareDlg::OnBnClickedSideLed)
  ON_BN_CLICKED(IDC_PRESET_MODE, &CBraksoWareDlg::OnBnClickedPreSetMode)
  ON_BN_CLICKED(IDC_KEY_MASK_CLEAR, &CBraksoWareDlg::OnBnClickedKeyMaskClear)
  ON_BN_CLICKED(IDC_BREATH_ON, &CBraksoWareDlg::OnBnClickedBreathOn)
  // Lighting: popup menu commands.
  ON_COMMAND(ID_LED_ONOFF, &CBraksoWareDlg::OnLedOnOff)
  ON_COMMAND(ID_KEY_LED, &CBraksoWareDlg::OnKeyLed)
  ON_COMMAND(ID_KEY_MASK, &CBraksoWareDlg::OnKeyMask)
  ON_COMMAND_RANGE(ID_WAVE_MODE_1, ID_WAVE_MODE_7, &CBraksoWareDlg::OnWaveMode)
  ON_COMMAND_RANGE(ID_WAVE_MODE_8, ID_WAVE_MODE_10, &CBraksoWareDlg::OnWaveMode)
  ON_COMMAND(ID_WAVE_OFF, &CBraksoWareDlg::OnWaveOff)
  ON_COMMAND_RANGE(ID_KEY_TOUCH_ONE_KEY, ID_KEY_TOUCH_ONE_KEY, &CBraksoWareDlg::OnKeyTouchMode)
  ON_COMMAND_RANGE(ID_KEY_TOUCH_AROUND, ID_KEY_TOUCH_ONE_KEY_LONG, &CBraksoWareDlg::OnKeyTouchMode)
  ON_COMMAND_RANGE(ID_BOTTOM_LED_FIRST, ID_BOTTOM_LED_LAST, &CBraksoWareDlg::OnBottomLedMode)
  ON_COMMAND_RANGE(ID_SIDE_LED_MODE_0, ID_SIDE_LED_MODE_7, &CBraksoWareDlg::OnSideLedMode)
  ON_COMMAND_RANGE(ID_SIDE_LED_MODE_8, ID_SIDE_LED_MODE_11, &CBraksoWareDlg::OnSideLedMode)
  ON_COMMAND_RANGE(ID_PRESET_MODE_1, ID_PRESET_MODE_7, &CBraksoWareDlg::OnPresetMode)
  ON_COMMAND(ID_PRESET_OFF, &CBraksoWareDlg::OnPresetOff)
  // Per-key colours and the colour pickers.
  ON_BN_CLICKED(IDC_SELECT_ALL, &CBraksoWareDlg::OnBnClickedSelectAll)
  ON_REGISTERED_MESSAGE(WM_XCOLORPICKER_SELCHANGE, &CBraksoWareDlg::OnColorPickerSelChange)
  ON_REGISTERED_MESSAGE(WM_XCOLORPICKER_SELENDOK, &CBraksoWareDlg::OnColorPickerSelEndOk)
  ON_BN_CLICKED(IDC_TABLE, &CBraksoWareDlg::OnBnClickedTable)
  ON_BN_CLICKED(IDC_IMAGE, &CBraksoWareDlg::OnBnClickedImage)
  ON_BN_CLICKED(IDC_LOAD, &CBraksoWareDlg::OnBnClickedLoad)
  // Profile page.
  ON_BN_CLICKED(IDC_PROFILE_OPEN, &CBraksoWareDlg::OnBnClickedOpenFolder)
  ON_BN_CLICKED(IDC_PROFILE_ADD, &CBraksoWareDlg::OnBnClickedAdd)
  ON_BN_CLICKED(IDC_PROFILE_DEL, &CBraksoWareDlg::OnBnClickedDel)
  ON_BN_CLICKED(IDC_PROFILE_SAVE, &CBraksoWareDlg::OnBnClickedExport)
  ON_BN_CLICKED(IDC_PROFILE_RENAME, &CBraksoWareDlg::OnBnClickedRename)
  ON_BN_CLICKED(IDC_PROFILE_EDIT, &CBraksoWareDlg::OnBnClickedEdit)
  ON_BN_CLICKED(IDC_PROFILE_COPY, &CBraksoWareDlg::OnBnClickedCopy)
  ON_BN_CLICKED(IDC_PROFILE_REFRESH, &CBraksoWareDlg::OnBnClickedRefresh)
  ON_BN_CLICKED(IDC_PROFILE_ALL_DELETE, &CBraksoWareDlg::OnBnClickedAllDelete)
  ON_BN_CLICKED(IDC_WRITE_MACROS, &CBraksoWareDlg::OnBnClickedWriteMacros)
  ON_BN_CLICKED(IDC_REFRESH_DEVICE, &CBraksoWareDlg::OnBnClickedRefreshDevice)
  ON_BN_CLICKED(IDC_UPDATE_MACRO, &CBraksoWareDlg::OnBnClickedUpdatemacro)
  ON_CONTROL(1, IDC_PROFILE_LOAD_COMMAND, &CBraksoWareDlg::OnProfileLoadCommand)
  ON_COMMAND(ID_PROFILE_DELETE, &CBraksoWareDlg::OnProfileDelete)
  ON_COMMAND(ID_PROFILE_RENAME, &CBraksoWareDlg::OnProfileRename)
  ON_NOTIFY(NM_CLICK, IDC_PROFILE_LIST, &CBraksoWareDlg::OnNMClickProfileList)
  ON_NOTIFY(NM_RCLICK, IDC_PROFILE_LIST, &CBraksoWareDlg::OnNMRClickProfileList)
  ON_NOTIFY(NM_DBLCLK, IDC_PROFILE_LIST, &CBraksoWareDlg::OnNMDblclkProfileList)
  ON_NOTIFY(NM_RDBLCLK, IDC_PROFILE_LIST, &CBraksoWareDlg::OnNMDblclkProfileList)
  ON_NOTIFY(NM_CUSTOMDRAW, IDC_PROFILE_LIST, &CBraksoWareDlg::OnNMCustomdrawProfileList)
END_MESSAGE_MAP()
