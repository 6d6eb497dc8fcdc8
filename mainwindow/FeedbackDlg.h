// CFeedbackDlg: the settings window's feedback page, one button to the maker's contact page (template 457).
#pragma once

#include "mainwindow/LinkPage.h"

class CFeedbackDlg : public CLinkPage {
 public:
  enum { IDD = 457 };

  explicit CFeedbackDlg(CWnd* pParent = nullptr);
  ~CFeedbackDlg() override;

  // The page's place, label and addresses.
  static const LinkPageLayout kLayout;
};

extern CFeedbackDlg* g_pFeedbackDlg;
