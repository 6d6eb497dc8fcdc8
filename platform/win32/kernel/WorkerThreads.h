// Worker threads that must end before the process-wide objects go.
//
// Every thread started with CreateThread or AfxBeginThread (Threads.h) registers itself here
// and leaves when it ends; a thread started any other way that uses process-wide objects is
// registered by its starter, who unregisters it once it has joined the thread. When the program
// exits, CGlobalObjects asks every registered worker to stop and joins it, within one overall
// bound (real time, whatever clock the program runs on), before it destroys any process-wide
// object.
#pragma once

#include <memory>

#include "platform/win32/kernel/WinTypes.h"

// How the exit sequence stops and joins one worker.
class CJoinableWorker {
 public:
  virtual ~CJoinableWorker() = default;
  // Asks the thread to end soon (sets its stop flag, wakes it); must not block.
  virtual void RequestStop() = 0;
  // Waits at most dwTimeoutMs for the thread to end; TRUE once it has ended and is joined.
  // Also TRUE for a thread that has already been joined.
  virtual BOOL Join(DWORD dwTimeoutMs) = 0;
};

// Registers a running worker. The registry shares ownership of pWorker, so the worker may be
// unregistered (from any thread, also from the worker itself) while the exit sequence joins it.
// Returns the registration's id, or 0 when pWorker is null or the exit sequence has already
// begun (the caller must then stop and join the thread itself).
DWORD RegisterWorker(std::shared_ptr<CJoinableWorker> pWorker);

// Ends a registration (the thread has been joined by its starter, or will be). Unknown ids are
// ignored.
void UnregisterWorker(DWORD dwId);

// The number of registered workers.
int GetRegisteredWorkerCount();

// Used by the exit sequence: closes the registry to new workers, asks every registered worker
// to stop, then joins them one after the other, all within dwBoundMs. Joined workers leave the
// registry. Returns TRUE when every worker has ended; FALSE when one was still running at the
// end of the bound (it stays registered).
BOOL StopAndJoinWorkers(DWORD dwBoundMs);

// Opens the registry to new workers again (a new set of process-wide objects is being built).
void ReopenWorkerRegistry();
