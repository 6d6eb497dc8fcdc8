#include "app/BraksoHub.h"

#include <algorithm>
#include <cstring>

#include "app/BraksoWareApp.h"
#include "mainwindow/BraksoWareDlg.h"
#include "device/ServerSettings.h"
#include "profiles/ProfileFiles.h"
#include "ui/Texts.h"
#include "ui/TrayIcon.h"
#include "platform/win32/user/DisplayMonitors.h"
#include "platform/desktop/Shell.h"
#include "platform/mfc/AfxMsg.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/CMessageBoxDialog.h"
#include "platform/win32/files/FileApi.h"
#include "platform/win32/files/KnownFolders.h"
#include "platform/win32/user/Menus.h"
#include "platform/win32/files/Paths.h"
#include "platform/win32/files/ProcessInfo.h"
#include "platform/win32/files/Registry.h"
#include "platform/win32/files/RegistryStore.h"
#include "res/ResourceIds.h"
#include "ui/CustomMessageBox.h"
#include "ui/MenuXPText.h"

CBraksoWareDlg* g_pOpenMainDlg = nullptr;
CMenuXP* g_pTrayMenuBar = nullptr;
CMenuXP* g_pTrayMenu = nullptr;

namespace {

constexpr DWORD kNoCaptionMask = 0xFF3FFFFF;  // the style without WS_CAPTION
constexpr COLORREF kOpaqueBlack = 0xFF000000;
// A settings change that could not be written: the file, why, and that nothing is lost yet.
constexpr char16_t kTopmostEntry[] = u"Topmost";

// Button placement on the 1,500 x 960 skin; the frame buttons hang from the right edge.
struct ButtonPlace {
  UINT nId;
  UINT nImage;
  int x;  // negative: from the right edge
  int y;
  int cx;
  int cy;
};
constexpr ButtonPlace kButtons[] = {
    {CBraksoHub::IDC_START, CBraksoHub::IDB_START, 655, 624, 191, 94},
    {CBraksoHub::IDC_HOME, CBraksoHub::IDB_HOME, 30, 32, 33, 37},
    {CBraksoHub::IDC_UPDATELOG, CBraksoHub::IDB_UPDATELOG, 750, 140, 360, 380},
    {IDCANCEL, CBraksoHub::IDB_CLOSE, -30, 10, 20, 20},
    {CBraksoHub::IDC_MINIMIZE, CBraksoHub::IDB_MINIMIZE, -60, 10, 20, 20},
};

// The information link.
constexpr char16_t kInfoLinkText[] = u"For more information on the QX4410ZT, click here.";
constexpr COLORREF kLinkNormal = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kLinkHover = RGB(0xFA, 0xFA, 0xFA);
constexpr COLORREF kLinkVisited = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kLinkTipBack = RGB(0, 0, 0);
constexpr COLORREF kLinkTipText = RGB(0, 0xFF, 0);
constexpr int kLinkX = 555, kLinkY = 93, kLinkCx = 1401, kLinkCy = 24;

// The maker's pages, on the web host.
constexpr char16_t kHomePagePath[] = u"";
constexpr char16_t kInstallGuidePath[] = u"pages/installation-guide";
constexpr char16_t kGamingCategoryPath[] = u"main-category-list/gaming";

// Raw input: the keyboard and the mouse of the generic desktop page.
constexpr USHORT kUsagePageGeneric = 1;
constexpr USHORT kUsageMouse = 2;
constexpr USHORT kUsageKeyboard = 6;

UINT ProfileInt(LPCWSTR pszEntry) {
  CWinApp* app = AfxGetApp();
  return app ? app->GetProfileInt(kProfileSection, pszEntry, 0) : 0;
}

// The address of a page on the maker's web host.
CString WebPageAddress(LPCWSTR pszPath) { return GetWebHostUrl() + pszPath; }

void OpenWebPage(HWND hWnd, LPCWSTR pszPath) {
  const CString url = WebPageAddress(pszPath);
  ShellExecuteW(hWnd, u"open", url, nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace

BEGIN_MESSAGE_MAP(CBraksoHub, CDialogEx)
  ON_COMMAND(IDOK, &CBraksoHub::OnTrayExit)
  ON_COMMAND(CBraksoHub::ID_TRAY_EXIT, &CBraksoHub::OnTrayExit)
  ON_COMMAND(IDCANCEL, &CBraksoHub::OnBnClickedCancel)
  ON_COMMAND(CBraksoHub::IDC_HOME, &CBraksoHub::OnBnClickedHome)
  ON_COMMAND(CBraksoHub::IDC_START, &CBraksoHub::OnBnClickedStart)
  ON_COMMAND(CBraksoHub::IDC_MINIMIZE, &CBraksoHub::OnBnClickedMinimize)
  ON_COMMAND(CBraksoHub::IDC_CLOSE_MAIN, &CBraksoHub::OnBnClickedClose)
  ON_COMMAND(CBraksoHub::IDC_UPDATELOG, &CBraksoHub::OnBnClickedUpdateLog)
  ON_COMMAND(CBraksoHub::ID_TRAY_SHOW, &CBraksoHub::OnTrayShow)
  ON_COMMAND(CBraksoHub::ID_TRAY_AUTORUN, &CBraksoHub::OnTrayAutorun)
  ON_COMMAND(CBraksoHub::ID_TRAY_TOPMOST, &CBraksoHub::OnTrayTopmost)
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
  ON_WM_NCHITTEST()
  ON_WM_INPUT()
  ON_WM_DESTROY()
  ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CBraksoHub::CBraksoHub(CWnd* pParent) : CDialogEx(IDD_BRAKSOHUB, pParent) {
  // The program's folder in Documents, created when missing.
  WCHAR szDocuments[kPathChars];
  std::memset(szDocuments, 0, sizeof(szDocuments));
  PIDLIST_ABSOLUTE pidl = nullptr;
  if (SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_PERSONAL, &pidl))) {
    SHGetPathFromIDListW(pidl, szDocuments);
    ILFree(pidl);
  }
  m_strDocFolder = tv::PathJoin(CString(szDocuments), CString(kProgramName)) + u"/";
  const DWORD dwAttr = GetFileAttributesW(m_strDocFolder);
  if (dwAttr == INVALID_FILE_ATTRIBUTES || !(dwAttr & FILE_ATTRIBUTE_DIRECTORY))
    CreateDirectoryW(m_strDocFolder, nullptr);
  m_hIcon = AfxGetApp() ? AfxGetApp()->LoadIcon(IDR_MAINFRAME) : nullptr;
}

CBraksoHub::~CBraksoHub() { ReleaseSkin(); }

void CBraksoHub::DoDataExchange(CDataExchange* pDX) {
  CDialogEx::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_START, m_btnStart);
  DDX_Control(pDX, IDC_HOME, m_btnHome);
  DDX_Control(pDX, IDC_UPDATELOG, m_btnUpdateLog);
  DDX_Control(pDX, IDCANCEL, m_btnClose);
  DDX_Control(pDX, IDC_MINIMIZE, m_btnMinimize);
  DDX_Control(pDX, IDC_INFO_LINK, m_linkInfo);
}

