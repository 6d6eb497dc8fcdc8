#include "protocol/DeviceMacro.h"

#include <cstring>
#include <string>
#include <string_view>

#include "platform/mfc/AnsiText.h"

std::vector<DeviceMacro> g_vecDeviceMacros;

void MacroNameToAnsi(const CString& strName, char (&szOut)[DEVMACRO_NAME_SIZE]) {
  std::memset(szOut, 0, sizeof szOut);
  const std::u16string& name = strName.str();
  std::size_t nUsed = 0;
  for (std::size_t i = 0; i < name.size();) {
    std::size_t nUnits = 1;
    if (name[i] >= 0xD800 && name[i] <= 0xDBFF && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF)
      nUnits = 2;
    // One character at a time, so that a name is cut between characters, never inside one.
    bool bExact = false;
    std::string bytes = tv::Utf16ToAnsi(std::u16string_view(name).substr(i, nUnits), &bExact);
    if (!bExact || bytes.empty() || bytes.find('\0') != std::string::npos) bytes.assign(1, '?');
    if (nUsed + bytes.size() > sizeof szOut) break;
    std::memcpy(szOut + nUsed, bytes.data(), bytes.size());
    nUsed += bytes.size();
    i += nUnits;
  }
}

CString AnsiToMacroName(const char (&szName)[DEVMACRO_NAME_SIZE]) {
  std::size_t nLen = 0;
  while (nLen < sizeof szName && szName[nLen] != 0) ++nLen;
  std::u16string out;
  std::size_t i = 0;
  while (i < nLen) {
    // One character: a lead byte 0x81..0xFE takes the byte after it.
    const BYTE by = static_cast<BYTE>(szName[i]);
    std::size_t nBytes = (by >= 0x81 && by <= 0xFE && i + 1 < nLen) ? 2 : 1;
    // CP949 has no code for U+FFFD: one in the result marks bytes without a conversion.
    const std::u16string wide = tv::AnsiToUtf16(std::string_view(szName + i, nBytes));
    if (!wide.empty() && wide.find(u'\uFFFD') == std::u16string::npos) {
      out += wide;
    } else {
      out.push_back(u'?');
      nBytes = 1;
    }
    i += nBytes;
  }
  return CString(std::move(out));
}

int FindDeviceMacroByName(const std::vector<DeviceMacro>& vecList, int nSkip, const CString& strName) {
  char szWanted[DEVMACRO_NAME_SIZE];
  MacroNameToAnsi(strName, szWanted);
  for (std::size_t i = 0; i < vecList.size(); ++i) {
    if (static_cast<int>(i) == nSkip) continue;
    if (std::strncmp(vecList[i].szName, szWanted, DEVMACRO_NAME_SIZE) == 0) return static_cast<int>(i);
  }
  return -1;
}

int FindDeviceMacroByName(int nSkip, const CString& strName) {
  return FindDeviceMacroByName(g_vecDeviceMacros, nSkip, strName);
}
