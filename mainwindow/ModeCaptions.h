// The texts of the COLOR page's mode captions and of the main window's popup menus, as tables.
// Pure unit: no window is touched here; BraksoWareDlgMenus.cpp puts the texts on the buttons and
// into the menus.
//
// One numbering holds for every lighting mode, the same in the menus, the members, the
// settings record and the captions:
//   side light          0..11    (11: off)
//   key touch           0..6     (6: off)
//   static preset       0..6     shown "STATIC PRESET n+1", menu "&PRESET n+1"
//   RGB effect          1..10    shown "RGB EFFECT n",      menu "&RGB EFFECT n"
// The RGB effect is the one that counts from 1: the keyboard takes and reports the wave number
// itself (1A 02 n), so the caption shows the number that was sent.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "platform/string/CString.h"
#include "platform/win32/kernel/WinTypes.h"
#include "protocol/CommandPacket.h"

// A text that is either a string-table entry (nStringId != 0) or a literal.
struct ModeText {
  UINT nStringId;
  std::u16string_view text;
};

// One entry of a popup menu: its command and its text.
struct MenuEntry {
  UINT nCommand;
  ModeText text;
};

inline constexpr int STATIC_PRESET_COUNT = 7;  // presets 0..6
inline constexpr int RGB_EFFECT_FIRST = 1;
inline constexpr int RGB_EFFECT_LAST = 10;
// The one RGB effect that runs at a fixed speed: the LED speed slider is hidden while it runs.
inline constexpr int RGB_EFFECT_WITHOUT_SPEED = 10;
// The caption of side-light mode n; empty for a value outside 0..11.
CString SideLedCaptionText(int nMode);
// The caption of key-touch mode n; empty outside 0..6.
CString KeyTouchCaptionText(int nMode);
// "STATIC PRESET n+1" for preset n in 0..6; empty otherwise.
CString StaticPresetCaptionText(int nPreset);
// "RGB EFFECT n" for effect n in 1..10; empty otherwise.
CString RgbEffectCaptionText(int nEffect);
// Whether the LED speed slider belongs on the COLOR page for this effect kind and mode.
constexpr bool EffectHasSpeed(int nEffectKind, int nEffectMode) {
  return !(nEffectKind == EFFECT_KIND_WAVE && nEffectMode == RGB_EFFECT_WITHOUT_SPEED);
}

// The text of an entry in English.
CString LoadModeText(const ModeText& text);

// The items of the popup menus, in menu order.
std::span<const MenuEntry> SideLedMenuEntries();
std::span<const MenuEntry> PresetMenuEntries();
std::span<const MenuEntry> RgbEffectMenuEntries();
std::span<const MenuEntry> KeyTouchMenuEntries();
std::span<const MenuEntry> ProfileMenuEntries();
std::span<const MenuEntry> BottomLedMenuEntries();
std::span<const MenuEntry> WheelMenuEntries();
// By layout: 0 (US) lists 87, 84 and 86 keys; the other layouts 88, 85 and 87.
std::span<const MenuEntry> KeyCountMenuEntries(int nLayout);

// The command of the menu item that names the current choice, which the menu marks; 0 when
// no item names it. Side light 0..11 (11 off), key touch 0..6 (6 off), the effect as the
// record holds it (kind, mode): a static preset 0..6 or the preset off, a wave 1..10 or no
// wave; the knob function 0..4; the key-count variant 0..2.
UINT SideLedMenuCommand(int nMode);
UINT KeyTouchMenuCommand(int nMode);
UINT PresetMenuCommand(int nEffectKind, int nEffectMode);
UINT RgbEffectMenuCommand(int nEffectKind, int nEffectMode);
UINT WheelMenuCommand(int nKnobFunction);
UINT KeyCountMenuCommand(int nSizeVariant);

// The RGB effect number (1..10) of a command of the RGB effect menu; 0 for another command.
int RgbEffectOfCommand(UINT nCommand);
// The preset number (0..6) of a command of the preset menu; -1 for another command.
int PresetOfCommand(UINT nCommand);
