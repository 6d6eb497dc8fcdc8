// CMacroDlg: the page object, its look and its message map. The lists live in
// MacroDlgLists.cpp, the PC macro commands in MacroDlgPcMacros.cpp, the keyboard's macros and
// their transfer in MacroDlgDevice.cpp, the macro files in MacroDlgFiles.cpp, the popup menus in
// MacroDlgMenus.cpp and the item editing commands in MacroDlgItemEditing.cpp.
#include "mainwindow/MacroDlg.h"

#include <utility>

#include "mainwindow/BraksoWareDlg.h"
#include "mainwindow/MacroDlgShared.h"
#include "platform/mfc/CDataExchange.h"
#include "profiles/ProfileFiles.h"
#include "platform/win32/kernel/Clock.h"
#include "platform/win32/user/WinUser.h"
#include "ui/CustomMessageBox.h"
#include "ui/ProgramColours.h"
#include "ui/Texts.h"


namespace macropage {

namespace {
constexpr DWORD kMessageBoxCloseWaitMs = 1000;
}  // namespace

int Ask(UINT nTextId, int nType) { return AskText(LoadText(nTextId), nType); }

int AskText(const CString& strText, int nType) {
  if (CloseCustomMessageBox()) Sleep(kMessageBoxCloseWaitMs);
  CCustomMessageBox box;
  box.m_strMessage = strText;
  box.m_nType = nType;
  return static_cast<int>(box.DoModal());
}

CString MacroFileNotSavedText(const CString& strPath, DWORD dwError) {
  // The real reason (a full disk is not a folder to check), with the file it concerns.
  CString strReason;
  strReason.Format(LoadText(ProfileErrorReasonId(dwError)), static_cast<unsigned>(dwError));
  CString strText;
  strText.Format(u"%s\n%s\n%s", LoadText(IDS_MACRO_FILE_NOT_SAVED).GetString(), strPath.GetString(), strReason.GetString());
  return strText;
}

BOOL KeyboardConnected() { return g_pMainDlg && g_pMainDlg->m_bConnected.load() ? TRUE : FALSE; }

}  // namespace macropage

using namespace macropage;

namespace {

// Images.
constexpr UINT kPopupPng = 536;
constexpr UINT kRadioPng = 325, kRadioOnPng = 326;
constexpr UINT kCheckPng = 307, kCheckOnPng = 308;
constexpr UINT kSendPng = 525;
constexpr UINT kDelayMinusPng = 537, kDelayPlusPng = 538;
constexpr UINT kFacePng = 433;
constexpr UINT kHelpPng = 244;

constexpr COLORREF kPanel = RGB(0x1F, 0x1C, 0x22);  // the main window's lower panel
constexpr COLORREF kGreyText = RGB(0x9D, 0x9B, 0xA2);  // 0xA29B9D
constexpr COLORREF kEditBack = kProgramBackground;  // 0x1D191A
constexpr COLORREF kEditText = RGB(0xE4, 0xE4, 0xE6);  // 0xE6E4E4
constexpr COLORREF kSendLabel = kProgramBackground;
constexpr COLORREF kBarColour = RGB(0x1F, 0x4E, 0x7F);  // 0x7F4E1F
constexpr COLORREF kBarBack = RGB(0x17, 0x17, 0x17);

struct PlacedButton {
  CGdipButton CMacroDlg::*pButton;
  int x, y, cx, cy;
  UINT nImage, nAltImage;
};

}  // namespace

// ---------------------------------------------------------------- construction

CMacroDlg::CMacroDlg(CWnd* pParent)
    : CSettingPage(IDD, pParent), m_usDeviceVID(KEYBOARD_VENDOR_ID), m_usDevicePID(KEYBOARD_PRODUCT_ID) {
  m_DeviceUpdate.m_usVID = KEYBOARD_VENDOR_ID;
  m_DeviceUpdate.m_usPID = KEYBOARD_PRODUCT_ID;
  m_brBackground.CreateSolidBrush(RGB(0, 0, 0));
  m_lfPage = ProgramFont(22);
  m_fontPage.CreateFontIndirect(&m_lfPage);
  m_bFirstErase = 1;
  g_pMacroItemTarget = this;
}

CMacroDlg::~CMacroDlg() {
  m_brBackground.DeleteObject();
  m_fontPage.DeleteObject();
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
  // 3.
  PlaceImageButtons();
  // 4.
  CaptionButtons();
  // 5.
  SetUpEdits();
  // 6. The current macro file.
  m_strMacroFile = StartMacroFile();
  // 8.
  SetUpLists();
  // 9.
  SetUpMemoryBar();
  // 10.
  SetWindowText(LoadText(IDS_MACRO_PAGE_TITLE));
  m_nRepeatMode = 3;
  m_lstMacros.SetFocus();
  return FALSE;
}

