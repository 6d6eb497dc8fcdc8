// The one-line text of a macro item that every macro list shows.
#pragma once

#include "macros/MacroModel.h"
#include "platform/string/CString.h"
#include "res/ResourceIds.h"  // the item texts' ids (IDS_MACRO_KEYBOARD...)
#include "res/ResourceIds.h"

// Writes the display line of *pItem into *pOut and returns pOut.
CString* FormatMacroItem(CString* pOut, const MacroItem* pItem);
CString FormatMacroItem(const MacroItem& item);

// The count of a macro's items as its lists' summaries show it: "1 item saved", "8 items saved".
CString ItemsSavedText(int nItems);
// A duration in seconds for those summaries: "1 second", "0.04 seconds".
CString SecondsText(double dSeconds);

// Key action text: empty for 0 and 3, "Down" for 1, "Up" for 2, "Error" otherwise.
CString GetKeyActionText(int nAction);
// Button action text: empty for 0, "Down", "Up", "Click" for 1..3, "Error" otherwise.
CString GetButtonActionText(int nAction);
