// CBraksoWareDlg, assignment texts and the palette state of an assignment.
// Handlers still to be built have PendingHandler() as their whole body.
#include "app/BraksoWareDlg.h"

#include "app/PendingHandler.h"

CString CBraksoWareDlg::FormatAssignText() { return PendingHandler<CString>(); }

CString CBraksoWareDlg::ShowAssignState(CString&) { return PendingHandler<CString>(); }

BOOL CBraksoWareDlg::GetRemapText(int, CString&) { return PendingHandler<BOOL>(); }

BOOL CBraksoWareDlg::ShowKeyAssign(int, CString&) { return PendingHandler<BOOL>(); }
