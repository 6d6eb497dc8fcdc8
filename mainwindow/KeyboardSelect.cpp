#include "mainwindow/KeyboardSelect.h"

#include <algorithm>
#include <cstring>

#include "mainwindow/BraksoWareDlg.h"
#include "mainwindow/MainWindowGlobals.h"
#include "mainwindow/PageTexts.h"
#include "keys/KeyGeometry.h"
#include "keys/KeyLabels.h"
#include "platform/mfc/CWinApp.h"
#include "platform/win32/kernel/Clock.h"
#include "platform/win32/controls/CommonControls.h"
#include "platform/win32/user/WinUser.h"
#include "ui/CustomMessageBox.h"
#include "ui/GdiPlusBitmap.h"
#include "ui/MemCDC.h"
#include "ui/ProgramColours.h"
#include "ui/ShellKeys.h"
#include "ui/Texts.h"

namespace {

constexpr UINT kCommandRepaint = 1;
constexpr DWORD kMessageBoxSettleMs = 1000;
constexpr Gdiplus::ARGB kSelectedOutline = 0xFFFF0000;
constexpr Gdiplus::ARGB kHoverFill = 0x64FF0000;
constexpr Gdiplus::REAL kOutlineWidth = 3.0f;
constexpr Gdiplus::ARGB kOpaqueBlack = 0xFF000000;
constexpr COLORREF kPanel = kProgramBackground;

const KeyPictureLayout& PickerLayout() { return LayoutOf(KeyPicture::Combination); }

Gdiplus::Rect KeyRectOf(int nKey) {
  const KeyRect rc = DeviceKeyRect(PickerLayout(), nKey);
  return Gdiplus::Rect(rc.x, rc.y, rc.width, rc.height);
}

void ShowKeyLimit() {
  if (CloseCustomMessageBox()) Sleep(kMessageBoxSettleMs);
  CCustomMessageBox box;
  box.m_nType = kMessageBoxOk;
  box.m_strMessage = LoadText(IDS_KEY_LIMIT);
  box.DoModal();
}

}  // namespace

int HitTestSelectKey(int x, int y, RECT* pOut) {
  KeyRect rc;
  const int nKey = HitTestDeviceKey(PickerLayout(), x, y, &rc);
  // Only keys 0..104 can be picked; the picture shows the knob but the knob sends no key.
  if (nKey < 0 || nKey > KEY_INDEX_ISO_EXTRA) return -1;
  if (pOut) *pOut = RECT{rc.x, rc.y, rc.x + rc.width, rc.y + rc.height};
  return nKey;
}

BEGIN_MESSAGE_MAP(CKeyboardSelect, CDialogEx)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSELEAVE()
  ON_COMMAND(kCommandRepaint, &CKeyboardSelect::OnRepaint)
END_MESSAGE_MAP()

CKeyboardSelect::CKeyboardSelect(CWnd* pParent) : CDialogEx(IDD, pParent) {}

CKeyboardSelect::~CKeyboardSelect() { FreePictures(); }

void CKeyboardSelect::FreePictures() {
  for (HBITMAP* ph : {&m_hPicture, &m_hCanvas}) {
    if (*ph) DeleteObject(*ph);
    *ph = nullptr;
  }
  delete m_pPicture;
  m_pPicture = nullptr;
  delete m_pCanvas;
  m_pCanvas = nullptr;
}

