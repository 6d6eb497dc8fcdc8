// Telling the user that something the keyboard should have received did not arrive (a flash
// write that stopped before its end): a string-table text in the program's message box, with an OK
// button, shown on the UI thread.
#pragma once

#include "platform/win32/kernel/WinTypes.h"

// Shows the text nTextId (English string table). On the UI thread it runs the box at once,
// after closing an open box; from a worker it queues the box to the UI thread and returns.
void ShowFailureMessage(UINT nTextId);
