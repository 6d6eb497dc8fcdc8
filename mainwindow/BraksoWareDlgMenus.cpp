// CBraksoWareDlg, the effect captions and the popup menu builders of the main window.
//
// The captions are the second text beside the SIDE LED, KEY TOUCH, PreSetMode and WAVE buttons
// of the COLOR page. The read-back and the LED handlers call them on the UI thread; the profile
// writer calls them from its worker, and then the change is handed to the UI thread, where the
// buttons live (a window is only ever touched there).
#include <span>
#include <utility>

#include "mainwindow/BraksoWareDlg.h"
#include "mainwindow/ModeCaptions.h"
#include "mainwindow/PopupMenus.h"
#include "protocol/CommandPacket.h"
#include "platform/win32/user/WinUser.h"
#include "profiles/SettingsImages.h"
#include "ui/MenuXPText.h"
#include "res/ResourceIds.h"
#include "ui/Texts.h"

namespace {

constexpr COLORREF kCaptionWhite = RGB(0xFF, 0xFF, 0xFF);
// Left-aligned on one line, 20 pixels in from the button's left edge.
constexpr UINT kCaptionFormat = DT_VCENTER | DT_SINGLELINE;
constexpr int kCaptionIndent = 20;

// Runs the caption change on the UI thread: at once when called there, else queued to it. A
// queued change finds the window again by its handle, so a window destroyed in between is left
// alone.
template <class Change>
bool RunCaptionOnUiThread(CBraksoWareDlg* pDlg, Change change) {
  if (tv::platform::IsUiThread()) return false;
  const HWND hWnd = pDlg->GetSafeHwnd();
  tv::platform::PostToUiThread([hWnd, change] {
    if (g_pMainDlg && hWnd && g_pMainDlg->GetSafeHwnd() == hWnd) (g_pMainDlg->*change)();
  });
  return true;
}

void SetModeLabel(CGdipButton& button, const CString& strText, const LOGFONTW& lf) {
  if (!button.GetSafeHwnd()) return;
  CRect rc;
  button.GetClientRect(&rc);
  rc.left += kCaptionIndent;
  button.SetLabel(strText, rc, lf, kCaptionFormat, kCaptionWhite);
}

// nCurrent: the command of the current choice, which carries the check mark (0: none).
void AppendEntries(CMenuXP* pMenu, std::span<const MenuEntry> entries, UINT nCurrent = 0) {
  for (const MenuEntry& entry : entries) {
    auto* pItem = new CMenuXPText;
    pItem->m_nID = entry.nCommand;
    pItem->m_strText = LoadModeText(entry.text);
    pMenu->AppendItem(MF_STRING | (nCurrent != 0 && entry.nCommand == nCurrent ? MF_CHECKED : 0u), pItem);
  }
}

CMenuXP* BuildFromEntries(std::span<const MenuEntry> entries, UINT nCurrent = 0) {
  AppendEntries(BeginPopupMenu(), entries, nCurrent);
  return FinishPopupMenu();
}

// The lighting effect as the record holds it (the handlers keep it there at once).
std::pair<int, int> RecordedEffect() {
  return g_Settings.Inspect([](const SettingsImage& r) { return std::pair<int, int>(r.byEffectKind, r.byEffectMode); });
}

}  // namespace

void CBraksoWareDlg::SetSideLedCaption() {
  if (RunCaptionOnUiThread(this, &CBraksoWareDlg::SetSideLedCaption)) return;
  m_btnSideLed.SetToggle(TRUE, kCaptionWhite);
  const CString strText = SideLedCaptionText(m_nSideLedMode);
  if (strText.IsEmpty()) return;
  SetModeLabel(m_btnSideLed, strText, m_lfCaption);
  if (m_nSideLedMode == SIDE_LIGHT_OFF) m_btnSideLed.SetToggle(FALSE, kCaptionWhite);
}

void CBraksoWareDlg::SetKeyTouchCaption() {
  if (RunCaptionOnUiThread(this, &CBraksoWareDlg::SetKeyTouchCaption)) return;
  m_btnKeyTouch.SetToggle(TRUE, kCaptionWhite);
  const CString strText = KeyTouchCaptionText(m_nTouchEffectMode);
  if (strText.IsEmpty()) return;
  SetModeLabel(m_btnKeyTouch, strText, m_lfCaption);
  if (m_nTouchEffectMode == KEY_TOUCH_OFF) m_btnKeyTouch.SetToggle(FALSE, kCaptionWhite);
}

void CBraksoWareDlg::SetStaticPresetCaption() {
  if (RunCaptionOnUiThread(this, &CBraksoWareDlg::SetStaticPresetCaption)) return;
  m_btnPreSetMode.SetToggle(TRUE, kCaptionWhite);
  const CString strText = StaticPresetCaptionText(m_nEffectMode);
  if (!strText.IsEmpty()) SetModeLabel(m_btnPreSetMode, strText, m_lfCaption);
  // Every static preset runs at the LED speed, so its slider belongs on the page.
  if (m_nCurPage == kPageColor && m_sliderLedSpeed.GetSafeHwnd()) m_sliderLedSpeed.ShowWindow(SW_SHOW);
}

