// CBraksoWareDlg: the firmware-info check an interrupted update runs before it resumes.
//
// The firmware-info check of the update checks answers this; until it does, none is run and
// the resume goes on with the last file whose programming began, or asks for one.
#include "app/BraksoWareDlg.h"

BOOL CBraksoWareDlg::CheckFwInfoForResume(CString&, CString&) { return FALSE; }