INT_PTR CBraksoHub::DoModal() {
  m_bRunModal = TRUE;
  // Handlers that run in the launcher's own loop see one more loop than now.
  m_nOwnLoopDepth = tv::platform::NestedLoopDepth() + 1;
  return CDialogEx::DoModal();
}

void TellSettingsFileSetAside() {
  const std::string strKept = tv::GetRegistryStore().TakeSetAsideFile();
  if (strKept.empty()) return;
  CString strFormat;
  strFormat = LoadText(IDS_SETTINGS_FILE_SET_ASIDE);
  CString strText;
  strText.Format(strFormat, tv::FromNativePath(strKept).GetString());
  tv::platform::PostToUiThread([strText] {
    CCustomMessageBox box;
    box.m_nType = kMessageBoxOk;
    box.m_strMessage = strText;
    box.DoModal();
  });
}

void TellSettingsNotSaved() {
  const auto failure = tv::GetRegistryStore().TakeWriteFailure();
  if (!failure) return;
  CString strHead;
  strHead.Format(LoadText(IDS_SETTINGS_NOT_SAVED), tv::FromNativePath(failure->strFile).GetString());
  CString strReason;
  strReason.Format(LoadText(ProfileErrorReasonId(failure->dwError)), static_cast<unsigned>(failure->dwError));
  CString strText;
  strText.Format(u"%s\n%s\n%s", strHead.GetString(), strReason.GetString(), LoadText(IDS_SETTINGS_KEPT_MEANWHILE).GetString());
  CCustomMessageBox box;
  box.m_nType = kMessageBoxOk;
  box.m_strMessage = strText;
  box.DoModal();
}

