// CMacroDlg: the page object, its look, the lists, the PC macro commands, the keyboard's macros
// and their transfer, the macro files and the popup menus. The item editing commands live in
// MacroDlgItemEditing.cpp.
#include "mainwindow/MacroDlg.h"

#include <algorithm>
#include <cstring>

#include "mainwindow/BraksoWareDlg.h"
#include "mainwindow/PopupMenus.h"
#include "mainwindow/WebPages.h"
#include "protocol/RemapTable.h"
#include "macros/AppIni.h"
#include "macros/DeviceMacroCodec.h"
#include "macros/MacroFile.h"
#include "protocol/MacroFlashImage.h"
#include "device/MacroFlashTransfer.h"
#include "macros/MacroItemText.h"
#include "macros/MacroName.h"
#include "macros/MacroRowColours.h"
#include "macros/MacroViewer.h"
#include "macros/McrImport.h"
#include "platform/win32/user/DisplayMonitors.h"
#include "platform/desktop/FileDialogs.h"
#include "platform/mfc/AnsiText.h"
#include "platform/mfc/AppProfile.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/mfc/CFileFind.h"
#include "platform/mfc/CWaitCursor.h"
#include "platform/win32/kernel/Clock.h"
#include "platform/win32/files/FileApi.h"
#include "platform/win32/files/KnownFolders.h"
#include "platform/win32/user/WinUser.h"
#include "mainwindow/ProfilePage.h"
#include "profiles/SettingsImages.h"
#include "res/ResourceIds.h"
#include "ui/CCustomMessageBox.h"
#include "ui/CMenuXPText.h"
#include "ui/FailureMessage.h"

CMacroDlg* g_pActiveMacroDlg = nullptr;

namespace {

// Images.
constexpr UINT kPageBackgroundPng = 472;  // 1,140 x 350
constexpr UINT kPopupPng = 536;
constexpr UINT kRadioPng = 325, kRadioOnPng = 326;
constexpr UINT kCheckPng = 307, kCheckOnPng = 308;
constexpr UINT kSendPng = 525;
constexpr UINT kDelayMinusPng = 537, kDelayPlusPng = 538;
constexpr UINT kFacePng = 433;
constexpr UINT kHelpPng = 244;

// Texts.
constexpr UINT kIdsMaxMacros = 140;
constexpr UINT kIdsMacroItem = 146;
constexpr UINT kIdsSecond = 151;
constexpr UINT kIdsItemSaved = 150;
constexpr UINT kIdsNew = 176, kIdsOpen = 177, kIdsAddFile = 178, kIdsSave = 179, kIdsRecord = 180;
constexpr UINT kIdsEdit = 181, kIdsDelete = 182, kIdsCopy = 183, kIdsSaveTitle = 184, kIdsApply = 185;
constexpr UINT kIdsRepeatSettings = 187, kIdsMacroName = 188;
constexpr UINT kIdsInfinite = 220, kIdsWhilePressed = 221, kIdsRepetition = 222;
constexpr UINT kIdsDefault = 259;
constexpr UINT kIdsRename = 274, kIdsRandomTime = 279, kIdsDelaySetting = 313;
constexpr UINT kIdsSaveDone = 314, kIdsDeleteAllAsk = 315, kIdsDeleteAllDone = 316, kIdsLoad = 319;
constexpr UINT kIdsSavedOnKeyboard = 384, kIdsDeleteAll = 388, kIdsDeleteAsk = 389, kIdsDataChanged = 391;
constexpr UINT kIdsLoadAsk = 393;
constexpr UINT kIdsAdd = 167, kIdsKeyboard = 147, kIdsMouse = 148, kIdsDelay = 149;

// Texts of this page that the string table gained.
constexpr UINT kIdsNotConnected = 500;     // the macros were not written: no keyboard
constexpr UINT kIdsFileNotSaved = 502;     // the macro file could not be written
constexpr UINT kIdsFileNotRead = 503;      // the chosen macro file could not be read
constexpr UINT kIdsMenuOpen = 504, kIdsMenuSaveAs = 505, kIdsMenuAddFile = 506;

constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kPanel = RGB(0x1F, 0x1C, 0x22);  // the main window's lower panel
constexpr COLORREF kGreyText = RGB(0x9D, 0x9B, 0xA2);  // 0xA29B9D
constexpr COLORREF kEditBack = RGB(0x1A, 0x19, 0x1D);  // 0x1D191A
constexpr COLORREF kEditText = RGB(0xE4, 0xE4, 0xE6);  // 0xE6E4E4
constexpr COLORREF kRowBack = kMacroRowBack;
constexpr COLORREF kSendLabel = RGB(0x1A, 0x19, 0x1D);
constexpr COLORREF kBarColour = RGB(0x1F, 0x4E, 0x7F);  // 0x7F4E1F
constexpr COLORREF kBarBack = RGB(0x17, 0x17, 0x17);

constexpr DWORD kMessageBoxCloseWaitMs = 1000;
constexpr DWORD kFileSettleMs = 200;
constexpr int kListColumnWidth = 223;
constexpr int kItemColumnWidth = 300;
constexpr char16_t kMacroFileName[] = u"BraksoMacro.mac";
constexpr char16_t kSaveProposedName[] = u"QarnMacro.mac";
constexpr char16_t kPathSection[] = u"Path";
constexpr char16_t kMacroEntry[] = u"Macro";
constexpr char16_t kProgramFolder[] = u"Tandrel Vrel";
constexpr char16_t kMacFilter[] = u"MACRO file\0*.mac\0\0";
constexpr char16_t kAddFilter[] = u"MACRO file\0*.mac\0JITBIT MCR file\0*.mcr\0\0";

CString LoadText(UINT nId) {
  CString s;
  s.LoadString(nId);
  return s;
}

// Shows a text in the program's message box after closing one that is still open.
int Ask(UINT nTextId, int nType) {
  if (CloseCustomMessageBox()) Sleep(kMessageBoxCloseWaitMs);
  CCustomMessageBox box;
  box.m_strMessage = LoadText(nTextId);
  box.m_nType = nType;
  return static_cast<int>(box.DoModal());
}

CString ListName(const DeviceMacro& m) { return AnsiToMacroName(m.szName); }

BOOL KeyboardConnected() { return g_pMainDlg && g_pMainDlg->m_bConnected.load() ? TRUE : FALSE; }

// The folder a path lies in ('/' or '\' separated), without the separator.
CString FolderOf(const CString& strPath) {
  const int n = std::max(strPath.ReverseFind(u'/'), strPath.ReverseFind(u'\\'));
  return n > 0 ? strPath.Left(n) : CString();
}

CString FileNameOf(const CString& strPath) {
  const int n = std::max(strPath.ReverseFind(u'/'), strPath.ReverseFind(u'\\'));
  return n >= 0 ? strPath.Mid(n + 1) : strPath;
}

CString DefaultMacroFolder() {
  CString strFolder = tv::GetDocumentsFolder();
  if (!strFolder.IsEmpty() && strFolder.Right(1) != u"/") strFolder += u"/";
  strFolder += kProgramFolder;
  CreateDirectoryW(strFolder, nullptr);
  return strFolder;
}

BOOL IsExistingFile(const CString& strPath) {
  if (strPath.IsEmpty()) return FALSE;
  const DWORD dwAttr = GetFileAttributesW(strPath);
  return dwAttr != INVALID_FILE_ATTRIBUTES && !(dwAttr & FILE_ATTRIBUTE_DIRECTORY);
}

// Runs a common file dialog; the chosen path, or empty when cancelled.
CString RunFileDialog(HWND hOwner, BOOL bSave, const char16_t* pszFilter, const CString& strTitle,
                      const CString& strFolder, const CString& strName) {
  WCHAR szFile[MAX_PATH] = {};
  const int nCopy = std::min(strName.GetLength(), MAX_PATH - 1);
  std::memcpy(szFile, strName.GetString(), static_cast<std::size_t>(nCopy) * sizeof(WCHAR));
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = hOwner;
  ofn.lpstrFilter = pszFilter;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = szFile;
  ofn.nMaxFile = MAX_PATH;
  ofn.lpstrInitialDir = strFolder;
  ofn.lpstrTitle = strTitle.IsEmpty() ? nullptr : strTitle.GetString();
  if (bSave) {
    ofn.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_OVERWRITEPROMPT;
    ofn.lpstrDefExt = u"mac";
    if (!GetSaveFileNameW(&ofn)) return CString();
  } else {
    ofn.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOVALIDATE |
                OFN_HIDEREADONLY;
    if (!GetOpenFileNameW(&ofn)) return CString();
  }
  return CString(szFile);
}

struct PlacedButton {
  CGdipButton CMacroDlg::*pButton;
  int x, y, cx, cy;
  UINT nImage, nAltImage;
};

}  // namespace

// ---------------------------------------------------------------- construction

