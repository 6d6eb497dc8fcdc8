// The key remap table: the byte format that the keyboard reads from its data flash to remap
// its keys by itself, and the position tables that give every key its bits.
//
// The same 3,788 bytes are the flash format (data flash, space 3, at DATAFLASH_REMAP_TABLE), the working
// format in the main window and the remap region of the settings record (offset 462).
// This unit is pure: no platform calls.
#pragma once

#include <bit>
#include <cstddef>

#include "protocol/FlashRequest.h"
#include "platform/win32/kernel/WinTypes.h"
#include "protocol/SettingsImage.h"

static_assert(std::endian::native == std::endian::little);

// ---- Table format -------------------------------------------------------------------------
inline constexpr char KEY_REMAP_TAG[] = "REPROGRAM02";  // stored without the terminator
inline constexpr std::size_t KEY_REMAP_TAG_SIZE = 11;
inline constexpr int KEY_REMAP_MAX_ENTRIES = 110;
inline constexpr std::size_t KEY_REMAP_BITMAP_SIZE = 16;
// The table fills the flash area the keyboard reads it from (FlashRequest.h).
inline constexpr std::size_t KEY_REMAP_TABLE_SIZE = DATAFLASH_REMAP_TABLE_SIZE;

// Target bitmap, byte 0: mouse functions.
inline constexpr std::size_t REMAP_TARGET_MOUSE_BYTE = 0;
inline constexpr BYTE REMAP_MOUSE_WHEEL_UP = 0x01;    // "Scroll Up"
inline constexpr BYTE REMAP_MOUSE_WHEEL_DOWN = 0x02;  // "Scroll Down"
inline constexpr BYTE REMAP_MOUSE_LEFT = 0x04;
inline constexpr BYTE REMAP_MOUSE_MIDDLE = 0x08;
inline constexpr BYTE REMAP_MOUSE_RIGHT = 0x10;

// Target bitmap, bytes 1..15: keys at their LED matrix position (byte = column,
// mask = 1 << row). FN is byte 11, mask 0x40; a multimedia function is FN plus one key bit.
inline constexpr std::size_t REMAP_TARGET_FN_BYTE = 11;
inline constexpr BYTE REMAP_TARGET_FN_MASK = 0x40;

// Macro byte: bit k (k = 0..6) starts keyboard macro k; 0x80 stops the running macro.
inline constexpr int REMAP_MACRO_COUNT = 7;
inline constexpr BYTE REMAP_MACRO_STOP = 0x80;
constexpr BYTE RemapMacroBit(int k) { return static_cast<BYTE>(1u << k); }

// Packed, like the flash bytes: read and assign wCount by value, never through a reference.
#pragma pack(push, 1)
// The record every picker builds: the first 33 bytes of an entry.
struct KeyAssignRecord {
  BYTE abySource[KEY_REMAP_BITMAP_SIZE];  // exactly one bit: the remapped key (g_abyRemapKeyPos)
  BYTE abyTarget[KEY_REMAP_BITMAP_SIZE];  // what the key sends
  BYTE byMacro;                           // keyboard macro bits, 0x80 stop
};

struct KeyRemapEntry {
  BYTE abySource[KEY_REMAP_BITMAP_SIZE];
  BYTE abyTarget[KEY_REMAP_BITMAP_SIZE];
  BYTE byMacro;
  BYTE byReserved;  // copied with the entry, never set
};

// The knob's assignment for one direction; all zero = the knob's default.
struct KnobAssign {
  BYTE abyTarget[KEY_REMAP_BITMAP_SIZE];
  BYTE byMacro;
};

struct KeyRemapTable {
  char szTag[KEY_REMAP_TAG_SIZE];  // "REPROGRAM02", no terminator
  WORD wCount;                     // entries in use, 0..110, in the order they were added
  KeyRemapEntry aEntry[KEY_REMAP_MAX_ENTRIES];
  KnobAssign knobDown;
  KnobAssign knobUp;
  BYTE byRandomTime;  // random-time flag of the keyboard's macros, 0 or 1
};
#pragma pack(pop)

static_assert(sizeof(KeyAssignRecord) == 33);
static_assert(offsetof(KeyAssignRecord, abyTarget) == 16);
static_assert(offsetof(KeyAssignRecord, byMacro) == 32);
static_assert(sizeof(KeyRemapEntry) == 34);
static_assert(offsetof(KeyRemapEntry, abyTarget) == offsetof(KeyAssignRecord, abyTarget));
static_assert(offsetof(KeyRemapEntry, byMacro) == offsetof(KeyAssignRecord, byMacro));
static_assert(offsetof(KeyRemapEntry, byReserved) == 33);
static_assert(sizeof(KnobAssign) == 17);
static_assert(offsetof(KnobAssign, byMacro) == 16);
static_assert(sizeof(KeyRemapTable) == KEY_REMAP_TABLE_SIZE);
static_assert(offsetof(KeyRemapTable, wCount) == 11);
static_assert(offsetof(KeyRemapTable, aEntry) == 13);
static_assert(offsetof(KeyRemapTable, knobDown) == 3753);
static_assert(offsetof(KeyRemapTable, knobUp) == 3770);
static_assert(offsetof(KeyRemapTable, byRandomTime) == 3787);
static_assert(sizeof(KEY_REMAP_TAG) == KEY_REMAP_TAG_SIZE + 1);

