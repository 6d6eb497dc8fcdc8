// The application shell's rows of the process-wide objects (CGlobalObjects):
//
//   row 16 the menu hook                       installed at start, removed at exit
//   row 17 g_gdiplusToken                      GDI+ started; shut down at exit
//   row 19 theApp                              the application object
//   rows 21-23 the main window's texts, key lists and assignment key names: empty at start,
//              released at exit
#pragma once

#include "keys/GlobalObjects.h"

extern ULONG_PTR g_gdiplusToken;

// Fills the shell's slots; the program calls it before it creates CGlobalObjects.
void FillShellGlobalSlots(CGlobalObjectSlots& slots);
