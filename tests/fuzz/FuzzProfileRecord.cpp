// Fuzz target: a profile file (.WKD) as the loaders check it before an apply, and what the writer
// then does with a record the check accepts: the macro area's image is built and fits the
// keyboard's block, and the remap table's entries are walked within the table.
//
// Byte 0 chooses how the rest becomes a record, so that short inputs reach each part:
//   0: the rest is the file itself (any length);
//   1: a record with a valid rate whose remap table (from its tag on) is the rest;
//   2: a record with a valid rate whose macro area after the commit word is the rest;
//   3: a record with a valid rate whose macro area (commit word included) is the rest.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzTarget.h"
#include "assign/RemapEdit.h"
#include "protocol/RemapTable.h"
#include "protocol/LittleEndian.h"
#include "keys/GlobalObjects.h"
#include "protocol/MacroFlashImage.h"
#include "profiles/ProfileRecordCheck.h"
#include "protocol/SettingsImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  static const std::unique_ptr<CGlobalObjects> s_pGlobals = std::make_unique<CGlobalObjects>();
  if (nSize == 0 || nSize > SETTINGS_IMAGE_SIZE + 2) return -1;
  const std::uint8_t* pRest = pData + 1;
  const std::size_t nRest = nSize - 1;

  // The record on the heap, exactly as long as the file, so that a read past it is caught.
  std::size_t nRecord = SETTINGS_IMAGE_SIZE;
  std::size_t nPlace = 0;
  switch (pData[0] & 3) {
    case 0: nRecord = nRest; break;
    case 1: nPlace = SETTINGS_OFS_REMAP_TABLE; break;
    case 2: nPlace = SETTINGS_OFS_MACRO_AREA + MACRO_COMMIT_SIZE; break;
    default: nPlace = SETTINGS_OFS_MACRO_AREA; break;
  }
  std::unique_ptr<BYTE[]> record(new BYTE[std::max<std::size_t>(nRecord, 1)]());
  if ((pData[0] & 3) == 0) {
    std::memcpy(record.get(), pRest, nRest);
  } else {
    record[SETTINGS_OFS_POLLING_RATE] = 1;
    if ((pData[0] & 3) == 2) StoreLe32(record.get() + SETTINGS_OFS_MACRO_AREA, MACRO_COMMIT_WORD);
    std::memcpy(record.get() + nPlace, pRest, std::min(nRest, SETTINGS_IMAGE_SIZE - nPlace));
  }

  if (CheckProfileRecord(record.get(), nRecord) != ProfileRecordFault::None) return 0;
  FUZZ_CHECK(nRecord == SETTINGS_IMAGE_SIZE);

  // The macro area: as the writer reads it, an area it can write.
  FUZZ_CHECK(CheckMacroArea(record.get() + SETTINGS_OFS_MACRO_AREA) == ProfileRecordFault::None);
  std::vector<DeviceMacro> vecMacros;
  const MacroAreaStatus eStatus = ParseMacroArea(record.get() + SETTINGS_OFS_MACRO_AREA, MACRO_BLOCK_SIZE, vecMacros);
  FUZZ_CHECK(eStatus == MacroAreaStatus::Ok || eStatus == MacroAreaStatus::NoCommit);
  if (eStatus == MacroAreaStatus::Ok) {
    FUZZ_CHECK(vecMacros.size() <= static_cast<std::size_t>(MACRO_IMAGE_MAX_MACROS));
    FUZZ_CHECK(MacroImageFits(CalcMacroImageSize(vecMacros)));
    if (!vecMacros.empty()) {
      static std::vector<BYTE> vecImage(MACRO_BLOCK_SIZE), vecArea(MACRO_BLOCK_SIZE);
      DWORD dwSize = 0;
      FUZZ_CHECK(BuildMacroImage(vecMacros, vecImage.data(), dwSize));
      FUZZ_CHECK(dwSize == CalcMacroImageSize(vecMacros));
      CopyMacroImageToArea(vecImage.data(), vecArea.data());
      std::vector<DeviceMacro> vecAgain;
      FUZZ_CHECK(ParseMacroArea(vecArea.data(), MACRO_COMMIT_SIZE + dwSize, vecAgain) == MacroAreaStatus::Ok);
      FUZZ_CHECK(vecAgain.size() == vecMacros.size());
      for (std::size_t k = 0; k < vecMacros.size(); ++k) FUZZ_CHECK(vecAgain[k].vecEvents == vecMacros[k].vecEvents);
    }
  }

  // The remap table: its count names entries inside the table, and the edits that walk it stay
  // there.
  KeyRemapTable table;
  std::memcpy(&table, record.get() + SETTINGS_OFS_REMAP_TABLE, KEY_REMAP_TABLE_SIZE);
  const WORD wCount = table.wCount;
  FUZZ_CHECK(wCount <= KEY_REMAP_MAX_ENTRIES);
  FUZZ_CHECK(RemapEntryCount(table) == wCount);
  for (int k = 0; k < RemapEntryCount(table); ++k) (void)FindRemapSourceKey(table.aEntry[k].abySource);
  if (wCount > 0) {
    BYTE abySource[KEY_REMAP_BITMAP_SIZE];
    std::memcpy(abySource, table.aEntry[0].abySource, KEY_REMAP_BITMAP_SIZE);
    const int nRemoved = RemoveRemapSource(table, abySource);
    FUZZ_CHECK(nRemoved >= 1 && nRemoved <= wCount);
    FUZZ_CHECK(table.wCount == wCount - nRemoved);
  }
  return 0;
}
