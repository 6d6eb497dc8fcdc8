// The keyboard's single commands, one function each, over the keyboard link: the main window's
// handlers and the firmware update dialog call these and restyle their controls from the
// result; none of them builds a packet of its own. Each function sends exactly the packets its
// comment names, in that order, and the pauses the keyboard needs after them.
//
// The sending functions give the link's answer: TRUE when a reply came (its content is not
// looked at).
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "device/KeyboardLink.h"
#include "protocol/CommandPacket.h"
#include "protocol/LedColor16.h"
#include "platform/win32/kernel/WinTypes.h"

class CDeviceUpdate;

// ---- Lighting -------------------------------------------------------------------------------
// 1A sub value: an effect, on/off, static colours, key mask, key touch, side light, preset.
BOOL SetLedMode(IKeyboardLink& link, BYTE bySub, BYTE byValue);
// 29 flag.
BOOL SetBreath(IKeyboardLink& link, BYTE byOn);
// 16 level (0..32).
BOOL SetBrightness(IKeyboardLink& link, BYTE byLevel);
// 18 light (7 - slider position): byLight SPEED_KEY_LIGHT or SPEED_SIDE_LIGHT, the slider at
// 0..7.
BOOL SetSpeed(IKeyboardLink& link, BYTE byLight, int nSliderPos);
// 20 A B (two LE16).
BOOL SetSideBrightness(IKeyboardLink& link, WORD wA, WORD wB);
// 1C and the 17 mask bytes.
BOOL SetKeyMask(IKeyboardLink& link, std::span<const BYTE, KEY_MASK_LENGTH> mask);
// 10 colour, then the pause the keyboard needs after it.
BOOL FillKeyColor(IKeyboardLink& link, LedColor16 wColor);
// 13, then the pause the keyboard needs after it.
BOOL CommitLed(IKeyboardLink& link);
// Every key of vecKeys black: 10 0000 and its pause, 11 with the keys' entries in batches of
// LED_KEY_ENTRIES_MAX (none for no key), 13 and its pause. FALSE when a send got no reply (the
// rest is sent all the same).
BOOL BlackenKeys(IKeyboardLink& link, const std::vector<unsigned int>& vecKeys);

// ---- Options --------------------------------------------------------------------------------
// 23 code (1, 2, 4, 8: 1,000..8,000 Hz); the keyboard then leaves the bus and comes back.
BOOL SetPollingRate(IKeyboardLink& link, BYTE byCode);
// A one-byte value query (23 00, 26 00, 28 00: byCommand with length 1): the value into
// byValue; FALSE, byValue untouched, without an answer.
BOOL QueryOneValue(IKeyboardLink& link, BYTE byCommand, BYTE& byValue);
// A one-byte query that says its length (15 01, 21 01); as QueryOneValue otherwise.
BOOL QueryOneByte(IKeyboardLink& link, BYTE byCommand, BYTE& byValue);
// 17 s 01: the speed of light s (SPEED_KEY_LIGHT, SPEED_SIDE_LIGHT); as QueryOneValue otherwise.
BOOL QueryLightSpeed(IKeyboardLink& link, BYTE byLight, BYTE& bySpeed);
// 23 00: the rate code the keyboard runs at, as QueryOneValue gives it.
inline BOOL QueryPollingRate(IKeyboardLink& link, BYTE& byCode) { return QueryOneValue(link, VCMD_POLLING_RATE, byCode); }
// 22 layout (0 US, 1 UK, 2 KR).
BOOL SetLayout(IKeyboardLink& link, BYTE byLayout);
// 27 function (0..4).
BOOL SetKnob(IKeyboardLink& link, BYTE byFunction);

// ---- Firmware version -----------------------------------------------------------------------
// F0: the version packed as PackFwVersion packs it; nullopt without an answer echoing F0.
std::optional<DWORD> QueryFirmwareVersion(IKeyboardLink& link);

// ---- Data flash -----------------------------------------------------------------------------
// F1 for dwBlocks blocks of DATAFLASH_ERASE_BLOCK bytes of space 3 from dwBase, each followed
// by the erase pause, whatever the answers. FALSE when an erase got no reply.
BOOL EraseDataFlashBlocks(IKeyboardLink& link, DWORD dwBase, DWORD dwBlocks);

// ---- The boot loader (through the firmware update's command object) ---------------------------
struct BootIdentity {
  WORD wVendorId = 0;
  WORD wProductId = 0;
};
// F3 for the 4 identity bytes of data flash at DATAFLASH_BOOT_ID (also left in
// g_BootDeviceId); nullopt without an answer.
std::optional<BootIdentity> ReadBootIdentity(CDeviceUpdate& device);
// F4 01 to the boot loader, which then starts the application; no reply is read. FALSE when
// the request could not be written.
BOOL RestartIntoApplication(CDeviceUpdate& device);
