// The COLOR page's and the option buttons' looks as the keyboard's state gives them, shared by
// the read-back (mainwindow/BraksoWareDlgSync.cpp) and the profile writer
// (mainwindow/BraksoWareDlgProfileWriter.cpp). Every function here touches windows: call it on the
// UI thread only.
#pragma once

#include "mainwindow/BraksoWareDlg.h"
#include "protocol/CommandPacket.h"

namespace restyle {

inline constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
inline constexpr COLORREF kGrey = RGB(0x67, 0x67, 0x67);
inline constexpr int kSpmStateOff = 1;

// Both keyboard pictures (key assignment, COLOR page) drawn again for the current layout.
void ReloadKeyboardPictures();
// The effect buttons of a wave (the picture's no-colour flag as given) and of a key mask.
void StyleWave(CBraksoWareDlg& d, int nNoColors);
void StyleKeyMask(CBraksoWareDlg& d);
// The "RGB EFFECT" and "STATIC PRESET" labels in the window's caption font.
void SetRgbEffectLabel(CBraksoWareDlg& dlg);
void SetStaticPresetLabel(CBraksoWareDlg& dlg);
// The effect buttons of static key colours: RGB EFFECT off and enabled, KEY LED lit and disabled,
// KEY MASK off and enabled.
void StyleStaticColors(CBraksoWareDlg& dlg);
// The effect buttons of a static effect: RGB EFFECT off under its label, KEY LED lit and
// disabled, KEY MASK off and enabled (RGB EFFECT keeps whether it is enabled).
void StyleStaticEffect(CBraksoWareDlg& dlg);
// The preset button of a static effect: off under its "STATIC PRESET" label, or running (RGB
// EFFECT enabled, the colour layer shown, the preset's caption).
void StylePresetButtonOff(CBraksoWareDlg& dlg);
void StylePresetButtonRunning(CBraksoWareDlg& dlg);
void Toggle(CGdipButton& button, BOOL bOn, COLORREF cr);
void Enable(CWnd& wnd, BOOL bEnable);
void Show(CWnd& wnd, BOOL bShow);
// A label 20 pixels in from the left, on one line, white, in the window's caption font.
void SetIndentedLabel(CBraksoWareDlg& dlg, CGdipButton& button, const CString& strText, const LOGFONTW& lf);
// The slider at nPos, clamped to its range, and redrawn.
void SetSlider(CBitmapSlider& slider, int nPos);

// The rate button of a polling-rate code: 1 -> 1059, 2 -> 1060, 4 -> 1061, else 1062.
int RateButtonIndex(int nCode);
// The four rate buttons with the button of nCode pressed (on, disabled), the others enabled.
void StyleRateButtons(CBraksoWareDlg& dlg, int nCode);
// The WHEEL label of knob functions 0..4; other values leave it.
void StyleWheel(CBraksoWareDlg& dlg);
// SPM ON / SPM OFF by m_bSpmOff.
void StyleSpmButtons(CBraksoWareDlg& dlg);
// SIDE LED, KEY TOUCH with its caption, and the LED speed slider on the COLOR page.
void StyleSideLedAndKeyTouch(CBraksoWareDlg& dlg);
// The COLOR page's picture: brightness copy and redraw.
void RefreshPicture(CBraksoWareDlg& dlg);
void SetPictureNoColors(int bNoColors);
// The five LED sliders from the members.
void SetLedSliders(CBraksoWareDlg& dlg);

// The whole restyle of the COLOR page from the LED state as the read-back does it.
void RestyleColorPage(CBraksoWareDlg& dlg);

}  // namespace restyle
