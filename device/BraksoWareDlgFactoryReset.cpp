// CBraksoWareDlg, the factory reset.
// Handlers still to be built have PendingHandler() as their whole body.
#include "app/BraksoWareDlg.h"

#include "app/PendingHandler.h"

void CBraksoWareDlg::OnFactoryreset() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedResetall() { PendingHandler(); }
