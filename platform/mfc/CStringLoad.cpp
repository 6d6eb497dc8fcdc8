#include "platform/mfc/CString.h"

// The string table lookup is provided by the resource layer; until it exists every id is
// unknown.
BOOL CString::LoadString(UINT nId) {
  (void)nId;
  m_str.clear();
  return FALSE;
}
