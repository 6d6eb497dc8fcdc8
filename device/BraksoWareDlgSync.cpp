// CBraksoWareDlg, the read-back of every setting from the keyboard into the working record.
// Handlers still to be built have PendingHandler() as their whole body.
#include "app/BraksoWareDlg.h"

#include "app/PendingHandler.h"

void CBraksoWareDlg::SyncFromDevice() { PendingHandler(); }

void CBraksoWareDlg::ReadLedSettings() { PendingHandler(); }
