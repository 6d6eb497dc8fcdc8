// The three texts of the key-assignment page that the main window paints: the hovered key's
// text above the picture, the selected key's badge below it and the key-combination picker's
// line beside the picker. Each setter stores its text (g_strHoverKeyText, g_strKeyInfoText,
// g_strComboKeyText, mainwindow/MainWindowGlobals.h) only when it changed, and then invalidates the
// main window's area of that text without erasing it. UI thread only.
#pragma once

#include "platform/string/CString.h"
#include "platform/win32/kernel/WinTypes.h"

// Where the main window draws each text (its client pixels).
inline constexpr RECT kHoverKeyTextRect{404, 60, 1384, 100};
inline constexpr RECT kKeyInfoTextRect{366, 489, 1452, 521};
inline constexpr RECT kComboKeyTextRect{1260, 560, 1446, 760};

void SetHoverKeyText(CString strText);
void SetKeyInfoText(CString strText);
void SetComboKeyText(CString strText);
