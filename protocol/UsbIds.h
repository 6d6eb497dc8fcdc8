// The USB ids the keyboard and its boot loaders answer to (the defaults a .suf file carries too).
#pragma once

#include "platform/win32/kernel/WinTypes.h"

inline constexpr WORD KEYBOARD_VENDOR_ID = 0x5E3B;
inline constexpr WORD KEYBOARD_PRODUCT_ID = 0xA417;
inline constexpr WORD BOOTLOADER_VENDOR_ID = 0x5E3B;
inline constexpr WORD BOOTLOADER_PRODUCT_ID = 0x6D58;
inline constexpr WORD ALT_BOOTLOADER_VENDOR_ID1 = 0x060B;
inline constexpr WORD ALT_BOOTLOADER_VENDOR_ID2 = 0x0483;
inline constexpr WORD ALT_BOOTLOADER_PRODUCT_ID = 0xE000;
