#include "mainwindow/LanguageDlg.h"

#include "keys/ProgramSettings.h"
#include "mainwindow/BraksoWareDlg.h"
#include "platform/mfc/AppProfile.h"
#include "platform/mfc/CDataExchange.h"
#include "ui/GdiPlusBitmap.h"

CLanguageDlg* g_pLanguageDlg = nullptr;

namespace {

constexpr char16_t kLanguageEntry[] = u"Language";

struct LanguageButton {
  UINT nId;
  int y;
  UINT nNormalPng;
  UINT nSelectedPng;
  std::u16string_view label;
};
constexpr std::array<LanguageButton, LANGUAGE_COUNT> kLanguageButtons = {{
    {1088, 30, 498, 503, u"English"},
    {1089, 70, 497, 502, u"Espa\u00f1ol"},
    {1090, 110, 497, 502, u"Fran\u00e7ais"},
    {1094, 150, 497, 502, u"Deutsch"},
}};
constexpr int kButtonW = 240;
constexpr int kButtonH = 40;
constexpr LONG kLabelHeight = 32;
constexpr UINT kBackdropPng = 507;
constexpr int kBackdropY = 30;

}  // namespace

BEGIN_MESSAGE_MAP(CLanguageDlg, CSettingPage)
  ON_BN_CLICKED(1088, &CLanguageDlg::OnBnClickedEnglish)
  ON_BN_CLICKED(1089, &CLanguageDlg::OnBnClickedSpanish)
  ON_BN_CLICKED(1090, &CLanguageDlg::OnBnClickedFrench)
  ON_BN_CLICKED(1094, &CLanguageDlg::OnBnClickedGerman)
END_MESSAGE_MAP()

CLanguageDlg::CLanguageDlg(CWnd* pParent) : CSettingPage(IDD, pParent) { m_bFirstErase = 1; }

CLanguageDlg::~CLanguageDlg() = default;

void CLanguageDlg::DoDataExchange(CDataExchange* pDX) {
  CSettingPage::DoDataExchange(pDX);
  for (int i = 0; i < LANGUAGE_COUNT; ++i) DDX_Control(pDX, static_cast<int>(kLanguageButtons[i].nId), m_btnLanguage[i]);
}

BOOL CLanguageDlg::OnInitDialog() {
  // 1.
  CSettingPage::OnInitDialog();
  m_nLanguage = static_cast<int>(AppProfileGetInt(kProfileSection, kLanguageEntry, 0));
  // 2-3. Only English is offered.
  for (int i = 0; i < LANGUAGE_COUNT; ++i) {
    const LanguageButton& b = kLanguageButtons[i];
    PlaceImageButton(m_btnLanguage[i], b.nNormalPng, b.nSelectedPng, 0, b.y, kButtonW, kButtonH);
    LabelButton(m_btnLanguage[i], CString(std::u16string(b.label)), kLabelHeight, kSettingsWhite);
    if (i != 0) m_btnLanguage[i].ShowWindow(SW_HIDE);
  }
  // 4.
  MarkLanguageButtons();
  return TRUE;
}

void CLanguageDlg::MarkLanguageButtons() {
  const int nChosen = m_nLanguage >= 0 && m_nLanguage < LANGUAGE_COUNT ? m_nLanguage : 0;
  for (int i = 0; i < LANGUAGE_COUNT; ++i) {
    m_btnLanguage[i].SetToggle(i == nChosen, kSettingsWhite);
    if (m_btnLanguage[i].GetSafeHwnd()) m_btnLanguage[i].EnableWindow(i != nChosen);
  }
}

void CLanguageDlg::ChooseLanguage(int nLanguage) {
  // 1. The choice is kept; the texts stay English.
  m_nLanguage = nLanguage;
  AppProfileWriteInt(kProfileSection, kLanguageEntry, nLanguage);
  // 2.
  MarkLanguageButtons();
  // 3.
  if (g_pMainDlg) g_pMainDlg->UpdateLanguageTexts();
}

void CLanguageDlg::OnBnClickedEnglish() { ChooseLanguage(0); }

void CLanguageDlg::OnBnClickedSpanish() { ChooseLanguage(1); }

void CLanguageDlg::OnBnClickedFrench() { ChooseLanguage(2); }

void CLanguageDlg::OnBnClickedGerman() { ChooseLanguage(3); }

void CLanguageDlg::DrawPage(CDC&, Gdiplus::Graphics& g) { DrawPngResource(g, 0, kBackdropY, kBackdropPng); }

void CLanguageDlg::HandBackgroundToButtons(CDC& dc) {
  for (CGdipButton& button : m_btnLanguage) {
    if (button.GetSafeHwnd()) button.CopyParentBackground(&dc);
  }
}
