// What the COLOR page's handler files (BraksoWareDlgLighting.cpp, BraksoWareDlgKeyColors.cpp)
// share, and what the work that replaces or waits for the colour uploads calls (the resets,
// the read-back, the profile switch). UI thread only, unless said.
#pragma once

#include <cstddef>

#include "mainwindow/BraksoWareDlg.h"

// Gives the selected keys the colour and queues their upload; bSave: the record takes the
// effect and the colours and the current profile is saved (an LED test step saves nothing).
// bNow: uploaded here and now, inside a series that holds the keyboard (the LED reset).
void ApplyColorToSelection(CBraksoWareDlg& dlg, COLORREF clr, bool bSave, bool bNow = false);
// Queues an upload of the selection and the working colours as they are now, and starts the
// upload worker when none runs. bStaticFirst: the upload begins with static key colours (1A 03),
// as for a colour given to the keys.
void QueueKeyColorUpload(CBraksoWareDlg& dlg, bool bSave, bool bPresetShowing = false, bool bStaticFirst = false);
// The same upload of a colour given (static key colours first) on the calling thread, at once,
// in a keyboard transaction of its own (or inside the caller's).
void RunKeyColorUploadNow(CBraksoWareDlg& dlg, bool bSave);
// The window goes (its workers have ended): a save of the uploads still queued to the UI thread
// runs now, while the profile list is there, so the file keeps the last colours given.
void SaveQueuedKeyColorSave(CBraksoWareDlg& dlg);
// An upload is queued or running, or what a finished one shows on the windows (and may save)
// has still to run (any thread).
bool IsKeyColorUploadRunning();
// A later action of the user replaces the colour uploads still queued: they are dropped, and
// what the job in progress still has to show on the windows is not shown. The job in progress
// runs to its end; the action's own commands, which take the keyboard's transaction, follow it.
// Returns how many jobs were dropped. UI thread.
std::size_t SupersedeKeyColorUploads();
// Until no upload is queued or running: the UI thread's loop runs meanwhile, user input left
// queued. For work whose result the uploads must not lose (the read-back).
void WaitForKeyColorUploads();
