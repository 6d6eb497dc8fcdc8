// CBraksoWareDlg, restyling shared by the read-back and the profile writer: the buttons, sliders
// and pictures follow the settings the main window holds (BraksoWareDlgRestyle.h).
#include "mainwindow/BraksoWareDlg.h"

#include "mainwindow/AssignWnd.h"
#include "mainwindow/PollingrateDlg.h"
#include "mainwindow/BraksoWareDlgRestyle.h"
#include "mainwindow/BraksoWareDlgLightingShared.h"
#include "mainwindow/FrontLed.h"
#include "profiles/SettingsImages.h"
#include "res/ResourceIds.h"
#include "ui/Texts.h"

namespace {

constexpr int kKnobFunctionCount = 5;
constexpr UINT kCaptionCentered = DT_CENTER | DT_VCENTER | DT_SINGLELINE;  // 0x25

}  // namespace

namespace restyle {

void ReloadKeyboardPictures() {
  if (g_pAssignWnd) {
    g_pAssignWnd->LoadImageMode1(0);
    g_pAssignWnd->LoadImageMode0(0);
  }
  if (g_pFrontLed) {
    g_pFrontLed->LoadKeyboardPicture(0);
    g_pFrontLed->LoadKeyboardBackground(0);
  }
}

void Toggle(CGdipButton& button, BOOL bOn, COLORREF cr) {
  if (button.GetSafeHwnd()) button.SetToggle(bOn, cr);
}

void Enable(CWnd& wnd, BOOL bEnable) {
  if (wnd.GetSafeHwnd()) wnd.EnableWindow(bEnable);
}

void Show(CWnd& wnd, BOOL bShow) {
  if (wnd.GetSafeHwnd()) wnd.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

void SetIndentedLabel(CBraksoWareDlg&, CGdipButton& button, const CString& strText, const LOGFONTW& lf) {
  if (!button.GetSafeHwnd()) return;
  CRect rc;
  button.GetClientRect(&rc);
  rc.left += 20;
  button.SetLabel(strText, rc, lf, DT_VCENTER | DT_SINGLELINE, kWhite);
}

void SetSlider(CBitmapSlider& slider, int nPos) {
  if (!slider.GetSafeHwnd()) return;
  const int nLow = std::min(slider.m_nMin, slider.m_nMax);
  const int nHigh = std::max(slider.m_nMin, slider.m_nMax);
  slider.SetPos(std::clamp(nPos, nLow, nHigh));
  slider.Invalidate();
}

int RateButtonIndex(int nCode) {
  switch (nCode) {
    case POLLING_RATE_1000HZ: return 0;
    case POLLING_RATE_2000HZ: return 1;
    case POLLING_RATE_4000HZ: return 2;
    default: return 3;
  }
}

void StyleRateButtons(CBraksoWareDlg& dlg, int nCode) {
  const int nOn = RateButtonIndex(nCode);
  for (int i = 0; i < RATE_BUTTON_COUNT; ++i) {
    Toggle(dlg.m_btnRate[i], i == nOn, kWhite);
    Enable(dlg.m_btnRate[i], i != nOn);
  }
}

void StyleWheel(CBraksoWareDlg& dlg) {
  const int nKnob = dlg.m_nKnobFunction;
  if (nKnob < 0 || nKnob >= kKnobFunctionCount || !dlg.m_btnWheel.GetSafeHwnd()) return;
  CString strText;
  strText = LoadText(IDS_KNOB_FIRST + static_cast<UINT>(nKnob));
  CRect rc;
  dlg.m_btnWheel.GetClientRect(&rc);
  dlg.m_btnWheel.SetLabel(strText, rc, dlg.m_lfCaption, kCaptionCentered, kWhite);
}

void StyleSpmButtons(CBraksoWareDlg& dlg) {
  const BOOL bOff = dlg.m_bSpmOff == kSpmStateOff;
  Toggle(dlg.m_btnSpmOn, !bOff, bOff ? kGrey : kWhite);
  Enable(dlg.m_btnSpmOn, bOff);
  Toggle(dlg.m_btnSpmOff, bOff, bOff ? kWhite : kGrey);
  Enable(dlg.m_btnSpmOff, !bOff);
}

void StyleSideLedAndKeyTouch(CBraksoWareDlg& dlg) {
  Toggle(dlg.m_btnSideLed, dlg.m_nSideLedMode != SIDE_LIGHT_OFF, kWhite);
  Toggle(dlg.m_btnKeyTouch, dlg.m_nTouchEffectMode != KEY_TOUCH_OFF, kWhite);
  dlg.SetKeyTouchCaption();
  if (dlg.m_nCurPage == kPageColor) Show(dlg.m_sliderLedSpeed, TRUE);
}

void RefreshPicture(CBraksoWareDlg& dlg) {
  if (!g_pFrontLed) return;
  g_pFrontLed->m_nBrightness = dlg.m_nLedBrightness;
  if (g_pFrontLed->GetSafeHwnd()) g_pFrontLed->Invalidate();
}

void SetPictureNoColors(int bNoColors) {
  if (g_pFrontLed) g_pFrontLed->m_bNoColors = bNoColors;
}

void SetLedSliders(CBraksoWareDlg& dlg) {
  SetSlider(dlg.m_sliderLedSpeed, dlg.m_nLedSpeed);
  SetSlider(dlg.m_sliderLedBrightness, dlg.m_nLedBrightness);
  SetSlider(dlg.m_sliderSideLedSpeed, dlg.m_nSideLedSpeed);
  SetSlider(dlg.m_sliderSideLedBrightness, dlg.m_wSideLedBrightness);
  SetSlider(dlg.m_sliderLedValueB, dlg.m_wLedValueB);
}

namespace {

// The effect buttons by the effect kind of the LED state.
void StyleEffectButtons(CBraksoWareDlg& dlg) {
  const bool bPresetOff = (dlg.m_nEffectMode & EFFECT_MODE_PRESET_OFF) != 0;
  switch (dlg.m_nEffectKind) {
    case EFFECT_KIND_WAVE:
      StyleWave(dlg, 1);
      break;
    case EFFECT_KIND_STATIC:
      StyleStaticEffect(dlg);
      SetPictureNoColors(0);
      if (bPresetOff)
        StylePresetButtonOff(dlg);
      else
        StylePresetButtonRunning(dlg);
      dlg.OnBnClickedColorLayer();
      break;
    case EFFECT_KIND_KEY_MASK:
      StyleKeyMask(dlg);
      break;
    default:
      break;
  }
}

// What the COLOR page shows with the LED on or off (only while it is the page shown).
void ShowColorPageControls(CBraksoWareDlg& dlg) {
  if (dlg.m_nCurPage != kPageColor) return;
  if (dlg.m_bLedOn) {
    Toggle(dlg.m_btnLedOn, TRUE, kWhite);
    for (CWnd* pWnd : {static_cast<CWnd*>(&dlg.m_btnPreSetMode), static_cast<CWnd*>(&dlg.m_btnWave),
                       static_cast<CWnd*>(&dlg.m_btnKeyLed), static_cast<CWnd*>(&dlg.m_btnKeyMask),
                       static_cast<CWnd*>(&dlg.m_btnKeyTouch), static_cast<CWnd*>(&dlg.m_btnBreathOn),
                       static_cast<CWnd*>(&dlg.m_btnSideLed)})
      Show(*pWnd, TRUE);
  } else {
    for (CWnd* pWnd : {static_cast<CWnd*>(&dlg.m_btnAll), static_cast<CWnd*>(&dlg.m_btnSpmOn),
                       static_cast<CWnd*>(&dlg.m_btnSpmOff), static_cast<CWnd*>(&dlg.m_sliderLedValueB),
                       static_cast<CWnd*>(&dlg.m_btnPreSetMode), static_cast<CWnd*>(&dlg.m_btnWave),
                       static_cast<CWnd*>(&dlg.m_btnKeyLed), static_cast<CWnd*>(&dlg.m_btnKeyMask),
                       static_cast<CWnd*>(&dlg.m_btnKeyMaskClear), static_cast<CWnd*>(&dlg.m_btnKeyTouch),
                       static_cast<CWnd*>(&dlg.m_btnBottomLed), static_cast<CWnd*>(&dlg.m_btnSideLed)})
      Show(*pWnd, FALSE);
    Toggle(dlg.m_btnLedOn, FALSE, kWhite);
    Enable(dlg.m_btnLedOn, TRUE);
    dlg.Invalidate();
  }
}

}  // namespace

void RestyleColorPage(CBraksoWareDlg& dlg) {
  // Side light, SPM, key touch; then ON and the effect buttons, hidden with the LED off.
  dlg.SetSideLedCaption();
  StyleSpmButtons(dlg);
  StyleSideLedAndKeyTouch(dlg);

  Toggle(dlg.m_btnLedOn, dlg.m_bLedOn != 0, kWhite);
  if (!dlg.m_bLedOn) Enable(dlg.m_btnLedOn, TRUE);

  StyleEffectButtons(dlg);
  if (!dlg.m_bLedOn) {
    Show(dlg.m_btnWave, FALSE);
    Show(dlg.m_btnKeyLed, FALSE);
    Show(dlg.m_btnKeyMask, FALSE);
  }
  ShowColorPageControls(dlg);
}

void StyleWave(CBraksoWareDlg& d, int nNoColors) {
  Toggle(d.m_btnWave, TRUE, kWhite);
  Toggle(d.m_btnKeyLed, FALSE, kWhite);
  Enable(d.m_btnKeyLed, TRUE);
  Toggle(d.m_btnKeyMask, FALSE, kWhite);
  Enable(d.m_btnKeyMask, TRUE);
  d.OnBnClickedColorLayer();
  d.SetRgbEffectCaption();
  SetPictureNoColors(nNoColors);
}

void StyleKeyMask(CBraksoWareDlg& d) {
  Toggle(d.m_btnWave, FALSE, kWhite);
  Toggle(d.m_btnKeyLed, FALSE, kWhite);
  Enable(d.m_btnKeyLed, TRUE);
  Toggle(d.m_btnKeyMask, TRUE, kWhite);
  d.m_bMaskLayer = 1;
  d.OnBnClickedMaskLayer();
}

void SetRgbEffectLabel(CBraksoWareDlg& dlg) {
  SetIndentedLabel(dlg, dlg.m_btnWave, LoadText(IDS_CAPTION_RGB_EFFECT), dlg.m_lfCaption);
}

void SetStaticPresetLabel(CBraksoWareDlg& dlg) {
  SetIndentedLabel(dlg, dlg.m_btnPreSetMode, LoadText(IDS_STATIC_PRESET), dlg.m_lfCaption);
}

void StyleStaticColors(CBraksoWareDlg& dlg) {
  Toggle(dlg.m_btnWave, FALSE, kWhite);
  Toggle(dlg.m_btnKeyLed, TRUE, kWhite);
  Toggle(dlg.m_btnKeyMask, FALSE, kWhite);
  Enable(dlg.m_btnWave, TRUE);
  Enable(dlg.m_btnKeyLed, FALSE);
  Enable(dlg.m_btnKeyMask, TRUE);
}

void StyleStaticEffect(CBraksoWareDlg& dlg) {
  SetRgbEffectLabel(dlg);
  Toggle(dlg.m_btnWave, FALSE, kWhite);
  Toggle(dlg.m_btnKeyLed, TRUE, kWhite);
  Enable(dlg.m_btnKeyLed, FALSE);
  Toggle(dlg.m_btnKeyMask, FALSE, kWhite);
  Enable(dlg.m_btnKeyMask, TRUE);
}

void StylePresetButtonOff(CBraksoWareDlg& dlg) {
  Toggle(dlg.m_btnPreSetMode, FALSE, kWhite);
  SetStaticPresetLabel(dlg);
}

void StylePresetButtonRunning(CBraksoWareDlg& dlg) {
  Toggle(dlg.m_btnPreSetMode, TRUE, kWhite);
  Enable(dlg.m_btnWave, TRUE);
  dlg.m_bMaskLayer = 0;
  dlg.SetStaticPresetCaption();
}

}  // namespace restyle
