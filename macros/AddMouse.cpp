#include "macros/AddMouse.h"

#include <algorithm>
#include <string>

#include "macros/AddDelay.h"
#include "macros/AppIni.h"
#include "macros/MacroDialogFrame.h"
#include "macros/MacroDialogs.h"
#include "macros/MacroRec.h"
#include "platform/win32/user/DisplayMonitors.h"
#include "platform/mfc/CDataExchange.h"
#include "res/ResourceIds.h"
#include "ui/Texts.h"

namespace {
constexpr UINT kBackgroundPng = 347;  // 450 x 660
constexpr UINT kIdBox = 1497, kIdPress = 1030, kIdRelease = 1015, kIdClick = 1017;
constexpr UINT kIdWheel = 1012, kIdWheelUp = 1036, kIdWheelDown = 1037;
constexpr UINT kIdIncludePos = 1499, kIdAbsRadio = 1033, kIdRelRadio = 1016, kIdAbsCheck = 1018;
constexpr UINT kIdLiveX = 1013, kIdLiveY = 1014, kIdX = 1031, kIdY = 1032, kIdWidth = 1034, kIdHeight = 1035;
constexpr UINT kIdAdd = 1002, kIdSync = 1040, kIdSetFocus = 1046;
constexpr COLORREF kLabel = RGB(0xE6, 0xE4, 0xE4);
constexpr int kWheelStep = 20;

// Button part of the flags: [button][action 1..3].
constexpr DWORD kButtonFlags[6][4] = {{0, 0, 0, 0},
                                      {0, 0x2, 0x4, 0x6},
                                      {0, 0x8, 0x10, 0x18},
                                      {0, 0x20, 0x40, 0x60},
                                      {0, 0x10080, 0x10100, 0x10180},
                                      {0, 0x20080, 0x20100, 0x20180}};

long long EditValue(CWnd& e, long long nDefault) {
  if (!e.m_hWnd) return nDefault;
  CString s;
  e.GetWindowText(s);
  try {
    return std::stoll(s.ToUtf8());
  } catch (...) {
    return nDefault;
  }
}

void SetEditValue(CWnd& e, long long v) {
  if (!e.m_hWnd) return;
  CString s;
  s.Format(u"%lld", v);
  e.SetWindowText(s);
}

struct Label {
  UINT nString;
  const char16_t* pszText;
  int x, y, cx, cy;
  UINT nAlign;
};
// The labels, row by row: the left column names a row; the texts beside the radios and check
// boxes name them.
constexpr Label kLabels[] = {
    {145, nullptr, 30, 66, 390, 36, DT_LEFT},   // Please press F10 to store current mouse position
    {202, nullptr, 30, 108, 110, 40, DT_LEFT},  // Mouse button
    {155, nullptr, 272, 156, 50, 22, DT_LEFT},  // Down
    {156, nullptr, 346, 156, 40, 22, DT_LEFT},  // Up
    {149, nullptr, 30, 190, 110, 40, DT_LEFT},  // Delay
    {203, nullptr, 170, 262, 200, 22, DT_LEFT},                  // Include Position
    {IDS_MOUSE_POINTER_NOW, nullptr, 30, 346, 110, 40, DT_LEFT},  // the read-only pair
    {211, nullptr, 30, 396, 110, 40, DT_LEFT},  // Mouse coordination
    {213, nullptr, 30, 446, 110, 40, DT_LEFT},  // Resolution of screen
    {204, nullptr, 30, 498, 110, 22, DT_LEFT},  // Mouse Wheel
    {214, nullptr, 166, 498, 80, 22, DT_LEFT},  // Scroll
    {216, nullptr, 166, 530, 50, 22, DT_LEFT},  // Down
    {215, nullptr, 240, 530, 50, 22, DT_LEFT},  // Up
};
}  // namespace

