// CBraksoWareDlg, page switching: the five page buttons, the on-board profile buttons and the
// palette's show and enable.
//
// A page is one child window plus a set of the main window's own controls. Each page operation
// hides what belongs to the other pages, shows its own, sets the enabled state and the look of
// the five page buttons (the current page's button is selected and disabled), clears the key
// selection for assignment and the key-info caption, and records the page in m_nCurPage. Only
// these operations write m_nCurPage.
#include <initializer_list>
#include <span>

#include "mainwindow/BraksoWareDlg.h"
#include "mainwindow/MainWindowGlobals.h"
#include "mainwindow/ModeCaptions.h"
#include "keys/ProgramSettings.h"
#include "device/ServerSettings.h"
#include "mainwindow/Setting.h"
#include "mainwindow/AssignWnd.h"
#include "mainwindow/KeyboardSelect.h"
#include "mainwindow/PollingrateDlg.h"
#include "mainwindow/FrontLed.h"
#include "mainwindow/MacroDlg.h"
#include "macros/MacroFile.h"
#include "macros/MacroModel.h"
#include "platform/mfc/AppProfile.h"
#include "platform/mfc/CMessageBoxDialog.h"
#include "platform/win32/kernel/Clock.h"
#include "profiles/SettingsImages.h"
#include "ui/CustomMessageBox.h"
#include "ui/Texts.h"

namespace {

// Page button captions: white selected, grey otherwise; the MACRO page's selected caption is a
// pale yellow.
constexpr COLORREF kPageSelected = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kPageUnselected = RGB(0x67, 0x67, 0x67);
constexpr COLORREF kMacroPageSelected = RGB(0xE7, 0xFF, 0xFF);  // 0xFFFFE7 as COLORREF
// Palette category captions.
constexpr COLORREF kCategorySelected = RGB(0xE4, 0xE4, 0xE6);    // 0xE6E4E4
constexpr COLORREF kCategoryUnselected = RGB(0x62, 0x62, 0x6C);  // 0x6C6262

// The polling-rate and SETTING pages let the hidden pages finish hiding before their own shows.
constexpr DWORD kPageSettleMs = 100;
constexpr UINT kUpdateCheckDelayMs = 1000;
constexpr UINT kLedReadBackDelayMs = 1000;

// "Your data has been changed. Do you want to save it?"
// After asking an open message box to close, it gets this long.
constexpr DWORD kMessageBoxCloseWaitMs = 20;

// Control groups of the main window's template.
constexpr std::array<UINT, RATE_BUTTON_COUNT> kRateButtons = {1059, 1060, 1061, 1062};
constexpr std::array<UINT, 9> kLedPanel = {IDC_BACK_ALL, IDC_SET_LED_NUM, IDC_FRONT_LED, IDC_BACK_SIDE_LED, IDC_ALL,
                                           IDC_SPM_ON,   IDC_SPM_OFF,     IDC_COLOR_LAYER, IDC_MASK_LAYER};
constexpr std::array<UINT, 5> kLedSliders = {IDC_SLIDER_LED_BRIGHTNESS, IDC_SLIDER_LED_SPEED, IDC_SLIDER_SIDE_LED_SPEED,
                                             IDC_SLIDER_SIDE_LED_BRIGHTNESS, IDC_SLIDER_LED_VALUE_B};
constexpr std::array<UINT, 10> kEffectButtons = {IDC_PRESET_MODE, IDC_LED_ON,     IDC_BREATH_ON,      IDC_WAVE,
                                                 IDC_KEY_LED,     IDC_KEY_MASK,   IDC_KEY_MASK_CLEAR, IDC_KEY_TOUCH,
                                                 IDC_BOTTOM_LED,  IDC_SIDE_LED};
constexpr std::array<UINT, 4> kColourTools = {IDC_SELECT_ALL, IDC_TABLE, IDC_IMAGE, IDC_LOAD};
constexpr std::array<UINT, 3> kColourViewButtons = {IDC_TABLE, IDC_IMAGE, IDC_LOAD};
constexpr std::array<UINT, 3> kLayoutButtons = {IDC_US, IDC_UK, IDC_KEY_VALUE};
constexpr int kCategoryCount = 5;  // the palette's first five buttons

void ShowWnd(CWnd* pWnd, int nCmdShow) {
  if (pWnd && pWnd->GetSafeHwnd()) pWnd->ShowWindow(nCmdShow);
}
// The hexagon colour table is a window of its own class, not a CWnd.
void ShowWnd(CXColorHexagonCtrl* pCtrl, int nCmdShow) {
  if (pCtrl && pCtrl->m_hWnd) ::ShowWindow(pCtrl->m_hWnd, nCmdShow);
}

// A download server is configured when the setting holds a web address; without one the update
// checks have nowhere to look.
bool IsDownloadServerConfigured() {
  const CString strValue = AppProfileGetString(kServerSection, kDownloadServerEntry);
  return !NormaliseServerUrl(strValue, CString()).IsEmpty();
}

}  // namespace