CMacroDlg::CMacroDlg(CWnd* pParent)
    : CSettingPage(IDD, pParent, kPageBackgroundPng), m_usDeviceVID(KEYBOARD_VENDOR_ID), m_usDevicePID(KEYBOARD_PRODUCT_ID) {
  m_DeviceUpdate.m_usVID = KEYBOARD_VENDOR_ID;
  m_DeviceUpdate.m_usPID = KEYBOARD_PRODUCT_ID;
  m_brBackground.CreateSolidBrush(RGB(0, 0, 0));
  m_lfPage = SettingsFont(22);
  m_fontPage.CreateFontIndirect(&m_lfPage);
  m_bFirstErase = 1;
  g_pActiveMacroDlg = this;
  g_pMacroItemTarget = this;
}

CMacroDlg::~CMacroDlg() {
  m_brBackground.DeleteObject();
  m_fontPage.DeleteObject();
  if (g_pActiveMacroDlg == this) g_pActiveMacroDlg = nullptr;
  if (g_pMacroItemTarget == this) g_pMacroItemTarget = nullptr;
  if (g_pRecordOwner == this) g_pRecordOwner = nullptr;
}

void CMacroDlg::DoDataExchange(CDataExchange* pDX) {
  CSettingPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MACRO_LIST, m_lstMacros);
  DDX_Control(pDX, IDC_MACRO_ITEM_LIST, m_lstItems);
  DDX_Control(pDX, IDC_MACRO_DEVICE_LIST, m_lstDeviceMacros);
  DDX_Control(pDX, IDC_MACRO_REPEAT_COUNT, m_edtRepeatCount);
  DDX_Control(pDX, IDC_MACRO_DELAY_PERCENT, m_edtDelayPercent);
  DDX_Control(pDX, IDC_MACRO_MEMORY, m_prgMemory);
  DDX_Control(pDX, IDC_MACRO_POPUP_MACROS, m_btnPopupMacros);
  DDX_Control(pDX, IDC_MACRO_POPUP_ITEMS, m_btnPopupItems);
  DDX_Control(pDX, IDC_MACRO_POPUP_DEVICE, m_btnPopupDevice);
  DDX_Control(pDX, IDC_MACRO_NEW, m_btnNew);
  DDX_Control(pDX, IDC_MACRO_OPEN, m_btnOpen);
  DDX_Control(pDX, IDC_MACRO_ADD_FILE, m_btnAddFile);
  DDX_Control(pDX, IDC_MACRO_SAVE_AS, m_btnSaveAs);
  DDX_Control(pDX, IDC_MACRO_RECORD, m_btnRecord);
  DDX_Control(pDX, IDC_MACRO_EDIT, m_btnEdit);
  DDX_Control(pDX, IDC_MACRO_DELETE, m_btnDelete);
  DDX_Control(pDX, IDC_MACRO_COPY, m_btnCopy);
  DDX_Control(pDX, IDC_MACRO_APPLY, m_btnApply);
  DDX_Control(pDX, IDC_MACRO_SEND, m_btnSend);
  DDX_Control(pDX, IDC_MACRO_DELETE_DEVICE, m_btnDeleteDevice);
  DDX_Control(pDX, IDC_MACRO_CANCEL, m_btnCancel);
  DDX_Control(pDX, IDC_MACRO_HELP, m_btnHelp);
  DDX_Control(pDX, IDC_MACRO_SAVE, m_btnSave);
  DDX_Control(pDX, IDC_MACRO_REPEAT_INFINITE, m_btnRepeat[0]);
  DDX_Control(pDX, IDC_MACRO_REPEAT_HELD, m_btnRepeat[1]);
  DDX_Control(pDX, IDC_MACRO_REPEAT_TIMES, m_btnRepeat[2]);
  DDX_Control(pDX, IDC_MACRO_ITEM_UP, m_btnItemUp);
  DDX_Control(pDX, IDC_MACRO_ITEM_DOWN, m_btnItemDown);
  DDX_Control(pDX, IDC_MACRO_DEFAULT, m_btnDefault);
  DDX_Control(pDX, IDC_MACRO_DELAY_PLUS, m_btnDelayPlus);
  DDX_Control(pDX, IDC_MACRO_DELAY_MINUS, m_btnDelayMinus);
  DDX_Control(pDX, IDC_MACRO_RANDOM_TIME, m_btnRandomTime);
}

