// CBraksoWareDlg, the software and firmware update checks and the installer download.
// Handlers still to be built have PendingHandler() as their whole body.
#include "app/BraksoWareDlg.h"

#include "app/PendingHandler.h"

void CBraksoWareDlg::OnSwinfo() { PendingHandler(); }

void CBraksoWareDlg::OnSwupdate() { PendingHandler(); }

void CBraksoWareDlg::OnFwinfo() { PendingHandler(); }

void CBraksoWareDlg::CheckSwUpdateInfo() { PendingHandler(); }

void CBraksoWareDlg::CheckFwUpdateInfo() { PendingHandler(); }

void CBraksoWareDlg::ReadFwInfoFile() { PendingHandler(); }
