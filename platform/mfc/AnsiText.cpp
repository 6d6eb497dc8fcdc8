#include "platform/mfc/AnsiText.h"

#include <iconv.h>

#include <cerrno>

namespace tv {

namespace {

constexpr char16_t REPLACEMENT_CHARACTER = 0xFFFD;

// One iconv conversion descriptor, closed with its owner.
class IconvHandle {
 public:
  IconvHandle(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
  ~IconvHandle() {
    if (IsOpen()) iconv_close(m_cd);
  }
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;

  bool IsOpen() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
  iconv_t Get() const { return m_cd; }
  void Reset() { iconv(m_cd, nullptr, nullptr, nullptr, nullptr); }

 private:
  iconv_t m_cd;
};

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Runs all of in through conv, a buffer at a time: each converted chunk goes to
// take(bytes, count). Where the converter rejects the input (EILSEQ: a sequence without a
// code; EINVAL: one cut off at the end), skip(nLeft) is called with the bytes not yet
// converted, writes what stands for the rejected character and returns how many bytes to
// pass over (1 to nLeft); the converter then starts afresh behind them.
template <class Take, class Skip>
void ConvertAll(IconvHandle& conv, char* pIn, std::size_t nIn, Take&& take, Skip&& skip) {
  char buf[256];
  while (nIn > 0) {
    char* pOut = buf;
    std::size_t nOut = sizeof buf;
    const std::size_t r = iconv(conv.Get(), &pIn, &nIn, &pOut, &nOut);
    const int err = errno;
    take(buf, static_cast<std::size_t>(pOut - buf));
    if (r != static_cast<std::size_t>(-1) || err == E2BIG) continue;
    const std::size_t nSkip = skip(nIn);
    pIn += nSkip;
    nIn -= nSkip;
    conv.Reset();
  }
}

}  // namespace

std::u16string AnsiToUtf16(std::string_view ansi) {
  std::u16string out;
  out.reserve(ansi.size());
  IconvHandle conv("UTF-16LE", ANSI_CODE_PAGE);
  if (!conv.IsOpen()) {
    // Without a converter only ASCII can be trusted.
    for (unsigned char c : ansi) out += c < 0x80 ? static_cast<char16_t>(c) : REPLACEMENT_CHARACTER;
    return out;
  }
  ConvertAll(
      conv, const_cast<char*>(ansi.data()), ansi.size(),
      [&](const char* p, std::size_t n) {
        for (std::size_t i = 0; i + 1 < n; i += 2)
          out += static_cast<char16_t>(static_cast<unsigned char>(p[i]) | (static_cast<unsigned char>(p[i + 1]) << 8));
      },
      [&](std::size_t) -> std::size_t {
        // An invalid sequence, or one cut off at the end: replace one byte and go on behind it.
        out += REPLACEMENT_CHARACTER;
        return 1;
      });
  return out;
}

std::string Utf16ToAnsi(std::u16string_view text, bool* pbExact) {
  bool bExact = true;
  std::string out;
  out.reserve(text.size());
  IconvHandle conv(ANSI_CODE_PAGE, "UTF-16LE");
  std::string in;
  in.reserve(text.size() * 2);
  for (char16_t c : text) {
    in += static_cast<char>(c & 0xFF);
    in += static_cast<char>(c >> 8);
  }
  if (!conv.IsOpen()) {
    for (char16_t c : text) {
      if (c < 0x80) {
        out += static_cast<char>(c);
      } else {
        out += '?';
        bExact = false;
      }
    }
    if (pbExact) *pbExact = false;
    return out;
  }
  ConvertAll(
      conv, in.data(), in.size(), [&](const char* p, std::size_t n) { out.append(p, n); },
      [&](std::size_t nIn) {
        // A character without a code, or a lone surrogate: one "?" for the whole character.
        bExact = false;
        out += '?';
        std::size_t nSkip = 2;
        if (nIn >= 4) {
          const std::size_t nUnit = text.size() - nIn / 2;
          if (IsHighSurrogate(text[nUnit]) && IsLowSurrogate(text[nUnit + 1])) nSkip = 4;
        }
        return nSkip > nIn ? nIn : nSkip;
      });
  // Flush any shift state (none for CP949, but harmless).
  char buf[256];
  char* pOut = buf;
  std::size_t nOut = sizeof buf;
  if (iconv(conv.Get(), nullptr, nullptr, &pOut, &nOut) != static_cast<std::size_t>(-1))
    out.append(buf, static_cast<std::size_t>(pOut - buf));
  if (pbExact) *pbExact = bExact;
  return out;
}

}  // namespace tv
