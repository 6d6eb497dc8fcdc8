// CBraksoWareDlg, per-key colours: selection, upload, read-back and the colour pickers.
// Handlers still to be built have PendingHandler() as their whole body.
#include "app/BraksoWareDlg.h"

#include "app/PendingHandler.h"

void CBraksoWareDlg::SetSelectedKeysColor(COLORREF) { PendingHandler(); }

void CBraksoWareDlg::UploadKeyColors() { PendingHandler(); }

void CBraksoWareDlg::ReadBackKeyColors() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedSelectAll() { PendingHandler(); }

LRESULT CBraksoWareDlg::OnColorPickerSelChange(WPARAM, LPARAM) { return PendingHandler<LRESULT>(); }

LRESULT CBraksoWareDlg::OnColorPickerSelEndOk(WPARAM, LPARAM) { return PendingHandler<LRESULT>(); }
