// CBraksoWareDlg, the profile file loaders and the profile writer.
// Handlers still to be built have PendingHandler() as their whole body.
#include "app/BraksoWareDlg.h"

#include "app/PendingHandler.h"

void CBraksoWareDlg::LoadProfileFile(CString) { PendingHandler(); }

void CBraksoWareDlg::ApplyProfileFile(CString) { PendingHandler(); }

void CBraksoWareDlg::WriteProfileToDevice() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedUpdateprofile() { PendingHandler(); }
