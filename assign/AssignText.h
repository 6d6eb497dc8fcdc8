// The names that describe a key assignment: which key, mouse and multimedia names a target
// bitmap gives and in which order, and the knob's function from its down record. The texts
// themselves are joined by the main window (names come from its key-name table); this unit only
// says which names, so it stays pure: no platform calls.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "protocol/RemapTable.h"

// Picker key order: the mouse entries that follow the 105 keys.
inline constexpr int PICKER_MOUSE_LEFT = 105;    // "M-L"
inline constexpr int PICKER_MOUSE_MIDDLE = 106;  // "M-M"
inline constexpr int PICKER_MOUSE_RIGHT = 107;   // "M-R"
inline constexpr int PICKER_WHEEL_UP = 108;      // "Scroll Up"
inline constexpr int PICKER_WHEEL_DOWN = 109;    // "Scroll Down"
inline constexpr int PICKER_KEY_COUNT = 110;

// One bit of a target bitmap that has a name.
struct TargetBitName {
  BYTE byByte;      // 0 mouse, 1..15 keys
  BYTE byMask;
  int nPicker;      // the name's index in picker key order
  int nDeviceKey;   // the key it selects in the combination picker, -1 for mouse bits
};

// Every named bit of a target bitmap that is set, in naming order: the modifiers (FN, Shift,
// Shift, Ctrl, Ctrl, Alt, Alt), the mouse bits, then the keys row by row (mask 0x01 first) and
// within a row by byte.
std::vector<TargetBitName> ListTargetNames(std::span<const BYTE, KEY_REMAP_BITMAP_SIZE> abyTarget);

// The whole naming order (every named bit, set or not); the tests sweep it.
std::span<const TargetBitName> AllTargetNames();

// The device key of a picker index (0..104), -1 for the mouse entries and beyond.
int PickerToDeviceKey(int nPicker);
// The picker index of a device key (0..104), -1 otherwise.
int DeviceKeyToPicker(int nDeviceKey);

// Multimedia functions shown with an FN entry, in naming order. nStringId, when not 0, is the
// string-table text that stands for the name; nButton, when not 0, is the palette button lit.
struct MultimediaName {
  BYTE byByte;
  BYTE byMask;
  const char16_t* pszName;  // empty for a function without a name
  unsigned nStringId;
  unsigned nButton;
};
std::span<const MultimediaName> MultimediaNames();

// The knob's function as its down record shows it. Each rule that matches replaces the text;
// nButton, when not 0, is the knob button lit with it.
struct KnobRule {
  BYTE byByte1, byMask1;
  BYTE byByte2, byMask2;  // second bit that must be set too (byMask2 0: none)
  bool bNeedsFn;
  const char16_t* pszText;
  unsigned nButton;
};
std::span<const KnobRule> KnobRules();

// The rules of rules that match the record, in order (the last one decides the text).
std::vector<const KnobRule*> MatchKnobRules(const KnobAssign& knob);
