#include "ui/MemCDC.h"

CMemCDC::CMemCDC(CDC* pDC, BOOL bCopySource, CRect rc) : m_pDC(pDC) {
  if (!pDC) return;
  m_bMemDC = !pDC->IsPrinting();
  if (!m_bMemDC) {
    m_bPrinting = pDC->m_bPrinting;
    m_hDC = pDC->m_hDC;
    m_hAttribDC = pDC->m_hAttribDC;
    return;
  }
  CreateCompatibleDC(pDC);
  if (rc.IsRectNull())
    pDC->GetClipBox(&m_rect);
  else
    m_rect = rc;
  m_bitmap.CreateCompatibleBitmap(pDC, m_rect.Width(), m_rect.Height());
  m_pOldBitmap = SelectObject(&m_bitmap);
  SetWindowOrg(m_rect.left, m_rect.top);
  if (bCopySource)
    BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), pDC, m_rect.left, m_rect.top, SRCCOPY);
}

CMemCDC::~CMemCDC() {
  if (!m_pDC) return;
  if (m_bMemDC) {
    m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top,
                  SRCCOPY);
    if (m_pOldBitmap) SelectObject(m_pOldBitmap);
    DeleteDC();
  } else {
    m_hDC = nullptr;
    m_hAttribDC = nullptr;
  }
}
