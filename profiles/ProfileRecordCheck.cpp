#include "profiles/ProfileRecordCheck.h"

#include <vector>

#include "protocol/RemapTable.h"
#include "protocol/LittleEndian.h"
#include "protocol/DeviceMacro.h"
#include "protocol/MacroFlashImage.h"

namespace {

bool IsPollingRateCode(BYTE byCode) {
  return byCode == POLLING_RATE_1000HZ || byCode == POLLING_RATE_2000HZ || byCode == POLLING_RATE_4000HZ ||
         byCode == POLLING_RATE_8000HZ;
}

// Every macro the count names lies wholly inside the block: its offset past the block header,
// its 24-byte header and each of its events.
bool MacroLayoutFits(const BYTE* pArea, DWORD dwCount) {
  for (DWORD k = 0; k < dwCount; ++k) {
    const DWORD dwOffset = LoadLe32(pArea + MACRO_OFFSETS_OFFSET + 4 * k);
    if (dwOffset < MACRO_FIRST_MACRO_OFFSET || dwOffset > MACRO_BLOCK_SIZE ||
        MACRO_BLOCK_SIZE - dwOffset < static_cast<DWORD>(DEVMACRO_HEADER_SIZE))
      return false;
    const WORD wEvents = LoadLe16(pArea + dwOffset);
    if (wEvents == DEVMACRO_NO_EVENTS) continue;
    DWORD p = dwOffset + DEVMACRO_HEADER_SIZE;
    for (WORD i = 0; i < wEvents; ++i) {
      if (MACRO_BLOCK_SIZE - p < 2) return false;
      const DWORD dwSize = static_cast<DWORD>(DeviceMacroEventFlashSize(LoadLe16(pArea + p)));
      if (MACRO_BLOCK_SIZE - p < dwSize) return false;
      p += dwSize;
    }
  }
  return true;
}

}  // namespace

ProfileRecordFault CheckProfileRecord(const BYTE* pRecord, std::size_t nSize) {
  if (nSize != SETTINGS_IMAGE_SIZE) return ProfileRecordFault::Size;
  if (!IsPollingRateCode(pRecord[SETTINGS_OFS_POLLING_RATE])) return ProfileRecordFault::PollingRate;
  if (LoadLe16(pRecord + SETTINGS_OFS_REMAP_COUNT) > KEY_REMAP_MAX_ENTRIES) return ProfileRecordFault::RemapCount;
  return CheckMacroArea(pRecord + SETTINGS_OFS_MACRO_AREA);
}

ProfileRecordFault CheckMacroArea(const BYTE* pArea) {
  if (LoadLe32(pArea) != MACRO_COMMIT_WORD) return ProfileRecordFault::None;
  const DWORD dwCount = LoadLe32(pArea + MACRO_COUNT_OFFSET);
  if (dwCount > static_cast<DWORD>(MACRO_IMAGE_MAX_MACROS)) return ProfileRecordFault::MacroCount;
  if (!MacroLayoutFits(pArea, dwCount)) return ProfileRecordFault::MacroLayout;
  // The writer rebuilds the list from the area and writes its image: the same two steps here.
  std::vector<DeviceMacro> vecMacros;
  if (ParseMacroArea(pArea, MACRO_BLOCK_SIZE, vecMacros) != MacroAreaStatus::Ok) return ProfileRecordFault::MacroLayout;
  if (!MacroImageFits(CalcMacroImageSize(vecMacros))) return ProfileRecordFault::MacroSize;
  return ProfileRecordFault::None;
}