MacroItem BuildMouseItem(const MouseItemChoice& c) {
  DWORD flags = 0;
  LONG x = 0, y = 0;
  if (c.bWheel) {
    flags = MACRO_MOUSE_WHEEL;
    if (c.nWheelDir == 1) flags |= static_cast<DWORD>(static_cast<WORD>(-kWheelStep)) << 16;
    if (c.nWheelDir == 2) flags |= static_cast<DWORD>(kWheelStep) << 16;
  } else {
    if (c.bIncludePos) {
      flags |= MACRO_MOUSE_POSITION;
      if (c.bAbsolute) flags |= MACRO_MOUSE_ABSOLUTE;
      x = c.x;
      y = c.y;
    }
    if (c.nButton >= 1 && c.nButton <= 5 && c.nAction >= 1 && c.nAction <= 3) flags |= kButtonFlags[c.nButton][c.nAction];
  }
  return {MACRO_ITEM_MOUSE, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), static_cast<std::int32_t>(flags)};
}

BOOL IsMeaningfulMouseItem(const MacroItem& item) { return (static_cast<DWORD>(item.nData3) & ~0x8200u) != 0; }

MouseItemChoice MouseChoiceFromItem(const MacroItem& item) {
  MouseItemChoice c;
  const DWORD flags = static_cast<DWORD>(item.nData3);
  c.x = item.nData1;
  c.y = item.nData2;
  c.bWheel = (flags & MACRO_MOUSE_WHEEL) != 0;
  c.nWheelDir = static_cast<short>(flags >> 16) >= 1 ? 2 : 1;
  DWORD bits = 0;
  if (flags & 0x6) c.nButton = 1, bits = (flags >> 1) & 3;
  else if (flags & 0x18) c.nButton = 2, bits = (flags >> 3) & 3;
  else if (flags & 0x60) c.nButton = 3, bits = (flags >> 5) & 3;
  else if (flags & 0x180) c.nButton = (flags >> 16) == 2 ? 5 : (flags >> 16) == 1 ? 4 : 1, bits = (flags >> 7) & 3;
  c.nAction = c.nButton ? static_cast<int>(bits) : 3;
  c.bAbsolute = (flags & MACRO_MOUSE_ABSOLUTE) != 0;
  c.bIncludePos = (flags & MACRO_MOUSE_POSITION) != 0;
  return c;
}

