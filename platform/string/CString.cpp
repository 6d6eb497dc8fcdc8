#include "platform/string/CString.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ostream>

namespace tv {

std::u16string Utf8ToUtf16(std::string_view in) {
  std::u16string out;
  out.reserve(in.size());
  size_t i = 0;
  const size_t n = in.size();
  auto cont = [&](size_t k) { return k < n && (static_cast<unsigned char>(in[k]) & 0xC0) == 0x80; };
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(in[i]);
    char32_t cp = 0xFFFD;
    size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if (c >= 0xC2 && c <= 0xDF && cont(i + 1)) {
      cp = ((c & 0x1F) << 6) | (in[i + 1] & 0x3F);
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF && cont(i + 1) && cont(i + 2)) {
      cp = ((c & 0x0F) << 12) | ((in[i + 1] & 0x3F) << 6) | (in[i + 2] & 0x3F);
      len = 3;
      if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    } else if (c >= 0xF0 && c <= 0xF4 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
      cp = ((c & 0x07) << 18) | ((in[i + 1] & 0x3F) << 12) | ((in[i + 2] & 0x3F) << 6) | (in[i + 3] & 0x3F);
      len = 4;
      if (cp < 0x10000 || cp > 0x10FFFF) cp = 0xFFFD;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i += len;
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view in) {
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    char32_t cp = in[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (in[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;  // lone surrogate
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

namespace {

std::u16string Widen(const std::string& s) {
  std::u16string out;
  out.reserve(s.size());
  for (unsigned char c : s) out += static_cast<char16_t>(c);
  return out;
}

void Pad(std::u16string& out, std::u16string_view body, int width, bool left) {
  const int padding = width - static_cast<int>(body.size());
  if (padding > 0 && !left) out.append(padding, u' ');
  out += body;
  if (padding > 0 && left) out.append(padding, u' ');
}

}  // namespace

namespace {

// The arguments in the order the directives take them.
class ArgReader {
 public:
  ArgReader(const FormatArg* begin, const FormatArg* end) : m_next(begin), m_end(end) {}
  const FormatArg* Take() { return m_next != m_end ? &*m_next++ : nullptr; }
  long long TakeInt() {
    const FormatArg* a = Take();
    if (!a) return 0;
    switch (a->kind) {
      case FormatArg::Kind::Signed: return a->i;
      case FormatArg::Kind::Unsigned: return static_cast<long long>(a->u);
      case FormatArg::Kind::Double: return static_cast<long long>(a->d);
      default: return 0;
    }
  }
  double TakeDouble() {
    const FormatArg* a = Take();
    if (!a) return 0;
    if (a->kind == FormatArg::Kind::Double) return a->d;
    if (a->kind == FormatArg::Kind::Signed) return static_cast<double>(a->i);
    if (a->kind == FormatArg::Kind::Unsigned) return static_cast<double>(a->u);
    return 0;
  }

 private:
  const FormatArg* m_next;
  const FormatArg* m_end;
};

// One conversion after its '%': flags, width, precision, length (0 = int, 1 = short,
// 2 = char, 8 = 64-bit) and the conversion character.
struct Directive {
  std::string flags;
  int width = -1;
  int precision = -1;
  int size = 0;
  bool Left() const { return flags.find('-') != std::string::npos; }
  // The directive for snprintf without its length and conversion.
  std::string Printf() const {
    std::string directive = "%" + flags;
    if (width >= 0) directive += std::to_string(width);
    if (precision >= 0) directive += "." + std::to_string(precision);
    return directive;
  }
};

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Flags and width ('*' takes it from the arguments; a negative one left-aligns).
void ReadFlagsAndWidth(std::u16string_view fmt, size_t& i, Directive& d, ArgReader& args) {
  while (i < fmt.size() && std::u16string_view(u"-+ #0").find(fmt[i]) != std::u16string_view::npos)
    d.flags += static_cast<char>(fmt[i++]);
  if (i < fmt.size() && fmt[i] == u'*') {
    d.width = static_cast<int>(args.TakeInt());
    if (d.width < 0) {
      d.flags += '-';
      d.width = -d.width;
    }
    ++i;
    return;
  }
  while (i < fmt.size() && IsDigit(fmt[i])) d.width = (d.width < 0 ? 0 : d.width * 10) + (fmt[i++] - u'0');
}

void ReadPrecision(std::u16string_view fmt, size_t& i, Directive& d, ArgReader& args) {
  if (i >= fmt.size() || fmt[i] != u'.') return;
  ++i;
  d.precision = 0;
  if (i < fmt.size() && fmt[i] == u'*') {
    d.precision = static_cast<int>(args.TakeInt());
    ++i;
    return;
  }
  while (i < fmt.size() && IsDigit(fmt[i])) d.precision = d.precision * 10 + (fmt[i++] - u'0');
}

bool HasAt(std::u16string_view fmt, size_t i, std::u16string_view text) { return fmt.substr(i, text.size()) == text; }

// Length modifiers: h, hh, l, ll, I64, I32, z, j, t, L.
void ReadLength(std::u16string_view fmt, size_t& i, Directive& d) {
  while (i < fmt.size()) {
    const char16_t m = fmt[i];
    if (m == u'h') {
      d.size = d.size == 1 ? 2 : 1;
      ++i;
    } else if (m == u'l') {
      if (i + 1 < fmt.size() && fmt[i + 1] == u'l') {
        d.size = 8;
        ++i;
      }
      ++i;
    } else if (m == u'I' && i + 2 < fmt.size() && HasAt(fmt, i + 1, u"64")) {
      d.size = 8;
      i += 3;
    } else if (m == u'I' && i + 2 < fmt.size() && HasAt(fmt, i + 1, u"32")) {
      d.size = 0;
      i += 3;
    } else if (m == u'z' || m == u'j' || m == u't' || m == u'L') {
      d.size = 8;
      ++i;
    } else {
      break;
    }
  }
}

void AppendSigned(std::u16string& out, const Directive& d, ArgReader& args) {
  long long v = args.TakeInt();
  if (d.size == 0) v = static_cast<int>(v);
  else if (d.size == 1) v = static_cast<short>(v);
  else if (d.size == 2) v = static_cast<signed char>(v);
  char buf[128];
  std::snprintf(buf, sizeof buf, (d.Printf() + "lld").c_str(), v);
  out += Widen(buf);
}

void AppendUnsigned(std::u16string& out, const Directive& d, char16_t conv, ArgReader& args) {
  unsigned long long v = static_cast<unsigned long long>(args.TakeInt());
  if (d.size == 0) v = static_cast<unsigned int>(v);
  else if (d.size == 1) v = static_cast<unsigned short>(v);
  else if (d.size == 2) v = static_cast<unsigned char>(v);
  char buf[128];
  std::snprintf(buf, sizeof buf, (d.Printf() + "ll" + static_cast<char>(conv)).c_str(), v);
  out += Widen(buf);
}

void AppendFloating(std::u16string& out, const Directive& d, char16_t conv, ArgReader& args) {
  const double v = args.TakeDouble();
  char buf[512];
  std::snprintf(buf, sizeof buf, (d.Printf() + static_cast<char>(conv)).c_str(), v);
  out += Widen(buf);
}

void AppendString(std::u16string& out, const Directive& d, ArgReader& args) {
  const FormatArg* a = args.Take();
  std::u16string text;
  if (a && a->kind == FormatArg::Kind::WideString && a->ws) text = a->ws;
  else if (a && a->kind == FormatArg::Kind::NarrowString && a->ns) text = Utf8ToUtf16(a->ns);
  else if (!a || a->kind == FormatArg::Kind::Pointer) text = u"(null)";
  if (d.precision >= 0 && static_cast<int>(text.size()) > d.precision) text.resize(d.precision);
  Pad(out, text, d.width, d.Left());
}

void AppendPointer(std::u16string& out, ArgReader& args) {
  const FormatArg* a = args.Take();
  const unsigned long long v = a ? (a->kind == FormatArg::Kind::Pointer ? reinterpret_cast<std::uintptr_t>(a->p) : a->u) : 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%016llX", v);
  out += Widen(buf);
}

// Appends the converted argument; false for a conversion character it does not know.
bool AppendConversion(std::u16string& out, const Directive& d, char16_t conv, ArgReader& args) {
  switch (conv) {
    case u'd':
    case u'i': AppendSigned(out, d, args); return true;
    case u'u':
    case u'x':
    case u'X':
    case u'o': AppendUnsigned(out, d, conv, args); return true;
    case u'c':
    case u'C': {
      const char16_t ch = static_cast<char16_t>(args.TakeInt());
      Pad(out, std::u16string_view(&ch, 1), d.width, d.Left());
      return true;
    }
    case u'e':
    case u'E':
    case u'f':
    case u'F':
    case u'g':
    case u'G':
    case u'a':
    case u'A': AppendFloating(out, d, conv, args); return true;
    case u's':
    case u'S': AppendString(out, d, args); return true;
    case u'p': AppendPointer(out, args); return true;
    default: return false;
  }
}

}  // namespace

std::u16string FormatString(std::u16string_view fmt, std::initializer_list<FormatArg> args) {
  std::u16string out;
  out.reserve(fmt.size() + 16);
  ArgReader reader(args.begin(), args.end());
  size_t i = 0;
  while (i < fmt.size()) {
    if (fmt[i] != u'%') {
      out += fmt[i++];
      continue;
    }
    const size_t start = i++;
    if (i < fmt.size() && fmt[i] == u'%') {
      out += u'%';
      ++i;
      continue;
    }
    Directive d;
    ReadFlagsAndWidth(fmt, i, d, reader);
    ReadPrecision(fmt, i, d, reader);
    ReadLength(fmt, i, d);
    if (i >= fmt.size()) {
      out += fmt.substr(start);
      break;
    }
    const char16_t conv = fmt[i++];
    if (!AppendConversion(out, d, conv, reader)) out += fmt.substr(start, i - start);
  }
  return out;
}

}  // namespace tv

namespace {

char16_t FoldCase(char16_t c) {
  if (c >= u'A' && c <= u'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  return c;
}

char16_t UpperCase(char16_t c) {
  if (c >= u'a' && c <= u'z') return c - 32;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  return c;
}

bool InSet(const char16_t* set, char16_t c) {
  if (!set) return false;
  for (; *set; ++set)
    if (*set == c) return true;
  return false;
}

bool IsSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == 0xA0 || c == 0x3000;
}

}  // namespace

int CString::Compare(const char16_t* psz) const {
  const std::u16string_view other = psz ? psz : u"";
  const int r = m_str.compare(other);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char16_t* psz) const {
  const std::u16string_view other = psz ? psz : u"";
  const size_t n = std::min(m_str.size(), other.size());
  for (size_t k = 0; k < n; ++k) {
    const char16_t a = FoldCase(m_str[k]);
    const char16_t b = FoldCase(other[k]);
    if (a != b) return a < b ? -1 : 1;
  }
  if (m_str.size() == other.size()) return 0;
  return m_str.size() < other.size() ? -1 : 1;
}

CString CString::Left(int n) const {
  n = std::clamp(n, 0, GetLength());
  return CString(m_str.substr(0, n));
}

CString CString::Right(int n) const {
  n = std::clamp(n, 0, GetLength());
  return CString(m_str.substr(m_str.size() - n));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  first = std::clamp(first, 0, GetLength());
  count = std::clamp(count, 0, GetLength() - first);
  return CString(m_str.substr(first, count));
}

CString CString::SpanIncluding(const char16_t* set) const {
  int n = 0;
  while (n < GetLength() && InSet(set, m_str[n])) ++n;
  return Left(n);
}

CString CString::SpanExcluding(const char16_t* set) const {
  int n = 0;
  while (n < GetLength() && !InSet(set, m_str[n])) ++n;
  return Left(n);
}

int CString::Find(char16_t ch, int start) const {
  if (start < 0 || start >= GetLength()) return -1;
  const size_t p = m_str.find(ch, start);
  return p == std::u16string::npos ? -1 : static_cast<int>(p);
}

int CString::Find(const char16_t* sub, int start) const {
  if (!sub || start < 0 || start > GetLength()) return -1;
  const size_t p = m_str.find(sub, start);
  return p == std::u16string::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(char16_t ch) const {
  const size_t p = m_str.rfind(ch);
  return p == std::u16string::npos ? -1 : static_cast<int>(p);
}

int CString::FindOneOf(const char16_t* set) const {
  for (int k = 0; k < GetLength(); ++k)
    if (InSet(set, m_str[k])) return k;
  return -1;
}

int CString::Replace(char16_t oldCh, char16_t newCh) {
  int count = 0;
  for (auto& c : m_str) {
    if (c == oldCh) {
      c = newCh;
      ++count;
    }
  }
  return count;
}

int CString::Replace(const char16_t* oldStr, const char16_t* newStr) {
  if (!oldStr || !*oldStr) return 0;
  const std::u16string_view from = oldStr;
  const std::u16string_view to = newStr ? newStr : u"";
  std::u16string result;
  int count = 0;
  size_t pos = 0;
  while (true) {
    const size_t hit = m_str.find(from, pos);
    if (hit == std::u16string::npos) break;
    result.append(m_str, pos, hit - pos);
    result += to;
    pos = hit + from.size();
    ++count;
  }
  if (count) {
    result.append(m_str, pos, std::u16string::npos);
    m_str = std::move(result);
  }
  return count;
}

int CString::Remove(char16_t ch) {
  const auto before = m_str.size();
  m_str.erase(std::remove(m_str.begin(), m_str.end(), ch), m_str.end());
  return static_cast<int>(before - m_str.size());
}

int CString::Insert(int index, char16_t ch) {
  index = std::clamp(index, 0, GetLength());
  m_str.insert(m_str.begin() + index, ch);
  return GetLength();
}

int CString::Insert(int index, const char16_t* psz) {
  index = std::clamp(index, 0, GetLength());
  if (psz) m_str.insert(index, psz);
  return GetLength();
}

int CString::Delete(int index, int count) {
  if (index < 0) index = 0;
  if (index < GetLength() && count > 0) m_str.erase(index, std::min(count, GetLength() - index));
  return GetLength();
}

CString& CString::TrimLeft() {
  size_t k = 0;
  while (k < m_str.size() && IsSpace(m_str[k])) ++k;
  m_str.erase(0, k);
  return *this;
}

CString& CString::TrimRight() {
  size_t k = m_str.size();
  while (k > 0 && IsSpace(m_str[k - 1])) --k;
  m_str.resize(k);
  return *this;
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }

CString& CString::TrimLeft(char16_t ch) {
  const char16_t set[2] = {ch, 0};
  return TrimLeft(set);
}

CString& CString::TrimRight(char16_t ch) {
  const char16_t set[2] = {ch, 0};
  return TrimRight(set);
}

CString& CString::Trim(char16_t ch) { return TrimRight(ch).TrimLeft(ch); }

CString& CString::TrimLeft(const char16_t* set) {
  size_t k = 0;
  while (k < m_str.size() && InSet(set, m_str[k])) ++k;
  m_str.erase(0, k);
  return *this;
}

CString& CString::TrimRight(const char16_t* set) {
  size_t k = m_str.size();
  while (k > 0 && InSet(set, m_str[k - 1])) --k;
  m_str.resize(k);
  return *this;
}

CString& CString::Trim(const char16_t* set) { return TrimRight(set).TrimLeft(set); }

CString& CString::MakeUpper() {
  for (auto& c : m_str) c = UpperCase(c);
  return *this;
}

CString& CString::MakeLower() {
  for (auto& c : m_str) c = FoldCase(c);
  return *this;
}

CString& CString::MakeReverse() {
  std::reverse(m_str.begin(), m_str.end());
  return *this;
}

CString CString::Tokenize(const char16_t* delims, int& start) const {
  if (start < 0) return CString();
  int k = start;
  while (k < GetLength() && InSet(delims, m_str[k])) ++k;
  if (k >= GetLength()) {
    start = -1;
    return CString();
  }
  int end = k;
  while (end < GetLength() && !InSet(delims, m_str[end])) ++end;
  start = end < GetLength() ? end + 1 : end;
  return Mid(k, end - k);
}

LPTSTR CString::GetBuffer(int minLength) {
  if (minLength > GetLength()) m_str.resize(minLength);
  return m_str.data();
}

LPTSTR CString::GetBufferSetLength(int length) {
  m_str.resize(length > 0 ? length : 0);
  return m_str.data();
}

void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) {
    const size_t zero = m_str.find(u'\0');
    if (zero != std::u16string::npos) m_str.resize(zero);
  } else {
    m_str.resize(std::min<size_t>(newLength, m_str.size()));
  }
}

std::ostream& operator<<(std::ostream& os, const CString& s) { return os << s.ToUtf8(); }