// ---- helpers over the template's controls (file-local members would widen the class) ----------

namespace {

struct Controls {
  CBraksoWareDlg& dlg;

  void Show(std::initializer_list<UINT> ids, int nCmdShow) const { Show(std::span(ids.begin(), ids.size()), nCmdShow); }
  void Show(std::span<const UINT> ids, int nCmdShow) const {
    for (UINT nId : ids) ShowWnd(dlg.GetDlgItem(static_cast<int>(nId)), nCmdShow);
  }
  void Enable(UINT nId, BOOL bEnable) const {
    if (CWnd* pItem = dlg.GetDlgItem(static_cast<int>(nId))) pItem->EnableWindow(bEnable);
  }
  // The page buttons: only nCurrent's is disabled.
  void EnablePageButtonsExcept(int nCurrent) const {
    for (int nPage = kPageAssign; nPage <= kPageSetting; ++nPage) Enable(kPageButtonIds[nPage], nPage != nCurrent);
  }
  CGdipButton& PageButton(int nPage) const {
    switch (nPage) {
      case kPageAssign: return dlg.m_btnPageAssign;
      case kPageColor: return dlg.m_btnPageColor;
      case kPageMacro: return dlg.m_btnPageMacro;
      case kPagePolling: return dlg.m_btnPagePolling;
      default: return dlg.m_btnPageSetting;
    }
  }
  // Marks nCurrent's button selected with crSelected and the other four unselected.
  void MarkPageButtons(int nCurrent, COLORREF crSelected) const {
    for (int nPage = kPageAssign; nPage <= kPageSetting; ++nPage) {
      PageButton(nPage).SetToggle(nPage == nCurrent, nPage == nCurrent ? crSelected : kPageUnselected);
    }
  }
  // Sets the caption colours of the assignment, COLOR and MACRO buttons once more and redraws
  // them (their looks were just changed, the captions follow at once).
  void RecolourFirstThree(int nCurrent, COLORREF crSelected) const {
    for (int nPage : {kPageAssign, kPageColor, kPageMacro}) {
      CGdipButton& button = PageButton(nPage);
      button.m_crCaption = nPage == nCurrent ? crSelected : kPageUnselected;
      if (button.GetSafeHwnd()) button.Invalidate();
    }
  }
  void HideColourPickers() const {
    ShowWnd(&dlg.m_hexColor, SW_HIDE);
    ShowWnd(&dlg.m_wndSpectrum, SW_HIDE);
  }
  // Every child page but the one that stays (nullptr: all), and the key-combination picker.
  void HideChildPages(const CWnd* pKeep) const {
    ShowWnd(g_pKeyboardSelect, SW_HIDE);
    for (CWnd* pPage : {static_cast<CWnd*>(g_pAssignWnd), static_cast<CWnd*>(g_pFrontLed),
                        static_cast<CWnd*>(g_pMacroDlg), static_cast<CWnd*>(g_pPollingrateDlg),
                        static_cast<CWnd*>(g_pSetting)}) {
      if (pPage != pKeep) ShowWnd(pPage, SW_HIDE);
    }
  }
  // What every page switch forgets: the key picked for assignment and the key-info caption.
  void ForgetKeySelection() const {
    dlg.m_bKeyPickerShown = 0;
    dlg.m_nSelKey = -1;
    g_strKeyInfoText.Empty();
  }
};

}  // namespace

