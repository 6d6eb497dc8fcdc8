// Whether a settings record read from a profile file may be applied to the keyboard. A profile
// file is data from outside the program: its polling-rate code, its remap-table entry count and
// its macro area (count, offsets, event lengths) are checked before anything is sent.
#pragma once

#include <cstddef>

#include "platform/win32/kernel/WinTypes.h"
#include "protocol/SettingsImage.h"

enum class ProfileRecordFault {
  None,
  Size,         // the file does not hold exactly one record
  PollingRate,  // byte 0 is not 1, 2, 4 or 8
  RemapCount,   // the remap table holds more than 110 entries
  MacroCount,   // a committed macro area with more than 24 macros
  MacroLayout,  // a committed macro area whose offsets or events leave the area
  MacroSize,    // a committed macro area whose macros would not fit the keyboard's macro block
};

// Checks a record of nSize bytes (only SETTINGS_IMAGE_SIZE is a record).
ProfileRecordFault CheckProfileRecord(const BYTE* pRecord, std::size_t nSize);

// Checks a record's macro area (MACRO_BLOCK_SIZE bytes) as the profile writer will use it: an
// area without the commit word is fine (the keyboard's macros stay); a committed one must hold
// at most 24 macros that lie inside it and whose image the writer can build. Several offsets
// may name the same macro, so an area that fits can still make an image larger than the block.
ProfileRecordFault CheckMacroArea(const BYTE* pArea);

