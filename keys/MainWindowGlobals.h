// Process-wide objects that the main window and its pages share: the texts the main window
// draws, the key lists (held keys of the key test, remapped keys, selected keys and LED zones,
// remap marks) and the key names of the assignment texts. They are rows of CGlobalObjects
// (MainWindowTexts, KeyLists, AssignTextKeyNames): empty when the application object starts,
// released after it has finished. The application shell fills their slots.
#pragma once

#include <array>
#include <vector>

#include "keys/GlobalObjects.h"
#include "platform/mfc/CString.h"

// Texts drawn by the main window, each in its own area.
extern CString g_strKeyInfoText;
extern CString g_strHoverKeyText;
extern CString g_strComboKeyText;
extern CString g_strKeyTestText;

// Key lists; each entry is 32 bits (the low byte a HID usage for the key-test keys, a key
// index for the others).
extern std::vector<DWORD> g_vecKeyTestKeys;
extern std::vector<DWORD> g_vecRemapKeys;
extern std::vector<DWORD> g_vecSelectedKeys;
extern std::vector<DWORD> g_vecSelectedLedZones;
extern std::vector<DWORD> g_vecRemapKeyMarks;

// The key names of the assignment texts by picker index; the main window's start-up copies
// them from g_KeyLabelsUsMouse.
inline constexpr int ASSIGN_TEXT_KEY_NAME_COUNT = 110;
extern std::array<CString, ASSIGN_TEXT_KEY_NAME_COUNT> g_AssignTextKeyNames;

// Fills the three rows: each starts empty and is released at exit.
void FillMainWindowGlobalSlots(CGlobalObjectSlots& slots);
