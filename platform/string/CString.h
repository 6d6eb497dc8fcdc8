// CString: a UTF-16 string with the interface of a Unicode MFC build.
//
// Text is held as char16_t. `Format` is type-safe: arguments are captured as a list of
// values (numbers, UTF-16 or narrow strings, pointers) and consumed by the printf-style
// directives, so a CString can be passed directly for %s. Narrow strings (%S, or a
// const char* for %s) are read as UTF-8.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/win32/kernel/WinTypes.h"

class CString;

namespace tv {

// One captured argument of CString::Format.
struct FormatArg {
  enum class Kind { Signed, Unsigned, Double, WideString, NarrowString, Pointer };
  Kind kind;
  union {
    long long i;
    unsigned long long u;
    double d;
    const char16_t* ws;
    const char* ns;
    const void* p;
  };

  FormatArg(bool v) : kind(Kind::Signed), i(v) {}
  FormatArg(char v) : kind(Kind::Signed), i(v) {}
  FormatArg(signed char v) : kind(Kind::Signed), i(v) {}
  FormatArg(short v) : kind(Kind::Signed), i(v) {}
  FormatArg(int v) : kind(Kind::Signed), i(v) {}
  FormatArg(long v) : kind(Kind::Signed), i(v) {}
  FormatArg(long long v) : kind(Kind::Signed), i(v) {}
  FormatArg(unsigned char v) : kind(Kind::Unsigned), u(v) {}
  FormatArg(unsigned short v) : kind(Kind::Unsigned), u(v) {}
  FormatArg(char16_t v) : kind(Kind::Unsigned), u(v) {}
  FormatArg(char32_t v) : kind(Kind::Unsigned), u(v) {}
  FormatArg(wchar_t v) : kind(Kind::Unsigned), u(static_cast<unsigned long long>(v)) {}
  FormatArg(unsigned int v) : kind(Kind::Unsigned), u(v) {}
  FormatArg(unsigned long v) : kind(Kind::Unsigned), u(v) {}
  FormatArg(unsigned long long v) : kind(Kind::Unsigned), u(v) {}
  FormatArg(float v) : kind(Kind::Double), d(v) {}
  FormatArg(double v) : kind(Kind::Double), d(v) {}
  FormatArg(const char16_t* v) : kind(Kind::WideString), ws(v) {}
  FormatArg(char16_t* v) : kind(Kind::WideString), ws(v) {}
  FormatArg(const char* v) : kind(Kind::NarrowString), ns(v) {}
  FormatArg(char* v) : kind(Kind::NarrowString), ns(v) {}
  FormatArg(const CString& v);
  FormatArg(std::nullptr_t) : kind(Kind::Pointer), p(nullptr) {}
  template <typename T>
    requires std::is_enum_v<T>
  FormatArg(T v) : FormatArg(static_cast<std::underlying_type_t<T>>(v)) {}
  template <typename T>
    requires(!std::is_same_v<std::remove_cv_t<T>, char> && !std::is_same_v<std::remove_cv_t<T>, char16_t>)
  FormatArg(T* v) : kind(Kind::Pointer), p(v) {}
};

// Formats `fmt` with `args` the way swprintf would on Windows. Unknown directives are
// copied as they stand; a directive without an argument formats as empty/zero.
std::u16string FormatString(std::u16string_view fmt, std::initializer_list<FormatArg> args);

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace tv

class CString {
 public:
  CString() = default;
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  CString(const char16_t* psz) : m_str(psz ? psz : u"") {}
  CString(const char16_t* pch, int nLength) : m_str(pch ? std::u16string(pch, nLength > 0 ? nLength : 0) : std::u16string()) {}
  CString(char16_t ch, int nRepeat = 1) : m_str(nRepeat > 0 ? nRepeat : 0, ch) {}
  CString(std::u16string s) : m_str(std::move(s)) {}
  CString(std::u16string_view s) : m_str(s) {}
  // Narrow text is UTF-8.
  explicit CString(const char* utf8) : m_str(tv::Utf8ToUtf16(utf8 ? utf8 : "")) {}

  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  CString& operator=(const char16_t* psz) { m_str = psz ? psz : u""; return *this; }
  CString& operator=(char16_t ch) { m_str.assign(1, ch); return *this; }

  operator LPCTSTR() const { return m_str.c_str(); }
  LPCTSTR GetString() const { return m_str.c_str(); }
  const std::u16string& str() const { return m_str; }
  std::u16string_view View() const { return m_str; }

  int GetLength() const { return static_cast<int>(m_str.size()); }
  bool IsEmpty() const { return m_str.empty(); }
  void Empty() { m_str.clear(); }

  // Out-of-range reads give 0 instead of undefined behaviour.
  TCHAR GetAt(int i) const { return (i >= 0 && i < GetLength()) ? m_str[i] : 0; }
  TCHAR operator[](int i) const { return GetAt(i); }
  void SetAt(int i, TCHAR ch) {
    if (i >= 0 && i < GetLength()) m_str[i] = ch;
  }

