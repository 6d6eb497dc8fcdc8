// The keyboard's LED state: the seven data bytes of its answer to 19 07 (reply bytes 1..7),
// one field each, named as the main window names the settings they carry. Pure unit.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "protocol/CommandPacket.h"
#include "platform/win32/kernel/WinTypes.h"

inline constexpr std::size_t LED_STATE_SIZE = QUERY_LENGTH_LED_STATE;  // 7

// Positions of the fields in the data bytes.
inline constexpr std::size_t LEDSTATE_ON = 0;
inline constexpr std::size_t LEDSTATE_TOUCH_MODE = 1;
inline constexpr std::size_t LEDSTATE_EFFECT_KIND = 2;
inline constexpr std::size_t LEDSTATE_EFFECT_MODE = 3;
inline constexpr std::size_t LEDSTATE_SIDE_MODE2 = 4;
inline constexpr std::size_t LEDSTATE_SPM = 5;
inline constexpr std::size_t LEDSTATE_SIDE_MODE = 6;

struct LedState {
  BYTE bLedOn = 0;            // the key lights on
  BYTE nTouchEffectMode = 0;  // key-touch effect, 6 off
  BYTE nEffectKind = 0;       // 2 wave, 3 static colours, 4 key mask, 7 the keyboard's colours
  BYTE nEffectMode = 0;       // the effect's mode; bit 7: no static preset
  BYTE bySideLedMode2 = 0;    // read but not taken: the record keeps 0 there
  BYTE bSpmOff = 0;           // 1: SPM off
  BYTE nSideLedMode = 0;      // side-light mode, 11 off

  friend bool operator==(const LedState&, const LedState&) = default;
};

// The state from the data bytes of a 19 07 reply (bytes after the first seven are not looked
// at); nothing when fewer than seven bytes are given.
std::optional<LedState> DecodeLedState(std::span<const BYTE> data);
