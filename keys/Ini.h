// CIni: single 32-bit settings kept as REG_DWORD values of one registry key of the current
// user, HKEY_CURRENT_USER\SOFTWARE\Tandrel Vrel\Tandrel Vrel\Initialization. There is no cache:
// every call opens the key, reads or writes one value and closes it again.
#pragma once

#include "platform/string/CString.h"
#include "platform/win32/kernel/WinTypes.h"

// The parts of the key path: "%s%s\Initialization" of these two.
inline constexpr char16_t INI_KEY_BASE[] = u"SOFTWARE\\Tandrel Vrel\\";
inline constexpr char16_t INI_KEY_PRODUCT[] = u"Tandrel Vrel";

class CIni {
 public:
  CIni();
  virtual ~CIni();

  // bWrite: stores *pValue (a failure is dropped; nothing is shown). Otherwise *pValue takes
  // the stored value, or dwDefault when it cannot be read.
  void ExchangeDword(bool bWrite, CString valueName, DWORD* pValue, DWORD dwDefault);

  // The stored value: its 4 bytes, little-endian, whatever its registry type; data shorter
  // than 4 bytes is zero-extended. dwDefault when the value is missing, longer than 4 bytes or
  // unreadable, and also when the key can be neither opened nor created. Reading creates the
  // key (not the value) when it is missing.
  DWORD ReadDword(LPCWSTR keyPath, LPCWSTR valueName, DWORD dwDefault);
  // Stores the value as REG_DWORD (replacing a value of another type), creating the key when
  // needed. FALSE when it could not be stored.
  BOOL WriteDword(LPCWSTR keyPath, LPCWSTR valueName, DWORD dwValue);

  // The key path every call uses.
  static CString GetKeyPath();

 protected:
  // Set by the constructor and read by no operation of this class.
  CString m_strSection;
  CString m_strFile;
};
