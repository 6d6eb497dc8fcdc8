// The one way to a text the program shows: every user-visible text is a string-table entry with
// a named id (res/ResourceIds.h), loaded here in the language the program's settings give.
#pragma once

#include "platform/string/CString.h"
#include "platform/win32/kernel/WinTypes.h"
#include "res/ResourceIds.h"

// The text nId in the user-interface language; empty when the table has no such text.
CString LoadText(UINT nId);
