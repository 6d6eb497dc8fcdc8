#include "platform/win32/files/ProcessInfo.h"

#include <unistd.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <list>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::mutex s_mutex;
std::vector<std::string> s_args;
bool s_bArgsSet = false;
// Every command line handed out stays valid for the rest of the process.
std::list<std::u16string> s_commandLines;
bool s_bCommandLineCurrent = false;

std::vector<std::string> ReadOwnArguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  std::size_t nStart = 0;
  while (nStart < all.size()) {
    std::size_t nEnd = all.find('\0', nStart);
    if (nEnd == std::string::npos) nEnd = all.size();
    args.push_back(all.substr(nStart, nEnd - nStart));
    nStart = nEnd + 1;
  }
  return args;
}

// One argument quoted so that the Windows argument rules give it back unchanged.
std::u16string QuoteArgument(const std::u16string& arg) {
  if (!arg.empty() && arg.find_first_of(u" \t\n\v\"") == std::u16string::npos) return arg;
  std::u16string out = u"\"";
  std::size_t nBackslashes = 0;
  for (char16_t c : arg) {
    if (c == u'\\') {
      ++nBackslashes;
      continue;
    }
    if (c == u'"') out.append(nBackslashes * 2 + 1, u'\\');
    else out.append(nBackslashes, u'\\');
    nBackslashes = 0;
    out += c;
  }
  out.append(nBackslashes * 2, u'\\');
  out += u'"';
  return out;
}

std::vector<std::string> Arguments() {
  if (!s_bArgsSet) {
    s_args = ReadOwnArguments();
    s_bArgsSet = true;
  }
  return s_args;
}

std::u16string JoinArguments(const std::vector<std::string>& args, std::size_t nFirst) {
  std::u16string out;
  for (std::size_t i = nFirst; i < args.size(); ++i) {
    if (i > nFirst) out += u' ';
    out += QuoteArgument(tv::Utf8ToUtf16(args[i]));
  }
  return out;
}

}  // namespace

DWORD GetModuleFileNameW(HMODULE, LPWSTR lpFilename, DWORD nSize) {
  char buf[PATH_MAX + 1];
  const ssize_t n = ::readlink("/proc/self/exe", buf, PATH_MAX);
  if (n <= 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  const std::u16string path = tv::Utf8ToUtf16(std::string_view(buf, static_cast<std::size_t>(n)));
  if (lpFilename == nullptr || nSize == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (path.size() + 1 > nSize) {
    path.copy(lpFilename, nSize - 1);
    lpFilename[nSize - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return nSize;
  }
  path.copy(lpFilename, path.size());
  lpFilename[path.size()] = 0;
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(path.size());
}

LPWSTR GetCommandLineW() {
  std::lock_guard<std::mutex> lock(s_mutex);
  if (!s_bCommandLineCurrent || s_commandLines.empty()) {
    s_commandLines.push_back(JoinArguments(Arguments(), 0));
    s_bCommandLineCurrent = true;
  }
  return s_commandLines.back().data();
}

namespace tv {

void SetProcessArguments(int argc, const char* const* argv) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_args.clear();
  for (int i = 0; i < argc; ++i) s_args.emplace_back(argv[i] ? argv[i] : "");
  s_bArgsSet = true;
  s_bCommandLineCurrent = false;
}

CString GetCommandLineTail() {
  std::lock_guard<std::mutex> lock(s_mutex);
  return CString(JoinArguments(Arguments(), 1));
}

}  // namespace tv
