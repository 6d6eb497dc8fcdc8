#include "macros/MacroFlashTransfer.h"

#include <algorithm>
#include <cstring>

namespace {

void PutLe32(BYTE* p, DWORD v) {
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
  p[2] = static_cast<BYTE>(v >> 16);
  p[3] = static_cast<BYTE>(v >> 24);
}

// F2 n 03 00 | address | n data bytes.
void MakeWriteRequest(BYTE* pPacket, DWORD dwAddress, const BYTE* pData, DWORD n) {
  std::memset(pPacket, 0, FLASH_PACKET_SIZE);
  pPacket[0] = FLASH_CMD_WRITE;
  pPacket[1] = static_cast<BYTE>(n);
  pPacket[2] = FLASH_SPACE_DATA;
  PutLe32(pPacket + 4, dwAddress);
  std::memcpy(pPacket + 8, pData, n);
}

// F3 n 03 00 | address.
void MakeReadRequest(BYTE* pPacket, DWORD dwAddress, DWORD n) {
  std::memset(pPacket, 0, FLASH_PACKET_SIZE);
  pPacket[0] = FLASH_CMD_READ;
  pPacket[1] = static_cast<BYTE>(n);
  pPacket[2] = FLASH_SPACE_DATA;
  PutLe32(pPacket + 4, dwAddress);
}

// F1 03 00 00 | length | address.
void MakeEraseRequest(BYTE* pPacket, DWORD dwAddress, DWORD dwLength) {
  std::memset(pPacket, 0, FLASH_PACKET_SIZE);
  pPacket[0] = FLASH_CMD_ERASE;
  pPacket[1] = FLASH_SPACE_DATA;
  PutLe32(pPacket + 4, dwLength);
  PutLe32(pPacket + 8, dwAddress);
}

bool SendWithRetry(IMacroFlashLink& link, const BYTE* pPacket) {
  for (int i = 0; i < MACRO_WRITE_CHUNK_ATTEMPTS; ++i) {
    if (link.SendCommand(pPacket)) return true;
  }
  return false;
}

// Reads dwLength bytes from dwAddress in chunks of 56; false at the first failed request.
// With nProgressTotal set, reports the progress of the read after each request.
bool ReadChunks(IMacroFlashLink& link, DWORD dwAddress, BYTE* pOut, DWORD dwLength, int& nProgress, bool bProgress) {
  DWORD dwDone = 0;
  DWORD dwFullChunks = 0;
  while (dwDone < dwLength) {
    const DWORD n = std::min(FLASH_CHUNK_MAX, dwLength - dwDone);
    BYTE packet[FLASH_PACKET_SIZE];
    MakeReadRequest(packet, dwAddress + dwDone, n);
    const BOOL bOk = link.ReadFlash(packet, pOut + dwDone);
    if (n == FLASH_CHUNK_MAX) ++dwFullChunks;
    if (bProgress) {
      const int nNow = static_cast<int>(static_cast<std::uint64_t>(FLASH_CHUNK_MAX) * dwFullChunks * 100 / dwLength);
      if (nNow != nProgress) {
        nProgress = nNow;
        link.SetReadProgress(nProgress);
      }
    }
    if (!bOk) return false;
    dwDone += n;
  }
  return true;
}

DWORD ReadLe32(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
         (static_cast<DWORD>(p[3]) << 24);
}

}  // namespace

BOOL WriteMacroImage(IMacroFlashLink& link, DWORD dwBase, const std::vector<DeviceMacro>& vecMacros, BYTE* pImage) {
  DWORD dwSize = 0;
  if (!BuildMacroImage(vecMacros, pImage, dwSize)) return FALSE;

  BYTE packet[FLASH_PACKET_SIZE];
  for (DWORD p = 0; p < dwSize; p += FLASH_CHUNK_MAX) {
    const DWORD n = std::min(FLASH_CHUNK_MAX, dwSize - p);
    MakeWriteRequest(packet, dwBase + MACRO_COMMIT_SIZE + p, pImage + p, n);
    if (!SendWithRetry(link, packet)) return FALSE;
  }
  // The commit word goes last: a write that stopped early leaves a block without it.
  BYTE commit[MACRO_COMMIT_SIZE];
  PutLe32(commit, MACRO_COMMIT_WORD);
  MakeWriteRequest(packet, dwBase, commit, MACRO_COMMIT_SIZE);
  return link.SendCommand(packet) ? TRUE : FALSE;
}

