// CLanguageDlg: the settings window's language page (template 453). It lists English (the
// other three languages have buttons that are never shown) and stores the choice in the profile
// value "Language". The program's texts are English whatever that value holds.
#pragma once

#include <array>

#include "ui/SettingPage.h"

inline constexpr int LANGUAGE_COUNT = 4;  // 0 English, 1 Spanish, 2 French, 3 German

class CLanguageDlg : public CSettingPage {
 public:
  enum { IDD = 453 };

  explicit CLanguageDlg(CWnd* pParent = nullptr);
  ~CLanguageDlg() override;

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void DrawPage(CDC& dc, Gdiplus::Graphics& g) override;

  afx_msg void OnBnClickedEnglish();  // 1088
  afx_msg void OnBnClickedSpanish();  // 1089
  afx_msg void OnBnClickedFrench();   // 1090
  afx_msg void OnBnClickedGerman();   // 1094

  // Stores language n and shows it chosen.
  void ChooseLanguage(int nLanguage);

  int m_nLanguage = 0;  // copy of "Language"
  std::array<CGdipButton, LANGUAGE_COUNT> m_btnLanguage;

 protected:
  void HandBackgroundToButtons(CDC& dc) override;

 private:
  // The chosen language's button is selected and disabled, the others unselected and enabled.
  void MarkLanguageButtons();

  DECLARE_MESSAGE_MAP()
};

extern CLanguageDlg* g_pLanguageDlg;
