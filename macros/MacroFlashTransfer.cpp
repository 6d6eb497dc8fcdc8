#include "macros/MacroFlashTransfer.h"

#include <algorithm>
#include <cstring>

#include "device/FlashRequest.h"

namespace {

bool SendWithRetry(IMacroFlashLink& link, const BYTE* pPacket) {
  for (int i = 0; i < MACRO_WRITE_CHUNK_ATTEMPTS; ++i) {
    if (link.SendCommand(pPacket)) return true;
  }
  return false;
}

// Reads dwLength bytes from dwAddress in chunks of FLASHREQ_DATA_MAX; false at the first failed request.
// With nProgressTotal set, reports the progress of the read after each request.
bool ReadChunks(IMacroFlashLink& link, DWORD dwAddress, BYTE* pOut, DWORD dwLength, int& nProgress, bool bProgress) {
  DWORD dwDone = 0;
  DWORD dwFullChunks = 0;
  while (dwDone < dwLength) {
    const DWORD n = std::min(FLASHREQ_DATA_MAX, dwLength - dwDone);
    CommandPacket packet = *MakeFlashRead(FLASHSPACE_DATAFLASH, dwAddress + dwDone, n);
    const BOOL bOk = link.ReadFlash(packet.data(), pOut + dwDone);
    if (n == FLASHREQ_DATA_MAX) ++dwFullChunks;
    if (bProgress) {
      const int nNow = static_cast<int>(static_cast<std::uint64_t>(FLASHREQ_DATA_MAX) * dwFullChunks * 100 / dwLength);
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

}  // namespace

BOOL WriteMacroImage(IMacroFlashLink& link, DWORD dwBase, const std::vector<DeviceMacro>& vecMacros, BYTE* pImage) {
  DWORD dwSize = 0;
  if (!BuildMacroImage(vecMacros, pImage, dwSize)) return FALSE;

  for (DWORD p = 0; p < dwSize; p += FLASHREQ_DATA_MAX) {
    const DWORD n = std::min(FLASHREQ_DATA_MAX, dwSize - p);
    const CommandPacket packet =
        *MakeFlashWrite(FLASHSPACE_DATAFLASH, dwBase + MACRO_COMMIT_SIZE + p, std::span<const BYTE>(pImage + p, n));
    if (!SendWithRetry(link, packet.data())) return FALSE;
  }
  // The commit word goes last: a write that stopped early leaves a block without it.
  BYTE commit[MACRO_COMMIT_SIZE];
  StoreLe32(commit, MACRO_COMMIT_WORD);
  const CommandPacket packet = *MakeFlashWrite(FLASHSPACE_DATAFLASH, dwBase, commit);
  return link.SendCommand(packet.data()) ? TRUE : FALSE;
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
  if (!ReadChunks(link, DATAFLASH_MACRO_BLOCK, pReadBuf, MACRO_BLOCK_HEADER_SIZE, nProgress, false)) return FALSE;
  // 2. No commit word: the block holds no macros.
  if (LoadLe32(pReadBuf) != MACRO_COMMIT_WORD) return FALSE;
  if (LoadLe32(pReadBuf + MACRO_COUNT_OFFSET) > MACRO_IMAGE_MAX_MACROS) return FALSE;

  // 3-4. The used part of the block, with progress.
  const DWORD dwLength = MacroAreaReadLength(pReadBuf);
  std::memset(pReadBuf, 0, MACRO_BLOCK_SIZE);
  link.SetReadProgress(0);
  const bool bRead = ReadChunks(link, DATAFLASH_MACRO_BLOCK, pReadBuf, dwLength, nProgress, true);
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
  const DWORD dwBlocks = MacroEraseBlockCount(dwSize);
  for (DWORD k = 0; k < dwBlocks; ++k) {
    const CommandPacket erase =
        MakeFlashErase(FLASHSPACE_DATAFLASH, dwBase + k * DATAFLASH_ERASE_BLOCK, DATAFLASH_ERASE_BLOCK);
    link.SendCommand(erase.data());
    link.Pause(MACRO_ERASE_PAUSE_MS);
  }

  // 3. The image and its commit word.
  BOOL bResult = TRUE;
  if (dwSize != 0) bResult = WriteMacroImage(link, dwBase, vecMacros, pImage);

  // 4. Close the series of flash writes.
  const CommandPacket close = MakeCommand(VCMD_CLOSE_FLASH_WRITES);
  link.SendCommand(close.data());
  link.Pause(MACRO_CLOSE_PAUSE1_MS);
  link.Pause(MACRO_CLOSE_PAUSE2_MS);
  return bResult;
}

BOOL WriteDeviceMacros(IMacroFlashLink& link, DWORD dwBase) {
  return WriteDeviceMacros(link, dwBase, g_vecDeviceMacros, g_MacroImage);
}