void WatchSettingsWrites() {
  // The store calls from whichever thread wrote, with itself busy: the box is shown later, on
  // the UI thread. The store reports a failure once until a write works again.
  tv::GetRegistryStore().SetWriteFailureListener([] { tv::platform::PostToUiThread([] { TellSettingsNotSaved(); }); });
  // A failure before the launcher was up (the program's own path is stored at start).
  tv::platform::PostToUiThread([] { TellSettingsNotSaved(); });
}

BOOL CBraksoHub::OnInitDialog() {
  // 1.
  CDialogEx::OnInitDialog();
  if (!m_bRunModal) m_nOwnLoopDepth = tv::platform::NestedLoopDepth();
  SetWindowLongPtrW(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(GetStyle() & kNoCaptionMask));
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);

  // 2.
  m_bTopmost = static_cast<int>(ProfileInt(kTopmostEntry));

  // 3-4.
  const int cx = LoadSkinAndPlaceWindow();
  // 5.
  PlaceButtons(cx);
  // 6.
  SetUpInfoLink();
  // 7.
  AddTrayIcon();
  // 8.
  RegisterRawInput();

  // A settings file that could not be read was kept aside and the program starts with its
  // defaults: the user is told, over the launcher.
  TellSettingsFileSetAside();
  WatchSettingsWrites();

  // "/hide" starts the program in the tray, but only when there is a tray to find it in.
  CWinApp* app = AfxGetApp();
  m_bStartHidden = app && app->m_lpCmdLine && CString(app->m_lpCmdLine) == kHideSwitch &&
                   tv::desktop::IsTrayAvailable();

  // 9.
  return TRUE;
}

// The skin, and the window at the skin's size centred in the work area; the width.
int CBraksoHub::LoadSkinAndPlaceWindow() {
  LoadSkin();

  // The skin's size, centred in the work area.
  const int cx = m_bmpBackground.m_pBitmap ? static_cast<int>(m_bmpBackground.m_pBitmap->GetWidth()) : 1500;
  const int cy = m_bmpBackground.m_pBitmap ? static_cast<int>(m_bmpBackground.m_pBitmap->GetHeight()) : 960;
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int x = std::max(0, static_cast<int>(work.right - cx / 2 - (work.right - work.left) / 2));
  const int y = std::max(0, static_cast<int>(work.bottom - cy / 2 - (work.bottom - work.top) / 2));
  SetWindowPos(m_bTopmost ? &wndTopMost : &wndTop, x, y, cx, cy, 0);
  return cx;
}

// The buttons, placed from the right edge where their x is negative.
void CBraksoHub::PlaceButtons(int cx) {
  CGdipButton* buttons[] = {&m_btnStart, &m_btnHome, &m_btnUpdateLog, &m_btnClose, &m_btnMinimize};
  for (size_t i = 0; i < std::size(kButtons); ++i) {
    const ButtonPlace& place = kButtons[i];
    CGdipButton& button = *buttons[i];
    button.m_nImageId = place.nImage;
    button.MoveWindow(place.x < 0 ? cx + place.x : place.x, place.y, place.cx, place.cy);
  }
  m_btnUpdateLog.ShowWindow(SW_HIDE);
}

