#include "macros/MacroViewer.h"

#include <algorithm>
#include <cstring>

#include "macros/AppIni.h"
#include "macros/KeyLookups.h"
#include "macros/MacroItemText.h"
#include "macros/MacroName.h"
#include "macros/MacroPageIds.h"
#include "macros/MacroRowColours.h"
#include "platform/mfc/AnsiText.h"
#include "platform/mfc/CDataExchange.h"
#include "ui/ProgramColours.h"
#include "ui/Texts.h"


namespace {

constexpr UINT kBackgroundPng = 347;
constexpr UINT kRepeatPng = 343, kRepeatOnPng = 344;
constexpr UINT kButtonPng = 529;
constexpr COLORREF kText = RGB(0xE4, 0xE4, 0xE6);
constexpr COLORREF kLabel = RGB(157, 156, 162);
constexpr COLORREF kEditBack = kProgramBackground;
constexpr double kAbsoluteScale = 10000.0;

SHORT GetShort(const BYTE* p) { return static_cast<SHORT>(p[0] | (p[1] << 8)); }

int Scale(SHORT v, DWORD dwExtent) {
  const double q = v * static_cast<double>(dwExtent) / kAbsoluteScale;
  return static_cast<int>(q) + (q >= 1.0 ? 1 : 0);
}

// The usages a key state holds: the modifiers of the set bits, then the named keys.
std::vector<BYTE> HeldUsages(const BYTE* pState) {
  std::vector<BYTE> held;
  for (int k = 0; k < 8; ++k)
    if (pState[0] & (1u << k)) held.push_back(static_cast<BYTE>(0xE0 + k));
  for (int i = 1; i < 6; ++i)
    if (pState[i] && !GetKeyNameByHidUsage(pState[i]).IsEmpty()) held.push_back(pState[i]);
  return held;
}

struct ButtonText {
  WORD wBits;
  UINT nText;
  bool bDown;
};
// In the decoder's order.
constexpr ButtonText kButtonTexts[] = {
    {DEVMACRO_BTN_LEFT_DOWN, IDS_MACRO_LEFT_BUTTON, true},      {DEVMACRO_BTN_RIGHT_DOWN, IDS_MACRO_RIGHT_BUTTON, true},
    {DEVMACRO_BTN_MIDDLE_DOWN, IDS_MACRO_MIDDLE_BUTTON, true},  {DEVMACRO_BTN_X2_DOWN, IDS_MACRO_FORWARD, true},
    {DEVMACRO_BTN_X1_DOWN, IDS_MACRO_BACKWARD, true},    {DEVMACRO_WHEEL_UP, IDS_MACRO_SCROLL_UP, true},
    {DEVMACRO_WHEEL_DOWN, IDS_MACRO_SCROLL_DOWN, true},   {DEVMACRO_BTN_LEFT_UP, IDS_MACRO_LEFT_BUTTON, false},
    {DEVMACRO_BTN_RIGHT_UP, IDS_MACRO_RIGHT_BUTTON, false},     {DEVMACRO_BTN_MIDDLE_UP, IDS_MACRO_MIDDLE_BUTTON, false},
    {DEVMACRO_BTN_X2_UP, IDS_MACRO_FORWARD, false},      {DEVMACRO_BTN_X1_UP, IDS_MACRO_BACKWARD, false},
};

}  // namespace

