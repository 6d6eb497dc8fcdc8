// Decoding ahead: a large PNG resource that a window will load at start-up can be decoded on a
// worker thread while the rest of the start-up runs. The first GDI+ bitmap made from the same
// bytes (from a stream, or from the resource picture cache) then takes those pixels instead of
// decoding them again; what it shows is the same.
#pragma once

#include <cstddef>

#include "platform/win32/kernel/WinTypes.h"

namespace tv::platform {

// Starts decoding PNG resource `id` (nothing when there is none). Each prefetch serves one load.
// Call it once the QApplication exists: Qt takes the first thread that uses it for the main one.
void PrefetchPngResource(UINT id);

// How many decodes started ahead no load has taken yet (each holds its pixels until taken).
std::size_t UntakenPngPrefetches();

// Waits for every decode started ahead that no load has taken and drops its pixels. Call it
// before the QApplication goes: a decode still running then would read freed toolkit memory
// (the second copy of the program ends before its launcher ever loads the picture).
void DropPngPrefetches();

}  // namespace tv::platform
