#include "ui/ColourFieldWnd.h"

#include "ui/GdiPlusBitmap.h"
#include "ui/MemCDC.h"

BEGIN_MESSAGE_MAP(CSpectrumWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CSpectrumWnd::~CSpectrumWnd() {
  if (m_hSpectrumBitmap) DeleteObject(m_hSpectrumBitmap);
  delete m_pSpectrumImage;
  if (m_dcBack.m_hDC && m_pOldBack) m_dcBack.SelectObject(m_pOldBack);
}

void CSpectrumWnd::LoadImages() {
  m_nImageId = kSpectrumPngId;
  if (m_pSpectrumImage) return;
  CGdiPlusBitmapResource image;
  if (!image.Load(m_nImageId, u"PNG")) return;
  m_pSpectrumImage = image.m_pBitmap->Clone(0, 0, static_cast<INT>(image.m_pBitmap->GetWidth()),
                                            static_cast<INT>(image.m_pBitmap->GetHeight()),
                                            Gdiplus::PixelFormat32bppARGB);
  if (m_pSpectrumImage) m_pSpectrumImage->GetHBITMAP(Gdiplus::Color(255, 0, 0, 0), &m_hSpectrumBitmap);
}

int CSpectrumWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) { return CWnd::OnCreate(lpCreateStruct); }

void CSpectrumWnd::OnPaint() {
  CPaintDC dc(this);
  if (!m_dcBack.m_hDC) {
    // The parent's pixels behind the window, kept for the life of the window.
    CRect rc;
    GetClientRect(&rc);
    CRect inParent = rc;
    MapWindowPoints(GetParent(), &inParent);
    m_dcBack.CreateCompatibleDC(&dc);
    m_bmBack.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height());
    m_pOldBack = m_dcBack.SelectObject(&m_bmBack);
    if (CWnd* parent = GetParent()) {
      CClientDC parentDc(parent);
      m_dcBack.BitBlt(0, 0, rc.Width(), rc.Height(), &parentDc, inParent.left, inParent.top, SRCCOPY);
    }
  }
  if (m_nImageId) {
    Gdiplus::Graphics g(dc.m_hDC);
    DrawPngResource(g, 0, 0, m_nImageId);
  }
}

BOOL CSpectrumWnd::OnEraseBkgnd(CDC* pDC) {
  CRect rc;
  GetClientRect(&rc);
  CMemCDC mem(pDC, FALSE, rc);
  mem.FillSolidRect(&rc, RGB(0, 0, 0));
  if (m_hSpectrumBitmap) {
    CDC src;
    src.CreateCompatibleDC(pDC);
    HGDIOBJ old = src.SelectObject(static_cast<HGDIOBJ>(m_hSpectrumBitmap));
    mem.BitBlt(0, 0, rc.Width(), rc.Height(), &src, 0, 0, SRCCOPY);
    src.SelectObject(old);
  }
  return TRUE;
}

void CSpectrumWnd::OnLButtonDown(UINT nFlags, CPoint point) {
  CDC* dc = GetDC();
  if (dc) {
    m_crSelected = dc->GetPixel(point.x, point.y);
    if (CWnd* parent = GetParent()) parent->SendMessage(m_nNotifyMessage, 1, 0);
    ReleaseDC(dc);
  }
  CWnd::OnLButtonDown(nFlags, point);
}

void CSpectrumWnd::OnMouseMove(UINT nFlags, CPoint point) { CWnd::OnMouseMove(nFlags, point); }
void CSpectrumWnd::OnLButtonUp(UINT nFlags, CPoint point) { CWnd::OnLButtonUp(nFlags, point); }