MacroViewerRows BuildMacroViewerRows(const DeviceMacro& macro, DWORD dwScreenWidth, DWORD dwScreenHeight) {
  MacroViewerRows out;
  BYTE abyState[6] = {};
  std::vector<BYTE> previous;
  double dTotalMs = 0;
  const CString strDelay = LoadText(IDS_MACRO_DELAY), strDown = LoadText(IDS_MACRO_DOWN), strUp = LoadText(IDS_MACRO_UP);
  for (const DeviceMacroEvent& ev : macro.vecEvents) {
    const WORD wCode = ev.wCode;
    CString strRow;
    if (wCode & DEVMACRO_MOUSE) {
      strRow = LoadText(IDS_MACRO_MOUSE) + u" ";
      for (const ButtonText& b : kButtonTexts) {
        if ((wCode & (DEVMACRO_MOUSE | b.wBits)) != (DEVMACRO_MOUSE | b.wBits)) continue;
        CString strPart;
        strPart.Format(u"%s %s ", LoadText(b.nText).GetString(), (b.bDown ? strDown : strUp).GetString());
        strRow += strPart;
        break;
      }
      CString strPos;
      if ((wCode & DEVMACRO_REL_MOVE) == DEVMACRO_REL_MOVE) {
        strPos.Format(u"%s(%d,%d) ", LoadText(IDS_MACRO_RELATIVE).GetString(), GetShort(ev.abyData), GetShort(ev.abyData + 2));
      } else if ((wCode & DEVMACRO_ABS_POS) == DEVMACRO_ABS_POS) {
        strPos.Format(u"%s(%d,%d) ", LoadText(IDS_MACRO_ABSOLUTE).GetString(), Scale(GetShort(ev.abyData), dwScreenWidth),
                      Scale(GetShort(ev.abyData + 2), dwScreenHeight));
      }
      strRow += strPos;
    } else if (wCode == DEVMACRO_KEY_STATE) {
      strRow = LoadText(IDS_MACRO_KEYBOARD) + u" ";
      const std::vector<BYTE> current = HeldUsages(ev.abyData);
      const bool bAllZero = std::all_of(ev.abyData, ev.abyData + 6, [](BYTE b) { return b == 0; });
      for (BYTE u : previous) {
        if (bAllZero || std::find(current.begin(), current.end(), u) == current.end())
          strRow += u" " + GetKeyNameByHidUsage(u) + u" " + strUp;
      }
      for (BYTE u : current) {
        if (std::find(previous.begin(), previous.end(), u) == previous.end())
          strRow += u" " + GetKeyNameByHidUsage(u) + u" " + strDown;
      }
      previous = bAllZero ? std::vector<BYTE>{} : current;
      std::memcpy(abyState, ev.abyData, sizeof abyState);
    } else if (wCode == DEVMACRO_RELEASE_ALL) {
      strRow = LoadText(IDS_MACRO_KEYBOARD) + u" " + strUp;
      for (int k = 0; k < 8; ++k) {
        const BYTE bit = static_cast<BYTE>(1u << k);
        if ((abyState[0] & bit) && !(ev.abyData[0] & bit)) {
          strRow += u" " + GetKeyNameByHidUsage(static_cast<DWORD>(0xE0 + k));
          abyState[0] = static_cast<BYTE>(abyState[0] & ~bit);
        }
      }
      for (int i = 1; i < 6; ++i) {
        if (abyState[i] && ev.abyData[i] == 0) {
          strRow += u" " + GetKeyNameByHidUsage(abyState[i]);
          abyState[i] = 0;
        }
      }
    }
    out.vecRows.push_back(strRow);
    if (ev.dwDelay != 0) {
      CString strDelayRow;
      strDelayRow.Format(u"    %s %u ms ", strDelay.GetString(), static_cast<unsigned>(ev.dwDelay));
      out.vecRows.push_back(strDelayRow);
      dTotalMs += ev.dwDelay;
    }
  }
  out.strSummary.Format(u"%s (%s)", ItemsSavedText(static_cast<int>(out.vecRows.size())).GetString(),
                        SecondsText(dTotalMs / 1000.0).GetString());
  return out;
}

BEGIN_MESSAGE_MAP(CMacroViewer, CSettingPage)
  ON_EN_CHANGE(IDC_MACRO_NAME_EDIT, &CMacroViewer::OnEnChangeName)
  ON_NOTIFY(NM_CUSTOMDRAW, IDC_MACRO_LIST, &CMacroViewer::OnNMCustomdrawEvents)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CMacroViewer::CMacroViewer(CWnd* pParent) : CSettingPage(IDD_MACRO_VIEWER, pParent, kBackgroundPng) {
  const LOGFONTW lf = ProgramFont(22);
  m_font.CreateFontIndirect(&lf);
  m_brush.CreateSolidBrush(RGB(0, 0, 0));
  m_bFirstErase = 1;
}

CMacroViewer::~CMacroViewer() {
  m_font.DeleteObject();
  m_brush.DeleteObject();
}

