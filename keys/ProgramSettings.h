// What the program knows of itself and shares between the launcher and the main window: its
// name, where its own settings and the autorun value live, and the language its texts load in.
#pragma once

#include "platform/win32/kernel/WinTypes.h"

// The name under which the program knows itself: the single-instance mutex, the window title
// of the launcher and the main window, the registry key, the autorun value.
inline constexpr char16_t kProgramName[] = u"Tandrel Vrel";
// The profile section of the program's own settings ("ExecuteFile", "Min", "Topmost"...).
inline constexpr char16_t kProfileSection[] = u"Tandrel Vrel";
// Where the autorun value lives.
inline constexpr char16_t kAutorunKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// The command line that makes the program start in the tray.
inline constexpr char16_t kHideSwitch[] = u"/hide";
// Buffer size, in characters, of a path and of the autorun value.
inline constexpr DWORD kPathChars = 260;

// Reads the autorun value into pszBuffer (kPathChars characters). TRUE when it exists; FALSE
// when the key cannot be opened (buffer untouched) or the value cannot be read (buffer empty).
BOOL IsAutorunEnabled(LPWSTR pszBuffer);
// Writes pszText as the autorun value; FALSE when it cannot be written.
BOOL WriteAutorunValue(LPCWSTR pszText);
// Writes the autorun value that starts the program in the tray (its path in double quotes, then
// /hide), or removes it. FALSE when that cannot be done; removing a value that is not there
// succeeds.
BOOL SetAutorun(bool bOn);
// The tray menus' toggle: removes the autorun value when there is one, writes it otherwise. The
// value is read afresh (another program or the settings page may have changed it since the menu
// was built), and the answer is whether there is one afterwards.
bool ToggleAutorun();

// The language id of English (1033), the string table's language.
inline constexpr WORD kEnglishLanguageId = 0x409;
// The language the string-table texts are loaded in: always English, whatever language the
// settings store.
WORD GetUiLanguageId();
