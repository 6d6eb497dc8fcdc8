#include "ui/SettingPage.h"

#include <cstring>

#include "platform/mfc/CGdiObject.h"
#include "ui/ProgramColours.h"

namespace {
constexpr Gdiplus::ARGB kOpaqueBlack = 0xFF000000;
}  // namespace

void PlaceImageButton(CGdipButton& button, UINT nNormalPng, UINT nSelectedPng, int x, int y, int cx, int cy) {
  button.m_nImageId = nNormalPng;
  button.m_pszImageType = u"PNG";
  button.m_nAltImageId = nSelectedPng;
  button.m_pszAltImageType = u"PNG";
  button.m_bHasAltImage = TRUE;
  if (button.GetSafeHwnd()) button.SetWindowPos(nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void LabelButton(CGdipButton& button, const CString& strLabel, LONG lHeight, COLORREF cr) {
  button.SetLabel(strLabel, CRect(0, 0, 0, 0), ProgramFont(lHeight), kCenteredLine, cr);
}

BEGIN_MESSAGE_MAP(CSettingPage, CDialogEx)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CSettingPage::CSettingPage(UINT nIDTemplate, CWnd* pParent, UINT nBackgroundPng)
    : CDialogEx(nIDTemplate, pParent), m_nBackgroundPng(nBackgroundPng) {}

CSettingPage::~CSettingPage() {
  if (m_hBackground) DeleteObject(m_hBackground);
  m_hBackground = nullptr;
}

BOOL CSettingPage::OnInitDialog() {
  CDialogEx::OnInitDialog();
  if (m_background.Load(m_nBackgroundPng) && m_background.m_pBitmap) {
    m_background.m_pBitmap->GetHBITMAP(Gdiplus::Color(kOpaqueBlack), &m_hBackground);
  }
  return TRUE;
}

BOOL CSettingPage::PreTranslateMessage(MSG* pMsg) {
  if (pMsg && pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) return TRUE;
  return CDialogEx::PreTranslateMessage(pMsg);
}

void CSettingPage::OnOK() {
  if (!m_bForwardOkToParent) return;
  if (CWnd* pParent = GetParent()) pParent->PostMessage(WM_COMMAND, IDOK, 0);
}

void CSettingPage::OnCancel() {}

void CSettingPage::DrawPage(CDC&, Gdiplus::Graphics&) {}

void CSettingPage::HandBackgroundToButtons(CDC&) {}

void CSettingPage::Render(CDC& dc, const CRect& rc) {
  CDC mem;
  mem.CreateCompatibleDC(&dc);
  CBitmap surface;
  surface.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height());
  CBitmap* pOld = mem.SelectObject(&surface);
  if (m_hBackground) {
    CDC src;
    src.CreateCompatibleDC(&dc);
    HGDIOBJ hOld = src.SelectObject(m_hBackground);
    mem.BitBlt(0, 0, rc.Width(), rc.Height(), &src, 0, 0, SRCCOPY);
    src.SelectObject(hOld);
  } else {
    mem.FillSolidRect(0, 0, rc.Width(), rc.Height(), kProgramBackground);
  }
  {
    Gdiplus::Graphics g(mem.GetSafeHdc());
    g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    mem.SetBkMode(TRANSPARENT);
    DrawPage(mem, g);
  }
  dc.BitBlt(rc.left, rc.top, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
  mem.SelectObject(pOld);
}

void CSettingPage::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  Render(dc, rc);
}

BOOL CSettingPage::OnEraseBkgnd(CDC* pDC) {
  if (m_bFirstErase && pDC) {
    CRect rc;
    GetClientRect(&rc);
    CDC mem;
    mem.CreateCompatibleDC(pDC);
    CBitmap surface;
    surface.CreateCompatibleBitmap(pDC, rc.Width(), rc.Height());
    CBitmap* pOld = mem.SelectObject(&surface);
    Render(mem, rc);
    HandBackgroundToButtons(mem);
    mem.SelectObject(pOld);
    m_bFirstErase = 0;
    return CDialogEx::OnEraseBkgnd(pDC);
  }
  return TRUE;
}
