#include "mainwindow/ModeCaptions.h"

#include "protocol/CommandPacket.h"
#include "ui/Texts.h"

namespace {

constexpr std::array<UINT, 11> kSideLedNames = {
    IDS_SIDE_LED_RED, IDS_SIDE_LED_GREEN, IDS_SIDE_LED_BLUE, IDS_SIDE_LED_RED_ORANGE, IDS_SIDE_LED_YELLOW_GREEN, IDS_SIDE_LED_BLUE_PURPLE, IDS_SIDE_LED_WHITE, IDS_SIDE_LED_FLOW_CW, IDS_SIDE_LED_FLOW_CCW, IDS_SIDE_LED_FLOW_TOP_TO_DOWN, IDS_SIDE_LED_FLOW_DOWN_TO_TOP};

// Key-touch modes 0..5 by string id; 6 is "Turn off".
constexpr std::array<UINT, 6> kKeyTouchStringIds = {287, 288, 289, 290, 291, 292};

constexpr std::array kSideLedMenu = std::to_array<MenuEntry>({
    {32853, {IDS_TURN_OFF, {}}},
    {32837, {IDS_MENU_RED, {}}},
    {32838, {IDS_MENU_GREEN, {}}},
    {32839, {IDS_MENU_BLUE, {}}},
    {32840, {IDS_MENU_RED_ORANGE, {}}},
    {32841, {IDS_MENU_YELLOW_GREEN, {}}},
    {32842, {IDS_MENU_BLUE_PURPLE, {}}},
    {32843, {IDS_MENU_WHITE, {}}},
    {32844, {IDS_MENU_FLOW_CW, {}}},
    {32850, {IDS_MENU_FLOW_CCW, {}}},
    {32851, {IDS_MENU_FLOW_TOP_TO_DOWN, {}}},
    {32852, {IDS_MENU_FLOW_DOWN_TO_TOP, {}}},
});

constexpr UINT kPresetOff = 32890;
constexpr UINT kPresetFirst = 32855;  // presets 0..6: 32855..32861
constexpr std::array kPresetMenu = std::to_array<MenuEntry>({
    {kPresetOff, {IDS_MENU_TURN_OFF, {}}},
    {32855, {IDS_MENU_PRESET_1, {}}},
    {32856, {IDS_MENU_PRESET_2, {}}},
    {32857, {IDS_MENU_PRESET_3, {}}},
    {32858, {IDS_MENU_PRESET_4, {}}},
    {32859, {IDS_MENU_PRESET_5, {}}},
    {32860, {IDS_MENU_PRESET_6, {}}},
    {32861, {IDS_MENU_PRESET_7, {}}},
});

// The RGB effect commands are in two runs: 1..7 at 32809..32815, 8..10 at 32882..32884.
constexpr UINT kRgbEffect1 = 32809;
constexpr UINT kRgbEffect7 = 32815;
constexpr UINT kRgbEffect8 = 32882;
constexpr UINT kRgbEffect10 = 32884;
constexpr std::array kRgbEffectMenu = std::to_array<MenuEntry>({
    {32889, {IDS_TURN_OFF, {}}},
    {32809, {IDS_MENU_RGB_EFFECT_1, {}}},
    {32810, {IDS_MENU_RGB_EFFECT_2, {}}},
    {32811, {IDS_MENU_RGB_EFFECT_3, {}}},
    {32812, {IDS_MENU_RGB_EFFECT_4, {}}},
    {32813, {IDS_MENU_RGB_EFFECT_5, {}}},
    {32814, {IDS_MENU_RGB_EFFECT_6, {}}},
    {32815, {IDS_MENU_RGB_EFFECT_7, {}}},
    {32882, {IDS_MENU_RGB_EFFECT_8, {}}},
    {32883, {IDS_MENU_RGB_EFFECT_9, {}}},
    {32884, {IDS_MENU_RGB_EFFECT_10, {}}},
});

constexpr std::array kKeyTouchMenu = std::to_array<MenuEntry>({
    {32823, {IDS_TURN_OFF, {}}},
    {32817, {287, {}}},
    {32824, {288, {}}},
    {32819, {289, {}}},
    {32820, {290, {}}},
    {32821, {291, {}}},
    {32822, {292, {}}},
});

constexpr std::array kProfileMenu = std::to_array<MenuEntry>({
    {32893, {274, {}}},  // Rename
    {32888, {182, {}}},  // Delete
});

constexpr std::array kBottomLedMenu = std::to_array<MenuEntry>({
    {32826, {307, {}}},
    {32827, {308, {}}},
    {32828, {309, {}}},
    {32829, {310, {}}},
    {32830, {311, {}}},
});

constexpr std::array kWheelMenu = std::to_array<MenuEntry>({
    {32876, {335, {}}},
    {32877, {336, {}}},
    {32878, {337, {}}},
    {32879, {338, {}}},
    {32880, {339, {}}},
});

constexpr std::array kKeyCountMenuUs = std::to_array<MenuEntry>({
    {32834, {320, {}}},  // 87KEY
    {32835, {321, {}}},  // 84KEY
    {32836, {322, {}}},  // 86KEY
});
constexpr std::array kKeyCountMenuIso = std::to_array<MenuEntry>({
    {32834, {323, {}}},  // 88KEY
    {32835, {324, {}}},  // 85KEY
    {32836, {320, {}}},  // 87KEY
});

CString Numbered(UINT nFormatId, int n) {
  CString text;
  text.Format(LoadText(nFormatId), n);
  return text;
}

}  // namespace