// The information link.
void CBraksoHub::SetUpInfoLink() {
  m_linkInfo.SetWindowText(kInfoLinkText);
  m_linkInfo.m_strURL = WebPageAddress(kInstallGuidePath);
  m_linkInfo.m_bToolTip = true;
  m_linkInfo.m_ToolTip.UpdateTipText(kInfoLinkText, &m_linkInfo, CMyHyperLink::kToolId);
  m_linkInfo.m_ToolTip.SetTipBkColor(kLinkTipBack);
  m_linkInfo.m_ToolTip.SetTipTextColor(kLinkTipText);
  m_linkInfo.m_crLink = kLinkNormal;
  m_linkInfo.m_crHover = kLinkHover;
  m_linkInfo.m_crVisited = kLinkVisited;
  m_linkInfo.MoveWindow(kLinkX, kLinkY, kLinkCx, kLinkCy);
}

void CBraksoHub::AddTrayIcon() {
  g_TrayIconData = NOTIFYICONDATAW{};
  g_TrayIconData.cbSize = sizeof g_TrayIconData;
  g_TrayIconData.hWnd = m_hWnd;
  g_TrayIconData.uID = TRAY_ICON_ID;
  g_TrayIconData.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  g_TrayIconData.uCallbackMessage = WM_TRAYICON;
  g_TrayIconData.hIcon = m_hIcon;
  std::char_traits<char16_t>::copy(g_TrayIconData.szTip, kProgramName, std::size(kProgramName));
  Shell_NotifyIconW(NIM_ADD, &g_TrayIconData);
}

// Raw input from anywhere comes here.
void CBraksoHub::RegisterRawInput() {
  const RAWINPUTDEVICE devices[2] = {
      {kUsagePageGeneric, kUsageKeyboard, RIDEV_INPUTSINK, m_hWnd},
      {kUsagePageGeneric, kUsageMouse, RIDEV_INPUTSINK, m_hWnd},
  };
  if (!RegisterRawInputDevices(devices, 2, sizeof(RAWINPUTDEVICE))) {
    CString msg;
    msg.Format(LoadText(IDS_RAW_INPUT_FAILED), static_cast<int>(GetLastError()));
    AfxMessageBox(msg, MB_OK);
  }
}

BOOL CBraksoHub::PreTranslateMessage(MSG* pMsg) {
  switch (FilterShellKeys(this, pMsg)) {
    case ShellKeyFilter::Drop: return TRUE;
    case ShellKeyFilter::PassOn: return FALSE;
    case ShellKeyFilter::Translate: break;
  }
  return CDialogEx::PreTranslateMessage(pMsg);
}

LRESULT CBraksoHub::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SYSCOMMAND:
      if (wParam == SC_CLOSE) {
        PostMessage(WM_COMMAND, ID_TRAY_EXIT, 0);
        return 0;
      }
      break;
    case WM_TRAYICON:
      if (lParam == WM_LBUTTONDOWN || lParam == WM_RBUTTONDOWN) ShowTrayMenu();
      else if (lParam == WM_LBUTTONDBLCLK) OnTrayShow();
      return 0;
    case WM_WINDOWPOSCHANGING:
      // The first show of a "/hide" start is refused: the launcher waits in the tray.
      if (m_bStartHidden && lParam) {
        reinterpret_cast<WINDOWPOS*>(lParam)->flags &= ~SWP_SHOWWINDOW;
        m_bStartHidden = FALSE;
      }
      break;
    case WM_QUERYENDSESSION:
      if (IsFirmwareUpdateRunning()) {
        // The session waits for no answer; the user is told once the question is over.
        const HWND hWnd = m_hWnd;
        tv::platform::PostToUiThread([this, hWnd] {
          if (::IsWindow(hWnd)) ShowFirmwareUpdateRefusal();
        });
        return FALSE;
      }
      return TRUE;
    case WM_ENDSESSION:
      if (wParam) EndProgram(IDOK);
      return 0;
    default:
      break;
  }
  return CDialogEx::WindowProc(message, wParam, lParam);
}

BOOL CBraksoHub::IsFirmwareUpdateRunning() { return g_pOpenMainDlg && g_pOpenMainDlg->m_bLdromMode; }