void CBraksoWareDlg::SetRgbEffectCaption() {
  if (RunCaptionOnUiThread(this, &CBraksoWareDlg::SetRgbEffectCaption)) return;
  m_btnPreSetMode.SetToggle(FALSE, kCaptionWhite);
  const CString strText = RgbEffectCaptionText(m_nEffectMode);
  if (strText.IsEmpty()) return;
  SetModeLabel(m_btnWave, strText, m_lfCaption);
  // The effect without a speed has no slider, the others have it: the same rule as the COLOR
  // page's, so a change from that effect to another brings the slider back.
  if (!m_sliderLedSpeed.GetSafeHwnd()) return;
  if (!EffectHasSpeed(EFFECT_KIND_WAVE, m_nEffectMode)) {
    m_sliderLedSpeed.ShowWindow(SW_HIDE);
  } else if (m_nCurPage == kPageColor) {
    m_sliderLedSpeed.ShowWindow(SW_SHOW);
  }
}

CMenuXP* CBraksoWareDlg::BuildSideLedMenu() {
  return BuildFromEntries(SideLedMenuEntries(), SideLedMenuCommand(m_nSideLedMode));
}

CMenuXP* CBraksoWareDlg::BuildBottomLedMenu() { return BuildFromEntries(BottomLedMenuEntries()); }

// The main window's own tray menu. The tray icon reports to the launcher, so nothing shows it;
// it lists what the launcher's menu lists, with the update commands when an update is known.
CMenuXP* CBraksoWareDlg::BuildTrayMenu() {
  CMenuXP* pMenu = BeginPopupMenu();
  if (m_bNewSw) AppendEntries(pMenu, std::array{MenuEntry{ID_TRAY_SWUPDATE, {IDS_NEW_SOFTWARE_AVAILABLE, {}}}});
  if (m_bNewFw) AppendEntries(pMenu, std::array{MenuEntry{ID_TRAY_FWDOWNLOAD, {IDS_NEW_FIRMWARE_AVAILABLE, {}}}});
  AppendEntries(pMenu, std::array{
                           MenuEntry{ID_TRAY_SHOW, {IDS_MENU_SHOW, {}}},
                           MenuEntry{ID_TRAY_TOPMOST, {IDS_ALWAYS_ON_TOP, {}}},
                           MenuEntry{ID_TRAY_AUTORUN, {IDS_MENU_AUTORUN, {}}},
                           MenuEntry{ID_TRAY_EXIT, {IDS_MENU_EXIT, {}}},
                           MenuEntry{ID_FACTORYRESET, {IDS_MENU_FACTORY_RESET, {}}},
                       });
  pMenu->CheckMenuItem(ID_TRAY_TOPMOST, MF_BYCOMMAND | (m_bTopmost ? MF_CHECKED : MF_UNCHECKED));
  pMenu->CheckMenuItem(ID_TRAY_AUTORUN, MF_BYCOMMAND | (m_bAutorun ? MF_CHECKED : MF_UNCHECKED));
  return FinishPopupMenu();
}

// The Mode button's menu (the button is never shown): LED on, the seven waves in a sub-menu,
// KEY LED and KEY MASK. "&LED ON" carries the command of "&KEY LED".
CMenuXP* CBraksoWareDlg::BuildWaveModeMenu() {
  CMenuXP* pMenu = BeginPopupMenu();
  AppendEntries(pMenu, std::array{MenuEntry{ID_KEY_LED, {IDS_MENU_LED_ON, {}}}});
  auto* pWaves = new CMenuXP;
  pWaves->CreatePopupMenu();
  for (UINT nId = ID_WAVE_MODE_1; nId <= ID_WAVE_MODE_7; ++nId) {
    auto* pItem = new CMenuXPText;
    pItem->m_nID = nId;
    pItem->m_strText.Format(LoadText(IDS_MENU_WAVE), static_cast<int>(nId - ID_WAVE_MODE_1) + 1);
    pWaves->AppendItem(MF_STRING, pItem);
  }
  auto* pWaveTitle = new CMenuXPText;
  pWaveTitle->m_strText = LoadModeText({IDS_WAVE_MODE, {}});
  pMenu->AppendItem(MF_POPUP, pWaveTitle, pWaves->GetSafeHmenu());
  AppendEntries(pMenu, std::array{MenuEntry{ID_KEY_LED, {IDS_MENU_KEY_LED, {}}}, MenuEntry{ID_KEY_MASK, {IDS_MENU_KEY_MASK, {}}}});
  return FinishPopupMenu();
}

CMenuXP* CBraksoWareDlg::BuildPresetMenu() {
  const auto [nKind, nMode] = RecordedEffect();
  return BuildFromEntries(PresetMenuEntries(), PresetMenuCommand(nKind, nMode));
}

CMenuXP* CBraksoWareDlg::BuildRgbEffectMenu() {
  const auto [nKind, nMode] = RecordedEffect();
  return BuildFromEntries(RgbEffectMenuEntries(), RgbEffectMenuCommand(nKind, nMode));
}

CMenuXP* CBraksoWareDlg::BuildKeyCountMenu() {
  return BuildFromEntries(KeyCountMenuEntries(m_nLayout), KeyCountMenuCommand(m_nSizeVariant));
}

CMenuXP* CBraksoWareDlg::BuildKeyTouchMenu() {
  return BuildFromEntries(KeyTouchMenuEntries(), KeyTouchMenuCommand(m_nTouchEffectMode));
}

CMenuXP* CBraksoWareDlg::BuildWheelMenu() {
  return BuildFromEntries(WheelMenuEntries(), WheelMenuCommand(m_nKnobFunction));
}

CMenuXP* CBraksoWareDlg::BuildProfileMenu() { return BuildFromEntries(ProfileMenuEntries()); }
