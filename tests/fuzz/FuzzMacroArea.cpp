// Fuzz target: the keyboard's macro block as read from flash or from a profile's macro area,
// the read length taken from its header, and the decoder on every macro it yields.
#include <algorithm>
#include <memory>
#include <vector>

#include "FuzzTarget.h"
#include "keys/GlobalObjects.h"
#include "macros/DeviceMacroCodec.h"
#include "protocol/MacroFlashImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  static const std::unique_ptr<CGlobalObjects> s_pGlobals = std::make_unique<CGlobalObjects>();
  if (nSize > MACRO_BLOCK_SIZE) return -1;  // a block is never longer

  // The header decides how much of the block a read fetches: never more than the block.
  if (nSize >= MACRO_BLOCK_HEADER_SIZE) {
    const DWORD dwLength = MacroAreaReadLength(pData);
    FUZZ_CHECK(dwLength >= MACRO_BLOCK_HEADER_SIZE && dwLength <= MACRO_BLOCK_SIZE);
  }

  // The input is exactly as long as its bytes, so a read past them is caught.
  std::vector<DeviceMacro> vecMacros;
  const MacroAreaStatus status = ParseMacroArea(pData, static_cast<DWORD>(nSize), vecMacros);
  if (status != MacroAreaStatus::Ok) {
    FUZZ_CHECK(vecMacros.empty());
    return 0;
  }
  FUZZ_CHECK(vecMacros.size() <= static_cast<std::size_t>(MACRO_IMAGE_MAX_MACROS));

  // Every macro decodes; what was parsed builds an image that parses back to the same macros.
  CDeviceMacroCodec codec;
  codec.SetMonitors({});
  codec.SetScreenSize({1920, 1080});
  for (const DeviceMacro& macro : vecMacros) {
    MacroRecord rec;
    codec.DecodeDeviceMacro(macro, rec);
  }
  static std::vector<BYTE> vecImage(MACRO_BLOCK_SIZE), vecArea(MACRO_BLOCK_SIZE);
  DWORD dwSize = 0;
  if (BuildMacroImage(vecMacros, vecImage.data(), dwSize)) {
    CopyMacroImageToArea(vecImage.data(), vecArea.data());
    std::vector<DeviceMacro> vecAgain;
    FUZZ_CHECK(ParseMacroArea(vecArea.data(), MACRO_COMMIT_SIZE + dwSize, vecAgain) == MacroAreaStatus::Ok);
    FUZZ_CHECK(vecAgain.size() == vecMacros.size());
    for (std::size_t k = 0; k < vecMacros.size(); ++k) {
      FUZZ_CHECK(vecAgain[k].vecEvents == vecMacros[k].vecEvents);
      FUZZ_CHECK(vecAgain[k].sRepeat == vecMacros[k].sRepeat);
      FUZZ_CHECK(std::equal(vecAgain[k].szName, vecAgain[k].szName + DEVMACRO_NAME_SIZE, vecMacros[k].szName));
    }
  }
  return 0;
}
