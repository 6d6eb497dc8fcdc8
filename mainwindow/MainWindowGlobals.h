// The texts and key lists that the main window paints and that its pages share, and the key
// names of the assignment texts. They are process-wide objects of the global-object rows
// MainWindowTexts, KeyLists and AssignTextKeyNames (keys/GlobalObjects.h): FillMainWindowGlobalSlots
// gives those rows their build and exit actions (both empty the objects).
//
// They belong to the UI thread; a worker changes them only through a message to the UI thread.
#pragma once

#include <array>
#include <vector>

#include "keys/GlobalObjects.h"
#include "platform/string/CString.h"
#include "platform/win32/kernel/WinTypes.h"

inline constexpr int ASSIGN_TEXT_KEY_COUNT = 110;

// Painted by the main window, each in its own area.
extern CString g_strKeyInfoText;
extern CString g_strHoverKeyText;
extern CString g_strComboKeyText;
extern CString g_strKeyTestText;

// Held keys of the key test: HID usage in the low byte.
extern std::vector<DWORD> g_vecKeyTestKeys;
// Key indices with a remap entry (scratch of the commit) and those drawn as remapped.
extern std::vector<int> g_vecRemapKeys;
extern std::vector<int> g_vecRemapKeyMarks;
// Selected keys 0..105 (device key order) and selected front-light zones 0..4.
extern std::vector<unsigned int> g_vecSelectedKeys;
extern std::vector<unsigned int> g_vecSelectedLedZones;

// Key names of the assignment texts by picker index; the main window's start-up fills them.
extern std::array<CString, ASSIGN_TEXT_KEY_COUNT> g_AssignTextKeyNames;

// Fills the rows MainWindowTexts, KeyLists and AssignTextKeyNames.
void FillMainWindowGlobalSlots(CGlobalObjectSlots& slots);
