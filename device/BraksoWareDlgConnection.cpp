// CBraksoWareDlg, the main window's device connection: hot-plug, the reopen, the input listener and the
// timer dispatcher.
// Handlers still to be built have PendingHandler() as their whole body.
#include "app/BraksoWareDlg.h"

#include "app/PendingHandler.h"

BOOL CBraksoWareDlg::OnDeviceChange(UINT, DWORD_PTR) { return PendingHandler<BOOL>(); }

void CBraksoWareDlg::OnTimer(UINT_PTR) { PendingHandler(); }

void CBraksoWareDlg::OnDeviceArrival(CString) { PendingHandler(); }

void CBraksoWareDlg::OnDeviceRemove(CString) { PendingHandler(); }

void CBraksoWareDlg::ReopenDevice() { PendingHandler(); }

void CBraksoWareDlg::UpdateKeyTestText() { PendingHandler(); }

UINT CBraksoWareDlg::HidListenLoop() { return PendingHandler<UINT>(); }