void CBraksoWareDlg::OnBnClickedPollingRate() {
  const Controls c{*this};
  // 1.
  c.Show({IDC_RESET_ALL, IDOK, IDC_DEFAULT}, SW_HIDE);
  ShowWnd(g_pKeyboardSelect, SW_HIDE);
  m_nCurPage = kPagePolling;
  // 2. Without a keyboard the page buttons stay as the removal left them (disabled).
  if (m_bConnected) {
    EnableControls(TRUE);
    c.EnablePageButtonsExcept(kPagePolling);
  }
  // 3.
  c.MarkPageButtons(kPagePolling, kPageSelected);
  // 4. The rate buttons are the polling page's own and keep their state.
  c.Show({IDC_WHEEL}, SW_HIDE);
  c.HideColourPickers();
  c.Show(kLedPanel, SW_HIDE);
  c.Show(kLedSliders, SW_HIDE);
  c.Show(kEffectButtons, SW_HIDE);
  c.Show(kColourTools, SW_HIDE);
  c.Show(kLayoutButtons, SW_HIDE);
  OnBnClickedKnobHide();
  // 5.
  c.HideChildPages(g_pPollingrateDlg);
  Sleep(kPageSettleMs);
  // 6.
  ShowFunctionButtons(FALSE);
  c.ForgetKeySelection();
  // 7.
  Invalidate(FALSE);
  if (g_pPollingrateDlg && g_pPollingrateDlg->GetSafeHwnd()) {
    g_pPollingrateDlg->Invalidate(FALSE);
    g_pPollingrateDlg->ShowWindow(SW_SHOW);
  }
}

void CBraksoWareDlg::OnBnClickedSetting() {
  const Controls c{*this};
  // 1.
  m_nCurPage = kPageSetting;
  ShowWnd(g_pKeyboardSelect, SW_HIDE);
  c.Show({IDC_RESET_ALL, IDOK, IDC_DEFAULT}, SW_HIDE);
  c.Show(kRateButtons, SW_HIDE);
  c.Show({IDC_WHEEL}, SW_HIDE);
  c.HideColourPickers();
  c.Show(kLedPanel, SW_HIDE);
  c.Show(kLedSliders, SW_HIDE);
  c.Show(kEffectButtons, SW_HIDE);
  c.Show(kColourTools, SW_HIDE);
  c.Show(kLayoutButtons, SW_HIDE);
  // 2.
  c.EnablePageButtonsExcept(kPageSetting);
  OnBnClickedKnobHide();
  // 3.
  c.MarkPageButtons(kPageSetting, kPageSelected);
  ShowFunctionButtons(FALSE);
  // 4.
  c.HideChildPages(g_pSetting);
  Sleep(kPageSettleMs);
  // 5.
  c.ForgetKeySelection();
  Invalidate(FALSE);
  ShowWnd(g_pSetting, SW_SHOW);
  // 6. The firmware and then the software information are checked a second later, each visit
  //    again; with no download server set there is nothing to check.
  if (IsDownloadServerConfigured() && !SetTimer(IDT_UPDATE_CHECK_DELAY, kUpdateCheckDelayMs, nullptr)) {
    AfxMessageBox(LoadText(IDS_TIMER_FAILED));
  }
}

void CBraksoWareDlg::OnBnClickedAssign() {
  const Controls c{*this};
  // 1.
  m_nCurPage = kPageAssign;
  ShowWnd(g_pKeyboardSelect, SW_HIDE);
  c.Show({IDOK}, SW_HIDE);
  c.Show({IDC_DEFAULT}, SW_SHOW);
  // 2.
  c.Show(kRateButtons, SW_HIDE);
  c.Show({IDC_WHEEL}, SW_HIDE);
  c.HideColourPickers();
  c.Show(kLedPanel, SW_HIDE);
  c.Show(kLedSliders, SW_HIDE);
  // 3.
  c.EnablePageButtonsExcept(kPageAssign);
  // 4.
  c.Show(kEffectButtons, SW_HIDE);
  // 5.
  c.MarkPageButtons(kPageAssign, kPageSelected);
  c.RecolourFirstThree(kPageAssign, kPageSelected);
  // 6.
  if (g_pAssignWnd) g_pAssignWnd->m_nSelectMode = 0;
  // 7.
  c.HideChildPages(g_pAssignWnd);
  c.Show(kColourTools, SW_HIDE);
  c.Show(kLayoutButtons, SW_HIDE);
  // 8.
  m_bKeyPickerShown = 0;
  for (int i = 0; i < kCategoryCount; ++i) {
    m_btnFunction[i].SetToggle(i == 0, i == 0 ? kCategorySelected : kCategoryUnselected);
  }
  // 9.
  if (g_pAssignWnd) g_pAssignWnd->m_nClickKey = -1;
  c.ForgetKeySelection();
  g_vecSelectedKeys.clear();
  // 10. The knob palette goes once this operation has returned.
  PostMessage(WM_COMMAND, IDC_KNOB_HIDE, 0);
  // 11. The palette stays disabled until a key is picked.
  Invalidate(FALSE);
  ShowWnd(g_pAssignWnd, SW_SHOW);
  ShowFunctionButtons(TRUE);
  EnableFunctionButtons(FALSE);
}

