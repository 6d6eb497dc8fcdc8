// Import of ".mcr" text macros: one action per line, fields separated by ':'.
//   MOUSE:C<x>:C<y>:<action>[:<wheel steps>]   action LeftButtonDown ... Wheel, Click, RightClick
//   DELAY ... <milliseconds>                     (the number after the last blank)
//   KEYBOARD:<key name>:<KeyDown|KeyUp|KeyPress>
// Field 0 is matched in any letter case; mouse actions and key names exactly.
#pragma once

#include <vector>

#include "macros/MacroModel.h"
#include "platform/string/CString.h"

// Delay placed between the halves of a click or key press.
constexpr std::int32_t MCR_PRESS_DELAY_MS = 100;

// The macro name of an imported file: its file name without the part from the last '.' on,
// cut to what the macro file's name field holds.
CString McrMacroName(const CString& strPath);

// Appends the items of the lines to rec. Lines that are not understood are skipped, among
// them KEYBOARD lines whose key name is not in the key code table.
void ParseMcrLines(const std::vector<CString>& vecLines, MacroRecord& rec);

// Splits text bytes into lines (UTF-8, UTF-8 or UTF-16LE with a byte-order mark; other
// bytes are taken as Latin-1).
std::vector<CString> SplitMcrText(const BYTE* pData, std::size_t nSize);

// Turns one .mcr file into a macro named after the file; a macro of that name in
// g_vecMacros is replaced, else the macro is appended. Does not save the macro file.
// FALSE, with nothing changed, when the file cannot be read.
BOOL ImportMcrFile(const CString& strPath);
