// CVersionInfoDlg: the settings window's version page (template 455): the program's version and
// the keyboard's firmware version, each with an "Update" button.
//
// Both versions are written in one notation, the decimal one of the main window ("1.37" for
// 1.3.7). The program's update button shows while a newer program is announced; the firmware
// update button shows while a newer firmware is announced and also whenever a keyboard is
// connected, so a firmware file can be put on the keyboard without the download server.
#pragma once

#include "ui/SettingPage.h"

class CVersionInfoDlg : public CSettingPage {
 public:
  enum { IDD = 455 };

  explicit CVersionInfoDlg(CWnd* pParent = nullptr);
  ~CVersionInfoDlg() override;

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void DrawPage(CDC& dc, Gdiplus::Graphics& g) override;

  // Shows and enables, or hides and disables, the two update buttons by the main window's state.
  // The update checks call it after each check, the settings window whenever the page comes into
  // view.
  void RefreshUpdateButtons();

  afx_msg void OnBnClickedSwUpdate();  // 1101: to the main window, 32778
  afx_msg void OnBnClickedFwUpdate();  // 1102: to the main window, 32787

  CGdipButton m_btnSwUpdate;
  CGdipButton m_btnFwUpdate;

  DECLARE_MESSAGE_MAP()
};

extern CVersionInfoDlg* g_pVersionInfoDlg;

// The two lines of the page: "Tandrel Vrel 1.37" and "FW 1.0.5".
CString ProgramVersionLine(DWORD dwVersion);
CString FirmwareVersionLine(DWORD dwVersion);
// Whether the firmware update button is offered: a newer firmware is announced, a keyboard is
// connected (and no update runs already), or a keyboard waits in its boot loader for the
// update to be finished (and none runs).
bool OffersFirmwareUpdate(int bNewFw, int bConnected, int bLdromMode, bool bBootLoaderWaiting);
