#include "mainwindow/Setting.h"

#include "keys/ProgramSettings.h"
#include "mainwindow/DownloadDlg.h"
#include "mainwindow/FeedbackDlg.h"
#include "mainwindow/HomepageDlg.h"
#include "mainwindow/LanguageDlg.h"
#include "mainwindow/ProgramSetting.h"
#include "mainwindow/VersionInfoDlg.h"
#include "platform/mfc/CDataExchange.h"
#include "ui/Texts.h"

namespace {

constexpr UINT kWindowBackgroundPng = 472;

// The tabs' labels: 28-pixel bold, light when selected, dim otherwise; the FEEDBACK tab's
// selected caption is white.
constexpr LONG kTabLabelHeight = 28;
constexpr COLORREF kTabSelected = RGB(0xE4, 0xE4, 0xE6);    // 0xE6E4E4
constexpr COLORREF kTabUnselected = RGB(0x62, 0x62, 0x6C);  // 0x6C6262
constexpr COLORREF kFeedbackTabSelected = RGB(0xFF, 0xFF, 0xFF);
constexpr int kTabX = 20;
constexpr int kTabW = 240;
constexpr int kTabH = 40;

// The pages' place in the window.
constexpr int kPageX = 280;
constexpr int kPageY = 0;
constexpr int kPageW = 500;
constexpr int kPageH = 270;

// Button 1 ("Cancel", never shown).
constexpr UINT kCancelPng = 433;
const CRect kCancelRect(1009, 295, 1009 + 111, 295 + 35);
constexpr LONG kCancelLabelHeight = 24;

COLORREF SelectedCaption(int nTab) { return nTab == kTabFeedback ? kFeedbackTabSelected : kTabSelected; }

template <class Page>
void CreatePage(Page*& pPage, CWnd* pParent) {
  pPage = new Page(pParent);
  pPage->Create(Page::IDD, pParent);
  pPage->ShowWindow(SW_HIDE);
  pPage->SetWindowPos(nullptr, kPageX, kPageY, kPageW, kPageH, SWP_NOZORDER | SWP_NOACTIVATE);
}

template <class Page>
void DestroyPage(Page*& pPage) {
  if (!pPage) return;
  if (pPage->GetSafeHwnd()) pPage->DestroyWindow();
  delete pPage;
  pPage = nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(CSetting, CSettingPage)
  ON_BN_CLICKED(1095, &CSetting::OnBnClickedProgramTab)
  ON_BN_CLICKED(1083, &CSetting::OnBnClickedLanguageTab)
  ON_BN_CLICKED(1084, &CSetting::OnBnClickedHomepageTab)
  ON_BN_CLICKED(1085, &CSetting::OnBnClickedVersionTab)
  ON_BN_CLICKED(5, &CSetting::OnBnClickedManualTab)
  ON_BN_CLICKED(1087, &CSetting::OnBnClickedFeedbackTab)
  ON_WM_DESTROY()
  ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CSetting::CSetting(CWnd* pParent) : CSettingPage(IDD, pParent, kWindowBackgroundPng) { m_bForwardOkToParent = true; }

CSetting::~CSetting() = default;

void CSetting::DoDataExchange(CDataExchange* pDX) {
  CSettingPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDOK, m_btnOK);
  for (int i = 0; i < SETTING_TAB_COUNT; ++i) DDX_Control(pDX, static_cast<int>(kSettingTabs[i].nId), TabButton(i));
}

BOOL CSetting::OnInitDialog() {
  // 1-2. The background.
  CSettingPage::OnInitDialog();

  // 3. The pages, hidden, in tab order; the program-settings page reads the autorun entry as
  //    it comes into view.
  CreatePage(g_pProgramSetting, this);
  CreatePage(g_pLanguageDlg, this);
  CreatePage(g_pHomepageDlg, this);
  CreatePage(g_pVersionInfoDlg, this);
  CreatePage(g_pDownloadDlg, this);
  CreatePage(g_pFeedbackDlg, this);

  // 4.
  m_btnOK.m_nImageId = kCancelPng;
  m_btnOK.SetWindowPos(nullptr, kCancelRect.left, kCancelRect.top, kCancelRect.Width(), kCancelRect.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE);
  LabelButton(m_btnOK, u"Cancel", kCancelLabelHeight, kSettingsWhite);
  m_btnOK.ShowWindow(SW_HIDE);

  // 5-6.
  for (int i = 0; i < SETTING_TAB_COUNT; ++i) {
    const SettingTab& tab = kSettingTabs[i];
    PlaceImageButton(TabButton(i), tab.nNormalPng, tab.nSelectedPng, kTabX, tab.y, kTabW, kTabH);
  }
  SetTabTexts();

  // 7. The first tab shows once the window runs.
  PostMessage(WM_COMMAND, kSettingTabs[kTabProgram].nId, 0);
  return TRUE;
}

BOOL CSetting::DestroyWindow() { return CSettingPage::DestroyWindow(); }

void CSetting::UpdateLanguageTexts() { SetTabTexts(); }

void CSetting::SetTabTexts() {
  for (int i = 0; i < SETTING_TAB_COUNT; ++i) {
    CString strLabel;
    strLabel = LoadText(kSettingTabs[i].nLabelStringId);
    const COLORREF cr = i == kTabProgram ? kTabSelected : kTabUnselected;
    LabelButton(TabButton(i), strLabel, kTabLabelHeight, cr);
    if (TabButton(i).GetSafeHwnd()) TabButton(i).Invalidate();
  }
}

CWnd* CSetting::TabPage(int nTab) {
  switch (nTab) {
    case kTabProgram: return g_pProgramSetting;
    case kTabLanguage: return g_pLanguageDlg;
    case kTabHomepage: return g_pHomepageDlg;
    case kTabVersion: return g_pVersionInfoDlg;
    case kTabManual: return g_pDownloadDlg;
    case kTabFeedback: return g_pFeedbackDlg;
    default: return nullptr;
  }
}

void CSetting::RefreshPage(int nTab) {
  if (nTab == kTabProgram && g_pProgramSetting) g_pProgramSetting->RefreshAutorun();
  if (nTab == kTabVersion && g_pVersionInfoDlg) g_pVersionInfoDlg->RefreshUpdateButtons();
}

void CSetting::ShowTab(int nTab) {
  if (nTab < 0 || nTab >= SETTING_TAB_COUNT) return;
  m_nCurTab = nTab;
  // 1-2. The chosen tab is selected and cannot be pressed again.
  for (int i = 0; i < SETTING_TAB_COUNT; ++i) {
    TabButton(i).SetToggle(i == nTab, i == nTab ? SelectedCaption(i) : kTabUnselected);
  }
  for (int i = 0; i < SETTING_TAB_COUNT; ++i) {
    if (TabButton(i).GetSafeHwnd()) TabButton(i).EnableWindow(i != nTab);
  }
  // 3.
  RefreshPage(nTab);
  for (int i = 0; i < SETTING_TAB_COUNT; ++i) {
    CWnd* pPage = TabPage(i);
    if (i != nTab && pPage && pPage->GetSafeHwnd()) pPage->ShowWindow(SW_HIDE);
  }
  if (CWnd* pPage = TabPage(nTab); pPage && pPage->GetSafeHwnd()) pPage->ShowWindow(SW_SHOW);
}

void CSetting::OnBnClickedProgramTab() { ShowTab(kTabProgram); }

void CSetting::OnBnClickedLanguageTab() { ShowTab(kTabLanguage); }

void CSetting::OnBnClickedHomepageTab() { ShowTab(kTabHomepage); }

void CSetting::OnBnClickedVersionTab() { ShowTab(kTabVersion); }

void CSetting::OnBnClickedManualTab() { ShowTab(kTabManual); }

void CSetting::OnBnClickedFeedbackTab() { ShowTab(kTabFeedback); }

void CSetting::OnShowWindow(BOOL bShow, UINT nStatus) {
  CSettingPage::OnShowWindow(bShow, nStatus);
  if (bShow) RefreshPage(m_nCurTab);
}

void CSetting::OnDestroy() {
  CSettingPage::OnDestroy();
  DestroyPage(g_pProgramSetting);
  DestroyPage(g_pLanguageDlg);
  DestroyPage(g_pHomepageDlg);
  DestroyPage(g_pVersionInfoDlg);
  DestroyPage(g_pDownloadDlg);
  DestroyPage(g_pFeedbackDlg);
}
