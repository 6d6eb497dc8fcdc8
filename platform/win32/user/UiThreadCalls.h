// What code that may run on any thread needs to know about the UI thread's event loop, beyond
// WinUser.h's IsUiThread and RunOnUiThread.
#pragma once

#include <thread>

namespace tv::platform {

// Whether the program has an application object whose thread runs the windows' event loop
// (without one, IsUiThread holds on every thread).
bool HasUiLoop();
// On the UI thread, while it runs a call that another thread made with RunOnUiThread (or
// SendMessage) and waits for: that thread's id; otherwise none.
std::thread::id ServedCaller();

}  // namespace tv::platform
