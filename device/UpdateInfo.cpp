#include "device/UpdateInfo.h"

#include <climits>
#include <string>

#include "platform/mfc/AnsiText.h"

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; }

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// A hexadecimal unsigned 32-bit number as a stream extraction reads it: leading blanks, an
// optional "0x", at least one digit; it ends at the first other character.
BOOL ReadHexNumber(const CString& strText, DWORD& dwValue) {
  int i = 0;
  const int n = strText.GetLength();
  while (i < n && IsBlank(strText[i])) ++i;
  if (i + 1 < n && strText[i] == u'0' && (strText[i + 1] == u'x' || strText[i + 1] == u'X') && i + 2 < n &&
      HexDigit(strText[i + 2]) >= 0)
    i += 2;
  unsigned long long ullValue = 0;
  int nDigits = 0;
  for (; i < n && HexDigit(strText[i]) >= 0; ++i, ++nDigits) {
    ullValue = ullValue * 16 + static_cast<unsigned>(HexDigit(strText[i]));
    if (ullValue > 0xFFFFFFFFull) return FALSE;
  }
  if (nDigits == 0) return FALSE;
  dwValue = static_cast<DWORD>(ullValue);
  return TRUE;
}

// One part of a version: a number that is not negative, modulo 256.
BOOL ReadVersionPart(const CString& strText, BYTE& byPart) {
  long nValue = 0;
  if (!ReadDecimalNumber(strText, nValue) || nValue < 0) return FALSE;
  byPart = static_cast<BYTE>(nValue % 256);
  return TRUE;
}

}  // namespace

BOOL ReadDecimalNumber(const CString& strText, long& nValue) {
  int i = 0;
  const int n = strText.GetLength();
  while (i < n && IsBlank(strText[i])) ++i;
  bool bNegative = false;
  if (i < n && (strText[i] == u'+' || strText[i] == u'-')) bNegative = strText[i++] == u'-';
  long long llValue = 0;
  int nDigits = 0;
  for (; i < n && strText[i] >= u'0' && strText[i] <= u'9'; ++i, ++nDigits) {
    if (llValue <= static_cast<long long>(INT32_MAX) + 1) llValue = llValue * 10 + (strText[i] - u'0');
  }
  if (nDigits == 0) return FALSE;
  if (bNegative) llValue = -llValue;
  if (llValue > INT32_MAX) llValue = INT32_MAX;
  if (llValue < INT32_MIN) llValue = INT32_MIN;
  nValue = static_cast<long>(llValue);
  return TRUE;
}

BOOL ParseSwInfo(const std::vector<CString>& vecLines, FwVersion& dwVersion) {
  if (vecLines.size() < 2) return FALSE;
  const CString& strLine = vecLines[1];
  const int nEquals = strLine.Find(u'=');
  if (nEquals < 0) return FALSE;
  long nValue = 0;
  if (!ReadDecimalNumber(strLine.Mid(nEquals + 1), nValue) || nValue < 0) return FALSE;
  dwVersion = static_cast<FwVersion>(nValue);
  return TRUE;
}

BOOL ParseFwVersionText(const CString& strText, FwVersion& dwVersion) {
  const int nFirst = strText.Find(u'.');
  if (nFirst < 0) return FALSE;
  const int nSecond = strText.Find(u'.', nFirst + 1);
  const int nLast = strText.ReverseFind(u'.');
  const CString strMinor = nSecond < 0 ? strText.Mid(nFirst + 1) : strText.Mid(nFirst + 1, nSecond - nFirst - 1);
  BYTE byMajor = 0, byMinor = 0, byPatch = 0;
  if (!ReadVersionPart(strText.Left(nFirst), byMajor) || !ReadVersionPart(strMinor, byMinor) ||
      !ReadVersionPart(strText.Mid(nLast + 1), byPatch))
    return FALSE;
  dwVersion = PackFwVersion(byMajor, byMinor, byPatch);
  return TRUE;
}

BOOL ParseFwInfoLine(const CString& strLine, FwInfoLine& info) {
  // The fields that are not empty, in order.
  std::vector<CString> vecFields;
  int nStart = 0;
  for (int i = 0; i <= strLine.GetLength(); ++i) {
    if (i == strLine.GetLength() || strLine[i] == u'\t') {
      if (i > nStart) vecFields.push_back(strLine.Mid(nStart, i - nStart));
      nStart = i + 1;
    }
  }
  if (vecFields.size() < 4) return FALSE;
  DWORD dwId = 0;
  FwVersion dwVersion = 0;
  if (!ReadHexNumber(vecFields[1], dwId) || !ParseFwVersionText(vecFields[2], dwVersion)) return FALSE;
  // The file name is what follows the last TAB; a line end the file kept is not part of it.
  CString strName = strLine.Mid(strLine.ReverseFind(u'\t') + 1);
  strName.TrimRight(u"\r\n");
  if (!IsBareFileName(strName)) return FALSE;
  info.wVendorId = static_cast<WORD>(dwId >> 16);
  info.wProductId = static_cast<WORD>(dwId & 0xFFFF);
  info.dwVersion = dwVersion;
  info.strFileName = strName;
  return TRUE;
}

int FindFwInfoLine(const std::vector<CString>& vecLines, WORD wProductId, FwInfoLine& info) {
  for (std::size_t i = 0; i < vecLines.size(); ++i) {
    FwInfoLine line;
    if (ParseFwInfoLine(vecLines[i], line) && line.wProductId == wProductId) {
      info = line;
      return static_cast<int>(i);
    }
  }
  return -1;
}

BOOL IsBareFileName(const CString& strName) {
  if (strName.IsEmpty() || strName[0] == u'.' || strName.Find(u"..") >= 0) return FALSE;
  for (int i = 0; i < strName.GetLength(); ++i) {
    const char16_t c = strName[i];
    if (c == u'/' || c == u'\\' || c < u' ' || c == 0x7F) return FALSE;
  }
  return TRUE;
}

CString ServerFileUrl(const CString& strServer, const CString& strPath) {
  CString strUrl = strServer;
  for (int i = 0; i < strPath.GetLength(); ++i) {
    if (strPath[i] == u' ') strUrl += u"%20";
    else strUrl += strPath[i];
  }
  return strUrl;
}

std::vector<CString> SplitInfoFileLines(std::string_view bytes, bool bAnsi) {
  std::vector<CString> vecLines;
  std::size_t nStart = 0;
  while (nStart < bytes.size()) {
    std::size_t nEnd = bytes.find('\n', nStart);
    if (nEnd == std::string_view::npos) nEnd = bytes.size();
    std::string_view line = bytes.substr(nStart, nEnd - nStart);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    vecLines.push_back(bAnsi ? CString(tv::AnsiToUtf16(line).c_str()) : CString::FromUtf8(line));
    nStart = nEnd + 1;
  }
  return vecLines;
}
