#include "platform/mfc/CDialogEx.h"

void CDialogEx::SetBackgroundColor(COLORREF color, BOOL bRepaint) {
  m_crBackground = color;
  m_brBackground.DeleteObject();
  if (color != CLR_NONE) m_brBackground.CreateSolidBrush(color);
  if (bRepaint && m_hWnd) Invalidate();
}

BOOL CDialogEx::OnEraseBkgnd(CDC* pDC) {
  if (m_crBackground == CLR_NONE || !pDC) return CDialog::OnEraseBkgnd(pDC);
  CRect rc;
  GetClientRect(&rc);
  pDC->FillSolidRect(&rc, m_crBackground);
  return TRUE;
}

HBRUSH CDialogEx::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (m_crBackground != CLR_NONE && nCtlColor == CTLCOLOR_DLG) return m_brBackground;
  return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

BEGIN_MESSAGE_MAP(CDialogEx, CDialog)
  ON_WM_ERASEBKGND()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()