  CString& operator+=(const CString& s) { m_str += s.m_str; return *this; }
  CString& operator+=(const char16_t* psz) { if (psz) m_str += psz; return *this; }
  CString& operator+=(char16_t ch) { m_str += ch; return *this; }
  void Append(const char16_t* psz) { *this += psz; }
  void Append(const char16_t* pch, int n) { if (pch && n > 0) m_str.append(pch, n); }
  void Append(const CString& s) { m_str += s.m_str; }
  void AppendChar(char16_t ch) { m_str += ch; }

  friend CString operator+(const CString& a, const CString& b) { return CString(a.m_str + b.m_str); }
  friend CString operator+(const CString& a, const char16_t* b) { CString r(a); r += b; return r; }
  friend CString operator+(const char16_t* a, const CString& b) { CString r(a); r += b; return r; }
  friend CString operator+(const CString& a, char16_t b) { CString r(a); r += b; return r; }
  friend CString operator+(char16_t a, const CString& b) { CString r(a); r += b; return r; }

  friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
  friend bool operator==(const CString& a, const char16_t* b) { return a.m_str == (b ? b : u""); }
  friend bool operator<(const CString& a, const CString& b) { return a.m_str < b.m_str; }
  friend bool operator>(const CString& a, const CString& b) { return b < a; }

  // Ordinal comparison: <0, 0, >0. CompareNoCase folds ASCII and Latin letters.
  int Compare(const char16_t* psz) const;
  int CompareNoCase(const char16_t* psz) const;
  int Collate(const char16_t* psz) const { return Compare(psz); }
  int CollateNoCase(const char16_t* psz) const { return CompareNoCase(psz); }

  CString Left(int n) const;
  CString Right(int n) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString SpanIncluding(const char16_t* set) const;
  CString SpanExcluding(const char16_t* set) const;

  int Find(char16_t ch, int start = 0) const;
  int Find(const char16_t* sub, int start = 0) const;
  int ReverseFind(char16_t ch) const;
  int FindOneOf(const char16_t* set) const;

  int Replace(char16_t oldCh, char16_t newCh);
  int Replace(const char16_t* oldStr, const char16_t* newStr);
  int Remove(char16_t ch);
  int Insert(int index, char16_t ch);
  int Insert(int index, const char16_t* psz);
  int Delete(int index, int count = 1);

  CString& Trim();
  CString& Trim(char16_t ch);
  CString& Trim(const char16_t* set);
  CString& TrimLeft();
  CString& TrimLeft(char16_t ch);
  CString& TrimLeft(const char16_t* set);
  CString& TrimRight();
  CString& TrimRight(char16_t ch);
  CString& TrimRight(const char16_t* set);

  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();

  // Returns the next token after `start` and advances it; at the end returns an empty
  // string and sets start to -1.
  CString Tokenize(const char16_t* delims, int& start) const;

  template <typename... Args>
  void Format(const char16_t* fmt, const Args&... args) {
    m_str = tv::FormatString(fmt ? fmt : u"", {tv::FormatArg(args)...});
  }
  template <typename... Args>
  void Format(UINT nFormatId, const Args&... args) {
    CString fmt;
    fmt.LoadString(nFormatId);
    m_str = tv::FormatString(fmt.m_str, {tv::FormatArg(args)...});
  }
  template <typename... Args>
  void AppendFormat(const char16_t* fmt, const Args&... args) {
    m_str += tv::FormatString(fmt ? fmt : u"", {tv::FormatArg(args)...});
  }

  // Direct buffer access. GetBuffer(n) makes room for at least n characters plus the
  // terminator; ReleaseBuffer(-1) takes the length up to the first 0.
  LPTSTR GetBuffer(int minLength);
  LPTSTR GetBuffer() { return GetBuffer(GetLength()); }
  LPTSTR GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);

  // Loads text from the program's string table; FALSE (and empty) when the id is unknown.
  BOOL LoadString(UINT nId);
  // The instance and language forms; the program's one table is English (0x409).
  BOOL LoadString(HINSTANCE hInstance, UINT nId, WORD wLanguageId);

  std::string ToUtf8() const { return tv::Utf16ToUtf8(m_str); }
  static CString FromUtf8(std::string_view utf8) { return CString(tv::Utf8ToUtf16(utf8)); }

 private:
  std::u16string m_str;
};

inline tv::FormatArg::FormatArg(const CString& v) : kind(Kind::WideString), ws(v.GetString()) {}

// Writes the text as UTF-8 (test failure messages, logs).
std::ostream& operator<<(std::ostream& os, const CString& s);

template <>
struct std::hash<CString> {
  std::size_t operator()(const CString& s) const noexcept { return std::hash<std::u16string>()(s.str()); }
};
