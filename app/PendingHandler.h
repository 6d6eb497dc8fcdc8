// PendingHandler: the whole body of a main-window handler whose behaviour is not built yet.
//
// Such a handler is already routed by the message map and callable by the rest of the program,
// so the window links and runs; a call does nothing visible. Each call is counted and the name
// of the calling function is kept, so tests can tell which handler a message reached. A handler
// that returns a value returns the value-initialised one (FALSE, 0, nullptr, an empty string).
#pragma once

#include <source_location>
#include <type_traits>

namespace tv::app {

// Bookkeeping of the calls; thread-safe (workers and the UI thread may both reach stubs).
void CountPendingCall(const char* pszFunction);

}  // namespace tv::app

// Calls counted since the last reset.
long GetPendingHandlerCalls();
// The function name of the last call (as the compiler spells it), or "" when none since reset.
const char* GetLastPendingHandler();
void ResetPendingHandlerCalls();

template <class T = void>
T PendingHandler(const std::source_location& where = std::source_location::current()) {
  tv::app::CountPendingCall(where.function_name());
  if constexpr (!std::is_void_v<T>) return T{};
}