// The image buttons, the repeat radios, the edits and the memory bar at their places.
void CMacroDlg::PlaceImageButtons() {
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
    if (b.nAltImage) {
      button.m_nAltImageId = b.nAltImage;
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
}

void CMacroDlg::CaptionButtons() {
  for (auto [pButton, nText] : {std::pair{&m_btnNew, IDS_NEW}, {&m_btnOpen, IDS_OPEN}, {&m_btnAddFile, IDS_ADD_FILE},
                                {&m_btnEdit, IDS_EDIT}, {&m_btnDelete, IDS_DELETE}, {&m_btnDeleteDevice, IDS_DELETE},
                                {&m_btnCopy, IDS_COPY}, {&m_btnApply, IDS_APPLY}}) {
    pButton->SetWindowText(LoadText(nText));
    LabelButton(*pButton, LoadText(nText), 22, kWhite);
  }
  LabelButton(m_btnSaveAs, LoadText(IDS_SAVE), 24, kWhite);
  LabelButton(m_btnSave, LoadText(IDS_SAVE), 24, kWhite);
  LabelButton(m_btnDefault, LoadText(IDS_DEFAULT), 24, kWhite);
  LabelButton(m_btnRecord, LoadText(IDS_RECORD), 24, kWhite);
  LabelButton(m_btnCancel, LoadText(IDS_CANCEL), 24, kWhite);
  LabelButton(m_btnSend, u"\u2192", 24, kSendLabel);
}

void CMacroDlg::SetUpEdits() {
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
}

void CMacroDlg::SetUpLists() {
  for (CListCtrl* pList : {&m_lstMacros, static_cast<CListCtrl*>(&m_lstItems), &m_lstDeviceMacros}) {
    pList->SetBkColor(kRowBack);
    pList->SetTextBkColor(kRowBack);
    pList->SetFont(&m_fontPage);
    pList->SetExtendedStyle(pList->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  }
  m_lstMacros.InsertColumn(0, LoadText(IDS_MACRO_NAME), LVCFMT_LEFT, kListColumnWidth);
  m_lstDeviceMacros.InsertColumn(0, LoadText(IDS_MACRO_NAME), LVCFMT_LEFT, kListColumnWidth);
  m_lstItems.InsertColumn(0, LoadText(IDS_MACRO_ITEM), LVCFMT_LEFT, 321);
  m_lstMacros.SetWindowPos(nullptr, 20, 70, 240, 200, SWP_NOZORDER | SWP_NOACTIVATE);
  m_lstItems.SetWindowPos(nullptr, 280, 70, 321, 200, SWP_NOZORDER | SWP_NOACTIVATE);
  m_lstDeviceMacros.SetWindowPos(nullptr, 887, 70, 240, 200, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMacroDlg::SetUpMemoryBar() {
  m_prgMemory.SendMessage(PBM_SETBARCOLOR, 0, kBarColour);
  m_prgMemory.SendMessage(CCM_SETBKCOLOR, 0, kBarBack);
  m_prgMemory.SendMessage(WM_TPC_SETTEXTCOLOR, 0, kWhite);
  m_prgMemory.SendMessage(WM_TPC_SETBARTEXTCOLOR, 0, kBarBack);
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
    CRect rc;
    COLORREF cr;
    UINT nFormat;
  };
  const Label labels[] = {
      {IDS_MACRO_NAME, {30, 36, 250, 58}, kWhite, DT_LEFT},
      {IDS_MACRO_ITEM, {290, 36, 510, 58}, kWhite, DT_LEFT},
      {IDS_SAVED_ON_KEYBOARD, {897, 36, 1117, 58}, kWhite, DT_LEFT},
      {IDS_REPEAT_SETTINGS, {637, 36, 857, 58}, kGreyText, DT_LEFT},
      {IDS_REPEAT_INFINITE, {660, 69, 880, 91}, kGreyText, DT_LEFT},
      {IDS_REPEAT_WHILE_PRESSED, {660, 99, 880, 121}, kGreyText, DT_LEFT},
      {IDS_REPETITION, {660, 129, 880, 151}, kGreyText, DT_LEFT},
      {IDS_RANDOM_TIME, {687, 159, 880, 181}, kGreyText, DT_LEFT},
      {IDS_DELAY_SETTING, {637, 242, 753, 264}, kWhite, DT_LEFT},
      {IDS_DELAY_PERCENT_RANGE, {778, 260, 862, 282}, kWhite, DT_CENTER},
  };
  for (const Label& l : labels) {
    dc.SetTextColor(l.cr);
    CRect rc = l.rc;
    dc.DrawText(LoadText(l.nText), &rc, l.nFormat | DT_VCENTER | DT_SINGLELINE);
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
