#include "device/RemapTransfer.h"

#include <algorithm>
#include <cstring>

#include "device/KeyboardTransaction.h"
#include "protocol/CommandPacket.h"
#include "protocol/FlashRequest.h"

namespace {

const BYTE* TableBytes(const KeyRemapTable& table) { return reinterpret_cast<const BYTE*>(&table); }

}  // namespace

BOOL WriteRemapTableToFlash(IKeyboardLink& link, const KeyRemapTable& table) {
  CKeyboardTransaction transaction;  // the whole series, pauses included
  const BYTE* pTable = TableBytes(table);

  // Erase the whole table area, then give the keyboard its time. Without an answer to the
  // erase nothing is written: chunks on flash that may not be erased would corrupt the table.
  const CommandPacket erase =
      MakeFlashErase(FLASHSPACE_DATAFLASH, DATAFLASH_REMAP_TABLE, DATAFLASH_REMAP_ERASE_LENGTH);
  if (!link.SendCommand(erase.data())) return FALSE;
  link.Pause(REMAP_ERASE_PAUSE_MS);

  // Body first.
  for (DWORD p = REMAP_HEADER_SIZE; p < KEY_REMAP_TABLE_SIZE; p += FLASHREQ_DATA_MAX) {
    const DWORD n = std::min<DWORD>(FLASHREQ_DATA_MAX, KEY_REMAP_TABLE_SIZE - p);
    const CommandPacket chunk =
        *MakeFlashWrite(FLASHSPACE_DATAFLASH, DATAFLASH_REMAP_TABLE + p, std::span<const BYTE>(pTable + p, n));
    if (!link.WriteFlash(chunk.data())) return FALSE;
  }

  // Header last: only a table whose every byte arrived gets its tag.
  const CommandPacket header =
      *MakeFlashWrite(FLASHSPACE_DATAFLASH, DATAFLASH_REMAP_TABLE, std::span<const BYTE>(pTable, REMAP_HEADER_SIZE));
  return link.WriteFlash(header.data());
}

BOOL ReadRemapTableFromFlash(IKeyboardLink& link, KeyRemapTable& out, bool* pbFirstAnswered) {
  CKeyboardTransaction transaction;  // the whole series, pauses included
  if (pbFirstAnswered) *pbFirstAnswered = false;
  KeyRemapTable read;
  BYTE* pRead = reinterpret_cast<BYTE*>(&read);
  for (DWORD p = 0; p < KEY_REMAP_TABLE_SIZE; p += FLASHREQ_DATA_MAX) {
    const DWORD n = std::min<DWORD>(FLASHREQ_DATA_MAX, KEY_REMAP_TABLE_SIZE - p);
    CommandPacket request = *MakeFlashRead(FLASHSPACE_DATAFLASH, DATAFLASH_REMAP_TABLE + p, n);
    if (!link.ReadFlash(request.data(), pRead + p)) return FALSE;
    if (p == 0 && pbFirstAnswered) *pbFirstAnswered = true;
  }
  out = read;
  return TRUE;
}

std::mutex& RemapFlashWriteLock() {
  static std::mutex lock;
  return lock;
}

void CloseRemapWrite(IKeyboardLink& link) {
  const CommandPacket close = MakeCommand(VCMD_CLOSE_FLASH_WRITES);
  link.SendCommand(close.data());
  link.Pause(REMAP_CLOSE_PAUSE1_MS);
  link.Pause(REMAP_CLOSE_PAUSE2_MS);
}

RemapCompactResult CompactRemapTable(KeyRemapTable& table, int nCount, std::size_t nDeviceMacros,
                                     std::vector<int>& vecKeys) {
  const int n = std::clamp(nCount, 0, KEY_REMAP_MAX_ENTRIES);
  const std::size_t nFirstKey = vecKeys.size();
  // The macro bits that name a macro the keyboard holds.
  BYTE byKeepMacros = nDeviceMacros == 0 ? 0 : REMAP_MACRO_STOP;
  for (int k = 0; k < REMAP_MACRO_COUNT && static_cast<std::size_t>(k) < nDeviceMacros; ++k)
    byKeepMacros |= RemapMacroBit(k);

  RemapCompactResult result;
  for (int i = 0; i < n; ++i) {
    const KeyRemapEntry entry = table.aEntry[i];
    const int nKey = FindRemapSourceKey(entry.abySource);
    if (nKey < 0 || std::find(vecKeys.begin() + static_cast<std::ptrdiff_t>(nFirstKey), vecKeys.end(), nKey) != vecKeys.end())
      continue;
    vecKeys.push_back(nKey);
    KeyRemapEntry& kept = table.aEntry[result.nKept++];
    kept = entry;
    if (kept.byMacro & static_cast<BYTE>(~byKeepMacros)) {
      kept.byMacro &= byKeepMacros;
      result.bMacroBitsRemoved = true;
    }
  }
  for (int i = result.nKept; i < n; ++i) std::memset(&table.aEntry[i], 0, sizeof(KeyRemapEntry));
  table.wCount = static_cast<WORD>(result.nKept);
  return result;
}