void CBraksoHub::ShowFirmwareUpdateRefusal() {
  static bool s_bShown = false;
  if (s_bShown) return;  // one notice at a time
  s_bShown = true;
  CCustomMessageBox box(this);
  box.m_strMessage = LoadText(IDS_FIRMWARE_UPDATE_RUNNING);
  box.m_nType = kMessageBoxOk;
  box.DoModal();
  s_bShown = false;
}

void CBraksoHub::DestroyMainWindow() {
  CBraksoWareDlg* pDlg = g_pOpenMainDlg;
  if (!pDlg) return;
  pDlg->DestroyWindow();
  delete pDlg;
  g_pOpenMainDlg = nullptr;
}

void CBraksoHub::EndProgram(int nResult) {
  if (IsFirmwareUpdateRunning()) {
    ShowFirmwareUpdateRefusal();
    return;
  }
  if (tv::platform::NestedLoopDepth() > m_nOwnLoopDepth) {
    // A dialog or menu loop runs above the launcher's (a message box of the main window, a
    // file dialog): destroying its owner now would pull the window out from under it.
    if (m_bExitPending) return;
    m_bExitPending = TRUE;
    const HWND hWnd = m_hWnd;
    tv::platform::CallWhenLoopDepthAtMost(m_nOwnLoopDepth, [this, hWnd, nResult] {
      if (!::IsWindow(hWnd)) return;
      m_bExitPending = FALSE;
      EndProgram(nResult);
    });
    return;
  }
  DestroyMainWindow();
  if (nResult == IDOK) CDialogEx::OnOK();
  else CDialogEx::OnCancel();
}

void CBraksoHub::OnTrayExit() { EndProgram(IDOK); }

void CBraksoHub::OnBnClickedCancel() { EndProgram(IDCANCEL); }

void CBraksoHub::OnBnClickedHome() { OpenWebPage(m_hWnd, kHomePagePath); }

void CBraksoHub::OnBnClickedUpdateLog() { OpenWebPage(m_hWnd, kGamingCategoryPath); }

void CBraksoHub::OnBnClickedMinimize() { ShowWindow(SW_MINIMIZE); }

void CBraksoHub::OnBnClickedStart() {
  // 1-2.
  ShowWindow(SW_HIDE);
  if (!g_pOpenMainDlg) {
    g_pOpenMainDlg = new CBraksoWareDlg(this);
    g_pOpenMainDlg->Create(IDD_BRAKSOWARE_DIALOG, this);
  }
  // 3.
  PostMessage(WM_SHOWWINDOW, 1, 2);
  // 4.
  if (g_pOpenMainDlg && g_pOpenMainDlg->m_hWnd) {
    g_pOpenMainDlg->PostMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    CRect rcHub;
    GetWindowRect(&rcHub);
    CRect rcMain;
    g_pOpenMainDlg->GetWindowRect(&rcMain);
    g_pOpenMainDlg->MoveWindow(rcHub.left, rcHub.top, rcMain.Width(), rcMain.Height());
    g_pOpenMainDlg->ShowWindow(SW_SHOW);
    g_pOpenMainDlg->SetFocus();
  }
}

void CBraksoHub::OnBnClickedClose() {
  if (IsFirmwareUpdateRunning()) {
    // The main window stays; it comes back in front of the launcher the Back had shown.
    ShowFirmwareUpdateRefusal();
    BringBack();
    return;
  }
  DestroyMainWindow();
}

void CBraksoHub::BringBack() {
  if (g_pOpenMainDlg && g_pOpenMainDlg->m_hWnd) {
    // The main window is shown here, also when its own SHOW handling would not (with "Min"
    // off); its SHOW then does what else it does on showing.
    ShowWindow(SW_HIDE);
    if (g_pOpenMainDlg->IsIconic()) g_pOpenMainDlg->ShowWindow(SW_RESTORE);
    else g_pOpenMainDlg->ShowWindow(SW_SHOW);
    g_pOpenMainDlg->SetForegroundWindow();
    g_pOpenMainDlg->PostMessage(WM_COMMAND, ID_TRAY_SHOW, 0);
    return;
  }
  if (IsIconic()) ShowWindow(SW_RESTORE);
  else ShowWindow(SW_SHOW);
  SetForegroundWindow();
}

