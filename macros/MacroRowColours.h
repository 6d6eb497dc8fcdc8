// The colours of a row in the macro lists (the MACRO page's three lists and the viewer's).
// A selected row reads clearly whether its list has the focus or not: light text on a dark
// fill when the list has the focus, the same text on the lighter panel grey when it has not.
#pragma once

#include "platform/win32/kernel/WinTypes.h"
#include "ui/ProgramColours.h"

struct MacroRowColours {
  COLORREF crText;
  COLORREF crBack;
};

inline constexpr COLORREF kMacroRowText = RGB(0x62, 0x62, 0x6C);        // 0x6C6262
inline constexpr COLORREF kMacroRowBack = kProgramBackground;        // 0x1D191A
inline constexpr COLORREF kMacroSelText = RGB(0xE4, 0xE4, 0xE4);
inline constexpr COLORREF kMacroSelBack = RGB(0x10, 0x10, 0x10);
inline constexpr COLORREF kMacroSelNoFocusBack = RGB(0x26, 0x25, 0x2B);  // 0x2B2526

constexpr MacroRowColours MacroRowColoursFor(bool bSelected, bool bFocused) {
  if (!bSelected) return {kMacroRowText, kMacroRowBack};
  return {kMacroSelText, bFocused ? kMacroSelBack : kMacroSelNoFocusBack};
}