BEGIN_MESSAGE_MAP(CAddMouse, CMacroDialog)
  ON_CBN_SELCHANGE(kIdBox, &CAddMouse::OnButtonBox)
  ON_BN_CLICKED(kIdWheel, &CAddMouse::OnWheelCheck)
  ON_BN_CLICKED(kIdIncludePos, &CAddMouse::OnIncludePos)
  ON_BN_CLICKED(kIdAdd, &CAddMouse::OnAdd)
  ON_COMMAND(kIdSync, &CAddMouse::OnSyncScreen)
  ON_COMMAND(kIdSetFocus, &CAddMouse::OnSetFocusCmd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CAddMouse::CAddMouse() : CMacroDialog(IDD, nullptr) {
  g_pAddMouse = this;
}

CAddMouse::~CAddMouse() {
  if (g_pAddMouse == this) g_pAddMouse = nullptr;
  m_font.DeleteObject();
}

void CAddMouse::DoDataExchange(CDataExchange* pDX) {
  CDialogEx::DoDataExchange(pDX);
  DDX_Control(pDX, kIdBox, m_boxButton);
  DDX_Control(pDX, kIdPress, m_radPress);
  DDX_Control(pDX, kIdRelease, m_radRelease);
  DDX_Control(pDX, kIdClick, m_radClick);
  DDX_Control(pDX, kIdWheel, m_chkWheel);
  DDX_Control(pDX, kIdWheelUp, m_radWheelUp);
  DDX_Control(pDX, kIdWheelDown, m_radWheelDown);
  DDX_Control(pDX, kIdIncludePos, m_chkIncludePos);
  DDX_Control(pDX, kIdAbsRadio, m_radAbsolute);
  DDX_Control(pDX, kIdRelRadio, m_radRelative);
  DDX_Control(pDX, kIdAbsCheck, m_chkAbsolute);
  DDX_Control(pDX, IDC_ITEM_DELAY_EDIT, m_editDelay);
  DDX_Control(pDX, kIdLiveX, m_editLiveX);
  DDX_Control(pDX, kIdLiveY, m_editLiveY);
  DDX_Control(pDX, kIdX, m_editX);
  DDX_Control(pDX, kIdY, m_editY);
  DDX_Control(pDX, kIdWidth, m_editWidth);
  DDX_Control(pDX, kIdHeight, m_editHeight);
  DDX_Control(pDX, kIdAdd, m_btnAdd);
  DDX_Control(pDX, IDOK, m_btnOK);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

void CAddMouse::ShowCursorPosition(POINT pt) {
  m_ptLive = pt;
  SetEditValue(m_editLiveX, pt.x);
  SetEditValue(m_editLiveY, pt.y);
}

void CAddMouse::SaveSettings() {
  if (g_AppIni) g_AppIni->Serialize(TRUE);
}

void CAddMouse::BuildFromControls() {
  if (m_hWnd) {
    m_choice.nButton = std::max(0, m_boxButton.GetCurSel());
    m_choice.x = static_cast<LONG>(EditValue(m_editX, 0));
    m_choice.y = static_cast<LONG>(EditValue(m_editY, 0));
  }
  m_choice.nAction = m_choice.nButton ? m_nAction : 0;
  m_choice.nWheelDir = m_nWheelDir;
  m_item = BuildMouseItem(m_choice);
  g_dwLastMouseFlags = static_cast<DWORD>(m_item.nData3);
  g_ptLastMouse = {m_item.nData1, m_item.nData2};
  if (g_AppIni) {
    if (m_hWnd) {
      g_AppIni->GameWidth = static_cast<DWORD>(EditValue(m_editWidth, g_AppIni->GameWidth));
      g_AppIni->GameHeight = static_cast<DWORD>(EditValue(m_editHeight, g_AppIni->GameHeight));
    }
    g_AppIni->RecOptions = (g_AppIni->RecOptions & ~(REC_OPT_ABSOLUTE | REC_OPT_POSITION)) |
                           (m_choice.bAbsolute ? REC_OPT_ABSOLUTE : 0) | (m_choice.bIncludePos ? REC_OPT_POSITION : 0);
  }
}

void CAddMouse::CapturePosition() {
  const LONG x = static_cast<LONG>(EditValue(m_editLiveX, m_ptLive.x));
  const LONG y = static_cast<LONG>(EditValue(m_editLiveY, m_ptLive.y));
  m_bCaptured = TRUE;
  if (m_choice.bAbsolute) {
    SetEditValue(m_editX, x);
    SetEditValue(m_editY, y);
    m_choice.x = x, m_choice.y = y;
  } else {
    if (m_bHasCapture) {
      SetEditValue(m_editX, x - g_ptLastCapture.x);
      SetEditValue(m_editY, y - g_ptLastCapture.y);
      m_choice.x = x - g_ptLastCapture.x, m_choice.y = y - g_ptLastCapture.y;
    } else {
      m_bHasCapture = TRUE;
    }
    g_ptLastCapture = {x, y};
  }
  if (!g_pMacroItemTarget) return;
  BuildFromControls();
  SaveSettings();
  if (!m_bEditMode && IsMeaningfulMouseItem(m_item)) {
    CString str;
    if (m_editDelay.m_hWnd) m_editDelay.GetWindowText(str);
    else str.Format(u"%d", m_nDelay);
    m_nDelay = static_cast<int>(ClampItemDelay(str));
    if (g_AppIni) g_AppIni->MouseDelayTime = static_cast<DWORD>(m_nDelay);
    SaveSettings();
    g_pMacroItemTarget->AddMouseMacroItem(&m_item);
  }
}

void CAddMouse::InsertMouseFromControls() {
  if (g_pMacroItemTarget) {
    BuildFromControls();
    if (!IsMeaningfulMouseItem(m_item)) return;
    if (!m_bEditMode) {
      CString str;
      if (m_editDelay.m_hWnd) m_editDelay.GetWindowText(str);
      else str.Format(u"%d", m_nDelay);
      m_nDelay = static_cast<int>(ClampItemDelay(str));
      if (g_AppIni) g_AppIni->MouseDelayTime = static_cast<DWORD>(m_nDelay);
      g_pMacroItemTarget->AddMouseMacroItem(&m_item);
    }
    SaveSettings();
  }
  m_bCaptured = TRUE;
}

void CAddMouse::SyncScreenSize() {
  const int cx = GetSystemMetrics(SM_CXVIRTUALSCREEN), cy = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  if (EditValue(m_editWidth, -1) != cx || EditValue(m_editHeight, -1) != cy) {
    SetEditValue(m_editWidth, cx);
    SetEditValue(m_editHeight, cy);
    if (g_AppIni) {
      g_AppIni->GameWidth = static_cast<DWORD>(cx);
      g_AppIni->GameHeight = static_cast<DWORD>(cy);
    }
  }
}

void CAddMouse::ShowChoice() {
  if (!m_hWnd) return;
  const BOOL bWheel = m_choice.bWheel;
  const BOOL bButton = m_boxButton.GetCurSel() > 0;
  m_chkWheel.SetToggle(bWheel, kLabel);
  m_radWheelUp.SetToggle(bWheel && m_nWheelDir == 2, kLabel);
  m_radWheelDown.SetToggle(bWheel && m_nWheelDir == 1, kLabel);
  m_radWheelUp.EnableWindow(bWheel);
  m_radWheelDown.EnableWindow(bWheel);
  m_boxButton.EnableWindow(!bWheel);
  m_radPress.SetToggle(m_nAction == 1, kLabel);
  m_radRelease.SetToggle(m_nAction == 2, kLabel);
  m_radClick.SetToggle(m_nAction == 3, kLabel);
  for (CGdipButton* b : {&m_radPress, &m_radRelease, &m_radClick}) b->EnableWindow(!bWheel && bButton);
  m_chkIncludePos.SetToggle(m_choice.bIncludePos, kLabel);
  m_chkIncludePos.EnableWindow(!bWheel);
  m_radAbsolute.SetToggle(m_choice.bAbsolute, kLabel);
  m_radRelative.SetToggle(!m_choice.bAbsolute, kLabel);
  m_chkAbsolute.EnableWindow(m_choice.bIncludePos && !bWheel);
  const int nShowPos = m_choice.bIncludePos && !bWheel ? SW_SHOW : SW_HIDE;
  m_radAbsolute.ShowWindow(nShowPos);
  m_radRelative.ShowWindow(nShowPos);
  for (CWnd* e : {static_cast<CWnd*>(&m_editX), static_cast<CWnd*>(&m_editY), static_cast<CWnd*>(&m_editWidth),
                  static_cast<CWnd*>(&m_editHeight)})
    e->EnableWindow(!bWheel);
  Invalidate(FALSE);
}

BOOL CAddMouse::OnInitDialog() {
  CDialogEx::OnInitDialog();
  MakeSkinnedMacroDialog(*this, kBackgroundPng, m_pBackground);
  const LOGFONTW lf = ProgramFont(22);
  m_font.CreateFontIndirect(&lf);
  for (CColorEdit* e : {&m_editDelay, &m_editLiveX, &m_editLiveY, &m_editX, &m_editY, &m_editWidth, &m_editHeight})
    StyleMacroEdit(*e, m_font);
  for (CGdipButton* b : {&m_chkWheel, &m_chkIncludePos, &m_chkAbsolute}) SetupMacroButton(*b, m_font, 341, 342, u"");
  for (CGdipButton* b : {&m_radPress, &m_radRelease, &m_radClick, &m_radWheelUp, &m_radWheelDown, &m_radAbsolute,
                         &m_radRelative})
    SetupMacroButton(*b, m_font, 343, 344, u"");
  SetupMacroButton(m_btnAdd, m_font, 529, 0, u"ADD");
  SetupMacroButton(m_btnOK, m_font, 529, 0, u"OK");
  SetupMacroButton(m_btnCancel, m_font, 529, 0, u"Cancel");
  for (UINT s : {138u, 131u, 132u, 134u, 137u, 136u}) {
    CString str;
    str = LoadText(s);
    m_boxButton.AddString(str);
  }

  m_nDelay = static_cast<int>(g_AppIni ? g_AppIni->MouseDelayTime : APPINI_DEFAULT_DELAY_MS);
  SetEditValue(m_editDelay, m_nDelay);
  if (m_item.nType == MACRO_ITEM_START) {
    m_item = {MACRO_ITEM_MOUSE, g_ptLastMouse.x, g_ptLastMouse.y, static_cast<std::int32_t>(g_dwLastMouseFlags)};
  } else {
    m_bEditMode = TRUE;
  }
  CString strMouse, strMode;
  strMouse = LoadText(IDS_MACRO_MOUSE);
  strMode = LoadText(m_bEditMode ? IDS_EDIT : IDS_MACRO_ADD);
  m_strTitle = strMouse + u" " + strMode;

  m_choice = MouseChoiceFromItem(m_item);
  m_nAction = m_choice.nAction;
  m_nWheelDir = m_choice.bWheel ? m_choice.nWheelDir : 0;
  m_nPosKind = m_choice.bAbsolute ? 1 : 2;
  m_boxButton.SetCurSel(m_choice.nButton);
  SetEditValue(m_editX, m_choice.x);
  SetEditValue(m_editY, m_choice.y);
  SetEditValue(m_editWidth, g_AppIni ? g_AppIni->GameWidth : 0);
  SetEditValue(m_editHeight, g_AppIni ? g_AppIni->GameHeight : 0);
  // The pointer's position shows from the start; the router keeps it current.
  POINT ptNow{};
  if (GetCursorPos(&ptNow)) ShowCursorPosition(ptNow);
  ShowChoice();
  PostMessage(WM_COMMAND, kIdSetFocus, 0);
  return FALSE;
}

BOOL CAddMouse::PreTranslateMessage(MSG* pMsg) {
  if (FilterMacroDialogKeys(pMsg)) return TRUE;
  return CDialogEx::PreTranslateMessage(pMsg);
}

BOOL CAddMouse::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The radios and the absolute check are PNG push buttons.
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kIdPress:
      case kIdRelease:
      case kIdClick:
        OnActionRadio(LOWORD(wParam));
        return TRUE;
      case kIdWheelUp:
      case kIdWheelDown:
        OnWheelRadio(LOWORD(wParam));
        return TRUE;
      case kIdAbsRadio:
      case kIdRelRadio:
        OnPosRadio(LOWORD(wParam));
        return TRUE;
      case kIdAbsCheck:
        OnPosRadio(m_choice.bAbsolute ? kIdRelRadio : kIdAbsRadio);
        return TRUE;
      default:
        break;
    }
  }
  return CDialogEx::OnCommand(wParam, lParam);
}