BOOL WriteMacroImage(IMacroFlashLink& link, DWORD dwBase) {
  return WriteMacroImage(link, dwBase, g_vecDeviceMacros, g_MacroImage);
}

BOOL ReadMacroImage(IMacroFlashLink& link, std::vector<DeviceMacro>& vecMacros, BYTE* pReadBuf) {
  // 1. The block header: commit word, count and offsets.
  // Whatever goes wrong, the list read from the keyboard is empty rather than stale or partial.
  vecMacros.clear();
  std::memset(pReadBuf, 0, MACRO_BLOCK_SIZE);
  int nProgress = 0;
  if (!ReadChunks(link, MACRO_BLOCK_BASE, pReadBuf, MACRO_BLOCK_HEADER_SIZE, nProgress, false)) return FALSE;
  // 2. No commit word: the block holds no macros.
  if (ReadLe32(pReadBuf) != MACRO_COMMIT_WORD) return FALSE;
  if (ReadLe32(pReadBuf + MACRO_COUNT_OFFSET) > MACRO_IMAGE_MAX_MACROS) return FALSE;

  // 3-4. The used part of the block, with progress.
  const DWORD dwLength = MacroAreaReadLength(pReadBuf);
  std::memset(pReadBuf, 0, MACRO_BLOCK_SIZE);
  link.SetReadProgress(0);
  const bool bRead = ReadChunks(link, MACRO_BLOCK_BASE, pReadBuf, dwLength, nProgress, true);
  link.SetReadProgress(100);
  link.EndReadProgress();
  // A block read only in part yields no list rather than a partial one.
  if (!bRead) return FALSE;

  // 5-6. Rebuild the list.
  return ParseMacroArea(pReadBuf, dwLength, vecMacros) == MacroAreaStatus::Ok ? TRUE : FALSE;
}

BOOL ReadMacroImage(IMacroFlashLink& link) { return ReadMacroImage(link, g_vecDeviceMacros, g_MacroReadBuf); }

BOOL WriteDeviceMacros(IMacroFlashLink& link, DWORD dwBase, const std::vector<DeviceMacro>& vecMacros, BYTE* pImage) {
  // 1. Size of the image.
  std::memset(pImage, 0, MACRO_BLOCK_SIZE);
  const DWORD dwSize = CalcMacroImageSize(vecMacros);
  if (!MacroImageFits(dwSize)) return FALSE;

  // 2. Erase every block the commit word and the image occupy.
  BYTE packet[FLASH_PACKET_SIZE];
  const DWORD dwBlocks = MacroEraseBlockCount(dwSize);
  for (DWORD k = 0; k < dwBlocks; ++k) {
    MakeEraseRequest(packet, dwBase + k * MACRO_ERASE_BLOCK, MACRO_ERASE_BLOCK);
    link.SendCommand(packet);
    link.Pause(MACRO_ERASE_PAUSE_MS);
  }

  // 3. The image and its commit word.
  BOOL bResult = TRUE;
  if (dwSize != 0) bResult = WriteMacroImage(link, dwBase, vecMacros, pImage);

  // 4. Close the series of flash writes.
  std::memset(packet, 0, sizeof packet);
  packet[0] = CMD_CLOSE_FLASH_WRITES;
  link.SendCommand(packet);
  link.Pause(MACRO_CLOSE_PAUSE1_MS);
  link.Pause(MACRO_CLOSE_PAUSE2_MS);
  return bResult;
}

BOOL WriteDeviceMacros(IMacroFlashLink& link, DWORD dwBase) {
  return WriteDeviceMacros(link, dwBase, g_vecDeviceMacros, g_MacroImage);
}
