// CBraksoWareDlg, profile files: save, list, create, switch.
// Handlers still to be built have PendingHandler() as their whole body.
#include "app/BraksoWareDlg.h"

#include "app/PendingHandler.h"

void CBraksoWareDlg::SaveProfile(int) { PendingHandler(); }

void CBraksoWareDlg::ListProfiles(CString, BOOL) { PendingHandler(); }

void CBraksoWareDlg::CreateDefaultProfile() { PendingHandler(); }

void CBraksoWareDlg::ReloadProfile() { PendingHandler(); }

void CBraksoWareDlg::SelectProfile(int) { PendingHandler(); }

void CBraksoWareDlg::ActivateNewProfile(int) { PendingHandler(); }

void CBraksoWareDlg::LoadSelectedProfile() { PendingHandler(); }
