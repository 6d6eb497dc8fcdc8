// The 64-byte vendor command packets the keyboard takes in one HID output report, with the
// command bytes, sub-commands and lengths named. MakeCommand builds the packets of up to two
// argument bytes (16 20, 1A 02 03, 23 01...); the longer ones have builders of their own. Every
// byte a builder does not name is 0; multi-byte values are little-endian. There is no checksum,
// no sequence number and no length field. Pure unit: no platform calls.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>

#include "protocol/LedColor16.h"
#include "platform/win32/kernel/WinTypes.h"

inline constexpr std::size_t COMMAND_PACKET_SIZE = 64;
using CommandPacket = std::array<BYTE, COMMAND_PACKET_SIZE>;

// Packet layout.
inline constexpr std::size_t PACKET_COMMAND = 0;  // the command byte, echoed by the reply
inline constexpr std::size_t PACKET_ARG1 = 1;     // sub-command, count or length
inline constexpr std::size_t PACKET_ARG2 = 2;

// ---- Command bytes (packet byte 0) ---------------------------------------------------------
inline constexpr BYTE VCMD_CLOSE_FLASH_WRITES = 0x07;  // ends a series of data-flash writes
inline constexpr BYTE VCMD_FILL_KEY_COLOR = 0x10;      // 10 c16: every key one colour
inline constexpr BYTE VCMD_SET_KEY_COLORS = 0x11;      // 11 n, n x LedKeyEntry
inline constexpr BYTE VCMD_READ_KEY_COLORS = 0x12;     // 12 n, n x {row, column, 0, 0}
inline constexpr BYTE VCMD_COMMIT_LED = 0x13;          // ends a series of 10, 11, 1C
inline constexpr BYTE VCMD_GET_BRIGHTNESS = 0x15;      // 15 01 -> value of 16
inline constexpr BYTE VCMD_SET_BRIGHTNESS = 0x16;      // 16 v, 0..32
inline constexpr BYTE VCMD_GET_SPEED = 0x17;           // 17 s 01 -> value of 18 s
inline constexpr BYTE VCMD_SET_SPEED = 0x18;           // 18 s v, v = 7 - slider position
inline constexpr BYTE VCMD_GET_LED_STATE = 0x19;       // 19 07 -> seven bytes
inline constexpr BYTE VCMD_LED_MODE = 0x1A;            // 1A sub value
inline constexpr BYTE VCMD_GET_KEY_MASK = 0x1B;        // 1B 11 -> 17 bytes
inline constexpr BYTE VCMD_SET_KEY_MASK = 0x1C;        // 1C + 17 bytes
inline constexpr BYTE VCMD_GET_SIDE_BRIGHTNESS = 0x1F; // 1F 04 -> two LE16
inline constexpr BYTE VCMD_SET_SIDE_BRIGHTNESS = 0x20; // 20 A(LE16) B(LE16)
inline constexpr BYTE VCMD_GET_LAYOUT = 0x21;          // 21 01 -> value of 22
inline constexpr BYTE VCMD_SET_LAYOUT = 0x22;          // 22 layout (0 US, 1 UK, 2 KR)
inline constexpr BYTE VCMD_POLLING_RATE = 0x23;        // 23 code sets; 23 00 reads
inline constexpr BYTE VCMD_GET_KNOB = 0x26;            // 26 00 -> value of 27
inline constexpr BYTE VCMD_SET_KNOB = 0x27;            // 27 function 0..4
inline constexpr BYTE VCMD_GET_BREATH = 0x28;          // 28 00 -> value of 29
inline constexpr BYTE VCMD_SET_BREATH = 0x29;          // 29 flag
inline constexpr BYTE VCMD_GET_FW_VERSION = 0xF0;      // F0 -> major, minor, patch
inline constexpr BYTE VCMD_FLASH_ERASE = 0xF1;         // FlashRequest.h
inline constexpr BYTE VCMD_FLASH_WRITE = 0xF2;
inline constexpr BYTE VCMD_FLASH_READ = 0xF3;
inline constexpr BYTE VCMD_CONTROL = 0xF4;             // F4 01: restart into the other firmware

