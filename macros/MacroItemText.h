// The one-line text of a macro item that every macro list shows.
#pragma once

#include "macros/MacroModel.h"
#include "platform/string/CString.h"

// String-table ids of the item texts.
constexpr UINT IDS_MACRO_KEYBOARD = 147;
constexpr UINT IDS_MACRO_MOUSE = 148;
constexpr UINT IDS_MACRO_DELAY = 149;
constexpr UINT IDS_MACRO_SECOND = 151;
constexpr UINT IDS_MACRO_DOWN = 155;
constexpr UINT IDS_MACRO_UP = 156;
constexpr UINT IDS_MACRO_ERROR = 157;
constexpr UINT IDS_MACRO_CLICK = 158;
constexpr UINT IDS_MACRO_SCROLL_UP = 159;
constexpr UINT IDS_MACRO_SCROLL_DOWN = 160;
constexpr UINT IDS_MACRO_LEFT_BUTTON = 161;
constexpr UINT IDS_MACRO_RIGHT_BUTTON = 162;
constexpr UINT IDS_MACRO_MIDDLE_BUTTON = 163;
constexpr UINT IDS_MACRO_ABSOLUTE = 164;
constexpr UINT IDS_MACRO_RELATIVE = 165;
constexpr UINT IDS_MACRO_RANDOM_DELAY = 166;
constexpr UINT IDS_MACRO_ADD = 167;
constexpr UINT IDS_MACRO_HOUR = 168;
constexpr UINT IDS_MACRO_MINUTE = 169;
constexpr UINT IDS_MACRO_TILL = 170;
constexpr UINT IDS_MACRO_WAIT_KEY = 171;
constexpr UINT IDS_MACRO_ITEM_SAVED = 655;    // "%d item saved"
constexpr UINT IDS_MACRO_ITEMS_SAVED = 656;   // "%d items saved"
constexpr UINT IDS_MACRO_SECOND_ONE = 657;    // "%g second"
constexpr UINT IDS_MACRO_SECONDS = 658;       // "%g seconds"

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