void CBraksoWareDlg::OnBnClickedColor() {
  const Controls c{*this};
  // 1.
  m_nCurPage = kPageColor;
  ShowWnd(g_pKeyboardSelect, SW_HIDE);
  c.Show({IDOK}, SW_HIDE);
  c.Show({IDC_DEFAULT}, SW_SHOW);
  // 2.
  c.Show(kRateButtons, SW_HIDE);
  c.Show({IDC_WHEEL}, SW_HIDE);
  ShowWnd(&m_hexColor, SW_HIDE);
  ShowWnd(&m_wndSpectrum, SW_SHOW);
  c.Show({IDC_FRONT_LED, IDC_BACK_SIDE_LED}, SW_HIDE);
  c.Enable(IDC_FRONT_LED, FALSE);
  c.Enable(IDC_BACK_SIDE_LED, TRUE);
  OnBnClickedKnobHide();
  m_bFrontLedZones = 0;
  // 3. The one effect without a speed has no speed slider.
  c.Show({IDC_SLIDER_LED_BRIGHTNESS}, SW_SHOW);
  c.Show({IDC_SLIDER_LED_SPEED}, EffectHasSpeed(m_nEffectKind, m_nEffectMode) ? SW_SHOW : SW_HIDE);
  c.Show({IDC_SLIDER_SIDE_LED_SPEED, IDC_SLIDER_SIDE_LED_BRIGHTNESS}, SW_SHOW);
  c.Show({IDC_SLIDER_LED_VALUE_B}, SW_HIDE);
  // 4.
  c.EnablePageButtonsExcept(kPageColor);
  // 5.
  c.Show({IDC_SIDE_LED, IDC_BREATH_ON}, SW_SHOW);
  // 6.
  if (m_bLedOn) {
    c.Show({IDC_LED_ON, IDC_WAVE, IDC_KEY_LED, IDC_KEY_MASK, IDC_KEY_TOUCH, IDC_SIDE_LED, IDC_PRESET_MODE}, SW_SHOW);
    m_btnLedOn.SetToggle(TRUE, kPageSelected);
  } else {
    m_btnLedOn.SetToggle(FALSE, kPageSelected);
    c.Enable(IDC_LED_ON, TRUE);
    c.Show({IDC_LED_ON}, SW_SHOW);
    c.Show({IDC_WAVE, IDC_KEY_LED, IDC_KEY_MASK, IDC_KEY_MASK_CLEAR, IDC_KEY_TOUCH, IDC_SIDE_LED}, SW_HIDE);
    ShowWnd(&m_wndSpectrum, SW_HIDE);
  }
  // 7.
  c.Show(kColourViewButtons, SW_HIDE);
  // 8.
  c.MarkPageButtons(kPageColor, kPageSelected);
  c.RecolourFirstThree(kPageColor, kPageSelected);
  // 9.
  if (g_pAssignWnd) g_pAssignWnd->m_nSelectMode = 1;
  m_bFrontLedZones = 0;
  m_btnFrontLed.SetToggle(TRUE, kPageSelected);
  m_btnBackSideLed.SetToggle(FALSE, kPageUnselected);
  // 10.
  c.HideChildPages(g_pFrontLed);
  // 11. The image view shows the spectrum picker again, also with the LEDs off.
  OnBnClickedColorLayer();
  OnBnClickedImage();
  // 12.
  if (g_pFrontLed && g_pFrontLed->GetSafeHwnd()) g_pFrontLed->Invalidate(FALSE);
  c.Show(kLayoutButtons, SW_HIDE);
  ShowFunctionButtons(FALSE);
  // 13.
  c.ForgetKeySelection();
  g_vecSelectedKeys.clear();
  Invalidate(FALSE);
  ShowWnd(g_pFrontLed, SW_SHOW);
  // 14. The key colours are read back a second later, except for a wave, which has none.
  if (m_bConnected) {
    m_bCompareColors = 1;
    const int nRecordKind = g_Settings.Inspect([](const SettingsImage& rec) { return static_cast<int>(rec.byEffectKind); });
    if (m_bLedOn && nRecordKind != EFFECT_KIND_WAVE &&
        !SetTimer(IDT_LED_READBACK, kLedReadBackDelayMs, nullptr)) {
      AfxMessageBox(LoadText(IDS_TIMER_FAILED));
    }
  }
}

