#include "macros/MacroModel.h"

std::vector<MacroRecord> g_vecMacros;
std::vector<MacroRecord> g_vecMacrosMerge;
BOOL g_bMacroModified = FALSE;

MacroRecord MacroRecord::CreateNew(const CString& strName) {
  MacroRecord rec;
  rec.nState = -1;
  rec.nReserved = 0;
  rec.strName = strName;
  rec.anProperty[0] = MACRO_PROPERTY0_DEFAULT;
  rec.anProperty[1] = MACRO_PROPERTY1_DEFAULT;
  rec.dwRepeat = MACRO_REPEAT_ONCE;
  rec.vecItems.push_back(MacroItem{MACRO_ITEM_START, 0, 0, 0});
  return rec;
}

int FindMacroByName(const std::vector<MacroRecord>& vecList, int nSkip, const CString& strName) {
  for (std::size_t i = 0; i < vecList.size(); ++i) {
    if (static_cast<int>(i) == nSkip) continue;
    if (vecList[i].strName == strName) return static_cast<int>(i);
  }
  return -1;
}

int FindMacroByName(int nSkip, const CString& strName) {
  return FindMacroByName(g_vecMacros, nSkip, strName);
}

void CopyMacroRecord(MacroRecord& dst, const MacroRecord& src) {
  if (&dst != &src) dst = src;
}

DWORD MouseButtonToFlags(int nButton, BOOL bPressed) {
  switch (nButton) {
    case MACRO_BUTTON_LEFT:
      return bPressed ? MACRO_MOUSE_LEFTDOWN : MACRO_MOUSE_LEFTUP;
    case MACRO_BUTTON_RIGHT:
      return bPressed ? MACRO_MOUSE_RIGHTDOWN : MACRO_MOUSE_RIGHTUP;
    case MACRO_BUTTON_MIDDLE:
      return bPressed ? MACRO_MOUSE_MIDDLEDOWN : MACRO_MOUSE_MIDDLEUP;
    case MACRO_BUTTON_X1:
      return MACRO_MOUSE_XBUTTON1 | (bPressed ? MACRO_MOUSE_XDOWN : MACRO_MOUSE_XUP);
    case MACRO_BUTTON_X2:
      return MACRO_MOUSE_XBUTTON2 | (bPressed ? MACRO_MOUSE_XDOWN : MACRO_MOUSE_XUP);
    default:
      return 0;
  }
}
