// CBraksoWareDlg, the firmware update through the keyboard's boot loader.
// Handlers still to be built have PendingHandler() as their whole body.
#include "app/BraksoWareDlg.h"

#include "app/PendingHandler.h"

void CBraksoWareDlg::OnFwupdate() { PendingHandler(); }