void CBraksoWareDlg::OnBnClickedMacro() {
  const Controls c{*this};
  // 1.
  m_nCurPage = kPageMacro;
  ShowWnd(g_pKeyboardSelect, SW_HIDE);
  c.Show({IDC_RESET_ALL, IDOK, IDC_DEFAULT}, SW_HIDE);
  c.Show(kRateButtons, SW_HIDE);
  c.Show({IDC_WHEEL, IDC_SELECT_ALL}, SW_HIDE);
  c.HideColourPickers();
  c.Show(kLedPanel, SW_HIDE);
  c.Show(kLedSliders, SW_HIDE);
  c.Show(kEffectButtons, SW_HIDE);
  // 2.
  if (g_pAssignWnd) g_pAssignWnd->m_nSelectMode = 0;
  c.HideChildPages(g_pMacroDlg);
  c.Show(kLayoutButtons, SW_HIDE);
  // 3.
  c.ForgetKeySelection();
  Invalidate(FALSE);
  // 4.
  c.EnablePageButtonsExcept(kPageMacro);
  // 5.
  c.MarkPageButtons(kPageMacro, kMacroPageSelected);
  c.RecolourFirstThree(kPageMacro, kMacroPageSelected);
  // 6. The page shows the macro file again; edits not yet in it are the user's to keep or drop.
  bool bReload = true;
  if (g_bMacroModified) {
    if (CloseCustomMessageBox()) Sleep(kMessageBoxCloseWaitMs);
    CCustomMessageBox box;
    box.m_strMessage = LoadText(IDS_DATA_CHANGED);
    box.m_nType = kMessageBoxOkCancel;
    if (box.DoModal() == IDOK) {
      // A save that fails keeps the edits on the page rather than reading the file over them.
      if (g_pMacroDlg) bReload = SaveMacroFile(g_pMacroDlg->m_strMacroFile) != FALSE;
    } else {
      // The user drops the edits: the file is read over them.
      g_bMacroModified = FALSE;
    }
  }
  if (bReload) ReloadMacroLists();
  // 7.
  ShowWnd(g_pAssignWnd, SW_HIDE);
  ShowWnd(g_pMacroDlg, SW_SHOW);
  c.Show(kColourViewButtons, SW_HIDE);
  OnBnClickedKnobHide();
  ShowFunctionButtons(FALSE);
}

// The on-board profile buttons are hidden in the template and never shown; each only moves the
// selected look among the three and the first three page buttons' enabled state.
namespace {
void SelectProfileButton(CBraksoWareDlg& dlg, int nButton) {
  const Controls c{dlg};
  for (int i = 0; i < PROFILE_BUTTON_COUNT; ++i) {
    c.Enable(kPageButtonIds[i], i != nButton);
    dlg.m_btnProfile[i].SetToggle(i == nButton, i == nButton ? kPageSelected : kPageUnselected);
  }
}
}  // namespace

void CBraksoWareDlg::OnBnClickedProfile1() { SelectProfileButton(*this, 0); }

void CBraksoWareDlg::OnBnClickedProfile2() { SelectProfileButton(*this, 1); }

void CBraksoWareDlg::OnBnClickedProfile3() { SelectProfileButton(*this, 2); }

void CBraksoWareDlg::ShowFunctionButtons(BOOL bShow) {
  // The categories by bShow; a category's own function buttons are shown by its handler only.
  for (int i = 0; i < FUNCTION_BUTTON_COUNT; ++i) {
    ShowWnd(&m_btnFunction[i], i < kCategoryCount && bShow ? SW_SHOW : SW_HIDE);
  }
}

void CBraksoWareDlg::EnableFunctionButtons(BOOL bEnable) {
  for (CGdipButton& button : m_btnFunction) {
    if (button.GetSafeHwnd()) button.EnableWindow(bEnable);
  }
  m_bFuncButtonsEnabled = bEnable ? 1 : 0;
  if (GetSafeHwnd()) Invalidate(FALSE);
}
