// CProgramSetting: the settings window's program-settings page (template 468): two switches,
// "start with the session" (the autorun entry) and "minimise to the tray when the main window
// closes" (the profile value "Min").
//
// The autorun switch always shows what the autorun entry holds: it is read whenever the page
// comes into view and again after each change, so a write that failed leaves the switch as
// the entry is.
#pragma once

#include "ui/SettingPage.h"

class CProgramSetting : public CSettingPage {
 public:
  enum { IDD = 468 };

  explicit CProgramSetting(CWnd* pParent = nullptr);
  ~CProgramSetting() override;

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void DrawPage(CDC& dc, Gdiplus::Graphics& g) override;

  // Reads the autorun entry into m_bAutorun and shows it on the switch.
  void RefreshAutorun();

  afx_msg void OnBnClickedAutorunOn();   // 1096, the switch
  afx_msg void OnBnClickedAutorunOff();  // 1098, never shown
  afx_msg void OnBnClickedMinOn();       // 1097, the switch
  afx_msg void OnBnClickedMinOff();      // 1099, never shown

  int m_bAutorun = 0;  // the autorun entry exists
  int m_bMin = 0;      // copy of the profile value "Min"
  CGdipButton m_btnAutorunOn, m_btnAutorunOff, m_btnMinOn, m_btnMinOff;
  CGdipButton m_btnOK;  // 1, "Cancel", never shown

  DECLARE_MESSAGE_MAP()
};

extern CProgramSetting* g_pProgramSetting;
