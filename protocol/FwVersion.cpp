#include "protocol/FwVersion.h"

CString FormatFwVersion(FwVersion v) {
  CString text;
  text.Format(u"%d.%d%d", static_cast<int>(FwVersionMajor(v)), static_cast<int>(FwVersionMinor(v)),
              static_cast<int>(FwVersionPatch(v)));
  return text;
}

CString FormatFwVersionHex(FwVersion v) {
  CString text;
  text.Format(u"%X.%X%X", static_cast<unsigned>(FwVersionMajor(v)),
              static_cast<unsigned>(FwVersionMinor(v)), static_cast<unsigned>(FwVersionPatch(v)));
  return text;
}

CString FormatFirmwareVersion(FwVersion v) {
  CString text;
  text.Format(u"%d.%d.%d", static_cast<int>(FwVersionMajor(v)), static_cast<int>(FwVersionMinor(v)),
              static_cast<int>(FwVersionPatch(v)));
  return text;
}