void CAddMouse::OnButtonBox() {
  const int n = m_boxButton.GetCurSel();
  m_nAction = n > 0 ? 3 : 0;
  ShowChoice();
}

void CAddMouse::OnActionRadio(UINT nId) {
  m_nAction = nId == kIdPress ? 1 : nId == kIdRelease ? 2 : 3;
  ShowChoice();
}

void CAddMouse::OnWheelCheck() {
  m_choice.bWheel = !m_choice.bWheel;
  if (m_choice.bWheel) {
    m_nWheelDir = 2;
  } else {
    m_nWheelDir = 0;
    m_nAction = m_boxButton.GetCurSel() > 0 ? (m_nAction ? m_nAction : 3) : 0;
  }
  ShowChoice();
}

void CAddMouse::OnWheelRadio(UINT nId) {
  if (!m_choice.bWheel) return;
  m_nWheelDir = nId == kIdWheelUp ? 2 : 1;
  ShowChoice();
}

void CAddMouse::OnIncludePos() {
  m_choice.bIncludePos = !m_choice.bIncludePos;
  ShowChoice();
}

void CAddMouse::OnPosRadio(UINT nId) {
  m_nPosKind = nId == kIdAbsRadio ? 1 : 2;
  m_choice.bAbsolute = m_nPosKind == 1;
  ShowChoice();
}

