// The firmware update file (".suf"): a 512-byte header and the application image, scrambled
// block by block with the program's key. Pure unit.
//
//   0x000  16  magic "TRAMBOLIX_DELVIR"
//   0x010   2  product id of the keyboard the firmware is for (LE)
//   0x012   2  vendor id (LE)
//   0x014 492  not read
//   0x200   n  scrambled application image, 0 < n <= 0x1F000, in 512-byte blocks
//
// Byte i of block k: plain XOR key[i & 15] XOR (k & 0xFF) XOR (i & 0xFF); the same operation
// scrambles and descrambles. Files for this program are made with its own key
// (tools/make-suf).
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "protocol/FlashRequest.h"
#include "platform/win32/kernel/WinTypes.h"

inline constexpr std::size_t SUF_MAGIC_SIZE = 16;
inline constexpr std::size_t SUF_PID_OFFSET = 0x10;
inline constexpr std::size_t SUF_VID_OFFSET = 0x12;
inline constexpr std::size_t SUF_IDS_END = 0x14;  // a file shorter than this has no complete ids
inline constexpr std::size_t SUF_HEADER_SIZE = 0x200;
inline constexpr std::size_t SUF_BLOCK_SIZE = 512;
inline constexpr std::size_t SUF_KEY_SIZE = 16;
inline constexpr std::size_t SUF_FILE_MAX = SUF_HEADER_SIZE + APROM_IMAGE_MAX;

extern const BYTE g_SufMagic[SUF_MAGIC_SIZE];
extern const BYTE g_SufKey[SUF_KEY_SIZE];

// What a file holds, judged before anything is sent to a device.
enum class SufCheck {
  Ok,
  NoPayload,  // 512 bytes or fewer: no firmware (an empty image would leave the keyboard erased)
  TooLarge,   // more than 0x1F000 bytes of firmware
  BadMagic,
  WrongIds,   // made for another device (or too short to name one)
};

// The ids of the header; false when the file is too short to hold them.
bool ReadSufIds(std::span<const BYTE> file, WORD& wVendorId, WORD& wProductId);
// Size first, then magic, then the ids.
SufCheck CheckSufFile(std::span<const BYTE> file, WORD wVendorId, WORD wProductId);
// Scrambles or descrambles a payload in place (block numbers counted from its start).
void ScrambleSufPayload(std::span<BYTE> payload);
// A whole update file for the image; empty when the image is empty or too large.
std::vector<BYTE> BuildSufFile(std::span<const BYTE> image, WORD wVendorId, WORD wProductId);
