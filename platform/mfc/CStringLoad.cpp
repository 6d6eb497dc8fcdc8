#include "platform/string/CString.h"

#include "platform/win32/files/Resources.h"

BOOL CString::LoadString(UINT nId) {
  std::u16string_view text;
  if (!tv::platform::FindString(nId, text)) {
    m_str.clear();
    return FALSE;
  }
  m_str.assign(text);
  return TRUE;
}

// The program carries one string table, the English one (0x409), which every caller asks for.
BOOL CString::LoadString(HINSTANCE, UINT nId, WORD) { return LoadString(nId); }
