#include "platform/win32/files/RegistryText.h"

#include <cstdio>

#include "platform/string/CString.h"

namespace tv::registry {

namespace {

// Case folding for key and value names: ASCII and Latin-1 letters.
char16_t FoldChar(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 0x20);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20);
  return c;
}

}  // namespace

std::u16string Fold(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out) c = FoldChar(c);
  return out;
}

Value* FindValue(Key& key, const std::u16string& strName) {
  const std::u16string folded = Fold(strName);
  for (Value& v : key.values)
    if (Fold(v.strName) == folded) return &v;
  return nullptr;
}

namespace {

// --- The file format -------------------------------------------------------------------------
//
//   [HKEY_CURRENT_USER\Software\Tandrel Vrel\Tandrel Vrel\Tandrel Vrel]
//   "Min"=dword:00000001
//   "ExecuteFile"=sz:"/usr/bin/tandrel-vrel"
//   "Blob"=hex:01,02,ff
//   "Other"=hex(11):00,00,00,00,00,00,00,00
//
// Names and texts are UTF-8 in double quotes; \" \\ and \uXXXX (control characters, lone
// surrogates) are the escapes. sz: is a string with one terminating zero; data of any other
// shape is written as hex(<type>).

const char HEX_DIGITS[] = "0123456789abcdef";

void AppendQuoted(std::string& out, std::u16string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    const bool bPair = c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
    if (bPair) {
      out += Utf16ToUtf8(text.substr(i, 2));
      ++i;
    } else if (c == u'"' || c == u'\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c <= 0xDFFF)) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
      out += buf;
    } else {
      out += Utf16ToUtf8(text.substr(i, 1));
    }
  }
  out += '"';
}

void AppendHexBytes(std::string& out, const std::vector<BYTE>& data) {
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (i) out += ',';
    out += HEX_DIGITS[data[i] >> 4];
    out += HEX_DIGITS[data[i] & 0xF];
  }
}

// The string of REG_SZ data that is exactly "text plus one terminating zero", if it is one.
bool AsPlainString(const std::vector<BYTE>& data, std::u16string& text) {
  if (data.size() < 2 || data.size() % 2 != 0) return false;
  const std::size_t nUnits = data.size() / 2;
  text.clear();
  for (std::size_t i = 0; i < nUnits; ++i) {
    const char16_t c = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    if (i + 1 == nUnits) return c == 0;
    if (c == 0) return false;
    text += c;
  }
  return false;
}

}  // namespace

std::string WriteRegistryText(const KeyMap& keys) {
  std::string out =
      "; Tandrel Vrel settings. Written by the program; a file it cannot read is moved aside.\n"
      "; Values: dword:<8 hex digits>, sz:\"<text>\", hex:<bytes> (binary), hex(<type>):<bytes>.\n";
  for (const auto& [folded, key] : keys) {
    out += "\n[";
    out += Utf16ToUtf8(key.strPath);
    out += "]\n";
    for (const Value& v : key.values) {
      AppendQuoted(out, v.strName);
      out += '=';
      std::u16string text;
      if (v.dwType == TYPE_DWORD && v.data.size() == 4) {
        char buf[16];
        const unsigned dw = v.data[0] | (v.data[1] << 8) | (v.data[2] << 16) | (static_cast<unsigned>(v.data[3]) << 24);
        std::snprintf(buf, sizeof buf, "dword:%08x", dw);
        out += buf;
      } else if (v.dwType == TYPE_SZ && AsPlainString(v.data, text)) {
        out += "sz:";
        AppendQuoted(out, text);
      } else if (v.dwType == TYPE_BINARY) {
        out += "hex:";
        AppendHexBytes(out, v.data);
      } else {
        out += "hex(" + std::to_string(v.dwType) + "):";
        AppendHexBytes(out, v.data);
      }
      out += '\n';
    }
  }
  return out;
}

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Valid UTF-8 that converts to UTF-16 and back unchanged.
bool IsCleanUtf8(std::string_view s) { return Utf16ToUtf8(Utf8ToUtf16(s)) == s; }

