// The macro subsystem's rows of the process-wide objects (CGlobalObjects): what is built and
// released at which point of the start-up and exit sequence.
//
//   row 4  g_vecDeviceMacros                 empty at start; every macro and its events freed at exit
//   row 8  g_vecMacros, g_vecMacrosMerge     empty at start; records and storage freed at exit
//   row 9  g_MmtMacros                       raises the timer resolution; restores it at exit
//   row 11 g_AppIni                          the 25 macro settings loaded from the registry at
//                                            start; all 25 written back at exit
//   row 15 g_MmtMacro                        a second timer object; only counts while it lives
//
// The screen source (Monitors.h) should be installed before the rows are built: the macro
// settings take their screen-size defaults from it.
#pragma once

#include "keys/GlobalObjects.h"

// Fills the macro subsystem's slots; the program calls it before it creates CGlobalObjects.
void FillMacroGlobalSlots(CGlobalObjectSlots& slots);
