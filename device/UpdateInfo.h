// The download server's two information files, read line by line. Pure unit.
//
// Software information: the second line carries the newest program version after its first
// "=", as a decimal packed FwVersion (1.3.7 is 66311).
//
// Firmware information: one firmware per line, TAB-separated (a run of TABs is one separator):
// display name, vendor and product id as one hexadecimal number VVVVPPPP, version a.b.c, and
// the firmware's file name after the last TAB. The file name must be a bare name: the program
// joins it to its own server path and profile folder, so a name that could step out of them
// (a separator, "..", a leading dot) makes the line unusable.
#pragma once

#include <string_view>
#include <vector>

#include "protocol/FwVersion.h"
#include "platform/string/CString.h"
#include "platform/win32/kernel/WinTypes.h"

// Server paths, below the download server's address.
inline constexpr char16_t kSwInfoServerPath[] = u"FW_SW_Download/Tandrel Vrel/TandrelVrelInfo.txt";
inline constexpr char16_t kFwInfoServerPath[] = u"FW_SW_Download/Brakso/BraksoQ7M/BraksoQ7MFWUpdateInfo.txt";
inline constexpr char16_t kFwFileServerFolder[] = u"FW_SW_Download/Brakso/BraksoQ7M/";
inline constexpr char16_t kInstallerServerFile[] = u"FW_SW_Download/Tandrel Vrel/TandrelVrelUpdate.exe";
inline constexpr char16_t kInstallerSaveName[] = u"TandrelVrelUpdate.exe";

// One usable line of the firmware information.
struct FwInfoLine {
  WORD wVendorId = 0;
  WORD wProductId = 0;
  FwVersion dwVersion = 0;
  CString strFileName;
};

// The lines of an information file's bytes, without their line ends ("\n" or "\r\n"): CP949 text
// when bAnsi (the firmware information), else UTF-8 (the software information). Bytes that are
// not valid text read as U+FFFD.
std::vector<CString> SplitInfoFileLines(std::string_view bytes, bool bAnsi);

// The number at the start of strText as the C library reads a base-10 long: leading blanks, an
// optional sign, digits up to the first other character, clamped to the 32-bit signed range.
// FALSE when there is no digit.
BOOL ReadDecimalNumber(const CString& strText, long& nValue);

// The newest program version of the software information's lines. FALSE (and dwVersion
// untouched) when there is no second line, no "=" in it, no number after it, or a negative one.
BOOL ParseSwInfo(const std::vector<CString>& vecLines, FwVersion& dwVersion);

// A version "a.b.c": a before the first ".", b between the first and the second "." (or to the
// end), c after the last "."; each part modulo 256. FALSE without a ".", when a part has no
// digits, or when a part is negative.
BOOL ParseFwVersionText(const CString& strText, FwVersion& dwVersion);

// One line of the firmware information. FALSE when the line has fewer than four fields, its id
// is not a hexadecimal 32-bit number, its version is not usable or its file name is not bare.
BOOL ParseFwInfoLine(const CString& strLine, FwInfoLine& info);

// The first usable line whose product id is wProductId (the vendor half is not compared).
// Its index, or -1 when no line matches.
int FindFwInfoLine(const std::vector<CString>& vecLines, WORD wProductId, FwInfoLine& info);

// A file name that stays inside the folder it is joined to: not empty, no "/" or "\", no
// control character, no "..", not starting with ".".
BOOL IsBareFileName(const CString& strName);

// strServer (ending in "/") followed by strPath, with each space written as "%20".
CString ServerFileUrl(const CString& strServer, const CString& strPath);