BOOL CMacroDlg::OnInitDialog() {
  // 1-2. The page's picture (a child page: the main window places it).
  CSettingPage::OnInitDialog();

  // 3. The image buttons.
  static constexpr PlacedButton kButtons[] = {
      {&CMacroDlg::m_btnPopupMacros, 230, 30, 30, 30, kPopupPng, 0},
      {&CMacroDlg::m_btnPopupItems, 571, 30, 30, 30, kPopupPng, 0},
      {&CMacroDlg::m_btnPopupDevice, 1095, 30, 30, 30, kPopupPng, 0},
      {&CMacroDlg::m_btnRandomTime, 661, 161, 18, 18, kCheckPng, kCheckOnPng},
      {&CMacroDlg::m_btnSend, 687, 188, 79, 30, kSendPng, 0},
      {&CMacroDlg::m_btnDelayMinus, 777, 242, 18, 18, kDelayMinusPng, 0},
      {&CMacroDlg::m_btnDelayPlus, 845, 242, 18, 18, kDelayPlusPng, 0},
      {&CMacroDlg::m_btnSave, 887, 295, 111, 35, kFacePng, 0},
      {&CMacroDlg::m_btnDefault, 1009, 295, 111, 35, kFacePng, 0},
      {&CMacroDlg::m_btnRecord, 765, 295, 111, 35, kFacePng, 0},
      {&CMacroDlg::m_btnCancel, 1009, 295, 111, 35, kFacePng, 0},
      {&CMacroDlg::m_btnHelp, 532, 522, 29, 29, kHelpPng, 0},
      {&CMacroDlg::m_btnNew, 1009, 330, 111, 35, kFacePng, 0},
      {&CMacroDlg::m_btnOpen, 1009, 365, 111, 35, kFacePng, 0},
      {&CMacroDlg::m_btnAddFile, 1009, 400, 111, 35, kFacePng, 0},
      {&CMacroDlg::m_btnSaveAs, 280, 435, 111, 35, kFacePng, 0},
      {&CMacroDlg::m_btnEdit, 280, 470, 111, 35, kFacePng, 0},
      {&CMacroDlg::m_btnDelete, 280, 505, 111, 35, kFacePng, 0},
      {&CMacroDlg::m_btnCopy, 280, 540, 111, 35, kFacePng, 0},
      {&CMacroDlg::m_btnDeleteDevice, 460, 186, 111, 35, kFacePng, 0},
      {&CMacroDlg::m_btnApply, 255, 522, 111, 35, kFacePng, 0},
  };
  for (const PlacedButton& b : kButtons) {
    CGdipButton& button = this->*b.pButton;
    button.m_nImageId = b.nImage;
    button.m_pszImageType = u"PNG";
    if (b.nAltImage) {
      button.m_nAltImageId = b.nAltImage;
      button.m_pszAltImageType = u"PNG";
      button.m_bHasAltImage = TRUE;
    }
    button.SetWindowPos(nullptr, b.x, b.y, b.cx, b.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  for (int i = 0; i < 3; ++i) {
    CGdipButton& radio = m_btnRepeat[i];
    PlaceImageButton(radio, kRadioPng, kRadioOnPng, 637, 72 + 30 * i, 16, 16);
    radio.EnableWindow(FALSE);
  }
  m_btnRepeat[2].SetToggle(TRUE, kWhite);
  m_btnDelayMinus.EnableWindow(FALSE);
  m_btnDelayPlus.EnableWindow(FALSE);
  m_edtRepeatCount.SetWindowPos(nullptr, 800, 130, 40, 26, SWP_NOZORDER | SWP_NOACTIVATE);
  m_edtDelayPercent.SetWindowPos(nullptr, 800, 240, 40, 26, SWP_NOZORDER | SWP_NOACTIVATE);
  m_prgMemory.SetWindowPos(nullptr, 729, 476, 118, 28, SWP_NOZORDER | SWP_NOACTIVATE);

  // 4. Captions.
  for (auto [pButton, nText] : {std::pair{&m_btnNew, kIdsNew}, {&m_btnOpen, kIdsOpen}, {&m_btnAddFile, kIdsAddFile},
                                {&m_btnEdit, kIdsEdit}, {&m_btnDelete, kIdsDelete}, {&m_btnDeleteDevice, kIdsDelete},
                                {&m_btnCopy, kIdsCopy}, {&m_btnApply, kIdsApply}}) {
    pButton->SetWindowText(LoadText(nText));
    LabelButton(*pButton, LoadText(nText), 22, kWhite);
  }
  LabelButton(m_btnSaveAs, LoadText(kIdsSave), 24, kWhite);
  LabelButton(m_btnSave, LoadText(kIdsSave), 24, kWhite);
  LabelButton(m_btnDefault, LoadText(kIdsDefault), 24, kWhite);
  LabelButton(m_btnRecord, LoadText(kIdsRecord), 24, kWhite);
  LabelButton(m_btnCancel, LoadText(375), 24, kWhite);
  LabelButton(m_btnSend, u"\u2192", 24, kSendLabel);

  // 5. The edits.
  for (CColorEdit* pEdit : {&m_edtRepeatCount, &m_edtDelayPercent}) {
    pEdit->SetBkColor(kEditBack);
    pEdit->SetTextColor(kEditText);
    pEdit->SetFont(&m_fontPage);
  }
  CString strNumber;
  strNumber.Format(u"%u", m_nRepeatCount);
  m_edtRepeatCount.SetWindowText(strNumber);
  strNumber.Format(u"%d", m_nDelayPercent);
  m_edtDelayPercent.SetWindowText(strNumber);

  // 6. The current macro file.
  const CString strStored = AppProfileGetString(kPathSection, kMacroEntry);
  if (IsExistingFile(strStored)) {
    m_strMacroFile = strStored;
  } else {
    m_strMacroFile = DefaultMacroFolder() + u"/" + kMacroFileName;
  }

  // 8. The lists.
  for (CListCtrl* pList : {&m_lstMacros, static_cast<CListCtrl*>(&m_lstItems), &m_lstDeviceMacros}) {
    pList->SetBkColor(kRowBack);
    pList->SetTextBkColor(kRowBack);
    pList->SetFont(&m_fontPage);
    pList->SetExtendedStyle(pList->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  }
  m_lstMacros.InsertColumn(0, LoadText(kIdsMacroName), LVCFMT_LEFT, kListColumnWidth);
  m_lstDeviceMacros.InsertColumn(0, LoadText(kIdsMacroName), LVCFMT_LEFT, kListColumnWidth);
  m_lstItems.InsertColumn(0, LoadText(kIdsMacroItem), LVCFMT_LEFT, 321);
  m_lstMacros.SetWindowPos(nullptr, 20, 70, 240, 200, SWP_NOZORDER | SWP_NOACTIVATE);
  m_lstItems.SetWindowPos(nullptr, 280, 70, 321, 200, SWP_NOZORDER | SWP_NOACTIVATE);
  m_lstDeviceMacros.SetWindowPos(nullptr, 887, 70, 240, 200, SWP_NOZORDER | SWP_NOACTIVATE);

  // 9. The memory bar.
  m_prgMemory.SendMessage(PBM_SETBARCOLOR, 0, kBarColour);
  m_prgMemory.SendMessage(CCM_SETBKCOLOR, 0, kBarBack);
  m_prgMemory.SendMessage(WM_TPC_SETTEXTCOLOR, 0, kWhite);
  m_prgMemory.SendMessage(WM_TPC_SETBARTEXTCOLOR, 0, kBarBack);

  // 10.
  SetWindowText(u"MACRO");
  m_nRepeatMode = 3;
  m_lstMacros.SetFocus();
  return FALSE;
}

void CMacroDlg::DrawPage(CDC& dc, Gdiplus::Graphics& g) {
  // The picture over the main window's panel colour: its transparent parts show the panel.
  CRect rcClient;
  GetClientRect(&rcClient);
  dc.FillSolidRect(&rcClient, kPanel);
  DrawPngResource(g, 0, 0, kPageBackgroundPng);
  CFont* pOld = dc.SelectObject(&m_fontPage);
  dc.SetBkMode(TRANSPARENT);
  struct Label {
    UINT nText;
    const char16_t* pszText;
    CRect rc;
    COLORREF cr;
    UINT nFormat;
  };
  const Label labels[] = {
      {kIdsMacroName, nullptr, {30, 36, 250, 58}, kWhite, DT_LEFT},
      {kIdsMacroItem, nullptr, {290, 36, 510, 58}, kWhite, DT_LEFT},
      {kIdsSavedOnKeyboard, nullptr, {897, 36, 1117, 58}, kWhite, DT_LEFT},
      {kIdsRepeatSettings, nullptr, {637, 36, 857, 58}, kGreyText, DT_LEFT},
      {kIdsInfinite, nullptr, {660, 69, 880, 91}, kGreyText, DT_LEFT},
      {kIdsWhilePressed, nullptr, {660, 99, 880, 121}, kGreyText, DT_LEFT},
      {kIdsRepetition, nullptr, {660, 129, 880, 151}, kGreyText, DT_LEFT},
      {kIdsRandomTime, nullptr, {687, 159, 880, 181}, kGreyText, DT_LEFT},
      {kIdsDelaySetting, nullptr, {637, 242, 753, 264}, kWhite, DT_LEFT},
      {0, u"1 ~ 100", {778, 260, 862, 282}, kWhite, DT_CENTER},
  };
  for (const Label& l : labels) {
    dc.SetTextColor(l.cr);
    CRect rc = l.rc;
    dc.DrawText(l.pszText ? CString(l.pszText) : LoadText(l.nText), &rc, l.nFormat | DT_VCENTER | DT_SINGLELINE);
  }
  dc.SelectObject(pOld);
}

void CMacroDlg::HandBackgroundToButtons(CDC& dc) {
  for (CGdipButton* b : {&m_btnPopupMacros, &m_btnPopupItems, &m_btnPopupDevice, &m_btnNew, &m_btnOpen, &m_btnAddFile,
                         &m_btnSaveAs, &m_btnRecord, &m_btnEdit, &m_btnDelete, &m_btnCopy, &m_btnApply, &m_btnSend,
                         &m_btnDeleteDevice, &m_btnCancel, &m_btnHelp, &m_btnSave, &m_btnRepeat[0], &m_btnRepeat[1],
                         &m_btnRepeat[2], &m_btnItemUp, &m_btnItemDown, &m_btnDefault, &m_btnDelayPlus,
                         &m_btnDelayMinus, &m_btnRandomTime}) {
    if (b->GetSafeHwnd()) b->CopyParentBackground(&dc);
  }
}

HBRUSH CMacroDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_DLG) return m_brBackground;
  return CSettingPage::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CMacroDlg::OnDestroy() {
  CSettingPage::OnDestroy();
  m_lstItems.m_pItems = nullptr;
  g_vecMacros.clear();
  g_vecMacrosMerge.clear();
}

LRESULT CMacroDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == 0x8E2) m_dwTimerTick = GetTickCount();
  return CSettingPage::WindowProc(message, wParam, lParam);
}

// The keyboard filter: only key messages are rewritten.
BOOL CMacroDlg::PreTranslateMessage(MSG* pMsg) {
  if (!pMsg) return FALSE;
  const UINT message = pMsg->message;
  const bool bKeyMessage = message >= WM_KEYFIRST && message <= WM_KEYLAST;
  if (bKeyMessage && pMsg->wParam == VK_SPACE) pMsg->wParam = 0;
  if (message == WM_KEYDOWN) {
    switch (pMsg->wParam) {
      case VK_ESCAPE:
      case VK_LWIN:
      case VK_RWIN:
        pMsg->wParam = 0;
        break;
      case VK_RETURN:
        if (::GetFocus() == m_edtRepeatCount.GetSafeHwnd()) {
          // Enter applies the typed count.
          ApplyRepeatCount();
          return TRUE;
        }
        pMsg->wParam = 0;
        break;
      case VK_F1:
        pMsg->wParam = 0;
        return FALSE;
      case VK_DELETE: {
        const HWND hFocus = ::GetFocus();
        if (hFocus == m_lstMacros.GetSafeHwnd()) {
          PostMessage(WM_COMMAND, IDC_MACRO_DELETE, 0);
        } else if (hFocus == m_lstItems.GetSafeHwnd()) {
          const BOOL bHandled = CSettingPage::PreTranslateMessage(pMsg);
          PostMessage(WM_COMMAND, ID_MACRO_ITEM_DELETE, 0);
          return bHandled;
        } else if (hFocus == m_lstDeviceMacros.GetSafeHwnd()) {
          PostMessage(WM_COMMAND, IDC_MACRO_DELETE_DEVICE, 0);
        }
        break;
      }
      case VK_MENU:
        pMsg->wParam = 0;
        SetFocus();
        return FALSE;
      default:
        break;
    }
  } else if (message == WM_SYSKEYDOWN && pMsg->wParam == VK_MENU) {
    pMsg->wParam = 0;
    SetFocus();
    return FALSE;
  }
  return CSettingPage::PreTranslateMessage(pMsg);
}

// ---------------------------------------------------------------- lists

MacroRecord* CMacroDlg::CurMacro() {
  if (m_nCurMacro < 0 || m_nCurMacro >= static_cast<int>(g_vecMacros.size())) return nullptr;
  return &g_vecMacros[static_cast<std::size_t>(m_nCurMacro)];
}

