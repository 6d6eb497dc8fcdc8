#include "device/MacroFlashTransfer.h"

#include <algorithm>
#include <cstring>

#include "device/KeyboardTransaction.h"
#include "protocol/FlashRequest.h"

namespace {

bool WriteWithRetry(IMacroFlashLink& link, const BYTE* pPacket) {
  for (int i = 0; i < MACRO_WRITE_CHUNK_ATTEMPTS; ++i) {
    if (link.WriteFlash(pPacket)) return true;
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
  CKeyboardTransaction transaction;  // the whole series, pauses included
  DWORD dwSize = 0;
  if (!BuildMacroImage(vecMacros, pImage, dwSize)) return FALSE;

  for (DWORD p = 0; p < dwSize; p += FLASHREQ_DATA_MAX) {
    const DWORD n = std::min(FLASHREQ_DATA_MAX, dwSize - p);
    const CommandPacket packet =
        *MakeFlashWrite(FLASHSPACE_DATAFLASH, dwBase + MACRO_COMMIT_SIZE + p, std::span<const BYTE>(pImage + p, n));
    if (!WriteWithRetry(link, packet.data())) return FALSE;
  }
  // The commit word goes last: a write that stopped early leaves a block without it.
  BYTE commit[MACRO_COMMIT_SIZE];
  StoreLe32(commit, MACRO_COMMIT_WORD);
  const CommandPacket packet = *MakeFlashWrite(FLASHSPACE_DATAFLASH, dwBase, commit);
  return WriteWithRetry(link, packet.data()) ? TRUE : FALSE;
}

MacroBlockRead ReadMacroBlock(IMacroFlashLink& link, std::vector<DeviceMacro>& vecMacros, BYTE* pReadBuf) {
  CKeyboardTransaction transaction;  // the whole series, pauses included
  // The block is read into a scratch buffer: a read that is not answered to its end changes
  // neither the list nor the read buffer.
  std::vector<BYTE> block(MACRO_BLOCK_SIZE, 0);
  int nProgress = 0;

  // 1. The block header: commit word, count and offsets.
  if (!ReadChunks(link, DATAFLASH_MACRO_BLOCK, block.data(), MACRO_BLOCK_HEADER_SIZE, nProgress, false)) {
    return MacroBlockRead::Failed;
  }
  // 2. No commit word, or a count this program cannot read: the block holds no macros.
  if (LoadLe32(block.data()) != MACRO_COMMIT_WORD ||
      LoadLe32(block.data() + MACRO_COUNT_OFFSET) > MACRO_IMAGE_MAX_MACROS) {
    vecMacros.clear();
    std::memcpy(pReadBuf, block.data(), MACRO_BLOCK_SIZE);
    return MacroBlockRead::NoMacros;
  }

  // 3-4. The used bytes of the block, with progress.
  const DWORD dwLength = MacroAreaReadLength(block.data());
  std::fill(block.begin(), block.end(), 0);
  link.SetReadProgress(0);
  const bool bRead = ReadChunks(link, DATAFLASH_MACRO_BLOCK, block.data(), dwLength, nProgress, true);
  link.SetReadProgress(100);
  link.EndReadProgress();
  if (!bRead) return MacroBlockRead::Failed;

  // 5-6. Rebuild the list.
  std::memcpy(pReadBuf, block.data(), MACRO_BLOCK_SIZE);
  std::vector<DeviceMacro> rebuilt;
  if (ParseMacroArea(block.data(), dwLength, rebuilt) != MacroAreaStatus::Ok) {
    vecMacros.clear();
    return MacroBlockRead::NoMacros;
  }
  vecMacros = std::move(rebuilt);
  return MacroBlockRead::Ok;
}

BOOL ReadMacroImage(IMacroFlashLink& link, std::vector<DeviceMacro>& vecMacros, BYTE* pReadBuf) {
  return ReadMacroBlock(link, vecMacros, pReadBuf) == MacroBlockRead::Ok ? TRUE : FALSE;
}

BOOL WriteDeviceMacros(IMacroFlashLink& link, DWORD dwBase, const std::vector<DeviceMacro>& vecMacros, BYTE* pImage) {
  CKeyboardTransaction transaction;  // the whole series, pauses included
  // 1. Size of the image.
  std::memset(pImage, 0, MACRO_BLOCK_SIZE);
  const DWORD dwSize = CalcMacroImageSize(vecMacros);
  if (!MacroImageFits(dwSize)) return FALSE;

  // 2. Erase every block the commit word and the image occupy. A block whose erase is not
  // answered may still hold old bytes: nothing is written over it.
  BOOL bResult = TRUE;
  const DWORD dwBlocks = MacroEraseBlockCount(dwSize);
  for (DWORD k = 0; k < dwBlocks && bResult; ++k) {
    const CommandPacket erase =
        MakeFlashErase(FLASHSPACE_DATAFLASH, dwBase + k * DATAFLASH_ERASE_BLOCK, DATAFLASH_ERASE_BLOCK);
    bResult = link.SendCommand(erase.data());
    link.Pause(MACRO_ERASE_PAUSE_MS);
  }

  // 3. The image and its commit word.
  if (bResult && dwSize != 0) bResult = WriteMacroImage(link, dwBase, vecMacros, pImage);

  // 4. Close the series of flash writes.
  const CommandPacket close = MakeCommand(VCMD_CLOSE_FLASH_WRITES);
  link.SendCommand(close.data());
  link.Pause(MACRO_CLOSE_PAUSE1_MS);
  link.Pause(MACRO_CLOSE_PAUSE2_MS);
  return bResult;
}

