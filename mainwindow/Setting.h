// CSetting: the settings window, the SETTING page of the main window: a borderless child dialog
// (template 442, 1,140 x 350, background PNG 472) with a column of six tab buttons at the left
// and six pages, one shown at a time, at (280, 0):
//
//   tab 1095 "Program Setting"      CProgramSetting   g_pProgramSetting
//   tab 1083 "Language"             CLanguageDlg      g_pLanguageDlg
//   tab 1084 "Brakso Homepage"      CHomepageDlg      g_pHomepageDlg
//   tab 1085 "Version Information"  CVersionInfoDlg   g_pVersionInfoDlg
//   tab 5    "Keyboard Manual"      CDownloadDlg      g_pDownloadDlg
//   tab 1087 "FeedBack"             CFeedbackDlg      g_pFeedbackDlg
//
// The main window's start-up creates it hidden; its OnInitDialog creates the six pages (hidden)
// and shows the program-settings tab; afterwards the last tab chosen stays shown across visits.
// Its OnDestroy destroys the pages.
#pragma once

#include <array>

#include "ui/SettingPage.h"
#include "ui/GdipButton.h"

inline constexpr int SETTING_TAB_COUNT = 6;

// One tab: its control id, its place in the column, its two images and its label.
struct SettingTab {
  UINT nId;
  int y;
  UINT nNormalPng;
  UINT nSelectedPng;
  UINT nLabelStringId;
};

// The tabs in column order (the order of the pages above).
inline constexpr std::array<SettingTab, SETTING_TAB_COUNT> kSettingTabs = {{
    {1095, 30, 498, 503, 363},
    {1083, 70, 497, 502, 364},
    {1084, 110, 497, 502, 365},
    {1085, 150, 497, 502, 366},
    {5, 190, 497, 502, 367},
    {1087, 230, 496, 501, 368},
}};
enum SettingTabIndex : int { kTabProgram, kTabLanguage, kTabHomepage, kTabVersion, kTabManual, kTabFeedback };

class CSetting : public CSettingPage {
 public:
  enum { IDD = 442 };

  explicit CSetting(CWnd* pParent = nullptr);
  ~CSetting() override;

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL DestroyWindow() override;

  // Sets the window's and its pages' captions from the string table.
  void UpdateLanguageTexts();
  // The six tab labels (English, whatever "Language" holds).
  void SetTabTexts();
  // Shows tab nTab's page and selects its button; the other five are unselected and enabled.
  void ShowTab(int nTab);
  // The tab shown (SettingTabIndex).
  int GetCurrentTab() const { return m_nCurTab; }
  CGdipButton& TabButton(int nTab) { return m_btnTab[static_cast<std::size_t>(nTab)]; }

  afx_msg void OnBnClickedProgramTab();
  afx_msg void OnBnClickedLanguageTab();
  afx_msg void OnBnClickedHomepageTab();
  afx_msg void OnBnClickedVersionTab();
  afx_msg void OnBnClickedManualTab();
  afx_msg void OnBnClickedFeedbackTab();
  afx_msg void OnDestroy();
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);

  CGdipButton m_btnOK;  // 1, "Cancel", never shown
  std::array<CGdipButton, SETTING_TAB_COUNT> m_btnTab;

 private:
  // The page of tab nTab (nullptr before OnInitDialog and after OnDestroy).
  static CWnd* TabPage(int nTab);
  // What a page shows from the outside world is read again whenever it comes into view.
  static void RefreshPage(int nTab);

  int m_nCurTab = kTabProgram;

  DECLARE_MESSAGE_MAP()
};