// Reads a quoted string at s[pos] (pos at the opening quote); pos ends behind the closing one.
bool ParseQuoted(std::string_view s, std::size_t& pos, std::u16string& out) {
  if (pos >= s.size() || s[pos] != '"') return false;
  ++pos;
  out.clear();
  std::string run;
  auto flush = [&]() -> bool {
    if (!IsCleanUtf8(run)) return false;
    out += Utf8ToUtf16(run);
    run.clear();
    return true;
  };
  while (pos < s.size()) {
    const char c = s[pos];
    if (c == '"') {
      ++pos;
      return flush();
    }
    if (static_cast<unsigned char>(c) < 0x20) return false;
    if (c != '\\') {
      run += c;
      ++pos;
      continue;
    }
    if (!flush() || pos + 1 >= s.size()) return false;
    const char e = s[pos + 1];
    if (e == '"' || e == '\\') {
      out += static_cast<char16_t>(e);
      pos += 2;
    } else if (e == 'u' && pos + 6 <= s.size()) {
      unsigned v = 0;
      for (std::size_t k = 2; k < 6; ++k) {
        const int h = HexValue(s[pos + k]);
        if (h < 0) return false;
        v = v * 16 + static_cast<unsigned>(h);
      }
      out += static_cast<char16_t>(v);
      pos += 6;
    } else {
      return false;
    }
  }
  return false;
}

bool ParseHexBytes(std::string_view s, std::vector<BYTE>& out) {
  out.clear();
  if (s.empty()) return true;
  std::size_t pos = 0;
  for (;;) {
    if (pos + 2 > s.size()) return false;
    const int hi = HexValue(s[pos]);
    const int lo = HexValue(s[pos + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<BYTE>(hi * 16 + lo));
    pos += 2;
    if (pos == s.size()) return true;
    if (s[pos] != ',') return false;
    ++pos;
  }
}

bool ParseValueData(std::string_view s, Value& v) {
  if (s.rfind("dword:", 0) == 0) {
    s.remove_prefix(6);
    if (s.size() != 8) return false;
    unsigned dw = 0;
    for (char c : s) {
      const int h = HexValue(c);
      if (h < 0) return false;
      dw = dw * 16 + static_cast<unsigned>(h);
    }
    v.dwType = TYPE_DWORD;
    v.data = {static_cast<BYTE>(dw), static_cast<BYTE>(dw >> 8), static_cast<BYTE>(dw >> 16), static_cast<BYTE>(dw >> 24)};
    return true;
  }
  if (s.rfind("sz:", 0) == 0) {
    std::size_t pos = 3;
    std::u16string text;
    if (!ParseQuoted(s, pos, text) || pos != s.size()) return false;
    v.dwType = TYPE_SZ;
    v.data.clear();
    for (char16_t c : text) {
      v.data.push_back(static_cast<BYTE>(c & 0xFF));
      v.data.push_back(static_cast<BYTE>(c >> 8));
    }
    v.data.push_back(0);
    v.data.push_back(0);
    return true;
  }
  if (s.rfind("hex:", 0) == 0) {
    v.dwType = TYPE_BINARY;
    return ParseHexBytes(s.substr(4), v.data);
  }
  if (s.rfind("hex(", 0) == 0) {
    const std::size_t nClose = s.find("):");
    if (nClose == std::string_view::npos || nClose <= 4 || nClose > 14) return false;
    unsigned long long type = 0;
    for (std::size_t i = 4; i < nClose; ++i) {
      if (s[i] < '0' || s[i] > '9') return false;
      type = type * 10 + static_cast<unsigned>(s[i] - '0');
    }
    if (type > 0xFFFFFFFFull) return false;
    v.dwType = static_cast<DWORD>(type);
    return ParseHexBytes(s.substr(nClose + 2), v.data);
  }
  return false;
}

}  // namespace

bool IsValidKeyPath(std::u16string_view path) {
  if (path.empty()) return false;
  for (char16_t c : path)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

bool ParseRegistryText(std::string_view text, KeyMap& keys) {
  keys.clear();
  Key* pKey = nullptr;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t nEnd = text.find('\n', pos);
    if (nEnd == std::string_view::npos) nEnd = text.size();
    std::string_view line = text.substr(pos, nEnd - pos);
    pos = nEnd + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      if (line.back() != ']' || line.size() < 3) return false;
      const std::string_view path = line.substr(1, line.size() - 2);
      if (!IsCleanUtf8(path)) return false;
      const std::u16string strPath = Utf8ToUtf16(path);
      const std::u16string folded = Fold(strPath);
      if (!IsValidKeyPath(strPath) || folded.rfind(Fold(REGISTRY_ROOT_CURRENT_USER), 0) != 0) return false;
      auto [it, bNew] = keys.try_emplace(folded);
      if (bNew) it->second.strPath = strPath;
      pKey = &it->second;
      continue;
    }
    if (line.front() != '"' || pKey == nullptr) return false;
    Value v;
    std::size_t nPos = 0;
    if (!ParseQuoted(line, nPos, v.strName) || nPos >= line.size() || line[nPos] != '=') return false;
    if (!ParseValueData(line.substr(nPos + 1), v)) return false;
    if (Value* pOld = FindValue(*pKey, v.strName)) *pOld = std::move(v);
    else pKey->values.push_back(std::move(v));
  }
  return true;
}

}  // namespace tv::registry
