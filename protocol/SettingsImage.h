// The settings record: the whole configuration of the keyboard as the program keeps it,
// 69,790 bytes, byte-packed, little-endian. A profile file (.WKD) is exactly this record,
// written raw: no header, no magic, no version, no checksum.
//
// This unit is pure: no platform calls. The five process-wide images and their lock are in
// SettingsImages.h.
#pragma once

#include <bit>
#include <cstddef>

#include "protocol/FlashRequest.h"
#include "platform/win32/kernel/WinTypes.h"

static_assert(std::endian::native == std::endian::little,
              "the settings record is little-endian and is read and written in place");

// ---- Layout -------------------------------------------------------------------------------
// Byte offsets from the start of the record (and of the profile file).
inline constexpr std::size_t SETTINGS_OFS_POLLING_RATE = 0;
inline constexpr std::size_t SETTINGS_OFS_KNOB_FUNCTION = 1;
inline constexpr std::size_t SETTINGS_OFS_BREATH = 2;
inline constexpr std::size_t SETTINGS_OFS_RESERVED3 = 3;
inline constexpr std::size_t SETTINGS_OFS_KEY_COLORS = 4;
inline constexpr std::size_t SETTINGS_OFS_SIDE_LED_BRIGHTNESS = 428;
inline constexpr std::size_t SETTINGS_OFS_LED_VALUE_B = 430;
inline constexpr std::size_t SETTINGS_OFS_LED_BRIGHTNESS = 432;
inline constexpr std::size_t SETTINGS_OFS_LED_SPEED = 433;
inline constexpr std::size_t SETTINGS_OFS_SIDE_LED_SPEED = 434;
inline constexpr std::size_t SETTINGS_OFS_LED_ON = 435;
inline constexpr std::size_t SETTINGS_OFS_KEY_TOUCH_MODE = 436;
inline constexpr std::size_t SETTINGS_OFS_EFFECT_KIND = 437;
inline constexpr std::size_t SETTINGS_OFS_EFFECT_MODE = 438;
inline constexpr std::size_t SETTINGS_OFS_SIDE_LED_MODE2 = 439;
inline constexpr std::size_t SETTINGS_OFS_LED_STATE5 = 440;
inline constexpr std::size_t SETTINGS_OFS_SIDE_LED_MODE = 441;
inline constexpr std::size_t SETTINGS_OFS_RESERVED442 = 442;
inline constexpr std::size_t SETTINGS_OFS_REMAP_TABLE = 462;
inline constexpr std::size_t SETTINGS_OFS_REMAP_COUNT = 473;  // u16 entry count inside the table
inline constexpr std::size_t SETTINGS_OFS_WRITE_MACROS = 4250;
inline constexpr std::size_t SETTINGS_OFS_MACRO_AREA = 4254;

inline constexpr std::size_t SETTINGS_KEY_COUNT = 106;  // device key indices 0..105
inline constexpr std::size_t SETTINGS_KEY_COLORS_SIZE = SETTINGS_KEY_COUNT * 4;   // 424
inline constexpr std::size_t SETTINGS_RESERVED442_SIZE = 20;
inline constexpr std::size_t SETTINGS_REMAP_TABLE_SIZE = DATAFLASH_REMAP_TABLE_SIZE;  // one KeyRemapTable
inline constexpr std::size_t SETTINGS_MACRO_AREA_SIZE = DATAFLASH_MACRO_BLOCK_SIZE;   // the macro block
inline constexpr std::size_t SETTINGS_IMAGE_SIZE = 69790;

// Bytes 0..461: settings, per-key colours, lighting block and reserved bytes. The lighting
// reset copies this head from the default record as one block.
inline constexpr std::size_t SETTINGS_HEAD_SIZE = SETTINGS_OFS_REMAP_TABLE;

// The remap table inside the record starts with this tag (no terminator).
inline constexpr char SETTINGS_REMAP_TAG[] = "REPROGRAM02";
inline constexpr std::size_t SETTINGS_REMAP_TAG_SIZE = 11;

// A macro area holds a valid image of the keyboard's macro block only when its first 32-bit
// word is this commit word (bytes "KRAM").
inline constexpr DWORD SETTINGS_MACRO_COMMIT_WORD = 0x4D41524B;