void CAddMouse::OnAdd() {
  SyncScreenSize();
  InsertMouseFromControls();
}

void CAddMouse::OnSyncScreen() { SyncScreenSize(); }

void CAddMouse::OnSetFocusCmd() {
  PostMessage(WM_COMMAND, kIdSync, 0);
  m_btnOK.SetFocus();
}

void CAddMouse::OnOK() {
  CString str;
  m_editDelay.GetWindowText(str);
  const auto v = ParseItemDelay(str);
  if (!v) {
    ShowMacroDialogMessage(IDS_DELAY_RANGE);
    return;
  }
  m_nDelay = static_cast<int>(*v);
  if (g_AppIni) g_AppIni->MouseDelayTime = *v;
  if (m_bEditMode) {
    BuildFromControls();
    SaveSettings();
    EndDialog(IsMeaningfulMouseItem(m_item) ? IDOK : IDCANCEL);
    return;
  }
  SaveSettings();
  SyncScreenSize();
  if (!m_bCaptured) InsertMouseFromControls();
  EndDialog(IDOK);
}

void CAddMouse::OnPaint() {
  CPaintDC dc(this);
  MacroDialogPaint paint(*this, dc, m_pBackground);
  CDC& mem = paint.DC();
  DrawMacroLabel(mem, m_strTitle, CRect(29, 30, 394, 63), 22, RGB(255, 255, 255), DT_CENTER);
  for (const Label& l : kLabels) {
    CString s;
    if (l.nString) s = LoadText(l.nString);
    else s = l.pszText;
    DrawMacroLabel(mem, s, CRect(l.x, l.y, l.x + l.cx, l.y + l.cy), 14, kLabel, l.nAlign);
  }
  CString strDown, strUp, strBoth;
  strDown = LoadText(IDS_MACRO_DOWN);
  strUp = LoadText(IDS_MACRO_UP);
  strBoth.Format(u"%s + %s", static_cast<LPCWSTR>(strDown), static_cast<LPCWSTR>(strUp));
  DrawMacroLabel(mem, strBoth, CRect(166, 156, 246, 178), 14, kLabel, DT_LEFT);
  CString strMs, strRange;
  strMs = LoadText(IDS_MS);
  strRange.Format(u"10 ~ 65535 %s", static_cast<LPCWSTR>(strMs));
  DrawMacroLabel(mem, strRange, CRect(274, 190, 420, 230), 14, kLabel, DT_LEFT);
  if (m_choice.bIncludePos && !m_choice.bWheel) {
    CString a, r;
    a = LoadText(IDS_MOUSE_ABSOLUTE);
    r = LoadText(IDS_MACRO_RELATIVE);
    DrawMacroLabel(mem, a, CRect(192, 288, 392, 310), 14, kLabel, DT_LEFT);
    DrawMacroLabel(mem, r, CRect(192, 312, 392, 334), 14, kLabel, DT_LEFT);
  }
}

BOOL CAddMouse::OnEraseBkgnd(CDC*) { return TRUE; }

