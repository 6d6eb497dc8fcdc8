#include "macros/DeviceMacro.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string>

std::vector<DeviceMacro> g_vecDeviceMacros;

namespace {

// The system ANSI code page of the keyboard's macro names.
constexpr const char* kAnsiCodePage = "CP949";

class CIconv {
 public:
  CIconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
  ~CIconv() {
    if (IsOpen()) iconv_close(m_cd);
  }
  CIconv(const CIconv&) = delete;
  CIconv& operator=(const CIconv&) = delete;
  bool IsOpen() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

  // Converts the whole input; false when any of it has no conversion.
  bool Convert(const char* in, std::size_t nIn, std::string& out) {
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    out.clear();
    char buf[64];
    char* pIn = const_cast<char*>(in);
    while (nIn > 0) {
      char* pOut = buf;
      std::size_t nOut = sizeof buf;
      std::size_t r = iconv(m_cd, &pIn, &nIn, &pOut, &nOut);
      out.append(buf, static_cast<std::size_t>(pOut - buf));
      if (r == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
    }
    char* pOut = buf;
    std::size_t nOut = sizeof buf;
    if (iconv(m_cd, nullptr, nullptr, &pOut, &nOut) == static_cast<std::size_t>(-1)) return false;
    out.append(buf, static_cast<std::size_t>(pOut - buf));
    return true;
  }

 private:
  iconv_t m_cd;
};

}  // namespace

void MacroNameToAnsi(const CString& strName, char (&szOut)[DEVMACRO_NAME_SIZE]) {
  std::memset(szOut, 0, sizeof szOut);
  CIconv conv(kAnsiCodePage, "UTF-16LE");
  const std::u16string& name = strName.str();
  std::size_t nUsed = 0;
  for (std::size_t i = 0; i < name.size();) {
    std::size_t nUnits = 1;
    if (name[i] >= 0xD800 && name[i] <= 0xDBFF && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF)
      nUnits = 2;
    char in[4];
    for (std::size_t k = 0; k < nUnits; ++k) {
      in[2 * k] = static_cast<char>(name[i + k] & 0xFF);
      in[2 * k + 1] = static_cast<char>(name[i + k] >> 8);
    }
    std::string bytes;
    if (!conv.IsOpen() || !conv.Convert(in, 2 * nUnits, bytes) || bytes.empty() || bytes.find('\0') != std::string::npos)
      bytes.assign(1, '?');
    if (nUsed + bytes.size() > sizeof szOut) break;
    std::memcpy(szOut + nUsed, bytes.data(), bytes.size());
    nUsed += bytes.size();
    i += nUnits;
  }
}

CString AnsiToMacroName(const char (&szName)[DEVMACRO_NAME_SIZE]) {
  std::size_t nLen = 0;
  while (nLen < sizeof szName && szName[nLen] != 0) ++nLen;
  CIconv conv("UTF-16LE", kAnsiCodePage);
  std::u16string out;
  std::size_t i = 0;
  while (i < nLen) {
    // One character: a lead byte 0x81..0xFE takes the byte after it.
    const BYTE by = static_cast<BYTE>(szName[i]);
    std::size_t nBytes = (by >= 0x81 && by <= 0xFE && i + 1 < nLen) ? 2 : 1;
    std::string wide;
    if (conv.IsOpen() && conv.Convert(szName + i, nBytes, wide) && wide.size() >= 2) {
      for (std::size_t k = 0; k + 1 < wide.size(); k += 2)
        out.push_back(static_cast<char16_t>(static_cast<BYTE>(wide[k]) | (static_cast<BYTE>(wide[k + 1]) << 8)));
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
