#include <linux/input-event-codes.h>

#include <array>

#include "platform/desktop/RawInput.h"

namespace tv::desktop {
namespace {

constexpr USHORT E0 = RI_KEY_E0;
constexpr USHORT E1 = RI_KEY_E1;

// evdev code, virtual-key code, set-1 make code, prefix flag.
constexpr RawKeyMapping kTable[] = {
    {KEY_ESC, 0x1B, 0x01, 0},
    {KEY_1, '1', 0x02, 0}, {KEY_2, '2', 0x03, 0}, {KEY_3, '3', 0x04, 0}, {KEY_4, '4', 0x05, 0},
    {KEY_5, '5', 0x06, 0}, {KEY_6, '6', 0x07, 0}, {KEY_7, '7', 0x08, 0}, {KEY_8, '8', 0x09, 0},
    {KEY_9, '9', 0x0A, 0}, {KEY_0, '0', 0x0B, 0},
    {KEY_MINUS, 0xBD, 0x0C, 0},      // VK_OEM_MINUS
    {KEY_EQUAL, 0xBB, 0x0D, 0},      // VK_OEM_PLUS
    {KEY_BACKSPACE, 0x08, 0x0E, 0},
    {KEY_TAB, 0x09, 0x0F, 0},
    {KEY_Q, 'Q', 0x10, 0}, {KEY_W, 'W', 0x11, 0}, {KEY_E, 'E', 0x12, 0}, {KEY_R, 'R', 0x13, 0},
    {KEY_T, 'T', 0x14, 0}, {KEY_Y, 'Y', 0x15, 0}, {KEY_U, 'U', 0x16, 0}, {KEY_I, 'I', 0x17, 0},
    {KEY_O, 'O', 0x18, 0}, {KEY_P, 'P', 0x19, 0},
    {KEY_LEFTBRACE, 0xDB, 0x1A, 0},  // VK_OEM_4
    {KEY_RIGHTBRACE, 0xDD, 0x1B, 0}, // VK_OEM_6
    {KEY_ENTER, 0x0D, 0x1C, 0},
    {KEY_LEFTCTRL, 0x11, 0x1D, 0},
    {KEY_A, 'A', 0x1E, 0}, {KEY_S, 'S', 0x1F, 0}, {KEY_D, 'D', 0x20, 0}, {KEY_F, 'F', 0x21, 0},
    {KEY_G, 'G', 0x22, 0}, {KEY_H, 'H', 0x23, 0}, {KEY_J, 'J', 0x24, 0}, {KEY_K, 'K', 0x25, 0},
    {KEY_L, 'L', 0x26, 0},
    {KEY_SEMICOLON, 0xBA, 0x27, 0},  // VK_OEM_1
    {KEY_APOSTROPHE, 0xDE, 0x28, 0}, // VK_OEM_7
    {KEY_GRAVE, 0xC0, 0x29, 0},      // VK_OEM_3
    {KEY_LEFTSHIFT, 0x10, 0x2A, 0},
    {KEY_BACKSLASH, 0xDC, 0x2B, 0},  // VK_OEM_5
    {KEY_Z, 'Z', 0x2C, 0}, {KEY_X, 'X', 0x2D, 0}, {KEY_C, 'C', 0x2E, 0}, {KEY_V, 'V', 0x2F, 0},
    {KEY_B, 'B', 0x30, 0}, {KEY_N, 'N', 0x31, 0}, {KEY_M, 'M', 0x32, 0},
    {KEY_COMMA, 0xBC, 0x33, 0},      // VK_OEM_COMMA
    {KEY_DOT, 0xBE, 0x34, 0},        // VK_OEM_PERIOD
    {KEY_SLASH, 0xBF, 0x35, 0},      // VK_OEM_2
    {KEY_RIGHTSHIFT, 0x10, 0x36, 0},
    {KEY_KPASTERISK, 0x6A, 0x37, 0}, // VK_MULTIPLY
    {KEY_LEFTALT, 0x12, 0x38, 0},
    {KEY_SPACE, 0x20, 0x39, 0},
    {KEY_CAPSLOCK, 0x14, 0x3A, 0},
    {KEY_F1, 0x70, 0x3B, 0}, {KEY_F2, 0x71, 0x3C, 0}, {KEY_F3, 0x72, 0x3D, 0}, {KEY_F4, 0x73, 0x3E, 0},
    {KEY_F5, 0x74, 0x3F, 0}, {KEY_F6, 0x75, 0x40, 0}, {KEY_F7, 0x76, 0x41, 0}, {KEY_F8, 0x77, 0x42, 0},
    {KEY_F9, 0x78, 0x43, 0}, {KEY_F10, 0x79, 0x44, 0},
    {KEY_NUMLOCK, 0x90, 0x45, 0},
    {KEY_SCROLLLOCK, 0x91, 0x46, 0},
    {KEY_KP7, 0x67, 0x47, 0}, {KEY_KP8, 0x68, 0x48, 0}, {KEY_KP9, 0x69, 0x49, 0},
    {KEY_KPMINUS, 0x6D, 0x4A, 0},    // VK_SUBTRACT
    {KEY_KP4, 0x64, 0x4B, 0}, {KEY_KP5, 0x65, 0x4C, 0}, {KEY_KP6, 0x66, 0x4D, 0},
    {KEY_KPPLUS, 0x6B, 0x4E, 0},     // VK_ADD
    {KEY_KP1, 0x61, 0x4F, 0}, {KEY_KP2, 0x62, 0x50, 0}, {KEY_KP3, 0x63, 0x51, 0},
    {KEY_KP0, 0x60, 0x52, 0},
    {KEY_KPDOT, 0x6E, 0x53, 0},      // VK_DECIMAL
    {KEY_102ND, 0xE2, 0x56, 0},      // VK_OEM_102, the ISO key beside left Shift
    {KEY_F11, 0x7A, 0x57, 0}, {KEY_F12, 0x7B, 0x58, 0},
    {KEY_KPEQUAL, 0x92, 0x59, 0},
    {KEY_F13, 0x7C, 0x64, 0}, {KEY_F14, 0x7D, 0x65, 0}, {KEY_F15, 0x7E, 0x66, 0}, {KEY_F16, 0x7F, 0x67, 0},
    {KEY_F17, 0x80, 0x68, 0}, {KEY_F18, 0x81, 0x69, 0}, {KEY_F19, 0x82, 0x6A, 0}, {KEY_F20, 0x83, 0x6B, 0},
    {KEY_F21, 0x84, 0x6C, 0}, {KEY_F22, 0x85, 0x6D, 0}, {KEY_F23, 0x86, 0x6E, 0}, {KEY_F24, 0x87, 0x76, 0},
    {KEY_HANJA, 0x19, 0x71, 0},      // VK_HANJA
    {KEY_HANGEUL, 0x15, 0x72, 0},    // VK_HANGUL
    {KEY_RO, 0xC1, 0x73, 0},
    {KEY_YEN, 0xDC, 0x7D, 0},
    {KEY_KPCOMMA, 0x6C, 0x7E, 0},    // VK_SEPARATOR
    {KEY_KPENTER, 0x0D, 0x1C, E0},
    {KEY_RIGHTCTRL, 0x11, 0x1D, E0},
    {KEY_KPSLASH, 0x6F, 0x35, E0},   // VK_DIVIDE
    {KEY_SYSRQ, 0x2C, 0x37, E0},     // VK_SNAPSHOT
    {KEY_RIGHTALT, 0x12, 0x38, E0},
    {KEY_HOME, 0x24, 0x47, E0},
    {KEY_UP, 0x26, 0x48, E0},
    {KEY_PAGEUP, 0x21, 0x49, E0},
    {KEY_LEFT, 0x25, 0x4B, E0},
    {KEY_RIGHT, 0x27, 0x4D, E0},
    {KEY_END, 0x23, 0x4F, E0},
    {KEY_DOWN, 0x28, 0x50, E0},
    {KEY_PAGEDOWN, 0x22, 0x51, E0},
    {KEY_INSERT, 0x2D, 0x52, E0},
    {KEY_DELETE, 0x2E, 0x53, E0},
    {KEY_LEFTMETA, 0x5B, 0x5B, E0},  // VK_LWIN
    {KEY_RIGHTMETA, 0x5C, 0x5C, E0}, // VK_RWIN
    {KEY_COMPOSE, 0x5D, 0x5D, E0},   // VK_APPS
    {KEY_PAUSE, 0x13, 0x1D, E1},     // Pause sends E1 1D 45; raw input reports 1D with E1
    {KEY_MUTE, 0xAD, 0x20, E0},
    {KEY_VOLUMEDOWN, 0xAE, 0x2E, E0},
    {KEY_VOLUMEUP, 0xAF, 0x30, E0},
    {KEY_NEXTSONG, 0xB0, 0x19, E0},
    {KEY_PREVIOUSSONG, 0xB1, 0x10, E0},
    {KEY_STOPCD, 0xB2, 0x24, E0},
    {KEY_PLAYPAUSE, 0xB3, 0x22, E0},
    {KEY_MAIL, 0xB4, 0x6C, E0},
    {KEY_CALC, 0xB7, 0x21, E0},
    {KEY_HOMEPAGE, 0xAC, 0x32, E0},
    {KEY_SEARCH, 0xAA, 0x65, E0},
    {KEY_BACK, 0xA6, 0x6A, E0},
    {KEY_FORWARD, 0xA7, 0x69, E0},
};

}  // namespace

const RawKeyMapping* RawKeyTable(size_t* count) {
  if (count) *count = std::size(kTable);
  return kTable;
}

std::optional<RawKeyMapping> TranslateEvdevKey(unsigned evdevCode) {
  for (const auto& row : kTable)
    if (row.evdev == evdevCode) return row;
  return std::nullopt;
}

}  // namespace tv::desktop
