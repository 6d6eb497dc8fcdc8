// The PC side of the macro model: one macro is a name and a list of 16-byte items (start,
// key, mouse, delay). The items describe what the keyboard will do once the macro has been
// encoded into its own format (DeviceMacroCodec); the PC never replays them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/string/CString.h"
#include "platform/win32/kernel/WinTypes.h"

// MacroItem::nType
enum MacroItemType : std::int32_t {
  MACRO_ITEM_START = 0,
  MACRO_ITEM_KEY = 1,
  MACRO_ITEM_MOUSE = 2,
  MACRO_ITEM_DELAY = 3,
};

// Key item action (nData2).
constexpr std::int32_t MACRO_KEY_DOWN = 1;
constexpr std::int32_t MACRO_KEY_UP = 2;
constexpr std::int32_t MACRO_KEY_PRESS = 3;  // accepted by the page's insert only

// Mouse item flags (nData3). The low bits are the platform's mouse-event values; the
// position bits 0x3000, 0x8000 and the mark 0x200 are the macro model's own.
constexpr DWORD MACRO_MOUSE_LEFTDOWN = 0x0002;
constexpr DWORD MACRO_MOUSE_LEFTUP = 0x0004;
constexpr DWORD MACRO_MOUSE_RIGHTDOWN = 0x0008;
constexpr DWORD MACRO_MOUSE_RIGHTUP = 0x0010;
constexpr DWORD MACRO_MOUSE_MIDDLEDOWN = 0x0020;
constexpr DWORD MACRO_MOUSE_MIDDLEUP = 0x0040;
constexpr DWORD MACRO_MOUSE_XDOWN = 0x0080;  // high word 1 = back, 2 = forward
constexpr DWORD MACRO_MOUSE_XUP = 0x0100;
constexpr DWORD MACRO_MOUSE_SI = 0x0200;     // shown with the mark "*SI"
constexpr DWORD MACRO_MOUSE_WHEEL = 0x0800;  // signed high word = wheel delta
constexpr DWORD MACRO_MOUSE_POSITION = 0x3000;
constexpr DWORD MACRO_MOUSE_ABSOLUTE = 0x8000;
constexpr DWORD MACRO_MOUSE_XBUTTON1 = 0x10000;  // high word of the extra-button flags
constexpr DWORD MACRO_MOUSE_XBUTTON2 = 0x20000;
constexpr DWORD MACRO_MOUSE_ABSOLUTE_POS = MACRO_MOUSE_ABSOLUTE | MACRO_MOUSE_POSITION;  // 0xB000

// Delay item mode byte (low byte of nData2), read through MACRO_DELAY_MODE_MASK.
constexpr DWORD MACRO_DELAY_MODE_MASK = 0xF1;
constexpr DWORD MACRO_DELAY_PLAIN = 0x00;
constexpr DWORD MACRO_DELAY_CLOCK = 0x01;  // bits 1..2: which parts of the time are given
constexpr DWORD MACRO_DELAY_WAITKEY = 0x10;
// Wait-for-key delay (nData1 bits).
constexpr DWORD MACRO_WAITKEY_RELEASE = 1u << 16;
constexpr DWORD MACRO_WAITKEY_CTRL = 1u << 17;
constexpr DWORD MACRO_WAITKEY_ALT = 1u << 18;
constexpr DWORD MACRO_WAITKEY_SHIFT = 1u << 19;
constexpr DWORD MACRO_WAITKEY_MODIFIERS = 1u << 20;

// Repeat word: count << 16 | mode.
constexpr DWORD MACRO_REPEAT_INFINITE = 0x124;
constexpr DWORD MACRO_REPEAT_WHILE_HELD = 0x224;
constexpr DWORD MACRO_REPEAT_COUNT = 0x424;
constexpr DWORD MACRO_REPEAT_ONCE = 0x10424;

constexpr int MACRO_PROPERTY_COUNT = 9;
constexpr LONG MACRO_PROPERTY0_DEFAULT = 0x71;
constexpr LONG MACRO_PROPERTY1_DEFAULT = 0x72;

// Mouse button codes of MouseButtonToFlags: the virtual-key codes of the mouse buttons.
constexpr int MACRO_BUTTON_LEFT = 1;
constexpr int MACRO_BUTTON_RIGHT = 2;
constexpr int MACRO_BUTTON_MIDDLE = 4;
constexpr int MACRO_BUTTON_X1 = 5;
constexpr int MACRO_BUTTON_X2 = 6;

// One step of a PC macro; stored in exactly this form (four little-endian int32) in .mac files.
struct MacroItem {
  std::int32_t nType = MACRO_ITEM_START;
  std::int32_t nData1 = 0;
  std::int32_t nData2 = 0;
  std::int32_t nData3 = 0;

  friend bool operator==(const MacroItem&, const MacroItem&) = default;
};
static_assert(sizeof(MacroItem) == 16, "MacroItem is the 16-byte item of the .mac file");

// One PC macro.
struct MacroRecord {
  BYTE abReserved[256] = {};  // carried by copies, never interpreted or stored
  std::vector<MacroItem> vecItems;
  int nState = -1;      // not stored
  int nUnused = 0;      // not stored
  int nReserved = 0;    // not stored
  CString strName;      // unique among the PC macros (exact comparison)
  LONG anProperty[MACRO_PROPERTY_COUNT] = {};
  DWORD dwRepeat = MACRO_REPEAT_ONCE;

  // A record as the page creates it: properties 0x71 and 0x72, played once, one start item.
  static MacroRecord CreateNew(const CString& strName);
};

// The process-wide PC macro list (display order), the merging reader's scratch list, and
// the flag that the list holds changes that are not yet in the macro file.
extern std::vector<MacroRecord> g_vecMacros;
extern std::vector<MacroRecord> g_vecMacrosMerge;
extern BOOL g_bMacroModified;

// Index in g_vecMacros of the macro named exactly strName, skipping index nSkip (-1 skips
// none); -1 when there is none.
int FindMacroByName(int nSkip, const CString& strName);
int FindMacroByName(const std::vector<MacroRecord>& vecList, int nSkip, const CString& strName);

// Copies every field of a record.
void CopyMacroRecord(MacroRecord& dst, const MacroRecord& src);

// Item flags of a mouse button code (first value pressed, second released); 0 for any other code.
DWORD MouseButtonToFlags(int nButton, BOOL bPressed);
