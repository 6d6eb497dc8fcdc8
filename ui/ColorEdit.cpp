#include "ui/ColorEdit.h"

BEGIN_MESSAGE_MAP(CColorEdit, CEdit)
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CColorEdit::CColorEdit() : m_crBackground(::GetSysColor(COLOR_BTNFACE)) {
  m_brBackground.CreateSolidBrush(m_crBackground);
}

CColorEdit::~CColorEdit() = default;

HBRUSH CColorEdit::CtlColor(CDC* pDC, UINT) {
  pDC->SetBkColor(m_crBackground);
  pDC->SetTextColor(m_crText);
  return m_brBackground;
}

void CColorEdit::SetBkColor(COLORREF cr) {
  m_crBackground = cr;
  m_brBackground.DeleteObject();
  m_brBackground.CreateSolidBrush(cr);
  if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CColorEdit::SetTextColor(COLORREF cr) {
  m_crText = cr;
  if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}