void CMacroDlg::SelectOnly(CListCtrl& list, int n) {
  const int nCount = list.GetItemCount();
  for (int i = 0; i < nCount; ++i) list.SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
  if (n < 0 || n >= nCount) return;
  list.SetItemState(n, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  list.SetSelectionMark(n);
  list.EnsureVisible(n, FALSE);
}

void CMacroDlg::FillMacroList() {
  m_lstMacros.DeleteAllItems();
  for (std::size_t i = 0; i < g_vecMacros.size(); ++i) m_lstMacros.InsertItem(static_cast<int>(i), g_vecMacros[i].strName);
}

void CMacroDlg::FillDeviceList() {
  m_lstDeviceMacros.DeleteAllItems();
  for (std::size_t i = 0; i < g_vecDeviceMacros.size(); ++i)
    m_lstDeviceMacros.InsertItem(static_cast<int>(i), ListName(g_vecDeviceMacros[i]));
  if (m_nSelDeviceMacro >= static_cast<int>(g_vecDeviceMacros.size())) m_nSelDeviceMacro = -1;
}

void CMacroDlg::UpdateMemoryBar() {
  if (!m_prgMemory.GetSafeHwnd()) return;
  const DWORD dwSize = std::min<DWORD>(GetMacroImageSize(), MACRO_BLOCK_SIZE);
  m_prgMemory.SendMessage(PBM_SETPOS, dwSize, 0);
}

void CMacroDlg::ReloadMacroNames() {
  LoadMacroFile(m_strMacroFile);
  FillMacroList();
  m_lstItems.m_pItems = CurMacro() ? &CurMacro()->vecItems : nullptr;
}

void CMacroDlg::ReloadMacroLists() {
  // 1. The PC macros. A file that could not be read leaves the list as it was; the list on
  // the page shows what is in memory either way. Edits not yet in the file are never read
  // over here: the page keeps them until the user is asked (choosing a macro, switching pages).
  const BOOL bKeepEdits = g_bMacroModified;
  if (!bKeepEdits) {
    LoadMacroFile(m_strMacroFile);
    FillMacroList();
    if (m_nCurMacro >= static_cast<int>(g_vecMacros.size())) m_nCurMacro = -1;
  }

  // 2. The memory bar.
  m_prgMemory.SendMessage(PBM_SETRANGE32, 0, MACRO_BLOCK_SIZE);
  m_prgMemory.SendMessage(PBM_SETPOS, 0, 0);
  m_prgMemory.SendMessage(WM_TPC_SETPERCENTTEXT, 0, 0);
  UpdateMemoryBar();

  // 3.
  m_DeviceUpdate.m_usVID = m_usDeviceVID;
  m_DeviceUpdate.m_usPID = m_usDevicePID;

  // 4-5. The keyboard's macros.
  FillDeviceList();
  if (!g_vecDeviceMacros.empty()) SelectOnly(m_lstDeviceMacros, 0);
  if (bKeepEdits) {
    // The list and the shown macro stay as they are.
  } else if (!g_vecMacros.empty()) {
    SelectOnly(m_lstMacros, 0);
    m_nCurMacro = 0;
    ShowMacroItems(0);
  } else {
    m_nCurMacro = -1;
    ShowMacroItems(-1);
  }

  // 6. The random-time switch.
  if (g_pMainDlg) m_btnRandomTime.SetToggle(g_pMainDlg->m_RemapTable.byRandomTime != 0, kWhite);
  m_lstMacros.SetFocus();
}

void CMacroDlg::UpdateMacroPageTexts() {
  LabelButton(m_btnRecord, LoadText(kIdsRecord), 24, kWhite);
  LabelButton(m_btnSave, LoadText(kIdsSave), 24, kWhite);
  LVCOLUMN col{};
  col.mask = LVCF_TEXT | LVCF_WIDTH;
  CString strName = LoadText(kIdsMacroName);
  col.pszText = const_cast<LPWSTR>(strName.GetString());
  col.cx = kListColumnWidth;
  m_lstMacros.SetColumn(0, &col);
  m_lstDeviceMacros.SetColumn(0, &col);
  CString strItem = LoadText(kIdsMacroItem);
  col.pszText = const_cast<LPWSTR>(strItem.GetString());
  col.cx = kItemColumnWidth;
  m_lstItems.SetColumn(0, &col);
  m_nCurMacro = g_vecMacros.empty() ? -1 : 0;
  ShowMacroItems(m_nCurMacro);
  Invalidate(FALSE);
}

void CMacroDlg::ShowMacroItems(int n) {
  MacroRecord* pMacro = nullptr;
  if (n >= 0 && n < static_cast<int>(g_vecMacros.size()) && m_lstMacros.GetSelectedCount() > 0) {
    m_nCurMacro = n;
    pMacro = CurMacro();
  }
  if (pMacro) {
    // 1.
    for (CGdipButton& radio : m_btnRepeat) radio.EnableWindow(TRUE);
    m_btnDelayPlus.EnableWindow(TRUE);
    m_btnDelayMinus.EnableWindow(TRUE);
    // 2.
    const DWORD dwRepeat = pMacro->dwRepeat;
    if (dwRepeat & 0x100) {
      m_nRepeatMode = 1;
    } else if (dwRepeat & 0x200) {
      m_nRepeatMode = 2;
    } else {
      m_nRepeatMode = 3;
      if (dwRepeat & 0x400) {
        m_nRepeatCount = std::max<UINT>(1, dwRepeat >> 16);
        CString strCount;
        strCount.Format(u"%u", m_nRepeatCount);
        m_edtRepeatCount.SetWindowText(strCount);
      }
    }
    for (int i = 0; i < 3; ++i) m_btnRepeat[i].SetToggle(i + 1 == m_nRepeatMode, kWhite);
    m_edtRepeatCount.EnableWindow(m_nRepeatMode == 3);
    // 3.
    m_lstItems.DeleteAllItems();
    m_lstItems.m_pItems = &pMacro->vecItems;
    CString strText;
    for (std::size_t i = 0; i < pMacro->vecItems.size(); ++i)
      m_lstItems.InsertItem(static_cast<int>(i), *FormatMacroItem(&strText, &pMacro->vecItems[i]));
    SelectOnly(m_lstItems, m_lstItems.GetItemCount() - 1);
  } else {
    m_lstItems.DeleteAllItems();
    m_lstItems.m_pItems = nullptr;
    if (n < 0) m_nCurMacro = -1;
  }
  // The modified flag is left alone: it says whether the list (not this macro) differs from
  // the file, and only a save or a read of the file settles that.
  UpdateItemSummary();
  UpdateMoveButtons(m_lstItems.GetNextItem(-1, LVNI_SELECTED));
}

void CMacroDlg::EnableSaveButton(BOOL bEnable) {
  m_btnSave.EnableWindow(bEnable);
  m_btnSave.m_crCaption = kWhite;
  m_btnSave.Invalidate();
}

BOOL CMacroDlg::SaveMacroFileOrTell(const CString& strPath) {
  if (SaveMacroFile(strPath)) return TRUE;
  Ask(kIdsFileNotSaved, kMessageBoxOk);
  return FALSE;
}

// Choosing a macro (click on list 1471).
void CMacroDlg::OnNMClickMacroList(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  const int nItem = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR)->iItem;
  if (m_lstMacros.GetSelectedCount() == 0 || nItem < 0 || nItem >= static_cast<int>(g_vecMacros.size())) {
    m_lstItems.DeleteAllItems();
    m_lstItems.m_pItems = nullptr;
    m_nCurMacro = -1;
    return;
  }
  m_nCurMacro = nItem;
  if (g_bMacroModified) {
    if (Ask(kIdsDataChanged, kMessageBoxOkCancel) == IDOK) {
      SaveMacroFileOrTell(m_strMacroFile);
    } else {
      if (LoadMacroFile(m_strMacroFile)) g_bMacroModified = FALSE;
      FillMacroList();
      if (m_nCurMacro >= static_cast<int>(g_vecMacros.size())) m_nCurMacro = g_vecMacros.empty() ? -1 : 0;
      SelectOnly(m_lstMacros, m_nCurMacro);
    }
  }
  PostMessage(WM_COMMAND, IDC_MACRO_SHOW_ITEMS, 0);
}

void CMacroDlg::OnBnClickedShowItems() { ShowMacroItems(m_nCurMacro); }

