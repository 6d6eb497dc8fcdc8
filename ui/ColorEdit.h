// CColorEdit: an edit control with its own text and background colours, for text fields on
// the dark windows. The owner attaches it to an edit of its dialog and sets both colours.
#pragma once

#include "platform/mfc/CEdit.h"
#include "platform/mfc/CGdiObject.h"

class CColorEdit : public CEdit {
 public:
  CColorEdit();
  ~CColorEdit() override;

  COLORREF m_crBackground;
  COLORREF m_crText = RGB(0, 0, 0);
  CBrush m_brBackground;

  afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
  void SetBkColor(COLORREF cr);
  void SetTextColor(COLORREF cr);

 protected:
  DECLARE_MESSAGE_MAP()
};
