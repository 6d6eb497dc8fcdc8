// CAboutDlg: the About box (the program's icon, name and version, one line on what it is, OK),
// in the program's dark colours.
#pragma once

#include "platform/mfc/CDialogEx.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/string/CString.h"

// The box's first line: the program's name and its version, in the notation of the version page
// ("Tandrel Vrel, Version 1.37").
CString AboutVersionLine();

class CAboutDlg : public CDialogEx {
 public:
  CAboutDlg();

  BOOL OnInitDialog() override;

 protected:
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

  CBrush m_brBack;

  DECLARE_MESSAGE_MAP()
};
