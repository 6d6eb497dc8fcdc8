// A firmware or program version packed into 32 bits: major << 16 | minor << 8 | patch, one
// byte each, bits 24..31 zero. Newer means a strictly greater unsigned number. Shown without a
// separator between minor and patch, so 1.3.7 reads "1.37". Pure unit.
#pragma once

#include "platform/string/CString.h"
#include "platform/win32/kernel/WinTypes.h"

using FwVersion = DWORD;

inline constexpr int FWVERSION_MAJOR_SHIFT = 16;
inline constexpr int FWVERSION_MINOR_SHIFT = 8;
inline constexpr int FWVERSION_PATCH_SHIFT = 0;

constexpr FwVersion PackFwVersion(BYTE byMajor, BYTE byMinor, BYTE byPatch) {
  return (static_cast<FwVersion>(byMajor) << FWVERSION_MAJOR_SHIFT) |
         (static_cast<FwVersion>(byMinor) << FWVERSION_MINOR_SHIFT) |
         (static_cast<FwVersion>(byPatch) << FWVERSION_PATCH_SHIFT);
}
constexpr BYTE FwVersionMajor(FwVersion v) { return static_cast<BYTE>(v >> FWVERSION_MAJOR_SHIFT); }
constexpr BYTE FwVersionMinor(FwVersion v) { return static_cast<BYTE>(v >> FWVERSION_MINOR_SHIFT); }
constexpr BYTE FwVersionPatch(FwVersion v) { return static_cast<BYTE>(v >> FWVERSION_PATCH_SHIFT); }
constexpr bool IsNewerFwVersion(FwVersion candidate, FwVersion current) { return candidate > current; }

// "%d.%d%d": the program's own version and the firmware version on the main window.
CString FormatFwVersion(FwVersion v);
// "%X.%X%X": the firmware version as the keyboard's own tools write it.
CString FormatFwVersionHex(FwVersion v);
// "%d.%d.%d": a firmware version as a person reads it, 1.0.5 (the version page, the main window,
// the update dialog).
CString FormatFirmwareVersion(FwVersion v);