// Rows paint themselves in the page's colours.
void CMacroDlg::OnNMCustomdrawList(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* pDraw = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
  switch (pDraw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      *pResult = CDRF_NOTIFYITEMDRAW;
      return;
    case CDDS_ITEMPREPAINT: {
      CListCtrl* pList = pNMHDR->idFrom == IDC_MACRO_LIST          ? &m_lstMacros
                         : pNMHDR->idFrom == IDC_MACRO_DEVICE_LIST ? &m_lstDeviceMacros
                                                                   : static_cast<CListCtrl*>(&m_lstItems);
      const int nItem = static_cast<int>(pDraw->nmcd.dwItemSpec);
      const BOOL bSelected = (pList->GetItemState(nItem, LVIS_SELECTED) & LVIS_SELECTED) != 0;
      const BOOL bFocused = ::GetFocus() == pList->GetSafeHwnd();
      CRect rc;
      pList->GetItemRect(nItem, &rc, LVIR_LABEL);
      CDC* pDC = CDC::FromHandle(pDraw->nmcd.hdc);
      const MacroRowColours colours = MacroRowColoursFor(bSelected != FALSE, bFocused != FALSE);
      const COLORREF crText = colours.crText, crBack = colours.crBack;
      CRect rcFill = rc;
      if (bSelected && !bFocused) {
        // The lighter fill starts a little lower, so that rows selected one under the other
        // stay apart.
        rcFill.top += 3;
        pDC->FillSolidRect(&rc, kRowBack);
      }
      pDC->FillSolidRect(&rcFill, crBack);
      pDC->SetBkMode(TRANSPARENT);
      pDC->SetTextColor(crText);
      CRect rcText = rc;
      rcText.OffsetRect(3, 1);
      pDC->DrawText(pList->GetItemText(nItem, 0), &rcText, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
      *pResult = CDRF_SKIPDEFAULT;
      return;
    }
    default:
      *pResult = CDRF_DODEFAULT;
      return;
  }
}

// An edit the item list made itself (copy, cut, paste, Delete).
void CMacroDlg::OnItemsEdited(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  g_bMacroModified = TRUE;
  EnableSaveButton(TRUE);
}

// ---------------------------------------------------------------- PC macros

void CMacroDlg::AppendMacro(const MacroRecord& rec, BOOL bShow) {
  // 1.
  const int nRow = m_lstMacros.InsertItem(m_lstMacros.GetItemCount(), rec.strName);
  m_lstMacros.EnsureVisible(nRow, FALSE);
  if (bShow) SelectOnly(m_lstMacros, nRow);
  // 2. The vector may move its records: the item list is pointed at its macro again.
  g_vecMacros.push_back(rec);
  m_lstItems.m_pItems = CurMacro() ? &CurMacro()->vecItems : nullptr;
  g_bMacroModified = TRUE;
  EnableSaveButton(TRUE);
  // 3.
  Sleep(kFileSettleMs);
  SaveMacroFileOrTell(m_strMacroFile);
  // 4.
  if (bShow) {
    m_nCurMacro = static_cast<int>(g_vecMacros.size()) - 1;
    ShowMacroItems(m_nCurMacro);
  }
}

void CMacroDlg::OnBnClickedNew() {
  MacroRecord rec;
  rec.dwRepeat = 0;
  CMacroName dlg(this);
  dlg.m_pMacro = &rec;
  if (dlg.DoModal() != IDOK) return;
  AppendMacro(rec, TRUE);
}

void CMacroDlg::OnMacroAdd() {
  MacroRecord rec;
  rec.dwRepeat = 0;
  CMacroName dlg(this);
  dlg.m_pMacro = &rec;
  if (dlg.DoModal() != IDOK || rec.strName.IsEmpty()) return;
  AppendMacro(rec, TRUE);
}

void CMacroDlg::OnBnClickedCopy() {
  POSITION pos = m_lstMacros.GetFirstSelectedItemPosition();
  if (!pos) return;
  const int nSource = m_lstMacros.GetNextSelectedItem(pos);
  if (nSource < 0 || nSource >= static_cast<int>(g_vecMacros.size())) return;
  MacroRecord copy;
  CopyMacroRecord(copy, g_vecMacros[static_cast<std::size_t>(nSource)]);
  copy.strName = MakeFreeMacroName(u"Macro Copy %d");
  AppendMacro(copy, FALSE);
}

void CMacroDlg::OnBnClickedDelete() {
  if (m_lstMacros.GetSelectedCount() == 0) return;
  if (Ask(kIdsDeleteAsk, kMessageBoxOkCancel) != IDOK) return;
  int nLast = -1;
  POSITION pos = m_lstMacros.GetFirstSelectedItemPosition();
  while (pos) {
    const int nRow = m_lstMacros.GetNextSelectedItem(pos);
    if (nRow < 0) break;
    m_lstMacros.DeleteItem(nRow);
    if (nRow < static_cast<int>(g_vecMacros.size())) g_vecMacros.erase(g_vecMacros.begin() + nRow);
    g_bMacroModified = TRUE;
    nLast = nRow;
    Sleep(kFileSettleMs);
    pos = m_lstMacros.GetFirstSelectedItemPosition();
  }
  // The item list no longer shows a record that moved or went.
  m_lstItems.m_pItems = nullptr;
  SaveMacroFileOrTell(m_strMacroFile);
  if (m_lstMacros.GetItemCount() == 0) {
    for (CGdipButton& radio : m_btnRepeat) radio.EnableWindow(FALSE);
    m_btnDelayPlus.EnableWindow(FALSE);
    m_btnDelayMinus.EnableWindow(FALSE);
  } else {
    m_lstMacros.EnsureVisible(m_lstMacros.GetItemCount() - 1, FALSE);
  }
  const int nShow = std::min(nLast - 1 < 0 ? 0 : nLast - 1, m_lstMacros.GetItemCount() - 1);
  if (nShow >= 0 && m_lstMacros.GetItemCount() > 0) {
    SelectOnly(m_lstMacros, nShow);
    m_nCurMacro = nShow;
    ShowMacroItems(nShow);
  } else {
    m_nCurMacro = -1;
    m_lstItems.DeleteAllItems();
  }
}

void CMacroDlg::OnMacroRename() {
  POSITION pos = m_lstMacros.GetFirstSelectedItemPosition();
  const int nRow = pos ? m_lstMacros.GetNextSelectedItem(pos) : -1;
  if (nRow >= 0 && nRow < static_cast<int>(g_vecMacros.size())) {
    MacroRecord copy;
    CopyMacroRecord(copy, g_vecMacros[static_cast<std::size_t>(nRow)]);
    CMacroName dlg(this);
    dlg.m_pMacro = &copy;
    dlg.m_bRename = TRUE;
    dlg.m_nSkipIndex = nRow;
    if (dlg.DoModal() == IDOK) {
      m_lstMacros.DeleteItem(nRow);
      m_lstMacros.InsertItem(nRow, copy.strName);
      SelectOnly(m_lstMacros, nRow);
      g_vecMacros[static_cast<std::size_t>(nRow)] = copy;
      m_lstItems.m_pItems = CurMacro() ? &CurMacro()->vecItems : nullptr;
      g_bMacroModified = TRUE;
      Sleep(kFileSettleMs);
      SaveMacroFileOrTell(m_strMacroFile);
      if (FindDeviceMacroByName(-1, copy.strName) >= 0) PostMessage(WM_COMMAND, IDC_MACRO_SEND, 0);
    }
  }
  g_bMacroModified = TRUE;
  EnableSaveButton(TRUE);
}

void CMacroDlg::OnNMDblclkMacroList(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  if (reinterpret_cast<NMITEMACTIVATE*>(pNMHDR)->iItem < 0) return;
  OnMacroRename();
}

void CMacroDlg::OnBnClickedEdit() {}

BOOL CMacroDlg::IsMainWindowActive() const {
  const HWND hForeground = ::GetForegroundWindow();
  // No window of the program active: the command came from the page's own popup, which has
  // just closed.
  if (!hForeground) return TRUE;
  const HWND hMain = g_pMainDlg ? g_pMainDlg->GetSafeHwnd() : nullptr;
  for (HWND h = hForeground; h; h = ::GetParent(h)) {
    if (h == hMain || h == GetSafeHwnd()) return TRUE;
  }
  return FALSE;
}

void CMacroDlg::OnMacroDelete() {
  if (!IsMainWindowActive()) return;
  UpdateData(TRUE);
  if (m_nPopupSource == kPopupMacros) {
    OnBnClickedDelete();
  } else if (m_nPopupSource == kPopupDevice) {
    DeleteDeviceMacros();
  }
}

// ---------------------------------------------------------------- keyboard macros

void CMacroDlg::RestoreDeviceMacros() {
  std::vector<BYTE> area(SETTINGS_MACRO_AREA_SIZE);
  g_Settings.Read(SETTINGS_OFS_MACRO_AREA, area.data(), area.size());
  std::vector<DeviceMacro> list;
  ParseMacroArea(area.data(), static_cast<DWORD>(area.size()), list);
  g_vecDeviceMacros = std::move(list);
  if (m_lstDeviceMacros.GetSafeHwnd()) FillDeviceList();
  UpdateMemoryBar();
}

BOOL CMacroDlg::WriteDeviceMacros() {
  const HWND hParent = GetParent() ? GetParent()->GetSafeHwnd() : nullptr;
  if (!KeyboardConnected()) {
    RestoreDeviceMacros();
    Ask(kIdsNotConnected, kMessageBoxOk);
    return FALSE;
  }
  // 1-3. Erase, image and commit word, command 07.
  const DWORD dwBase = m_nModel == MACRO_PAGE_MODEL ? DATAFLASH_MACRO_BLOCK : 0x10000;
  if (!::WriteDeviceMacros(m_DeviceUpdate, dwBase)) {
    RestoreDeviceMacros();
    if (hParent) ::PostMessageW(hParent, WM_COMMAND, IDC_UPDATE_MACRO, kMacroWriteFailed);
    ShowFailureMessage(IDS_MACRO_WRITE_FAILED);
    return FALSE;
  }
  // 4. The record's copy of the block.
  std::vector<BYTE> area(SETTINGS_MACRO_AREA_SIZE);
  CopyMacroImageToArea(g_MacroImage, area.data());
  g_Settings.Write(SETTINGS_OFS_MACRO_AREA, area.data(), area.size());
  // 5.
  if (hParent) ::PostMessageW(hParent, WM_COMMAND, IDC_UPDATE_MACRO, kMacroWriteSucceeded);
  return TRUE;
}

void CMacroDlg::OnBnClickedWrite() { WriteDeviceMacros(); }

void CMacroDlg::DeleteDeviceMacros() {
  // 1.
  UpdateData(TRUE);
  if (m_lstDeviceMacros.GetSelectedCount() == 0) return;
  if (!KeyboardConnected()) {
    Ask(kIdsNotConnected, kMessageBoxOk);
    return;
  }
  // 2.
  if (Ask(kIdsDeleteAsk, kMessageBoxOkCancel) == IDOK) {
    int nLast = -1;
    POSITION pos = m_lstDeviceMacros.GetFirstSelectedItemPosition();
    while (pos) {
      const int m = m_lstDeviceMacros.GetNextSelectedItem(pos);
      if (m < 0) break;
      m_lstDeviceMacros.DeleteItem(m);
      if (g_vecDeviceMacros.size() == 1) {
        g_vecDeviceMacros.clear();
      } else if (m < static_cast<int>(g_vecDeviceMacros.size())) {
        g_vecDeviceMacros.erase(g_vecDeviceMacros.begin() + m);
      }
      if (CBraksoWareDlg* pMain = g_pMainDlg) {
        // The shape of an entry that only starts macro m: no target keys, its macro bit.
        std::memset(pMain->m_DeletedMacroRecord, 0, sizeof pMain->m_DeletedMacroRecord);
        pMain->m_byDeletedMacroBit = RemapMacroBit(m);
        pMain->m_DeletedMacroRecord[KEY_REMAP_BITMAP_SIZE] = pMain->m_byDeletedMacroBit;
        pMain->PurgeMacroFromProfiles();
        pMain->PurgeMacroFromRemapTable(&pMain->m_RemapTable);
        pMain->PurgeMacroFromRemapTable(&pMain->m_RemapTableRead);
        pMain->m_nRemapCount = pMain->m_RemapTable.wCount;
      }
      nLast = m;
      pos = m_lstDeviceMacros.GetFirstSelectedItemPosition();
    }
    // 3.
    if (CBraksoWareDlg* pMain = g_pMainDlg) pMain->CommitRemapTable(&pMain->m_RemapTable, TRUE);
    // 4.
    FillDeviceList();
    UpdateData(FALSE);
    SelectOnly(m_lstDeviceMacros, std::max(0, nLast - 1));
    m_lstDeviceMacros.SetFocus();
    // 5.
    WriteDeviceMacros();
  }
  // 6.
  UpdateMemoryBar();
}

void CMacroDlg::OnBnClickedDeleteDevice() { DeleteDeviceMacros(); }

void CMacroDlg::DeleteAllDeviceMacros(BOOL bConfirm) {
  if (bConfirm) {
    if (g_vecDeviceMacros.empty()) {
      Ask(kIdsDeleteAllDone, kMessageBoxOk);
      return;
    }
    if (Ask(kIdsDeleteAllAsk, kMessageBoxOkCancel) != IDOK) return;
  } else if (g_vecDeviceMacros.empty()) {
    return;
  }
  // The erase: every block the commit word and the image occupy.
  const DWORD dwBase = m_nModel == MACRO_PAGE_MODEL ? DATAFLASH_MACRO_BLOCK : 0x10000;
  const DWORD dwBlocks = MacroEraseBlockCount(GetMacroImageSize());
  for (DWORD k = 0; k < dwBlocks; ++k) {
    const CommandPacket erase = MakeFlashErase(FLASHSPACE_DATAFLASH, dwBase + k * DATAFLASH_ERASE_BLOCK, DATAFLASH_ERASE_BLOCK);
    m_DeviceUpdate.SendCommand(erase.data());
    m_DeviceUpdate.Pause(MACRO_ERASE_PAUSE_MS);
  }
  g_vecDeviceMacros.clear();
  if (m_lstDeviceMacros.GetSafeHwnd()) m_lstDeviceMacros.DeleteAllItems();
  m_nSelDeviceMacro = -1;
  std::memset(g_MacroReadBuf, 0, MACRO_BLOCK_SIZE);
  g_Settings.Write(SETTINGS_OFS_MACRO_AREA, g_MacroReadBuf, SETTINGS_MACRO_AREA_SIZE);
}

void CMacroDlg::OnBnClickedRandomTime() {
  CBraksoWareDlg* pMain = g_pMainDlg;
  if (!pMain) return;
  BYTE& byFlag = pMain->m_RemapTable.byRandomTime;
  byFlag = byFlag ? 0 : 1;
  m_btnRandomTime.SetToggle(byFlag != 0, kWhite);
  pMain->PostMessage(WM_COMMAND, IDC_APPLY, 0);
}

void CMacroDlg::OnBnClickedDefault() {
  if (CWnd* pParent = GetParent()) pParent->PostMessage(WM_COMMAND, IDC_MACRO_DEFAULT, 0);
}

void CMacroDlg::OnBnClickedCancel() {
  if (CWnd* pParent = GetParent()) pParent->PostMessage(WM_COMMAND, IDOK, 0);
}

void CMacroDlg::OnBnClickedApply() {
  CWaitCursor wait;
  WriteDeviceMacros();
}

// ---------------------------------------------------------------- transfer

BOOL CMacroDlg::EncodeDeviceMacro(const MacroRecord& rec) {
  CDeviceMacroCodec codec;
  const BOOL bPlaced = codec.EncodeDeviceMacro(rec);
  m_byKeyModifiers = codec.GetModifiers();
  std::memcpy(m_abyKeys, codec.GetKeys(), sizeof m_abyKeys);
  if (!bPlaced) Ask(kIdsMaxMacros, kMessageBoxOk);
  return bPlaced;
}

void CMacroDlg::DecodeDeviceMacro(const DeviceMacro& macro, MacroRecord& rec) {
  CDeviceMacroCodec codec;
  if (g_AppIni) codec.SetScreenSize({g_AppIni->GameWidth, g_AppIni->GameHeight});
  codec.DecodeDeviceMacro(macro, rec);
  m_byKeyModifiers = codec.GetModifiers();
  std::memcpy(m_abyKeys, codec.GetKeys(), sizeof m_abyKeys);
}

void CMacroDlg::OnBnClickedSend() {
  // Without a keyboard nothing changes: the list stays what the keyboard holds.
  if (!KeyboardConnected()) {
    Ask(kIdsNotConnected, kMessageBoxOk);
    return;
  }
  // 1-2.
  if (m_lstMacros.GetSelectedCount() > 0) {
    POSITION pos = m_lstMacros.GetFirstSelectedItemPosition();
    while (pos) {
      const int nRow = m_lstMacros.GetNextSelectedItem(pos);
      if (nRow < 0 || nRow >= static_cast<int>(g_vecMacros.size())) break;
      m_nDragMacro = nRow;
      if (!EncodeDeviceMacro(g_vecMacros[static_cast<std::size_t>(nRow)])) break;
    }
    FillDeviceList();
    SelectOnly(m_lstDeviceMacros, m_lstDeviceMacros.GetItemCount() - 1);
  }
  // 3.
  m_lstDeviceMacros.SetFocus();
  // 4.
  UpdateMemoryBar();
  WriteDeviceMacros();
}

void CMacroDlg::OnBnClickedLoadDevice() {
  // 1.
  POSITION pos = m_lstDeviceMacros.GetFirstSelectedItemPosition();
  const int nRow = pos ? m_lstDeviceMacros.GetNextSelectedItem(pos) : -1;
  if (nRow < 0 || nRow >= static_cast<int>(g_vecDeviceMacros.size())) return;
  m_nSelDeviceMacro = nRow;
  const DeviceMacro source = g_vecDeviceMacros[static_cast<std::size_t>(nRow)];
  // 2.
  if (Ask(kIdsLoadAsk, kMessageBoxYesNo) != IDOK) return;
  // 3-4.
  MacroRecord rec = MacroRecord::CreateNew(MakeFreeMacroName(u"DMacro %d"));
  DecodeDeviceMacro(source, rec);
  // 5.
  AppendMacro(rec, TRUE);
  // 6.
  PostMessage(WM_COMMAND, ID_MACRO_RENAME, 0);
}

void CMacroDlg::OnNMClickDeviceList(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  const int nItem = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR)->iItem;
  m_nSelDeviceMacro = nItem >= 0 && nItem < static_cast<int>(g_vecDeviceMacros.size()) ? nItem : -1;
}