void CMacroViewer::DoDataExchange(CDataExchange* pDX) {
  CSettingPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MACRO_LIST, m_lstEvents);
  DDX_Control(pDX, IDC_MACRO_NAME_EDIT, m_editName);
  DDX_Control(pDX, IDC_MACRO_REPEAT_COUNT, m_editCount);
  DDX_Control(pDX, IDOK, m_btnOK);
  DDX_Control(pDX, IDC_MACRO_REPEAT_INFINITE, m_btnRepeat[0]);
  DDX_Control(pDX, IDC_MACRO_REPEAT_HELD, m_btnRepeat[1]);
  DDX_Control(pDX, IDC_MACRO_REPEAT_TIMES, m_btnRepeat[2]);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CMacroViewer::OnInitDialog() {
  // 1. Borderless over its picture, black pixels transparent.
  CSettingPage::OnInitDialog();
  ModifyStyle(WS_CAPTION, 0);
  ModifyStyleEx(0, WS_EX_LAYERED);
  SetLayeredWindowAttributes(RGB(0, 0, 0), 0, LWA_COLORKEY);
  if (m_background.m_pBitmap) {
    SetWindowPos(nullptr, 0, 0, static_cast<int>(m_background.m_pBitmap->GetWidth()),
                 static_cast<int>(m_background.m_pBitmap->GetHeight()), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // 2. Layout.
  m_lstEvents.SetWindowPos(nullptr, 30, 240, 390, 312, SWP_NOZORDER | SWP_NOACTIVATE);
  for (int i = 0; i < 3; ++i) {
    PlaceImageButton(m_btnRepeat[i], kRepeatPng, kRepeatOnPng, 144, 128 + 24 * i, 16, 16);
    m_btnRepeat[i].EnableWindow(FALSE);
  }
  for (CGdipButton* pButton : {&m_btnOK, &m_btnCancel}) {
    pButton->m_nImageId = kButtonPng;
    pButton->SetWindowPos(nullptr, 340, 600, 80, 35, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  LabelButton(m_btnOK, u"OK", 22, kText);
  LabelButton(m_btnCancel, LoadText(IDS_CANCEL), 22, kText);
  m_btnOK.ShowWindow(SW_HIDE);
  for (CColorEdit* pEdit : {&m_editName, &m_editCount}) {
    pEdit->SetBkColor(kEditBack);
    pEdit->SetTextColor(kText);
    pEdit->SetFont(&m_font);
    pEdit->EnableWindow(FALSE);
  }
  m_editName.SetWindowPos(nullptr, 188, 71, 145, 27, SWP_NOZORDER | SWP_NOACTIVATE);
  m_editCount.SetWindowPos(nullptr, 300, 173, 40, 22, SWP_NOZORDER | SWP_NOACTIVATE);
  // 3.
  m_editName.SetLimitText(MACRO_NAME_MAX_CHARS);
  SetWindowText(LoadText(IDS_MACRO_VIEW_TITLE));
  // 6.
  m_lstEvents.SetBkColor(kEditBack);
  m_lstEvents.SetTextBkColor(kEditBack);
  m_lstEvents.SetFont(&m_font);
  m_lstEvents.InsertColumn(0, LoadText(IDS_MACRO_ITEM), LVCFMT_LEFT, 364);
  m_lstEvents.SetExtendedStyle(m_lstEvents.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  if (!m_pMacro) return TRUE;
  // 4.
  m_editName.SetWindowText(AnsiToMacroName(m_pMacro->szName));
  CString strCount;
  strCount.Format(u"%u", static_cast<unsigned>(static_cast<WORD>(m_pMacro->sRepeat + 1)));
  m_editCount.SetWindowText(strCount);
  // 5.
  const int nMode = m_pMacro->sRepeat == DEVMACRO_REPEAT_UNTIL_STOPPED ? 0 : m_pMacro->sRepeat == DEVMACRO_REPEAT_WHILE_HELD ? 1 : 2;
  for (int i = 0; i < 3; ++i) m_btnRepeat[i].SetToggle(i == nMode, kText);
  // 7.
  const DWORD dwWidth = g_AppIni ? g_AppIni->GameWidth : 0;
  const DWORD dwHeight = g_AppIni ? g_AppIni->GameHeight : 0;
  const MacroViewerRows rows = BuildMacroViewerRows(*m_pMacro, dwWidth, dwHeight);
  for (std::size_t i = 0; i < rows.vecRows.size(); ++i) m_lstEvents.InsertItem(static_cast<int>(i), rows.vecRows[i]);
  m_strSummary = rows.strSummary;
  return TRUE;
}

void CMacroViewer::OnOK() { EndDialog(IDOK); }

void CMacroViewer::OnCancel() { EndDialog(IDCANCEL); }

BOOL CMacroViewer::PreTranslateMessage(MSG* pMsg) {
  if (pMsg && pMsg->message == WM_KEYDOWN) {
    if (pMsg->wParam == VK_ESCAPE) return TRUE;
    if (pMsg->wParam == VK_DELETE) {
      PostMessage(WM_COMMAND, 1008, 0);
      return TRUE;
    }
  }
  return CDialogEx::PreTranslateMessage(pMsg);
}

void CMacroViewer::DrawPage(CDC& dc, Gdiplus::Graphics&) {
  dc.SetBkMode(TRANSPARENT);
  CFont title;
  const LOGFONTW lfTitle = ProgramFont(30);
  title.CreateFontIndirect(&lfTitle);
  CFont* pOld = dc.SelectObject(&title);
  dc.SetTextColor(kText);
  dc.TextOut(30, 30, LoadText(IDS_REVIEW_MACRO));
  dc.SelectObject(&m_font);
  dc.SetTextColor(kLabel);
  struct Label {
    UINT nText;
    CRect rc;
    UINT nFormat;
  };
  const Label labels[] = {
      {IDS_MACRO_NAME, {30, 73, 174, 95}, DT_RIGHT},
      {IDS_REPEAT_INFINITE, {166, 124, 314, 146}, DT_LEFT},
      {IDS_REPEAT_WHILE_PRESSED, {166, 148, 314, 170}, DT_LEFT},
      {IDS_REPETITION, {166, 172, 314, 194}, DT_LEFT},
  };
  for (const Label& l : labels) {
    CRect rc = l.rc;
    dc.DrawText(LoadText(l.nText), &rc, l.nFormat | DT_VCENTER | DT_SINGLELINE);
  }
  CRect rcSummary(109, 560, 420, 582);
  dc.DrawText(m_strSummary, &rcSummary, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  dc.SelectObject(pOld);
  title.DeleteObject();
}

void CMacroViewer::HandBackgroundToButtons(CDC& dc) {
  for (CGdipButton* b : {&m_btnRepeat[0], &m_btnRepeat[1], &m_btnRepeat[2], &m_btnOK, &m_btnCancel})
    if (b->GetSafeHwnd()) b->CopyParentBackground(&dc);
}

// A name that needs more than the keyboard's 20 bytes is cut to them.
void CMacroViewer::OnEnChangeName() {
  CString strName;
  m_editName.GetWindowText(strName);
  bool bExact = false;
  std::string ansi = tv::Utf16ToAnsi(std::u16string_view(strName.GetString(), static_cast<std::size_t>(strName.GetLength())), &bExact);
  if (ansi.size() <= static_cast<std::size_t>(DEVMACRO_NAME_SIZE)) return;
  char szName[DEVMACRO_NAME_SIZE] = {};
  MacroNameToAnsi(strName, szName);
  const CString strCut = AnsiToMacroName(szName);
  m_editName.SetWindowText(strCut);
  m_editName.SetSel(strCut.GetLength(), strCut.GetLength());
}

void CMacroViewer::OnNMCustomdrawEvents(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* pDraw = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
  switch (pDraw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      *pResult = CDRF_NOTIFYITEMDRAW;
      return;
    case CDDS_ITEMPREPAINT: {
      const int nItem = static_cast<int>(pDraw->nmcd.dwItemSpec);
      const BOOL bSelected = (m_lstEvents.GetItemState(nItem, LVIS_SELECTED) & LVIS_SELECTED) != 0;
      const BOOL bFocused = ::GetFocus() == m_lstEvents.GetSafeHwnd();
      const MacroRowColours colours = MacroRowColoursFor(bSelected != FALSE, bFocused != FALSE);
      const COLORREF crText = colours.crText, crBack = colours.crBack;
      CRect rc;
      m_lstEvents.GetItemRect(nItem, &rc, LVIR_LABEL);
      CDC* pDC = CDC::FromHandle(pDraw->nmcd.hdc);
      pDC->FillSolidRect(&rc, crBack);
      pDC->SetBkMode(TRANSPARENT);
      pDC->SetTextColor(crText);
      CRect rcText = rc;
      rcText.left += 3;
      pDC->DrawText(m_lstEvents.GetItemText(nItem, 0), &rcText, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
      *pResult = CDRF_SKIPDEFAULT;
      return;
    }
    default:
      *pResult = CDRF_DODEFAULT;
      return;
  }
}

HBRUSH CMacroViewer::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_DLG) return m_brush;
  return CSettingPage::OnCtlColor(pDC, pWnd, nCtlColor);
}
