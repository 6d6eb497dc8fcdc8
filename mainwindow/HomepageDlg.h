// CHomepageDlg: the settings window's homepage page, one button to the maker's web site (template 454).
#pragma once

#include "mainwindow/LinkPage.h"

class CHomepageDlg : public CLinkPage {
 public:
  enum { IDD = 454 };

  explicit CHomepageDlg(CWnd* pParent = nullptr);
  ~CHomepageDlg() override;

  // The page's place, label and addresses.
  static const LinkPageLayout kLayout;
};

extern CHomepageDlg* g_pHomepageDlg;
