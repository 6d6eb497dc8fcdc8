// Linked into the test programs that run the software keyboard in their own process beside the
// virtual clock: the clock's auto-advance waits while the keyboard still owes a reply, so a
// keyboard thread that a busy machine runs late is not taken for a keyboard that never answers.
#include "emulator/Emulator.h"
#include "platform/win32/kernel/Clock.h"
#include "platform/win32/kernel/ClockWorkProbe.h"

namespace {

struct KeyboardClockLink {
  KeyboardClockLink() { tv::platform::SetUnseenWorkProbe(&tv::emu::Emulator::AnyHasWorkInHand); }
};

KeyboardClockLink g_link;

}  // namespace
