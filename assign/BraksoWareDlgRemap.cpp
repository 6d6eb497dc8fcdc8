// CBraksoWareDlg, the key remap table: editing, committing, writing to and reading from the keyboard.
// Handlers still to be built have PendingHandler() as their whole body.
#include "app/BraksoWareDlg.h"

#include "app/PendingHandler.h"

void CBraksoWareDlg::SelectKeyToAssign(int) { PendingHandler(); }

void CBraksoWareDlg::GetSelKeyRemapPos(BYTE&, BYTE&) { PendingHandler(); }

int CBraksoWareDlg::FindRemapKey() { return PendingHandler<int>(); }

void CBraksoWareDlg::AddRemapEntry() { PendingHandler(); }

void CBraksoWareDlg::RemoveRemapEntry() { PendingHandler(); }

void CBraksoWareDlg::CommitRemapTable(KeyRemapTable*, BOOL) { PendingHandler(); }

void CBraksoWareDlg::RefreshRemapTable(KeyRemapTable*, BOOL) { PendingHandler(); }

void CBraksoWareDlg::WriteRemapTable() { PendingHandler(); }

void CBraksoWareDlg::ReadRemapTable() { PendingHandler(); }

void CBraksoWareDlg::ResetRemapTable() { PendingHandler(); }

void CBraksoWareDlg::PurgeMacroFromRemapTable(KeyRemapTable*) { PendingHandler(); }

void CBraksoWareDlg::PurgeMacroFromProfiles() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedApply() { PendingHandler(); }