void CMacroDlg::OnNMDblclkDeviceList(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  const int nItem = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR)->iItem;
  if (nItem < 0 || nItem >= static_cast<int>(g_vecDeviceMacros.size())) return;
  m_nSelDeviceMacro = nItem;
  // The viewer shows a copy: a list that changes while it is open leaves it intact.
  const DeviceMacro shown = g_vecDeviceMacros[static_cast<std::size_t>(nItem)];
  CMacroViewer viewer(this);
  viewer.m_pMacro = &shown;
  viewer.DoModal();
}

// ---------------------------------------------------------------- files

CString CMacroDlg::FileDialogFolder() const {
  const CString strStored = AppProfileGetString(kPathSection, kMacroEntry);
  if (!strStored.IsEmpty()) {
    const CString strFolder = FolderOf(strStored);
    if (!strFolder.IsEmpty()) return strFolder;
  }
  return DefaultMacroFolder();
}

CString CMacroDlg::FileDialogName() const {
  const CString strStored = AppProfileGetString(kPathSection, kMacroEntry);
  return strStored.IsEmpty() ? CString(kSaveProposedName) : FileNameOf(strStored);
}

void CMacroDlg::OnBnClickedSave() {
  BOOL bSaved = TRUE;
  if (g_bMacroModified) bSaved = SaveMacroFile(m_strMacroFile);
  Ask(bSaved ? kIdsSaveDone : kIdsFileNotSaved, kMessageBoxOk);
  if (bSaved) EnableSaveButton(FALSE);
}

