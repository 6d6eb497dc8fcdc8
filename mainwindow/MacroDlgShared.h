// What the MACRO page's member files (MacroDlg*.cpp) share: its colours, the
// message box it asks and tells with, and the texts (ui/Texts.h). UI thread only.
#pragma once

#include "macros/MacroRowColours.h"
#include "platform/string/CString.h"
#include "ui/Texts.h"

namespace macropage {

inline constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
inline constexpr COLORREF kRowBack = kMacroRowBack;

inline constexpr int kListColumnWidth = 223;
inline constexpr int kItemColumnWidth = 300;

// Shows a text in the program's message box after closing one that is still open.
int Ask(UINT nTextId, int nType);
int AskText(const CString& strText, int nType);
// "The macro file could not be saved:", the file and why (dwError, a Win32 error).
CString MacroFileNotSavedText(const CString& strPath, DWORD dwError);
BOOL KeyboardConnected();

}  // namespace macropage
