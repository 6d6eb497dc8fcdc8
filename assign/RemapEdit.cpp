#include "assign/RemapEdit.h"

#include <algorithm>
#include <bit>
#include <cstring>

int RemapEntryCount(const KeyRemapTable& table) {
  return std::clamp<int>(table.wCount, 0, KEY_REMAP_MAX_ENTRIES);
}

RemapAddResult AddRemapRecord(KeyRemapTable& table, const KeyAssignRecord& rec) {
  if (!IsRemapTableTagged(table)) return RemapAddResult::Untagged;
  const int n = RemapEntryCount(table);
  int nSlot = -1;
  for (int i = 0; i < n; ++i) {
    if (std::memcmp(table.aEntry[i].abySource, rec.abySource, KEY_REMAP_BITMAP_SIZE) == 0) {
      nSlot = i;
      break;
    }
  }
  RemapAddResult result = RemapAddResult::Replaced;
  if (nSlot < 0) {
    if (n >= KEY_REMAP_MAX_ENTRIES) return RemapAddResult::Full;
    nSlot = n;
    result = RemapAddResult::Added;
  }
  table.wCount = static_cast<WORD>(result == RemapAddResult::Added ? n + 1 : n);
  KeyRemapEntry& entry = table.aEntry[nSlot];
  std::memcpy(entry.abySource, rec.abySource, KEY_REMAP_BITMAP_SIZE);
  std::memcpy(entry.abyTarget, rec.abyTarget, KEY_REMAP_BITMAP_SIZE);
  entry.byMacro = rec.byMacro;
  return result;
}

int RemoveRemapSource(KeyRemapTable& table, const BYTE (&abySource)[KEY_REMAP_BITMAP_SIZE]) {
  const int n = RemapEntryCount(table);
  int nKept = 0;
  for (int i = 0; i < n; ++i) {
    if (std::memcmp(table.aEntry[i].abySource, abySource, KEY_REMAP_BITMAP_SIZE) == 0) continue;
    if (nKept != i) table.aEntry[nKept] = table.aEntry[i];
    ++nKept;
  }
  for (int i = nKept; i < n; ++i) std::memset(&table.aEntry[i], 0, sizeof(KeyRemapEntry));
  table.wCount = static_cast<WORD>(nKept);
  return n - nKept;
}

int PurgeMacroFromTable(KeyRemapTable& table, const BYTE (&abyDeletedShape)[DELETED_MACRO_SHAPE_SIZE],
                        BYTE byDeletedBit) {
  const int n = RemapEntryCount(table);
  if (n == 0 || byDeletedBit == 0) return 0;
  const int d = std::countr_zero(static_cast<unsigned>(byDeletedBit));
  int nKept = 0;
  for (int i = 0; i < n; ++i) {
    KeyRemapEntry entry = table.aEntry[i];
    // Target and macro byte: the 17 bytes after the source.
    if (std::memcmp(entry.abyTarget, abyDeletedShape, KEY_REMAP_BITMAP_SIZE) == 0 &&
        entry.byMacro == abyDeletedShape[KEY_REMAP_BITMAP_SIZE])
      continue;
    const BYTE byLow = static_cast<BYTE>(entry.byMacro & 0x7F);
    if (byLow != 0) {
      const int j = std::countr_zero(static_cast<unsigned>(byLow));
      if (j == d) {
        entry.byMacro = static_cast<BYTE>(entry.byMacro & ~RemapMacroBit(j));
      } else if (j > d) {
        entry.byMacro = static_cast<BYTE>((entry.byMacro & ~RemapMacroBit(j)) | RemapMacroBit(j - 1));
      }
    }
    table.aEntry[nKept++] = entry;
  }
  for (int i = nKept; i < n; ++i) std::memset(&table.aEntry[i], 0, sizeof(KeyRemapEntry));
  table.wCount = static_cast<WORD>(nKept);
  return n - nKept;
}
