// For tests: the virtual clock's auto-advance (Clock.h) cannot see work that does not touch the
// clock. Work of that kind in this process (a software keyboard answering from its own thread)
// says through this probe whether a result it owes is still coming; while it does, auto-advance
// does not move time, however long a busy machine takes to run that work.
#pragma once

namespace tv::platform {

// Process-wide; nullptr removes the probe.
void SetUnseenWorkProbe(bool (*probe)());

}  // namespace tv::platform