BOOL CKeyboardSelect::OnInitDialog() {
  CDialogEx::OnInitDialog();
  ModifyStyle(WS_CAPTION, 0);
  ModifyStyleEx(0, WS_EX_LAYERED);
  SetLayeredWindowAttributes(0, 255, LWA_ALPHA);
  INITCOMMONCONTROLSEX icc{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  FreePictures();
  const UINT nImageId = PickerLayout().nImageId;
  m_pPicture = DecodePngResource(nImageId);
  if (m_pPicture) m_pPicture->GetHBITMAP(Gdiplus::Color(kOpaqueBlack), &m_hPicture);
  m_pCanvas = DecodePngResource(nImageId);
  if (m_pCanvas) m_pCanvas->GetHBITMAP(Gdiplus::Color(kOpaqueBlack), &m_hCanvas);
  return TRUE;
}

BOOL CKeyboardSelect::PreTranslateMessage(MSG* pMsg) {
  const PageKey key = NeutralisePageKeys(pMsg);
  if (key == PageKey::F1 || key == PageKey::Alt) return TRUE;
  return CDialogEx::PreTranslateMessage(pMsg);
}

int CKeyboardSelect::KeyAtClientPoint(CPoint point) {
  CRect rcClient;
  GetClientRect(&rcClient);
  if (!rcClient.PtInRect(point)) point = CPoint(0, 0);
  return HitTestSelectKey(point.x, point.y, nullptr);
}

BOOL CKeyboardSelect::ToggleKey(int nKey) {
  if (nKey < 0 || nKey > KEY_INDEX_ISO_EXTRA) return FALSE;
  const auto it = std::find(g_vecSelectedKeys.begin(), g_vecSelectedKeys.end(), static_cast<unsigned>(nKey));
  if (it != g_vecSelectedKeys.end()) {
    g_vecSelectedKeys.erase(it);
  } else if (static_cast<int>(g_vecSelectedKeys.size()) < KEY_COMBINATION_MAX) {
    g_vecSelectedKeys.push_back(static_cast<unsigned>(nKey));
  } else {
    ShowKeyLimit();
    return FALSE;
  }
  AssignSelectedKeys();
  return TRUE;
}

void CKeyboardSelect::AssignSelectedKeys() {
  CBraksoWareDlg* pDlg = g_pMainDlg;
  // 1. Only a key with a source bit of its own gets a combination: no key selected, or the knob
  //    (whose source bit would be Esc's), writes nothing.
  BYTE bySourceByte = 0, bySourceMask = 0;
  if (pDlg && RemapSourceKeyBit(pDlg->m_nSelKey, bySourceByte, bySourceMask)) {
    // 2. The source: the selected key's single bit.
    std::memset(&m_Scratch, 0, sizeof m_Scratch);
    m_Scratch.abySource[bySourceByte] = bySourceMask;
    std::memcpy(pDlg->m_KeyAssign.abySource, m_Scratch.abySource, sizeof m_Scratch.abySource);
    // 3. The target: the bit of every key of the combination.
    for (unsigned nKey : g_vecSelectedKeys) {
      BYTE byByte = 0, byMask = 0;
      if (RemapTargetKeyBit(static_cast<int>(nKey), byByte, byMask)) m_Scratch.abyTarget[byByte] |= byMask;
    }
    // 4.
    std::memcpy(pDlg->m_KeyAssign.abyTarget, m_Scratch.abyTarget, sizeof m_Scratch.abyTarget);
    pDlg->m_KeyAssign.byMacro = 0;
    // 5. An empty combination gives the key back its own function.
    if (g_vecSelectedKeys.empty())
      pDlg->RemoveRemapEntry();
    else
      pDlg->AddRemapEntry();
    pDlg->CommitRemapTable(&pDlg->m_RemapTable, TRUE);
  }
  // 6.
  SetComboKeyText(CString());
}

void CKeyboardSelect::OnLButtonDown(UINT nFlags, CPoint point) {
  CDialogEx::OnLButtonDown(nFlags, point);
}

void CKeyboardSelect::OnLButtonUp(UINT nFlags, CPoint point) {
  const int nKey = KeyAtClientPoint(point);
  if (nKey >= 0) ToggleKey(nKey);
  Invalidate(FALSE);
  CDialogEx::OnLButtonUp(nFlags, point);
}

void CKeyboardSelect::OnMouseMove(UINT nFlags, CPoint point) {
  if (!m_bTrackingMouse) {
    TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
    m_bTrackingMouse = TrackMouseEvent(&tme) ? 1 : 0;
  }
  const int nKey = KeyAtClientPoint(point);
  if (nKey != m_nHoverKey) {
    m_nHoverKey = nKey;
    SetComboKeyText(nKey >= 0 ? g_KeyLabelsSelect[nKey] : CString());
    Invalidate(FALSE);
  }
  CDialogEx::OnMouseMove(nFlags, point);
}

void CKeyboardSelect::OnMouseLeave() {
  m_bTrackingMouse = 0;
  // The hovered key keeps its tint until the mouse comes back.
  SetComboKeyText(CString());
}

void CKeyboardSelect::OnRepaint() { Invalidate(FALSE); }

void CKeyboardSelect::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  CMemCDC mem(&dc, FALSE, rc);
  mem.FillSolidRect(&rc, kPanel);
  Gdiplus::Graphics g(mem.m_hDC);
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  if (m_pPicture) g.DrawImage(m_pPicture, 0, 0);
  Gdiplus::Pen outline(Gdiplus::Color(kSelectedOutline), kOutlineWidth);
  for (unsigned nKey : g_vecSelectedKeys) {
    if (nKey > static_cast<unsigned>(KEY_INDEX_ISO_EXTRA)) continue;
    const Gdiplus::Rect r = KeyRectOf(static_cast<int>(nKey));
    if (r.Width > 0 && r.Height > 0) g.DrawRectangle(&outline, r);
  }
  if (m_nHoverKey >= 0) {
    Gdiplus::SolidBrush tint{Gdiplus::Color(kHoverFill)};
    g.FillRectangle(&tint, KeyRectOf(m_nHoverKey));
  }
}

BOOL CKeyboardSelect::OnEraseBkgnd(CDC*) {
  // The paint covers the whole client area.
  return TRUE;
}
