// Moving the macro block between the keyboard's data flash and the PC, in flash requests of
// at most 56 data bytes (F1 erase, F2 write, F3 read; space 3), over whatever carries the
// keyboard's vendor commands.
#pragma once

#include <vector>

#include "device/KeyboardLink.h"
#include "protocol/DeviceMacro.h"
#include "protocol/MacroFlashImage.h"
#include "platform/win32/kernel/WinTypes.h"

// What the macro transfer needs of the device link: the keyboard link (device/KeyboardLink.h),
// which the device-command object implements.
using IMacroFlashLink = IKeyboardLink;

// A chunk (the commit word included) that gets no answer echoing the write is sent again, up
// to this many sends in all; then the write gives up before the commit word, so the block
// stays invalid rather than half-written, and the caller tells the user.
constexpr int MACRO_WRITE_CHUNK_ATTEMPTS = 3;
// Pauses of the write sequence.
constexpr DWORD MACRO_ERASE_PAUSE_MS = ((DATAFLASH_ERASE_BLOCK / 2048) + 1) * 40;  // 40 ms per block
constexpr DWORD MACRO_CLOSE_PAUSE1_MS = 500;
constexpr DWORD MACRO_CLOSE_PAUSE2_MS = 1000;

// Builds the image of vecMacros in pImage and writes it into space 3 at dwBase + 4, then the
// commit word at dwBase. FALSE for an empty or oversized list (nothing sent), when a chunk
// could not be sent, or when the commit word's send failed.
BOOL WriteMacroImage(IMacroFlashLink& link, DWORD dwBase, const std::vector<DeviceMacro>& vecMacros, BYTE* pImage);

// What a read of the macro block found.
enum class MacroBlockRead {
  Ok,        // the list was rebuilt from the block (a count of 0 gives an empty list)
  NoMacros,  // the block holds no macros (no commit word, or a count above 24): the list is
             // emptied and the read buffer holds the header as read, so a copy of it is an
             // area without macros
  Failed,    // a request got no answer: the list and the read buffer keep what they held
};

// Reads the block at DATAFLASH_MACRO_BLOCK into pReadBuf and rebuilds vecMacros from it. The
// header (104 bytes) first, then the used bytes of the block with progress. Nothing changes
// unless every request was answered.
MacroBlockRead ReadMacroBlock(IMacroFlashLink& link, std::vector<DeviceMacro>& vecMacros, BYTE* pReadBuf);
// TRUE when ReadMacroBlock gives Ok.
BOOL ReadMacroImage(IMacroFlashLink& link, std::vector<DeviceMacro>& vecMacros, BYTE* pReadBuf);

// The whole write of the keyboard's macros: erase every 512-byte block the commit word and
// the image occupy (one block for an empty list), write the image, close with command 07.
// FALSE when an erase was not answered (nothing is written after it) or the image or its
// commit word did not get through; command 07 is sent either way.
BOOL WriteDeviceMacros(IMacroFlashLink& link, DWORD dwBase, const std::vector<DeviceMacro>& vecMacros, BYTE* pImage);
