// The command packets of the flash commands (F1 erase, F2 write, F3 read, F4 control), the
// memory spaces they address and the addresses the program uses. Pure unit.
//
//   F1 erase   space  0     0   LE32 length  LE32 address
//   F2 write   n      space 0   LE32 address n data bytes (n = 1..56)
//   F3 read    n      space 0   LE32 address            (reply: n bytes from reply byte 2)
//   F4 control 01                                        (restart into the other firmware)
//
// 8 header bytes and at most 56 data bytes fill the 64-byte packet; longer transfers go in
// 56-byte pieces at consecutive addresses.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "protocol/CommandPacket.h"
#include "protocol/LittleEndian.h"
#include "platform/win32/kernel/WinTypes.h"

enum FlashSpace : BYTE {
  FLASHSPACE_LDROM = 1,      // boot-loader area
  FLASHSPACE_APROM = 2,      // application area
  FLASHSPACE_DATAFLASH = 3,  // data flash: macro block, remap table, boot-loader identity
};

// Layout of the flash requests.
inline constexpr std::size_t FLASHREQ_ERASE_SPACE = 1;
inline constexpr std::size_t FLASHREQ_ERASE_LENGTH = 4;   // LE32
inline constexpr std::size_t FLASHREQ_ERASE_ADDRESS = 8;  // LE32
inline constexpr std::size_t FLASHREQ_LENGTH = 1;         // F2, F3
inline constexpr std::size_t FLASHREQ_SPACE = 2;          // F2, F3
inline constexpr std::size_t FLASHREQ_ADDRESS = 4;        // F2, F3: LE32
inline constexpr std::size_t FLASHREQ_DATA = 8;           // F2: data bytes
inline constexpr DWORD FLASHREQ_DATA_MAX = 56;            // 0x38

// Addresses and lengths in the spaces.
inline constexpr DWORD LDROM_ERASE_ADDRESS = 0;
inline constexpr DWORD LDROM_ERASE_LENGTH = 0x1000;
inline constexpr DWORD LDROM_WINDOW_ADDRESS = 0x100000;  // writes and reads of the 4 KiB area
inline constexpr DWORD APROM_ERASE_LENGTH = 0x60000;
inline constexpr DWORD APROM_IMAGE_MAX = 0x1F000;
inline constexpr DWORD DATAFLASH_MACRO_BLOCK = 0x60000;
inline constexpr DWORD DATAFLASH_MACRO_BLOCK_SIZE = 0x10000;  // 64 KiB
// Where the macro page of the other keyboard models puts the macro block.
inline constexpr DWORD DATAFLASH_MACRO_BLOCK_OTHER_MODELS = 0x10000;
inline constexpr DWORD DATAFLASH_REMAP_TABLE = 0x70000;
inline constexpr DWORD DATAFLASH_REMAP_TABLE_SIZE = 0xECC;  // 3,788 bytes
inline constexpr DWORD DATAFLASH_REMAP_ERASE_LENGTH = DATAFLASH_REMAP_TABLE_SIZE;
// The data flash erases in blocks of this size; an erase covers whole blocks.
inline constexpr DWORD DATAFLASH_ERASE_BLOCK = 0x200;
inline constexpr DWORD DATAFLASH_BOOT_ID = 0x7FFFC;       // u16 product id, u16 vendor id
// The alternative boot loaders.
inline constexpr DWORD ALT_BOOT_ID_ADDRESS = 0x7FFC;
inline constexpr DWORD ALT_INFO_BLOCK_ADDRESS = 0x1F000;  // 4 KiB
inline constexpr DWORD ALT_SMALL_BLOCK_ADDRESS = 0x1001DE00;  // 512 bytes

CommandPacket MakeFlashErase(BYTE bySpace, DWORD dwAddress, DWORD dwLength);
// nullopt for no data or more than FLASHREQ_DATA_MAX bytes.
std::optional<CommandPacket> MakeFlashWrite(BYTE bySpace, DWORD dwAddress, std::span<const BYTE> data);
// The write of the image's chunk that starts at dwOffset: FLASHREQ_DATA_MAX bytes, or what is
// left of the image, to dwOffset of the space. nullopt when dwOffset is not inside the image.
std::optional<CommandPacket> MakeImageChunkWrite(BYTE bySpace, std::span<const BYTE> image, DWORD dwOffset);
// nullopt for a length of 0 or more than FLASHREQ_DATA_MAX.
std::optional<CommandPacket> MakeFlashRead(BYTE bySpace, DWORD dwAddress, DWORD dwLength);
CommandPacket MakeRestart();  // F4 01