void CMacroDlg::OnBnClickedSaveAs() {
  const CString strPath = RunFileDialog(GetSafeHwnd(), TRUE, kMacFilter, LoadText(kIdsSaveTitle), FileDialogFolder(),
                                        FileDialogName());
  if (strPath.IsEmpty()) return;
  if (!SaveMacroFileOrTell(strPath)) return;
  // The chosen file is the page's macro file from now on.
  AppProfileWriteString(kPathSection, kMacroEntry, strPath);
  m_strMacroFile = strPath;
  EnableSaveButton(FALSE);
}

void CMacroDlg::OnBnClickedOpen() {
  const CString strPath = RunFileDialog(GetSafeHwnd(), FALSE, kMacFilter, CString(), FileDialogFolder(), CString());
  if (strPath.IsEmpty()) return;
  if (!LoadMacroFile(strPath)) {
    Ask(kIdsFileNotRead, kMessageBoxOk);
    return;
  }
  AppProfileWriteString(kPathSection, kMacroEntry, strPath);
  m_strMacroFile = strPath;
  g_bMacroModified = FALSE;
  // The list was replaced: the first macro of the file is shown.
  FillMacroList();
  m_nCurMacro = g_vecMacros.empty() ? -1 : 0;
  SelectOnly(m_lstMacros, m_nCurMacro);
  ShowMacroItems(m_nCurMacro);
  EnableSaveButton(FALSE);
}

void CMacroDlg::OnBnClickedAddFile() {
  const CString strPath = RunFileDialog(GetSafeHwnd(), FALSE, kAddFilter, LoadText(kIdsAddFile), FileDialogFolder(), CString());
  if (strPath.IsEmpty()) return;
  const int nDot = strPath.ReverseFind(u'.');
  CString strExt = nDot >= 0 ? strPath.Mid(nDot + 1) : CString();
  strExt.MakeUpper();
  BOOL bRead = TRUE;
  if (strExt == u"MAC") {
    bRead = MergeMacroFile(strPath);
  } else if (strExt == u"MCR") {
    bRead = ImportMcrFile(strPath);
  }
  if (!bRead) {
    Ask(kIdsFileNotRead, kMessageBoxOk);
    return;
  }
  FillMacroList();
  const int nLast = m_lstMacros.GetItemCount() - 1;
  SelectOnly(m_lstMacros, nLast);
  g_bMacroModified = TRUE;
  SaveMacroFileOrTell(m_strMacroFile);
  // The records may have moved or been overwritten: the last macro is the one shown.
  m_nCurMacro = nLast;
  ShowMacroItems(nLast);
}

void CMacroDlg::OnBnClickedHelp() { OpenWebPage(WebPage::MacroHelp); }

// ---------------------------------------------------------------- popup menus

CMenuXP* CMacroDlg::CreateMacroPopupMenu(int nSource) {
  struct Entry {
    UINT nText;
    UINT nCommand;
    bool bNeedsSelection;
  };
  static constexpr Entry kMacroEntries[] = {
      {kIdsRecord, ID_MACRO_RECORD, false},      {kIdsAdd, ID_MACRO_ADD, false},
      {kIdsDelete, ID_MACRO_DELETE, true},       {kIdsRename, ID_MACRO_RENAME, true},
      {kIdsMenuOpen, ID_MACRO_FILE_OPEN, false}, {kIdsMenuSaveAs, ID_MACRO_FILE_SAVE_AS, false},
      {kIdsMenuAddFile, ID_MACRO_FILE_ADD, false},
  };
  static constexpr Entry kItemEntries[] = {
      {kIdsKeyboard, ID_MACRO_ITEM_KEYBOARD, false}, {kIdsMouse, ID_MACRO_ITEM_MOUSE, false},
      {kIdsDelay, ID_MACRO_ITEM_DELAY, false},       {kIdsDelete, ID_MACRO_ITEM_DELETE, true},
      {kIdsEdit, ID_MACRO_ITEM_EDIT, true},          {kIdsDeleteAll, ID_MACRO_ITEM_DELETE_ALL, false},
  };
  static constexpr Entry kDeviceEntries[] = {
      {kIdsDelete, ID_MACRO_DELETE, true},
      {kIdsLoad, ID_MACRO_LOAD_DEVICE, true},
  };
  std::span<const Entry> entries = kMacroEntries;
  const CListCtrl* pList = &m_lstMacros;
  if (nSource == kPopupItems) {
    entries = kItemEntries;
    pList = &m_lstItems;
  } else if (nSource == kPopupDevice) {
    entries = kDeviceEntries;
    pList = &m_lstDeviceMacros;
  }
  const bool bSelection = pList->GetSelectedCount() > 0;
  CMenuXP* pMenu = BeginPopupMenu();
  for (const Entry& e : entries) {
    auto* pItem = new CMenuXPText;
    pItem->m_nID = e.nCommand;
    pItem->m_strText = LoadText(e.nText);
    pMenu->AppendItem(MF_STRING | (e.bNeedsSelection && !bSelection ? MF_GRAYED : 0u), pItem);
  }
  return FinishPopupMenu();
}

void CMacroDlg::OpenMacroPopupMenu(int nSource, int x, int y) {
  m_nPopupSource = nSource;
  TrackBuiltPopupMenu(CreateMacroPopupMenu(nSource), this, x, y);
}

namespace {
POINT ButtonCorner(const CWnd& button) {
  CRect rc;
  button.GetWindowRect(&rc);
  return POINT{rc.left, rc.bottom};
}
POINT CursorPoint() {
  POINT pt{};
  ::GetCursorPos(&pt);
  return pt;
}
}  // namespace

void CMacroDlg::OnBnClickedPopupMacros() {
  const POINT pt = ButtonCorner(m_btnPopupMacros);
  OpenMacroPopupMenu(kPopupMacros, pt.x, pt.y);
}

void CMacroDlg::OnBnClickedPopupItems() {
  const POINT pt = ButtonCorner(m_btnPopupItems);
  OpenMacroPopupMenu(kPopupItems, pt.x, pt.y);
}

void CMacroDlg::OnBnClickedPopupDevice() {
  const POINT pt = ButtonCorner(m_btnPopupDevice);
  OpenMacroPopupMenu(kPopupDevice, pt.x, pt.y);
}

void CMacroDlg::OnNMRClickMacroList(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  const POINT pt = CursorPoint();
  OpenMacroPopupMenu(kPopupMacros, pt.x, pt.y);
}

void CMacroDlg::OnNMRClickItemList(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  if (m_lstItems.GetSelectedCount() == 0) return;
  const POINT pt = CursorPoint();
  OpenMacroPopupMenu(kPopupItems, pt.x, pt.y);
}

