// Fuzz target: the .mac macro file reader, and the writer on what it read.
#include <vector>

#include "FuzzTarget.h"
#include "macros/MacroFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  std::vector<MacroRecord> vecRead = {MacroRecord::CreateNew(CString(u"kept"))};
  const std::vector<MacroRecord> vecBefore = vecRead;
  if (!ParseMacroFile(pData, nSize, vecRead)) {
    // A refused file leaves the list as it was.
    FUZZ_CHECK(vecRead.size() == vecBefore.size() && vecRead[0].strName == vecBefore[0].strName);
    return 0;
  }

  // What was read is written and read back; every record whose name fits the name field
  // comes back unchanged, and none comes back without a name.
  const std::vector<BYTE> vecBytes = SerializeMacroFile(vecRead);
  std::vector<MacroRecord> vecAgain;
  FUZZ_CHECK(ParseMacroFile(vecBytes.data(), vecBytes.size(), vecAgain));
  FUZZ_CHECK(vecAgain.size() == vecRead.size());
  for (std::size_t i = 0; i < vecRead.size(); ++i) {
    const MacroRecord& a = vecRead[i];
    const MacroRecord& b = vecAgain[i];
    FUZZ_CHECK(!b.strName.IsEmpty());
    FUZZ_CHECK(static_cast<std::size_t>(b.strName.GetLength()) <= MACFILE_NAME_MAX_CHARS);
    if (!a.strName.IsEmpty() && static_cast<std::size_t>(a.strName.GetLength()) <= MACFILE_NAME_MAX_CHARS)
      FUZZ_CHECK(b.strName == a.strName);
    FUZZ_CHECK(b.vecItems == a.vecItems);
    FUZZ_CHECK(b.dwRepeat == a.dwRepeat);
    for (int k = 0; k < MACRO_PROPERTY_COUNT; ++k) FUZZ_CHECK(b.anProperty[k] == a.anProperty[k]);
  }
  return 0;
}
