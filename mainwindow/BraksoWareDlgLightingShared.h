// What the COLOR page's handler files (BraksoWareDlgLighting.cpp, BraksoWareDlgKeyColors.cpp)
// share. UI thread only, unless said.
#pragma once

#include "mainwindow/BraksoWareDlg.h"

// Gives the selected keys the colour and queues their upload; bSave: the record takes the
// effect and the colours and the current profile is saved (an LED test step saves nothing).
void ApplyColorToSelection(CBraksoWareDlg& dlg, COLORREF clr, bool bSave);
// Queues an upload of the selection and the working colours as they are now, and starts the
// upload worker when none runs.
void QueueKeyColorUpload(CBraksoWareDlg& dlg, bool bSave, bool bPresetShowing = false);
// An upload is queued or running (any thread).
bool IsKeyColorUploadRunning();
