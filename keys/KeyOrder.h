// The three orders in which key indices are counted.
//
// Device order: the keyboard's own order (full-size pictures, remap and LED positions, selected
// keys, per-key colours): the rows from Esc, each row's navigation block and keypad at its end,
// then the ISO key and the knob.
// Picker order: the on-screen pickers and the key names of assignment texts: the device order
// with the ISO key moved to its physical place after left Shift, and the five mouse entries.
// Compact order: the key-assignment picture of the short keyboards without numeric keypad.
#pragma once

#include "platform/win32/kernel/WinTypes.h"

// Device key order.
inline constexpr int KEY_DEVICE_COUNT = 106;
inline constexpr int KEY_DEVICE_LEFT_SHIFT = 74;
inline constexpr int KEY_DEVICE_Z = 75;
inline constexpr int KEY_DEVICE_KEYPAD_PERIOD = 103;
inline constexpr int KEY_DEVICE_ISO = 104;   // the key between left Shift and Z
inline constexpr int KEY_DEVICE_KNOB = 105;

// Picker key order.
inline constexpr int KEY_PICKER_COUNT = 110;
inline constexpr int KEY_PICKER_KEY_COUNT = 105;  // slots 0..104 are keys
inline constexpr int KEY_PICKER_ISO = 75;
inline constexpr int KEY_PICKER_MOUSE_LEFT = 105;
inline constexpr int KEY_PICKER_MOUSE_MIDDLE = 106;
inline constexpr int KEY_PICKER_MOUSE_RIGHT = 107;
inline constexpr int KEY_PICKER_WHEEL_UP = 108;
inline constexpr int KEY_PICKER_WHEEL_DOWN = 109;

// Compact key order (88 of its 106 slots hold a key).
inline constexpr int KEY_COMPACT_COUNT = 106;
inline constexpr int KEY_COMPACT_IN_USE = 88;
inline constexpr int KEY_COMPACT_NO_KEY = 80;          // the slot right of Space that never has a key
inline constexpr int KEY_COMPACT_RIGHT_OF_SPACE_1 = 81;
inline constexpr int KEY_COMPACT_RIGHT_OF_SPACE_2 = 82;  // only on the 86-key layouts
inline constexpr int KEY_COMPACT_ISO = 87;

// The two compact layouts: 84 keys (Fn right of Space) and 86 keys (right Alt, then Fn).
enum class CompactLayout { Keys84, Keys86 };

// Each mapping yields -1 where the source slot has no key in the target order (the knob has no
// picker slot, the mouse entries no device slot, and so on), and for an index outside the source
// order.
int DeviceToPickerIndex(int nDeviceIndex);
int PickerToDeviceIndex(int nPickerIndex);
int CompactToDeviceIndex(int nCompactIndex, CompactLayout layout);
int DeviceToCompactIndex(int nDeviceIndex, CompactLayout layout);