// ---- Values -------------------------------------------------------------------------------
// Polling-rate codes (byte 0).
inline constexpr BYTE POLLING_RATE_1000HZ = 1;
inline constexpr BYTE POLLING_RATE_2000HZ = 2;
inline constexpr BYTE POLLING_RATE_4000HZ = 4;
inline constexpr BYTE POLLING_RATE_8000HZ = 8;
// The codes from the slowest rate to the fastest, in the order the rate buttons show them.
inline constexpr BYTE POLLING_RATE_CODES[] = {POLLING_RATE_1000HZ, POLLING_RATE_2000HZ, POLLING_RATE_4000HZ, POLLING_RATE_8000HZ};

// Defaults of the factory record.
inline constexpr BYTE SETTINGS_DEFAULT_POLLING_RATE = POLLING_RATE_8000HZ;
inline constexpr BYTE SETTINGS_DEFAULT_KNOB_FUNCTION = 0;  // Volume
inline constexpr BYTE SETTINGS_DEFAULT_BREATH = 0;
inline constexpr WORD SETTINGS_DEFAULT_SIDE_LED_BRIGHTNESS = 64;
inline constexpr WORD SETTINGS_DEFAULT_LED_VALUE_B = 0;
inline constexpr BYTE SETTINGS_DEFAULT_LED_BRIGHTNESS = 32;
inline constexpr BYTE SETTINGS_DEFAULT_LED_SPEED = 7;
inline constexpr BYTE SETTINGS_DEFAULT_SIDE_LED_SPEED = 7;
inline constexpr BYTE SETTINGS_DEFAULT_LED_ON = 1;
inline constexpr BYTE SETTINGS_DEFAULT_EFFECT_KIND = 3;     // static colours or preset
// Key touch and side light are off (KEY_TOUCH_OFF, SIDE_LIGHT_OFF).
inline constexpr DWORD SETTINGS_DEFAULT_WRITE_MACROS = 1;
// The default macro area starts with this many 0xFF bytes (never the commit word), so
// applying a default profile never writes the keyboard's macro block.
inline constexpr std::size_t SETTINGS_DEFAULT_MACRO_FILL = 100;

// ---- The record ---------------------------------------------------------------------------
// Packed: multi-byte fields may be misaligned. Read and assign them by value; never bind a
// reference or pointer of their type to them.
#pragma pack(push, 1)
struct SettingsImage {
  BYTE byPollingRate;        // 0: 1, 2, 4 or 8 (x 1,000 Hz)
  BYTE byKnobFunction;       // 1: 0 Volume, 1 Prev/Next, 2 Monitor Brightness, 3 Keyboard Brightness, 4 Scroll
  BYTE byBreath;             // 2: breath effect on (1) or off (0)
  BYTE byReserved3;          // 3
  COLORREF clrKeys[SETTINGS_KEY_COUNT];  // 4: per-key colour 0x00BBGGRR by device key index
  WORD wSideLedBrightness;   // 428: first value of the side-light slider command
  WORD wLedValueB;           // 430: second value of that command
  BYTE byLedBrightness;      // 432: key-light brightness 0..32
  BYTE byLedSpeed;           // 433: key-light speed 0..7
  BYTE bySideLedSpeed;       // 434: side-light speed 0..7
  BYTE byLedOn;              // 435: lighting on (1) or off (0)
  BYTE byKeyTouchMode;       // 436: key-touch mode 0..6, 6 = off
  BYTE byEffectKind;         // 437: 2 wave, 3 static colours or preset, 4 key mask
  BYTE byEffectMode;         // 438: wave or preset number
  BYTE bySideLedMode2;       // 439: written 0 by the lighting read-back; nothing reads it
  BYTE byLedState5;          // 440: SPM state as last read back (1 = SPM OFF)
  BYTE bySideLedMode;        // 441: side-light mode 0..11, 11 = off
  BYTE abyReserved442[SETTINGS_RESERVED442_SIZE];      // 442
  BYTE abyRemapTable[SETTINGS_REMAP_TABLE_SIZE];       // 462: a KeyRemapTable
  DWORD dwWriteMacros;       // 4250: copy of the macro-write flag (always 1)
  BYTE abyMacroArea[SETTINGS_MACRO_AREA_SIZE];         // 4254: image of the macro block
};
#pragma pack(pop)

