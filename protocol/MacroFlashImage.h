// The keyboard's macro block: 64 KiB of its data flash (space 3) at 0x60000, also kept byte
// for byte as the settings record's macro area.
//
//   block offset  size  content
//   0x00          4     commit word 0x4D41524B ("KRAM"), written last; anything else: no macros
//   0x04          4     macro count C, 1..24
//   0x08          96    offset[0..23] from the block start; offset[0] = 0x68, offset[k+1] = the
//                       end of macro k
//   0x68          ...   per macro its 24-byte header, then its events (8 or 12 bytes each)
//
// The "image" is everything after the commit word: image position p is block offset 4 + p.
// Blocks read from the keyboard or from a profile are untrusted: every header, offset and
// event is bounded by the bytes that are there.
#pragma once

#include <cstdint>
#include <vector>

#include "protocol/FlashRequest.h"
#include "protocol/DeviceMacro.h"
#include "platform/win32/kernel/WinTypes.h"

// The block lies at DATAFLASH_MACRO_BLOCK (FlashRequest.h) and is that block's size.
constexpr DWORD MACRO_BLOCK_SIZE = DATAFLASH_MACRO_BLOCK_SIZE;
constexpr DWORD MACRO_COMMIT_WORD = 0x4D41524B;
constexpr DWORD MACRO_COMMIT_SIZE = 4;
constexpr DWORD MACRO_IMAGE_MAX_SIZE = MACRO_BLOCK_SIZE - MACRO_COMMIT_SIZE;  // 0xFFFC
constexpr DWORD MACRO_COUNT_OFFSET = 0x04;        // block offsets
constexpr DWORD MACRO_OFFSETS_OFFSET = 0x08;
constexpr DWORD MACRO_FIRST_MACRO_OFFSET = 0x68;
constexpr DWORD MACRO_BLOCK_HEADER_SIZE = MACRO_FIRST_MACRO_OFFSET;  // commit word, count, offsets
constexpr DWORD MACRO_IMAGE_DIRECTORY_SIZE = 100;  // count and offsets, in image bytes
constexpr int MACRO_IMAGE_MAX_MACROS = 24;

// The image is built here (zeroed by every size computation) and the block is read here.
extern BYTE g_MacroImage[MACRO_BLOCK_SIZE];
extern BYTE g_MacroReadBuf[MACRO_BLOCK_SIZE];

// Image size of a macro list in bytes (0 for an empty list): 100, plus for each of the first
// 24 macros 24 and 8 or 12 per event. The block holds 4 + size bytes.
DWORD CalcMacroImageSize(const std::vector<DeviceMacro>& vecMacros);
// Zeroes g_MacroImage and returns the image size of g_vecDeviceMacros.
DWORD GetMacroImageSize();

// Whether an image of this size fits the block together with the commit word.
constexpr bool MacroImageFits(DWORD dwImageSize) { return dwImageSize <= MACRO_IMAGE_MAX_SIZE; }

// Number of 512-byte blocks to erase before writing an image of this size: every block that
// the commit word and the image occupy (k * 512 < 4 + size); one block for an empty list.
constexpr DWORD MacroEraseBlockCount(DWORD dwImageSize) {
  if (dwImageSize == 0) return 1;
  return (MACRO_COMMIT_SIZE + dwImageSize + DATAFLASH_ERASE_BLOCK - 1) / DATAFLASH_ERASE_BLOCK;
}

// Builds the image of vecMacros into pImage (MACRO_BLOCK_SIZE bytes, image positions) and
// returns its size; false (and pImage untouched) for an empty list or an image that does
// not fit the block.
bool BuildMacroImage(const std::vector<DeviceMacro>& vecMacros, BYTE* pImage, DWORD& dwSize);

// The block as it stands in flash after a write of pImage: the commit word, then the first
// 0xFFFC image bytes. pArea is MACRO_BLOCK_SIZE bytes.
void CopyMacroImageToArea(const BYTE* pImage, BYTE* pArea);

enum class MacroAreaStatus {
  Ok,        // the list was rebuilt (a count of 0 gives an empty list)
  NoCommit,  // no commit word: the block holds no macros
  BadCount,  // a count above 24: not a block this program can read; it holds no macros
};

// Rebuilds a macro list from a block (commit word at pArea[0]) of which dwLength bytes are
// valid. Ok: vecOut is the rebuilt list. BadCount: vecOut is emptied. NoCommit: vecOut is
// left as it was (a profile whose macro area is not committed leaves the keyboard's macros
// alone). A macro whose header or events do not lie wholly inside the valid bytes, or whose
// offset points into the block header, ends the rebuild: it and the macros after it stay
// empty entries, so later macro numbers keep their places. No offset limit other than the
// valid bytes applies, so every macro the writer places is read back.
MacroAreaStatus ParseMacroArea(const BYTE* pArea, DWORD dwLength, std::vector<DeviceMacro>& vecOut);

// How many bytes of the block to read after its 104-byte header (commit word, count and
// offsets): the end of the last macro from the offset table, at least the header, at most
// the whole block (which is also what a block of 24 macros needs).
DWORD MacroAreaReadLength(const BYTE* pHeader);
