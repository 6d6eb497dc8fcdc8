// The program's one face, "Noto Sans", and the fonts its windows make of it.
#pragma once

#include "platform/win32/gdi/WinGdi.h"

inline constexpr char16_t kProgramFontFace[] = u"Noto Sans";

// The program's face, lHeight pixels high, of weight lWeight; every other field zero.
LOGFONTW ProgramFont(LONG lHeight, LONG lWeight = FW_BOLD);

// Writes the program's face into lf and leaves its other fields as they are.
void SetProgramFace(LOGFONTW& lf);