// ---- Sub-commands and fixed argument bytes --------------------------------------------------
// 17 s / 18 s: which light.
inline constexpr BYTE SPEED_KEY_LIGHT = 0x00;
inline constexpr BYTE SPEED_SIDE_LIGHT = 0x01;
inline constexpr BYTE SPEED_SLIDER_MAX = 7;  // the value sent is 7 - slider position

// 1A sub-commands (byte 1); the value is byte 2.
inline constexpr BYTE LEDMODE_ON_OFF = 0x01;         // 0 off, 1 on
inline constexpr BYTE LEDMODE_WAVE = 0x02;           // effect 1..10
inline constexpr BYTE LEDMODE_STATIC_COLORS = 0x03;  // value 0
inline constexpr BYTE LEDMODE_KEY_MASK = 0x04;       // value 0
inline constexpr BYTE LEDMODE_KEY_TOUCH = 0x05;      // 0..6, KEY_TOUCH_OFF
inline constexpr BYTE LEDMODE_SIDE_LIGHT = 0x06;     // 0..11, SIDE_LIGHT_OFF (bottom light 0..4)
inline constexpr BYTE LEDMODE_PRESET = 0x07;         // 0..6 = preset 1..7
inline constexpr BYTE LEDMODE_RESET_STEP = 0x08;     // 1 after a reset to defaults
// The last value of 1A 07 (preset 7).
inline constexpr BYTE STATIC_PRESET_LAST = 6;

// The values of 1A 05 and 1A 06 that turn the light off; the LED state and the settings record
// hold the same values.
inline constexpr BYTE KEY_TOUCH_OFF = 6;
inline constexpr BYTE SIDE_LIGHT_OFF = 11;
// In the mode of the static effect (LED state, settings record): the user's key colours, no
// preset. The low bits keep the preset that was chosen last.
inline constexpr BYTE EFFECT_MODE_PRESET_OFF = 0x80;
// The effect kind the LED state and the settings record hold: the 1A sub-command that set it
// (LEDMODE_WAVE, LEDMODE_STATIC_COLORS, LEDMODE_KEY_MASK), or 7, the keyboard's own colours,
// which only the keyboard reports.
inline constexpr BYTE EFFECT_KIND_WAVE = LEDMODE_WAVE;
inline constexpr BYTE EFFECT_KIND_STATIC = LEDMODE_STATIC_COLORS;
inline constexpr BYTE EFFECT_KIND_KEY_MASK = LEDMODE_KEY_MASK;
inline constexpr BYTE EFFECT_KIND_KEYBOARD_COLORS = 7;

// Reply lengths the queries ask for (byte 1, or byte 2 for 17).
inline constexpr BYTE QUERY_LENGTH_ONE_BYTE = 0x01;     // 15, 17, 21 and the value queries
inline constexpr BYTE QUERY_LENGTH_LED_STATE = 0x07;    // 19
inline constexpr BYTE QUERY_LENGTH_KEY_MASK = 0x11;     // 1B: 16-byte key bitmap + 1 byte
inline constexpr BYTE QUERY_LENGTH_SIDE_VALUES = 0x04;  // 1F: two LE16
inline constexpr BYTE FW_VERSION_LENGTH = 3;            // F0: major, minor, patch
inline constexpr BYTE CONTROL_RESTART = 0x01;           // F4 01

inline constexpr std::size_t KEY_MASK_LENGTH = QUERY_LENGTH_KEY_MASK;

// ---- Builders ---------------------------------------------------------------------------------
// A zeroed packet with the first bytes given.
CommandPacket MakeCommand(BYTE byCommand, BYTE byArg1 = 0, BYTE byArg2 = 0);

CommandPacket MakeFillKeyColor(LedColor16 wColor);                  // 10 c16
// 11 n entries; nullopt for no entry or more than LED_KEY_ENTRIES_MAX.
std::optional<CommandPacket> MakeSetKeyColors(std::span<const LedKeyEntry> entries);
// 12 n {row, column, 00, 00}...; the colours of the entries are not sent. nullopt as for 11.
std::optional<CommandPacket> MakeReadKeyColors(std::span<const LedKeyEntry> keys);
CommandPacket MakeSetKeyMask(std::span<const BYTE, KEY_MASK_LENGTH> mask);  // 1C + 17 bytes
CommandPacket MakeSetSideBrightness(WORD wA, WORD wB);                      // 20 A B
