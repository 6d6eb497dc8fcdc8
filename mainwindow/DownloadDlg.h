// CDownloadDlg: the settings window's manual page (the "DOWNLOAD" tab), one button to the keyboard's installation guide (template 456).
#pragma once

#include "mainwindow/LinkPage.h"

class CDownloadDlg : public CLinkPage {
 public:
  enum { IDD = 456 };

  explicit CDownloadDlg(CWnd* pParent = nullptr);
  ~CDownloadDlg() override;

  // The page's place, label and addresses.
  static const LinkPageLayout kLayout;
};

extern CDownloadDlg* g_pDownloadDlg;