void CMacroDlg::OnNMRClickDeviceList(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  if (m_lstDeviceMacros.GetSelectedCount() == 0) return;
  const int nItem = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR)->iItem;
  if (nItem >= 0 && nItem < static_cast<int>(g_vecDeviceMacros.size())) m_nSelDeviceMacro = nItem;
  const POINT pt = CursorPoint();
  OpenMacroPopupMenu(kPopupDevice, pt.x, pt.y);
}

// ---------------------------------------------------------------- free functions

void ReloadMacroLists() {
  if (g_pMacroDlg && g_pMacroDlg->GetSafeHwnd()) g_pMacroDlg->ReloadMacroLists();
}

BEGIN_MESSAGE_MAP(CMacroDlg, CSettingPage)
  ON_WM_CTLCOLOR()
  ON_WM_DESTROY()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_BN_CLICKED(IDC_MACRO_APPLY, &CMacroDlg::OnBnClickedApply)
  ON_BN_CLICKED(IDC_MACRO_CANCEL, &CMacroDlg::OnBnClickedCancel)
  ON_BN_CLICKED(IDC_MACRO_RANDOM_TIME, &CMacroDlg::OnBnClickedRandomTime)
  ON_BN_CLICKED(IDC_MACRO_SAVE, &CMacroDlg::OnBnClickedSave)
  ON_BN_CLICKED(IDC_MACRO_SAVE_AS, &CMacroDlg::OnBnClickedSaveAs)
  ON_BN_CLICKED(IDC_MACRO_OPEN, &CMacroDlg::OnBnClickedOpen)
  ON_BN_CLICKED(IDC_MACRO_ADD_FILE, &CMacroDlg::OnBnClickedAddFile)
  ON_BN_CLICKED(IDC_MACRO_ADD_KEYBOARD, &CMacroDlg::OnBnClickedAddKeyboard)
  ON_BN_CLICKED(IDC_MACRO_ADD_MOUSE, &CMacroDlg::OnBnClickedAddMouse)
  ON_BN_CLICKED(IDC_MACRO_ADD_DELAY, &CMacroDlg::OnBnClickedAddDelay)
  ON_BN_CLICKED(IDC_MACRO_DELETE_ITEM, &CMacroDlg::OnBnClickedDeleteItem)
  ON_BN_CLICKED(IDC_MACRO_EDIT_ITEM, &CMacroDlg::OnBnClickedEditItem)
  ON_BN_CLICKED(IDC_MACRO_DELAY_PLUS, &CMacroDlg::OnBnClickedDelayPlus)
  ON_BN_CLICKED(IDC_MACRO_DELAY_MINUS, &CMacroDlg::OnBnClickedDelayMinus)
  ON_EN_CHANGE(IDC_MACRO_REPEAT_COUNT, &CMacroDlg::OnEnChangeRepeatCount)
  ON_EN_KILLFOCUS(IDC_MACRO_REPEAT_COUNT, &CMacroDlg::OnEnKillFocusRepeatCount)
  ON_EN_CHANGE(IDC_MACRO_DELAY_PERCENT, &CMacroDlg::OnEnChangeDelayPercent)
  ON_BN_CLICKED(IDC_MACRO_ITEM_UP, &CMacroDlg::OnBnClickedItemUp)
  ON_BN_CLICKED(IDC_MACRO_ITEM_DOWN, &CMacroDlg::OnBnClickedItemDown)
  ON_BN_CLICKED(IDC_MACRO_WRITE, &CMacroDlg::OnBnClickedWrite)
  ON_BN_CLICKED(IDC_MACRO_LOAD_DEVICE, &CMacroDlg::OnBnClickedLoadDevice)
  ON_BN_CLICKED(IDC_MACRO_POPUP_MACROS, &CMacroDlg::OnBnClickedPopupMacros)
  ON_BN_CLICKED(IDC_MACRO_POPUP_ITEMS, &CMacroDlg::OnBnClickedPopupItems)
  ON_BN_CLICKED(IDC_MACRO_POPUP_DEVICE, &CMacroDlg::OnBnClickedPopupDevice)
  ON_BN_CLICKED(IDC_MACRO_DEFAULT, &CMacroDlg::OnBnClickedDefault)
  ON_BN_CLICKED(IDC_MACRO_SHOW_ITEMS, &CMacroDlg::OnBnClickedShowItems)
  ON_BN_CLICKED(IDC_MACRO_NEW, &CMacroDlg::OnBnClickedNew)
  ON_BN_CLICKED(IDC_MACRO_RECORD, &CMacroDlg::OnBnClickedRecord)
  ON_BN_CLICKED(IDC_MACRO_EDIT, &CMacroDlg::OnBnClickedEdit)
  ON_BN_CLICKED(IDC_MACRO_COPY, &CMacroDlg::OnBnClickedCopy)
  ON_BN_CLICKED(IDC_MACRO_DELETE, &CMacroDlg::OnBnClickedDelete)
  ON_BN_CLICKED(IDC_MACRO_DELETE_DEVICE, &CMacroDlg::OnBnClickedDeleteDevice)
  ON_BN_CLICKED(IDC_MACRO_SEND, &CMacroDlg::OnBnClickedSend)
  ON_BN_CLICKED(IDC_MACRO_HELP, &CMacroDlg::OnBnClickedHelp)
  ON_CONTROL_RANGE(BN_CLICKED, IDC_MACRO_REPEAT_INFINITE, IDC_MACRO_REPEAT_TIMES, &CMacroDlg::OnBnClickedRepeatMode)
  ON_COMMAND(ID_MACRO_RECORD, &CMacroDlg::OnBnClickedRecord)
  ON_COMMAND(ID_MACRO_ADD, &CMacroDlg::OnMacroAdd)
  ON_COMMAND(ID_MACRO_RENAME, &CMacroDlg::OnMacroRename)
  ON_COMMAND(ID_MACRO_DELETE, &CMacroDlg::OnMacroDelete)
  ON_COMMAND(ID_MACRO_ITEM_KEYBOARD, &CMacroDlg::OnItemKeyboard)
  ON_COMMAND(ID_MACRO_ITEM_MOUSE, &CMacroDlg::OnItemMouse)
  ON_COMMAND(ID_MACRO_ITEM_DELAY, &CMacroDlg::OnItemDelay)
  ON_COMMAND(ID_MACRO_ITEM_DELETE, &CMacroDlg::OnItemDelete)
  ON_COMMAND(ID_MACRO_ITEM_EDIT, &CMacroDlg::OnItemEdit)
  ON_COMMAND(ID_MACRO_ITEM_DELETE_ALL, &CMacroDlg::OnItemDeleteAll)
  ON_COMMAND(ID_MACRO_LOAD_DEVICE, &CMacroDlg::OnBnClickedLoadDevice)
  ON_NOTIFY(NM_CLICK, IDC_MACRO_LIST, &CMacroDlg::OnNMClickMacroList)
  ON_NOTIFY(NM_DBLCLK, IDC_MACRO_LIST, &CMacroDlg::OnNMDblclkMacroList)
  ON_NOTIFY(NM_CLICK, IDC_MACRO_DEVICE_LIST, &CMacroDlg::OnNMClickDeviceList)
  ON_NOTIFY(NM_DBLCLK, IDC_MACRO_DEVICE_LIST, &CMacroDlg::OnNMDblclkDeviceList)
  ON_NOTIFY(NM_CLICK, IDC_MACRO_ITEM_LIST, &CMacroDlg::OnNMClickItemList)
  ON_NOTIFY(NM_DBLCLK, IDC_MACRO_ITEM_LIST, &CMacroDlg::OnNMDblclkItemList)
  ON_NOTIFY(LVN_BEGINDRAG, IDC_MACRO_ITEM_LIST, &CMacroDlg::OnLvnBegindragItemList)
  ON_NOTIFY(NM_RCLICK, IDC_MACRO_LIST, &CMacroDlg::OnNMRClickMacroList)
  ON_NOTIFY(NM_RCLICK, IDC_MACRO_ITEM_LIST, &CMacroDlg::OnNMRClickItemList)
  ON_NOTIFY(NM_RCLICK, IDC_MACRO_DEVICE_LIST, &CMacroDlg::OnNMRClickDeviceList)
  ON_NOTIFY(NM_CUSTOMDRAW, IDC_MACRO_LIST, &CMacroDlg::OnNMCustomdrawList)
  ON_NOTIFY(NM_CUSTOMDRAW, IDC_MACRO_ITEM_LIST, &CMacroDlg::OnNMCustomdrawList)
  ON_NOTIFY(NM_CUSTOMDRAW, IDC_MACRO_DEVICE_LIST, &CMacroDlg::OnNMCustomdrawList)
  ON_NOTIFY(LVXN_ITEMSEDITED, IDC_MACRO_ITEM_LIST, &CMacroDlg::OnItemsEdited)
END_MESSAGE_MAP()