void CBraksoHub::OnTrayShow() {
  // Whatever "Min" says, Show never leaves a window unreachable: the open main window comes
  // back, else the launcher.
  BringBack();
}

void CBraksoHub::OnTrayTopmost() {
  const BOOL bWasTopmost = ProfileInt(kTopmostEntry) != 0;
  m_bTopmost = bWasTopmost ? 0 : 1;
  if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(kProfileSection, kTopmostEntry, m_bTopmost);
  SetWindowPos(m_bTopmost ? &wndTopMost : &wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CBraksoHub::OnTrayAutorun() {
  m_bAutorun = ToggleAutorun() ? 1 : 0;
}

CMenuXP* CBraksoHub::BuildTrayMenu() {
  g_pTrayMenuBar = new CMenuXP;
  g_pTrayMenuBar->CreatePopupMenu();
  g_pTrayMenu = new CMenuXP;
  g_pTrayMenu->CreatePopupMenu();
  const struct {
    UINT nId;
    CString strText;
  } items[] = {
      {ID_TRAY_SHOW, LoadText(IDS_MENU_SHOW)},
      {ID_TRAY_TOPMOST, LoadText(IDS_ALWAYS_ON_TOP)},
      {ID_TRAY_AUTORUN, LoadText(IDS_MENU_AUTORUN)},
      {ID_TRAY_EXIT, LoadText(IDS_MENU_EXIT)},
  };
  for (const auto& item : items) {
    auto* pItem = new CMenuXPText;
    pItem->m_nID = item.nId;
    pItem->m_strText = item.strText;
    g_pTrayMenu->AppendItem(MF_OWNERDRAW, pItem);
  }
  if (m_bTopmost) g_pTrayMenu->CheckMenuItem(ID_TRAY_TOPMOST, MF_BYCOMMAND | MF_CHECKED);
  auto* pFile = new CMenuXPText;
  pFile->m_strText = LoadText(IDS_MENU_FILE);
  g_pTrayMenuBar->AppendItem(MF_OWNERDRAW | MF_POPUP, pFile, g_pTrayMenu->m_hMenu);

  WCHAR szValue[kPathChars];
  std::memset(szValue, 0, sizeof(szValue));
  m_bAutorun = IsAutorunEnabled(szValue) ? 1 : 0;
  if (m_bAutorun) g_pTrayMenu->CheckMenuItem(ID_TRAY_AUTORUN, MF_BYCOMMAND | MF_CHECKED);
  // While the keyboard is being programmed the program cannot end.
  if (IsFirmwareUpdateRunning()) g_pTrayMenu->EnableMenuItem(ID_TRAY_EXIT, MF_BYCOMMAND | MF_GRAYED);
  return g_pTrayMenu;
}

void CBraksoHub::ShowTrayMenu() {
  if (g_pTrayMenuBar) return;  // the menu is open already
  POINT pt{};
  GetCursorPos(&pt);
  CMenuXP* pMenu = BuildTrayMenu();
  SetForegroundWindow();
  pMenu->TrackPopupMenu(TPM_RIGHTBUTTON, pt.x, pt.y, this);
  SetForegroundWindow();
  // The popup's object goes before the object of the menu that holds it.
  delete g_pTrayMenu;
  g_pTrayMenu = nullptr;
  delete g_pTrayMenuBar;
  g_pTrayMenuBar = nullptr;
}

void CBraksoHub::OnRawInput(UINT /*nInputCode*/, HRAWINPUT hRawInput) {
  RAWINPUT raw{};
  UINT cbSize = sizeof(raw);
  if (GetRawInputData(hRawInput, RID_INPUT, &raw, &cbSize, sizeof(RAWINPUTHEADER)) != static_cast<UINT>(-1) &&
      g_pOpenMainDlg) {
    if (raw.header.dwType == RIM_TYPEMOUSE) g_pOpenMainDlg->RelayRawMouse(&raw.data.mouse);
    else if (raw.header.dwType == RIM_TYPEKEYBOARD) RelayRawKeyboard(&raw.data.keyboard);
  }
  Default();
}

BOOL CBraksoHub::OnEraseBkgnd(CDC* pDC) {
  if (!m_nEraseBackground) return TRUE;
  // The buttons copy their part of the skin once, for their transparent pixels. A memory DC
  // holding the skin is their source; the window itself gets the skin from the paint that
  // follows every erase.
  if (m_hBackground) {
    CDC skin;
    skin.CreateCompatibleDC(pDC);
    const HGDIOBJ hOld = skin.SelectObject(static_cast<HGDIOBJ>(m_hBackground));
    SetButtonsBackground(&skin);
    skin.SelectObject(hOld);
  }
  m_nEraseBackground = 0;
  return CDialogEx::OnEraseBkgnd(pDC);
}

void CBraksoHub::LoadSkin() {
  if (m_bmpBackground.m_pBitmap) return;
  m_bmpBackground.Load(IDB_LAUNCHER);
  if (m_bmpBackground.m_pBitmap)
    m_bmpBackground.m_pBitmap->GetHBITMAP(Gdiplus::Color(kOpaqueBlack), &m_hBackground);
}

void CBraksoHub::ReleaseSkin() {
  if (m_hBackground) DeleteObject(m_hBackground);
  m_hBackground = nullptr;
  m_bmpBackground.Empty();
}

// While the main window is open the launcher is hidden: its skin (the size of the window) is
// decoded again when it shows, not kept.
void CBraksoHub::OnShowWindow(BOOL bShow, UINT nStatus) {
  CDialogEx::OnShowWindow(bShow, nStatus);
  if (nStatus != 0) return;  // not the launcher's own showing or hiding
  if (bShow) LoadSkin();
  else ReleaseSkin();
}

void CBraksoHub::SetButtonsBackground(CDC* pDC) {
  // A hidden button (the update log's) is never painted: it copies nothing. Were it shown, its
  // first paint would copy its part of the launcher then.
  for (CGdipButton* b : {&m_btnStart, &m_btnHome, &m_btnUpdateLog, &m_btnClose, &m_btnMinimize})
    if (b->GetStyle() & WS_VISIBLE) b->CopyParentBackground(pDC);
}

void CBraksoHub::OnPaint() {
  CPaintDC dc(this);
  if (IsIconic()) {
    CRect rc;
    GetClientRect(&rc);
    dc.DrawIcon((rc.Width() - GetSystemMetrics(SM_CXICON) + 1) / 2, (rc.Height() - GetSystemMetrics(SM_CYICON) + 1) / 2,
                m_hIcon);
    return;
  }
  DrawBackground(&dc);
}

void CBraksoHub::DrawBackground(CDC* pDC) {
  if (!m_hBackground) return;
  CRect rc;
  GetClientRect(&rc);
  CDC mem;
  mem.CreateCompatibleDC(pDC);
  const HGDIOBJ hOld = mem.SelectObject(static_cast<HGDIOBJ>(m_hBackground));
  pDC->BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
  mem.SelectObject(hOld);
}

LRESULT CBraksoHub::OnNcHitTest(CPoint /*point*/) { return HTCAPTION; }

void CBraksoHub::OnDestroy() {
  CDialogEx::OnDestroy();
  Shell_NotifyIconW(NIM_DELETE, &g_TrayIconData);
  // No tray change queued from now on finds an icon to change.
  g_TrayIconData.hWnd = nullptr;
  const RAWINPUTDEVICE device{kUsagePageGeneric, kUsageKeyboard, RIDEV_REMOVE, nullptr};
  if (!RegisterRawInputDevices(&device, 1, sizeof(RAWINPUTDEVICE))) {
    CString msg;
    msg.Format(LoadText(IDS_RAW_INPUT_REMOVE_FAILED), static_cast<int>(GetLastError()));
    AfxMessageBox(msg, MB_OK);
  }
}
