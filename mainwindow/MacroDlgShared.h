// What the MACRO page's member files (MacroDlg*.cpp) share: the string ids of its texts, its
// colours and the message box it asks and tells with. UI thread only.
#pragma once

#include "macros/MacroRowColours.h"
#include "platform/string/CString.h"

namespace macropage {

// Texts.
inline constexpr UINT kIdsMaxMacros = 140;
inline constexpr UINT kIdsMacroItem = 146;
inline constexpr UINT kIdsSecond = 151;
inline constexpr UINT kIdsItemSaved = 150;
inline constexpr UINT kIdsNew = 176, kIdsOpen = 177, kIdsAddFile = 178, kIdsSave = 179, kIdsRecord = 180;
inline constexpr UINT kIdsEdit = 181, kIdsDelete = 182, kIdsCopy = 183, kIdsSaveTitle = 184, kIdsApply = 185;
inline constexpr UINT kIdsRepeatSettings = 187, kIdsMacroName = 188;
inline constexpr UINT kIdsInfinite = 220, kIdsWhilePressed = 221, kIdsRepetition = 222;
inline constexpr UINT kIdsDefault = 259;
inline constexpr UINT kIdsRename = 274, kIdsRandomTime = 279, kIdsDelaySetting = 313;
inline constexpr UINT kIdsSaveDone = 314, kIdsDeleteAllAsk = 315, kIdsDeleteAllDone = 316, kIdsLoad = 319;
inline constexpr UINT kIdsSavedOnKeyboard = 384, kIdsDeleteAll = 388, kIdsDeleteAsk = 389, kIdsDataChanged = 391;
inline constexpr UINT kIdsLoadAsk = 393;
inline constexpr UINT kIdsAdd = 167, kIdsKeyboard = 147, kIdsMouse = 148, kIdsDelay = 149;

// Texts of this page that the string table gained.
inline constexpr UINT kIdsNotConnected = 500;  // the macros were not written: no keyboard
inline constexpr UINT kIdsFileNotSaved = 502;  // the macro file could not be written
inline constexpr UINT kIdsFileNotRead = 503;   // the chosen macro file could not be read
inline constexpr UINT kIdsMenuOpen = 504, kIdsMenuSaveAs = 505, kIdsMenuAddFile = 506;
// The page's macro file could not be read: what became of it.
inline constexpr UINT kIdsMacroFileUnread = 703;      // "The macro file could not be read:"
inline constexpr UINT kIdsMacroFileKeptAs = 704;      // "... kept as %s ..."
inline constexpr UINT kIdsMacroFileLeft = 705;        // "... left as it is ..."
inline constexpr UINT kIdsMacroFileDamaged = 706;     // why: not a whole macro file
inline constexpr UINT kIdsMacroFileNotSaved = 709;    // "The macro file could not be saved:"

inline constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
inline constexpr COLORREF kRowBack = kMacroRowBack;

inline constexpr int kListColumnWidth = 223;
inline constexpr int kItemColumnWidth = 300;

CString LoadText(UINT nId);
// Shows a text in the program's message box after closing one that is still open.
int Ask(UINT nTextId, int nType);
int AskText(const CString& strText, int nType);
// "The macro file could not be saved:", the file and why (dwError, a Win32 error).
CString MacroFileNotSavedText(const CString& strPath, DWORD dwError);
BOOL KeyboardConnected();

}  // namespace macropage
