// A macro as the keyboard stores and runs it: a 24-byte header (event count, repeat, 20-byte
// ANSI name) and a list of events, each a 16-bit code, the delay after it and a 6-byte payload.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/string/CString.h"
#include "platform/win32/kernel/WinTypes.h"

// Event codes.
constexpr WORD DEVMACRO_EMPTY = 0x0000;
constexpr WORD DEVMACRO_MOUSE = 0x4000;      // OR button bits: buttons and wheel (8 bytes in flash)
constexpr WORD DEVMACRO_REL_MOVE = 0x5000;   // OR button bits: relative move dx, dy
constexpr WORD DEVMACRO_ABS_POS = 0x6000;    // OR button bits: position in 1/10000 of the screen
constexpr WORD DEVMACRO_KIND_MASK = 0x7000;
constexpr WORD DEVMACRO_RELEASE_ALL = 0x8000;  // 8 bytes in flash
constexpr WORD DEVMACRO_KEY_STATE = 0x8001;    // modifier byte + five held usages

// Button bits of the mouse codes (low 12 bits).
constexpr WORD DEVMACRO_BTN_LEFT_DOWN = 0x001;
constexpr WORD DEVMACRO_BTN_RIGHT_DOWN = 0x002;
constexpr WORD DEVMACRO_BTN_MIDDLE_DOWN = 0x004;
constexpr WORD DEVMACRO_BTN_X1_DOWN = 0x008;
constexpr WORD DEVMACRO_BTN_X2_DOWN = 0x010;
constexpr WORD DEVMACRO_BTN_LEFT_UP = 0x020;
constexpr WORD DEVMACRO_BTN_RIGHT_UP = 0x040;
constexpr WORD DEVMACRO_BTN_MIDDLE_UP = 0x080;
constexpr WORD DEVMACRO_BTN_X1_UP = 0x100;
constexpr WORD DEVMACRO_BTN_X2_UP = 0x200;
constexpr WORD DEVMACRO_WHEEL_UP = 0x400;
constexpr WORD DEVMACRO_WHEEL_DOWN = 0x800;

// sRepeat values besides "count - 1".
constexpr SHORT DEVMACRO_REPEAT_UNTIL_STOPPED = -1;
constexpr SHORT DEVMACRO_REPEAT_WHILE_HELD = -2;
constexpr SHORT DEVMACRO_REPEAT_MAX = 0x7FFF;  // largest stored repeat count - 1

constexpr WORD DEVMACRO_NO_EVENTS = 0xFFFF;  // an event count meaning "no events" (erased flash)
constexpr int DEVMACRO_NAME_SIZE = 20;
constexpr int DEVMACRO_HEADER_SIZE = 24;
constexpr int DEVMACRO_EVENT_SIZE = 12;
constexpr int DEVMACRO_SHORT_EVENT_SIZE = 8;
constexpr int DEVMACRO_PAYLOAD_SIZE = 6;

// The keyboard holds at most this many macros (the encoder's limit); its flash format up to 24.
constexpr int DEVMACRO_MAX_MACROS = 6;

#pragma pack(push, 1)
struct DeviceMacroEvent {
  WORD wCode = DEVMACRO_EMPTY;
  DWORD dwDelay = 0;  // milliseconds after this event
  BYTE abyData[DEVMACRO_PAYLOAD_SIZE] = {};

  friend bool operator==(const DeviceMacroEvent&, const DeviceMacroEvent&) = default;
};
#pragma pack(pop)
static_assert(sizeof(DeviceMacroEvent) == DEVMACRO_EVENT_SIZE);

struct DeviceMacro {
  WORD wEventCount = 0;
  SHORT sRepeat = 0;                          // -1 until stopped, -2 while held, else count - 1
  char szName[DEVMACRO_NAME_SIZE] = {};       // ANSI (CP949), zero-padded, no terminator when full
  std::vector<DeviceMacroEvent> vecEvents;    // memory only

  friend bool operator==(const DeviceMacro&, const DeviceMacro&) = default;
};

// Bytes an event takes in flash: 8 for button/wheel events and release-all, else 12.
constexpr int DeviceMacroEventFlashSize(WORD wCode) {
  return ((wCode & DEVMACRO_KIND_MASK) == DEVMACRO_MOUSE || wCode == DEVMACRO_RELEASE_ALL)
             ? DEVMACRO_SHORT_EVENT_SIZE
             : DEVMACRO_EVENT_SIZE;
}

// The keyboard's macros in keyboard order (macro k is the one key assignments call bit k).
extern std::vector<DeviceMacro> g_vecDeviceMacros;

// The 20-byte ANSI form of a name: converted character by character while it fits, never
// splitting a double-byte character; characters without an ANSI form become '?'.
void MacroNameToAnsi(const CString& strName, char (&szOut)[DEVMACRO_NAME_SIZE]);
// A stored 20-byte name, up to its first zero byte, as a wide string.
CString AnsiToMacroName(const char (&szName)[DEVMACRO_NAME_SIZE]);

// Index in vecList of the macro whose stored name equals the 20-byte ANSI form of strName,
// skipping index nSkip (-1 skips none); -1 when there is none.
int FindDeviceMacroByName(const std::vector<DeviceMacro>& vecList, int nSkip, const CString& strName);
int FindDeviceMacroByName(int nSkip, const CString& strName);
