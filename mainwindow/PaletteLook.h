// The function palette's and the knob buttons' looks, shared by the palette handlers and the
// assignment texts that show an entry as a palette state. UI thread only.
#pragma once

#include <span>

#include "mainwindow/BraksoWareDlg.h"

namespace palette {

inline constexpr COLORREF kLit = RGB(0xE4, 0xE4, 0xE6);    // 0xE6E4E4
inline constexpr COLORREF kUnlit = RGB(0x62, 0x62, 0x6C);  // 0x6C6262

inline constexpr UINT kMouseGroup[] = {1116, 1117, 1118, 1119, 1120};
inline constexpr UINT kMultimediaGroup[] = {1111, 1112, 1113, 1114, 1115, 1130, 1129};
inline constexpr UINT kMacroStop = 1121;
inline constexpr UINT kMacro0 = 1122;
inline constexpr UINT kMacroGroup[] = {1121, 1122, 1123, 1124, 1125, 1126, 1127, 1128};
inline constexpr UINT kCategories[] = {IDC_CATEGORY_DEFAULT, IDC_CATEGORY_KEYBOARD, IDC_CATEGORY_MOUSE,
                                       IDC_CATEGORY_MULTIMEDIA, IDC_CATEGORY_MACRO};

// The palette button with control id nId, or nullptr.
CGdipButton* Button(CBraksoWareDlg& dlg, UINT nId);
// The knob button 1138..1142, or nullptr.
CGdipButton* KnobButton(CBraksoWareDlg& dlg, UINT nId);
// Lights nId and unlights the other buttons of group (nId 0: unlights them all).
void LightInGroup(CBraksoWareDlg& dlg, std::span<const UINT> group, UINT nId);
// Lights knob button nId (1138..1142) and unlights the other four.
void LightKnob(CBraksoWareDlg& dlg, UINT nId);
// The Macro category is the one shown and the keyboard holds no macro: the palette's function
// area is empty, and the main window writes there how macros get onto the keyboard.
bool ShowsNoKeyboardMacros();

}  // namespace palette
