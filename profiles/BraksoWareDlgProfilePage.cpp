// CBraksoWareDlg, the profile page: the profile list and its buttons and commands.
// Handlers still to be built have PendingHandler() as their whole body.
#include "app/BraksoWareDlg.h"

#include "app/PendingHandler.h"
#include "platform/mfc/CMessageBoxDialog.h"

void CBraksoWareDlg::OnNMClickProfileList(NMHDR*, LRESULT*) { PendingHandler(); }

void CBraksoWareDlg::OnNMDblclkProfileList(NMHDR*, LRESULT*) { PendingHandler(); }

void CBraksoWareDlg::OnNMRClickProfileList(NMHDR*, LRESULT*) { PendingHandler(); }

void CBraksoWareDlg::OnNMCustomdrawProfileList(NMHDR*, LRESULT*) { PendingHandler(); }

void CBraksoWareDlg::OnProfileDelete() { PendingHandler(); }

void CBraksoWareDlg::OnProfileRename() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedAdd() { PendingHandler(); }

// Refresh (also the keyboard's own request, input report 2A): everything is read back 100 ms
// later (timer 103).
void CBraksoWareDlg::OnBnClickedRefreshDevice() {
  if (SetTimer(IDT_DEVICE_SYNC, 100, nullptr) == 0) AfxMessageBox(u"ERROR: Failed to set timer!", MB_OK);
}

void CBraksoWareDlg::OnBnClickedUpdatemacro() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedRename() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedOpenFolder() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedDel() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedExport() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedEdit() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedCopy() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedRefresh() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedAllDelete() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedWriteMacros() { PendingHandler(); }

void CBraksoWareDlg::OnProfileLoadCommand() { PendingHandler(); }
