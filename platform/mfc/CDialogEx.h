// CDialogEx: a CDialog that can fill its background with a colour of its own.
#pragma once

#include "platform/mfc/CDialog.h"

class CDialogEx : public CDialog {
 public:
  using CDialog::CDialog;

  void SetBackgroundColor(COLORREF color, BOOL bRepaint = TRUE);

 protected:
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

  COLORREF m_crBackground = CLR_NONE;
  CBrush m_brBackground;

  DECLARE_MESSAGE_MAP()
};