static_assert(sizeof(SettingsImage) == SETTINGS_IMAGE_SIZE);
static_assert(alignof(SettingsImage) == 1);
static_assert(offsetof(SettingsImage, byPollingRate) == SETTINGS_OFS_POLLING_RATE);
static_assert(offsetof(SettingsImage, byKnobFunction) == SETTINGS_OFS_KNOB_FUNCTION);
static_assert(offsetof(SettingsImage, byBreath) == SETTINGS_OFS_BREATH);
static_assert(offsetof(SettingsImage, byReserved3) == SETTINGS_OFS_RESERVED3);
static_assert(offsetof(SettingsImage, clrKeys) == SETTINGS_OFS_KEY_COLORS);
static_assert(sizeof(SettingsImage::clrKeys) == SETTINGS_KEY_COLORS_SIZE);
static_assert(offsetof(SettingsImage, wSideLedBrightness) == SETTINGS_OFS_SIDE_LED_BRIGHTNESS);
static_assert(offsetof(SettingsImage, wLedValueB) == SETTINGS_OFS_LED_VALUE_B);
static_assert(offsetof(SettingsImage, byLedBrightness) == SETTINGS_OFS_LED_BRIGHTNESS);
static_assert(offsetof(SettingsImage, byLedSpeed) == SETTINGS_OFS_LED_SPEED);
static_assert(offsetof(SettingsImage, bySideLedSpeed) == SETTINGS_OFS_SIDE_LED_SPEED);
static_assert(offsetof(SettingsImage, byLedOn) == SETTINGS_OFS_LED_ON);
static_assert(offsetof(SettingsImage, byKeyTouchMode) == SETTINGS_OFS_KEY_TOUCH_MODE);
static_assert(offsetof(SettingsImage, byEffectKind) == SETTINGS_OFS_EFFECT_KIND);
static_assert(offsetof(SettingsImage, byEffectMode) == SETTINGS_OFS_EFFECT_MODE);
static_assert(offsetof(SettingsImage, bySideLedMode2) == SETTINGS_OFS_SIDE_LED_MODE2);
static_assert(offsetof(SettingsImage, byLedState5) == SETTINGS_OFS_LED_STATE5);
static_assert(offsetof(SettingsImage, bySideLedMode) == SETTINGS_OFS_SIDE_LED_MODE);
static_assert(offsetof(SettingsImage, abyReserved442) == SETTINGS_OFS_RESERVED442);
static_assert(offsetof(SettingsImage, abyRemapTable) == SETTINGS_OFS_REMAP_TABLE);
static_assert(SETTINGS_OFS_REMAP_TABLE + SETTINGS_REMAP_TAG_SIZE == SETTINGS_OFS_REMAP_COUNT);
static_assert(offsetof(SettingsImage, dwWriteMacros) == SETTINGS_OFS_WRITE_MACROS);
static_assert(offsetof(SettingsImage, abyMacroArea) == SETTINGS_OFS_MACRO_AREA);
static_assert(SETTINGS_OFS_MACRO_AREA + SETTINGS_MACRO_AREA_SIZE == SETTINGS_IMAGE_SIZE);
static_assert(sizeof(SETTINGS_REMAP_TAG) == SETTINGS_REMAP_TAG_SIZE + 1);

// ---- Operations on one record -------------------------------------------------------------

// Fills rec with the factory default: all zero, then the defaults above, the empty tagged
// remap table (tag, count 0) and 0xFF over the first 100 bytes of the macro area.
void BuildDefaultSettings(SettingsImage& rec);

// The changed-data test: TRUE when the two records differ anywhere outside the per-key
// colours (bytes 4..427). Reserved bytes, the remap region and the whole macro area count.
BOOL IsSettingsChanged(const SettingsImage& loaded, const SettingsImage& working);

// The colour-compare rule of the colour read-back: TRUE when the per-key colours differ.
// Nothing else is compared.
BOOL AreKeyColorsDifferent(const SettingsImage& a, const SettingsImage& b);

// TRUE when the macro area starts with the commit word, that is holds an image that the
// profile writer may write into the keyboard.
BOOL HasCommittedMacroArea(const SettingsImage& rec);
