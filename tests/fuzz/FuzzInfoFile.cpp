// Fuzz target: a downloaded information file, read as the update checks read it: its lines (the
// first input byte chooses CP949, as the firmware information, or UTF-8, as the software
// information), the newest program version, and every firmware line with the file name the
// program would download and save.
#include <string_view>
#include <vector>

#include "FuzzTarget.h"
#include "device/UpdateInfo.h"

namespace {

// The name joined to the server folder and the profile folder stays a plain file name.
bool IsPlainName(const CString& strName) {
  if (strName.IsEmpty() || strName[0] == u'.' || strName.Find(u"..") >= 0) return false;
  for (int i = 0; i < strName.GetLength(); ++i)
    if (strName[i] == u'/' || strName[i] == u'\\' || strName[i] < u' ') return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  if (nSize == 0 || nSize > 64 * 1024 + 1) return -1;  // the download keeps at most 64 KiB
  const bool bAnsi = (pData[0] & 1) != 0;
  const std::string_view bytes(reinterpret_cast<const char*>(pData + 1), nSize - 1);
  const std::vector<CString> vecLines = SplitInfoFileLines(bytes, bAnsi);
  FUZZ_CHECK(vecLines.size() <= bytes.size());
  for (const CString& strLine : vecLines) FUZZ_CHECK(strLine.Find(u'\n') < 0);

  // The program's version: a number, never negative, or nothing.
  FwVersion dwSw = 0x5A5A5A5A;
  if (ParseSwInfo(vecLines, dwSw)) {
    FUZZ_CHECK(dwSw <= 0x7FFFFFFFu);
  } else {
    FUZZ_CHECK(dwSw == 0x5A5A5A5A);
  }

  // Every usable firmware line names a plain file and a version of three bytes.
  for (const CString& strLine : vecLines) {
    FwInfoLine info;
    if (!ParseFwInfoLine(strLine, info)) continue;
    FUZZ_CHECK(IsPlainName(info.strFileName));
    FUZZ_CHECK(IsBareFileName(info.strFileName));
    FUZZ_CHECK((info.dwVersion >> 24) == 0);
  }
  // The line the keyboard's update would take is one of them.
  FwInfoLine found;
  const int nFound = FindFwInfoLine(vecLines, 0xA417, found);
  if (nFound >= 0) {
    FUZZ_CHECK(static_cast<std::size_t>(nFound) < vecLines.size());
    FUZZ_CHECK(found.wProductId == 0xA417);
    FUZZ_CHECK(IsPlainName(found.strFileName));
  }
  // A version text parses to three bytes or is refused.
  for (const CString& strLine : vecLines) {
    FwVersion dwVersion = 0x5A5A5A5A;
    if (ParseFwVersionText(strLine, dwVersion)) {
      FUZZ_CHECK((dwVersion >> 24) == 0);
    } else {
      FUZZ_CHECK(dwVersion == 0x5A5A5A5A);
    }
  }
  return 0;
}
