// "ANSI" text: the code page of the keyboard's 20-byte macro names and of the firmware info
// file, CP949 (Korean). Conversions go through iconv; the process locale is never touched.
#pragma once

#include <string>
#include <string_view>

namespace tv {

// The code page that stands for "ANSI" in this program.
inline constexpr const char* ANSI_CODE_PAGE = "CP949";

// CP949 bytes to UTF-16. A byte that does not start a valid sequence (or a sequence cut off by
// the end of the input) becomes one U+FFFD and the conversion goes on with the next byte.
std::u16string AnsiToUtf16(std::string_view ansi);

// UTF-16 to CP949 bytes. A character that CP949 has no code for, and a lone surrogate, become
// "?". *pbExact (when given) tells whether every character had a code.
std::string Utf16ToAnsi(std::u16string_view text, bool* pbExact = nullptr);

}  // namespace tv