CString LoadModeText(const ModeText& text) {
  if (text.nStringId == 0) return CString(std::u16string(text.text));
  return LoadText(text.nStringId);
}

CString SideLedCaptionText(int nMode) {
  if (nMode == SIDE_LIGHT_OFF) return LoadModeText({IDS_TURN_OFF, {}});
  if (nMode < 0 || nMode >= static_cast<int>(kSideLedNames.size())) return {};
  return LoadText(kSideLedNames[static_cast<std::size_t>(nMode)]);
}

CString KeyTouchCaptionText(int nMode) {
  if (nMode == KEY_TOUCH_OFF) return LoadModeText({IDS_TURN_OFF, {}});
  if (nMode < 0 || nMode >= static_cast<int>(kKeyTouchStringIds.size())) return {};
  return LoadModeText({kKeyTouchStringIds[static_cast<std::size_t>(nMode)], {}});
}

CString StaticPresetCaptionText(int nPreset) {
  if (nPreset < 0 || nPreset >= STATIC_PRESET_COUNT) return {};
  return Numbered(IDS_STATIC_PRESET_NUMBERED, nPreset + 1);
}

CString RgbEffectCaptionText(int nEffect) {
  if (nEffect < RGB_EFFECT_FIRST || nEffect > RGB_EFFECT_LAST) return {};
  return Numbered(IDS_RGB_EFFECT_NUMBERED, nEffect);
}

std::span<const MenuEntry> SideLedMenuEntries() { return kSideLedMenu; }
std::span<const MenuEntry> PresetMenuEntries() { return kPresetMenu; }
std::span<const MenuEntry> RgbEffectMenuEntries() { return kRgbEffectMenu; }
std::span<const MenuEntry> KeyTouchMenuEntries() { return kKeyTouchMenu; }
std::span<const MenuEntry> ProfileMenuEntries() { return kProfileMenu; }
std::span<const MenuEntry> BottomLedMenuEntries() { return kBottomLedMenu; }
std::span<const MenuEntry> WheelMenuEntries() { return kWheelMenu; }
std::span<const MenuEntry> KeyCountMenuEntries(int nLayout) {
  if (nLayout == 0) return kKeyCountMenuUs;
  return kKeyCountMenuIso;
}

int RgbEffectOfCommand(UINT nCommand) {
  if (nCommand >= kRgbEffect1 && nCommand <= kRgbEffect7) return static_cast<int>(nCommand - kRgbEffect1) + 1;
  if (nCommand >= kRgbEffect8 && nCommand <= kRgbEffect10) return static_cast<int>(nCommand - kRgbEffect8) + 8;
  return 0;
}

int PresetOfCommand(UINT nCommand) {
  if (nCommand >= kPresetFirst && nCommand < kPresetFirst + STATIC_PRESET_COUNT) {
    return static_cast<int>(nCommand - kPresetFirst);
  }
  return -1;
}

namespace {

// The command of entry i (0 = the first), 0 outside the menu.
UINT EntryCommand(std::span<const MenuEntry> entries, int i) {
  return i >= 0 && i < static_cast<int>(entries.size()) ? entries[static_cast<std::size_t>(i)].nCommand : 0u;
}


}  // namespace

// The menus list "Turn off" first, then the modes in order.
UINT SideLedMenuCommand(int nMode) {
  if (nMode == SIDE_LIGHT_OFF) return EntryCommand(kSideLedMenu, 0);
  return nMode >= 0 && nMode < SIDE_LIGHT_OFF ? EntryCommand(kSideLedMenu, nMode + 1) : 0u;
}

UINT KeyTouchMenuCommand(int nMode) {
  if (nMode == KEY_TOUCH_OFF) return EntryCommand(kKeyTouchMenu, 0);
  return nMode >= 0 && nMode < KEY_TOUCH_OFF ? EntryCommand(kKeyTouchMenu, nMode + 1) : 0u;
}

UINT PresetMenuCommand(int nEffectKind, int nEffectMode) {
  if (nEffectKind != EFFECT_KIND_STATIC) return 0;
  if (nEffectMode & EFFECT_MODE_PRESET_OFF) return kPresetOff;
  return nEffectMode >= 0 && nEffectMode < STATIC_PRESET_COUNT ? EntryCommand(kPresetMenu, nEffectMode + 1) : 0u;
}

UINT RgbEffectMenuCommand(int nEffectKind, int nEffectMode) {
  if (nEffectKind != EFFECT_KIND_WAVE) return EntryCommand(kRgbEffectMenu, 0);
  return nEffectMode >= RGB_EFFECT_FIRST && nEffectMode <= RGB_EFFECT_LAST ? EntryCommand(kRgbEffectMenu, nEffectMode)
                                                                          : 0u;
}

UINT WheelMenuCommand(int nKnobFunction) { return EntryCommand(kWheelMenu, nKnobFunction); }

UINT KeyCountMenuCommand(int nSizeVariant) { return EntryCommand(kKeyCountMenuUs, nSizeVariant); }
