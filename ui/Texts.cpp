#include "ui/Texts.h"

#include "keys/ProgramSettings.h"
#include "platform/mfc/CWinApp.h"

CString LoadText(UINT nId) {
  CString s;
  s.LoadString(AfxGetInstanceHandle(), nId, GetUiLanguageId());
  return s;
}
