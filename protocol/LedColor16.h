// The colour of one key on the wire, and the 4-byte entry that carries it in the per-key colour
// commands (11 and 12). Pure unit: no platform calls.
//
// LedColor16: bits 0..4 red, 5..9 green, bit 10 always 0, 11..15 blue, sent little-endian.
// COLORREF is 0x00BBGGRR (red in the low byte), so RGB(255, 0, 0) = 0x0000FF becomes 0x001F.
#pragma once

#include <cstddef>

#include "platform/win32/kernel/WinTypes.h"

using LedColor16 = WORD;

inline constexpr int LED16_RED_SHIFT = 0;
inline constexpr int LED16_GREEN_SHIFT = 5;
inline constexpr int LED16_BLUE_SHIFT = 11;
inline constexpr WORD LED16_CHANNEL_MASK = 0x1F;  // five bits per channel
inline constexpr int LED16_DROPPED_BITS = 3;      // 8-bit channel >> 3 = 5-bit channel

constexpr LedColor16 LedColor16FromRgb(BYTE r, BYTE g, BYTE b) {
  return static_cast<LedColor16>(((b >> LED16_DROPPED_BITS) << LED16_BLUE_SHIFT) |
                                 ((g >> LED16_DROPPED_BITS) << LED16_GREEN_SHIFT) |
                                 ((r >> LED16_DROPPED_BITS) << LED16_RED_SHIFT));
}

constexpr LedColor16 LedColor16FromColorRef(COLORREF clr) {
  return LedColor16FromRgb(GetRValue(clr), GetGValue(clr), GetBValue(clr));
}

// Each 5-bit channel back to 8 bits (the low three bits are 0), as COLORREF.
constexpr COLORREF LedColor16ToColorRef(LedColor16 c) {
  return RGB(static_cast<BYTE>(((c >> LED16_RED_SHIFT) & LED16_CHANNEL_MASK) << LED16_DROPPED_BITS),
             static_cast<BYTE>(((c >> LED16_GREEN_SHIFT) & LED16_CHANNEL_MASK) << LED16_DROPPED_BITS),
             static_cast<BYTE>(((c >> LED16_BLUE_SHIFT) & LED16_CHANNEL_MASK) << LED16_DROPPED_BITS));
}

// One key in commands 11 (set) and 12 (read): the key's two LED position bytes (row, then
// column, from the lighting subsystem's position table) and its colour, little-endian.
inline constexpr std::size_t LED_KEY_ENTRY_SIZE = 4;
inline constexpr std::size_t LED_KEY_ENTRY_ROW = 0;
inline constexpr std::size_t LED_KEY_ENTRY_COLUMN = 1;
inline constexpr std::size_t LED_KEY_ENTRY_COLOR = 2;  // LE16
inline constexpr int LED_KEY_ENTRIES_MAX = 15;         // per packet, after the count byte

struct LedKeyEntry {
  BYTE byRow = 0;
  BYTE byColumn = 0;
  LedColor16 wColor = 0;

  friend bool operator==(const LedKeyEntry&, const LedKeyEntry&) = default;
};

// Writes the 4 wire bytes of the entry at p.
void StoreLedKeyEntry(const LedKeyEntry& entry, BYTE* p);
// Reads 4 wire bytes.
LedKeyEntry LoadLedKeyEntry(const BYTE* p);
