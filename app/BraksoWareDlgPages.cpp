// CBraksoWareDlg, page switching: the five page buttons, the on-board profile buttons and the palette's
// show and enable.
// Handlers still to be built have PendingHandler() as their whole body.
#include "app/BraksoWareDlg.h"

#include "app/PendingHandler.h"

void CBraksoWareDlg::OnBnClickedAssign() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedColor() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedMacro() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedPollingRate() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedSetting() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedProfile1() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedProfile2() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedProfile3() { PendingHandler(); }

void CBraksoWareDlg::ShowFunctionButtons(BOOL) { PendingHandler(); }

void CBraksoWareDlg::EnableFunctionButtons(BOOL) { PendingHandler(); }
