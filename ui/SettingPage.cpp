#include "ui/SettingPage.h"

#include <cstring>

#include "platform/mfc/CGdiObject.h"
#include "ui/ProgramColours.h"

namespace {
constexpr Gdiplus::ARGB kOpaqueBlack = 0xFF000000;
}  // namespace

void PlaceImageButton(CGdipButton& button, UINT nNormalPng, UINT nSelectedPng, int x, int y, int cx, int cy) {
  button.m_nImageId = nNormalPng;
  button.m_nAltImageId = nSelectedPng;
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

void PaintOverBackground(CDC& dc, const CRect& rc, HBITMAP hBackground, const std::function<void(CDC& mem)>& draw) {
  CDC mem;
  mem.CreateCompatibleDC(&dc);
  CBitmap surface;
  surface.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height());
  CBitmap* pOld = mem.SelectObject(&surface);
  if (hBackground) {
    CDC src;
    src.CreateCompatibleDC(&dc);
    HGDIOBJ hOld = src.SelectObject(hBackground);
    mem.BitBlt(0, 0, rc.Width(), rc.Height(), &src, 0, 0, SRCCOPY);
    src.SelectObject(hOld);
  } else {
    mem.FillSolidRect(0, 0, rc.Width(), rc.Height(), kProgramBackground);
  }
  draw(mem);
  dc.BitBlt(rc.left, rc.top, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
  mem.SelectObject(pOld);
}

void HandPageToButtons(CWnd& wnd, CDC& dc, const std::function<void(CDC& mem, const CRect& rc)>& render,
                       const std::function<void(CDC& mem)>& handOver) {
  CRect rc;
  wnd.GetClientRect(&rc);
  CDC mem;
  mem.CreateCompatibleDC(&dc);
  CBitmap surface;
  surface.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height());
  CBitmap* pOld = mem.SelectObject(&surface);
  render(mem, rc);
  handOver(mem);
  mem.SelectObject(pOld);
}

void CSettingPage::Render(CDC& dc, const CRect& rc) {
  PaintOverBackground(dc, rc, m_hBackground, [this](CDC& mem) {
    Gdiplus::Graphics g(mem.GetSafeHdc());
    g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    mem.SetBkMode(TRANSPARENT);
    DrawPage(mem, g);
  });
}

void CSettingPage::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  Render(dc, rc);
}

BOOL CSettingPage::OnEraseBkgnd(CDC* pDC) {
  if (m_bFirstErase && pDC) {
    HandPageToButtons(
        *this, *pDC, [this](CDC& mem, const CRect& rc) { Render(mem, rc); },
        [this](CDC& mem) { HandBackgroundToButtons(mem); });
    m_bFirstErase = 0;
    return CDialogEx::OnEraseBkgnd(pDC);
  }
  return TRUE;
}