// The table is the remap region of the settings record.
static_assert(KEY_REMAP_TABLE_SIZE == SETTINGS_REMAP_TABLE_SIZE);
static_assert(KEY_REMAP_TAG_SIZE == SETTINGS_REMAP_TAG_SIZE);
static_assert(SETTINGS_OFS_REMAP_TABLE + offsetof(KeyRemapTable, wCount) == SETTINGS_OFS_REMAP_COUNT);
static_assert([] {
  for (std::size_t i = 0; i < KEY_REMAP_TAG_SIZE; ++i)
    if (KEY_REMAP_TAG[i] != SETTINGS_REMAP_TAG[i]) return false;
  return true;
}());

// ---- Key positions ------------------------------------------------------------------------
// Device key order: 0..103 the ANSI keys row by row from Esc, 104 the ISO extra key ("<",
// between left Shift and Z), 105 the knob.
inline constexpr int KEY_INDEX_ISO_EXTRA = 104;
inline constexpr int KEY_INDEX_KNOB = 105;
inline constexpr int KEY_INDEX_FN = 96;
inline constexpr int KEY_INDEX_COUNT = 106;

// g_abyRemapKeyPos: per device key index, {byte 0..15, bit 0..6} of the key's single bit in a
// source bitmap. The same table serves the US, UK and KR layouts. Bit 7 of a source byte is
// never used; keys 0..104 have 105 distinct bits.
//
// The knob (105) has {0, 0}, the same bit as Esc, so no entry can name the knob: the knob is
// assigned only through the two KnobAssign records. A search from key 0 upwards by source
// bit therefore finds Esc, never the knob.
inline constexpr BYTE g_abyRemapKeyPos[KEY_INDEX_COUNT][2] = {
    {0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {1, 0},        // 0..7
    {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {12, 0}, {12, 1}, {12, 2},     // 8..15
    {2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6}, {3, 0},        // 16..23
    {3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}, {12, 3}, {12, 4},      // 24..31
    {12, 5}, {13, 3}, {13, 4}, {13, 5}, {13, 6}, {4, 0}, {4, 1}, {4, 2},   // 32..39
    {4, 3}, {4, 4}, {4, 5}, {4, 6}, {5, 0}, {5, 1}, {5, 2}, {5, 3},        // 40..47
    {5, 4}, {5, 5}, {5, 6}, {12, 6}, {13, 0}, {13, 1}, {14, 1}, {14, 2},   // 48..55
    {14, 3}, {14, 4}, {6, 0}, {6, 1}, {6, 2}, {6, 3}, {6, 4}, {6, 5},      // 56..63
    {6, 6}, {7, 0}, {7, 1}, {7, 2}, {7, 3}, {7, 4}, {7, 6}, {15, 2},       // 64..71
    {15, 0}, {14, 5}, {8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 4}, {8, 5},      // 72..79
    {8, 6}, {9, 0}, {9, 1}, {9, 2}, {9, 3}, {9, 5}, {9, 6}, {15, 3},       // 80..87
    {15, 4}, {15, 5}, {15, 6}, {10, 0}, {10, 1}, {10, 2}, {10, 3}, {10, 4},  // 88..95
    {10, 5}, {10, 6}, {11, 0}, {11, 1}, {11, 2}, {11, 4}, {11, 5}, {11, 6},  // 96..103
    {14, 6}, {0, 0},                                                         // 104, 105
};

// g_abyLedKeyPos: per device key index, the key's position {column 0..15, row 0..7} in the
// keyboard's LED and key matrix. It names the key bits of a remap target (byte = column,
// mask = 1 << row), the key of every per-key LED entry, and the key-mask bits. One table
// serves every layout. Entries 105..107 are {0, 0}.
//
// Key 104 (the ISO extra key) is the exception in every user of this table:
//  - Its entry here is {15, 2}, the position of "\" (50). The per-key LED entries (colour
//    upload and read-back) use it as it stands, so colour commands for 104 address that LED.
//  - Remap target bitmap (key-combination picker, assignment texts): key 104 is byte 3,
//    mask 0x10 (column 3, row 4, between left Shift and Z), not {15, 2}; reading a target
//    back, byte 15 mask 0x04 names "\" (50) and byte 3 mask 0x10 names 104. Keys above 104
//    set no target bit. See RemapTargetKeyBit / RemapTargetBitKey.
//  - Key mask (17 bytes, commands 1C and 1B 11): key 104 is byte 0 bit 0 and the knob 105 is
//    byte 1 bit 0 (the same bit as Esc). See LedKeyMaskBit.
inline constexpr int LED_KEY_POS_COUNT = 108;
inline constexpr BYTE g_abyLedKeyPos[LED_KEY_POS_COUNT][2] = {
    {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0},           // 0..7
    {9, 0}, {10, 0}, {11, 0}, {12, 0}, {13, 0}, {14, 0}, {15, 0}, {15, 7},    // 8..15
    {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1},           // 16..23
    {10, 1}, {11, 1}, {12, 1}, {13, 1}, {14, 1}, {3, 7}, {4, 7}, {5, 7},      // 24..31
    {6, 7}, {7, 7}, {8, 7}, {9, 7}, {10, 7}, {2, 2}, {3, 2}, {4, 2},          // 32..39
    {5, 2}, {6, 2}, {7, 2}, {8, 2}, {9, 2}, {10, 2}, {11, 2}, {12, 2},        // 40..47
    {13, 2}, {14, 2}, {15, 2}, {5, 6}, {6, 6}, {7, 6}, {8, 6}, {9, 6},        // 48..55
    {11, 7}, {12, 7}, {2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 3},         // 56..63
    {8, 3}, {9, 3}, {10, 3}, {11, 3}, {12, 3}, {13, 3}, {15, 3}, {7, 5},      // 64..71
    {8, 5}, {9, 5}, {2, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}, {8, 4},           // 72..79
    {9, 4}, {10, 4}, {11, 4}, {12, 4}, {13, 4}, {15, 4}, {5, 5}, {6, 5},      // 80..87
    {14, 7}, {13, 7}, {15, 6}, {2, 5}, {2, 6}, {3, 5}, {4, 6}, {11, 5},       // 88..95
    {11, 6}, {12, 5}, {12, 6}, {13, 5}, {13, 6}, {14, 5}, {14, 6}, {15, 5},   // 96..103
    {15, 2}, {0, 0}, {0, 0}, {0, 0},                                          // 104..107
};

// The target bit of the ISO extra key (see above).
inline constexpr BYTE REMAP_TARGET_ISO_EXTRA_BYTE = 3;
inline constexpr BYTE REMAP_TARGET_ISO_EXTRA_MASK = 0x10;

// Key-mask bits of the two keys outside the matrix rule (see above).
inline constexpr std::size_t LED_KEY_MASK_SIZE = 17;
inline constexpr BYTE LED_KEY_MASK_ISO_EXTRA_BYTE = 0;
inline constexpr BYTE LED_KEY_MASK_KNOB_BYTE = 1;

// ---- Operations ---------------------------------------------------------------------------

// Makes the empty valid table: every byte zero but the tag.
void InitRemapTable(KeyRemapTable& table);

// Writes the tag into the first 11 bytes and leaves the rest of the table as it is.
void TagRemapTable(KeyRemapTable& table);

// TRUE when the first 11 bytes are the tag.
BOOL IsRemapTableTagged(const KeyRemapTable& table);

// TRUE when the table is tagged and its count is at most 110 (a table the editing
// operations may walk).
BOOL IsRemapTableValid(const KeyRemapTable& table);

// The single source bit of key nKey (0..104): byte index and mask. FALSE for any other index,
// the knob included (its pair would name Esc).
BOOL RemapSourceKeyBit(int nKey, BYTE& byByte, BYTE& byMask);

// Fills abySource with the source bitmap of key nKey (0..104); FALSE and all zero otherwise.
BOOL MakeRemapSource(int nKey, BYTE (&abySource)[KEY_REMAP_BITMAP_SIZE]);

// The first key index 0..104 whose source bitmap equals abySource, else -1.
int FindRemapSourceKey(const BYTE (&abySource)[KEY_REMAP_BITMAP_SIZE]);

// The target key bit of key nKey (0..104), with the ISO extra key at byte 3 mask 0x10.
// FALSE for keys above 104.
BOOL RemapTargetKeyBit(int nKey, BYTE& byByte, BYTE& byMask);

// The device key index that a target key bit (byte 1..15, a single-bit mask) names, else -1.
// Byte 3 mask 0x10 gives 104; byte 15 mask 0x04 gives "\" (50).
int RemapTargetBitKey(std::size_t byByte, BYTE byMask);

// The bit of key nKey (0..105) in the 17-byte key mask: matrix column and 1 << row for keys
// 0..103, byte 0 bit 0 for 104, byte 1 bit 0 for the knob. FALSE for any other index.
BOOL LedKeyMaskBit(int nKey, BYTE& byByte, BYTE& byMask);
