// Moving the macro block between the keyboard's data flash and the PC, in flash requests of
// at most 56 data bytes (F1 erase, F2 write, F3 read; space 3), over whatever carries the
// keyboard's vendor commands.
#pragma once

#include <vector>

#include "macros/DeviceMacro.h"
#include "macros/MacroFlashImage.h"
#include "platform/win32/WinTypes.h"

// What the macro transfer needs of the device link. The device-command object implements it.
class IMacroFlashLink {
 public:
  virtual ~IMacroFlashLink() = default;
  // Sends one 64-byte command packet; TRUE when a reply arrived.
  virtual BOOL SendCommand(const BYTE* pPacket) = 0;
  // Sends a 64-byte F3 read request; TRUE, with packet byte 1 data bytes from reply byte 2
  // copied to pOut, when the reply echoed the command.
  virtual BOOL ReadFlash(BYTE* pPacket, BYTE* pOut) = 0;
  // A fixed pause the keyboard needs between flash operations.
  virtual void Pause(DWORD dwMilliseconds) = 0;
  // Progress of a block read, in percent, and its end.
  virtual void SetReadProgress(int nPercent) { (void)nPercent; }
  virtual void EndReadProgress() {}
};

// A chunk whose send fails is sent again, up to this many sends in all; then the write gives
// up before the commit word, so the block stays invalid rather than half-written.
constexpr int MACRO_WRITE_CHUNK_ATTEMPTS = 3;
// Pauses of the write sequence.
constexpr DWORD MACRO_ERASE_PAUSE_MS = ((DATAFLASH_ERASE_BLOCK / 2048) + 1) * 40;  // 40 ms per block
constexpr DWORD MACRO_CLOSE_PAUSE1_MS = 500;
constexpr DWORD MACRO_CLOSE_PAUSE2_MS = 1000;

// Builds the image of vecMacros in pImage and writes it into space 3 at dwBase + 4, then the
// commit word at dwBase. FALSE for an empty or oversized list (nothing sent), when a chunk
// could not be sent, or when the commit word's send failed.
BOOL WriteMacroImage(IMacroFlashLink& link, DWORD dwBase, const std::vector<DeviceMacro>& vecMacros, BYTE* pImage);
// The same for g_vecDeviceMacros and g_MacroImage.
BOOL WriteMacroImage(IMacroFlashLink& link, DWORD dwBase);

// Reads the block at DATAFLASH_MACRO_BLOCK into pReadBuf and rebuilds vecMacros from it. FALSE, with
// vecMacros emptied, when any read request failed (a block read in part yields no list), the
// commit word is missing or the count is above 24; a count of 0 gives an empty list.
BOOL ReadMacroImage(IMacroFlashLink& link, std::vector<DeviceMacro>& vecMacros, BYTE* pReadBuf);
// The same for g_vecDeviceMacros and g_MacroReadBuf.
BOOL ReadMacroImage(IMacroFlashLink& link);

// The whole write of the keyboard's macros: erase every 512-byte block the commit word and
// the image occupy (one block for an empty list), write the image, close with command 07.
BOOL WriteDeviceMacros(IMacroFlashLink& link, DWORD dwBase, const std::vector<DeviceMacro>& vecMacros, BYTE* pImage);
BOOL WriteDeviceMacros(IMacroFlashLink& link, DWORD dwBase = DATAFLASH_MACRO_BLOCK);
