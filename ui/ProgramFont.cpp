#include "ui/ProgramFont.h"

#include <cstring>

static_assert(sizeof(kProgramFontFace) <= sizeof(LOGFONTW{}.lfFaceName));

LOGFONTW ProgramFont(LONG lHeight, LONG lWeight) {
  LOGFONTW lf{};
  lf.lfHeight = lHeight;
  lf.lfWeight = lWeight;
  SetProgramFace(lf);
  return lf;
}

void SetProgramFace(LOGFONTW& lf) { std::memcpy(lf.lfFaceName, kProgramFontFace, sizeof(kProgramFontFace)); }
