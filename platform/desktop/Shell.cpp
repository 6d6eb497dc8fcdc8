#include "platform/desktop/Shell.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "platform/string/CString.h"

extern char** environ;

namespace tv::desktop {
namespace {

std::mutex& FailureHandlerLock() {
  static std::mutex m;
  return m;
}
OpenFailureHandler& FailureHandler() {
  static OpenFailureHandler* h = new OpenFailureHandler;  // reapers may still call at exit
  return *h;
}

bool HasScheme(std::u16string_view s) {
  const size_t colon = s.find(u':');
  if (colon == std::u16string_view::npos || colon < 2) return false;  // "C:" style or none
  for (size_t k = 0; k < colon; ++k) {
    const char16_t c = s[k];
    const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (k > 0 && ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.'));
    if (!ok) return false;
  }
  return true;
}

bool LooksLikeProgram(const std::string& path) {
  static const char* const kProgramSuffixes[] = {".exe", ".msi", ".com", ".bat", ".cmd", ".sh", ".run",
                                                 ".bin", ".appimage", ".desktop", ".jar", ".py", ".pl"};
  std::string lower = path;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* suffix : kProgramSuffixes) {
    const std::string s(suffix);
    if (lower.size() >= s.size() && lower.compare(lower.size() - s.size(), s.size(), s) == 0) return true;
  }
  return false;
}

}  // namespace

std::u16string ResolveOpenTarget(std::u16string_view target) {
  if (target.empty()) return {};
  if (HasScheme(target)) {
    // Only web and mail addresses are opened; file: and other schemes could name programs.
    std::u16string lower(target.substr(0, target.find(u':')));
    for (auto& c : lower)
      if (c >= u'A' && c <= u'Z') c += 32;
    if (lower == u"http" || lower == u"https" || lower == u"mailto") return std::u16string(target);
    return {};
  }
  std::string path = Utf16ToUtf8(target);
  std::replace(path.begin(), path.end(), '\\', '/');
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  if (path[0] == '-') path = "./" + path;  // a relative name is never read as an option
  if (S_ISDIR(st.st_mode)) return Utf8ToUtf16(path);
  if (S_ISREG(st.st_mode) && ((st.st_mode & 0111) != 0 || LooksLikeProgram(path))) {
    const size_t slash = path.rfind('/');
    return Utf8ToUtf16(slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : path.substr(0, slash)));
  }
  return Utf8ToUtf16(path);
}

void SetOpenFailureHandler(OpenFailureHandler handler) {
  std::lock_guard lock(FailureHandlerLock());
  FailureHandler() = std::move(handler);
}

namespace {
void ReportOpenFailure(const std::u16string& target) {
  OpenFailureHandler handler;
  {
    std::lock_guard lock(FailureHandlerLock());
    handler = FailureHandler();
  }
  if (handler) handler(target);
}
}  // namespace

}  // namespace tv::desktop

HINSTANCE ShellExecuteW(HWND, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR, LPCWSTR, INT) {
  auto result = [](INT_PTR v) { return reinterpret_cast<HINSTANCE>(v); };
  if (lpOperation && std::u16string_view(lpOperation) != u"open") return result(SE_ERR_NOASSOC);
  if (!lpFile || !*lpFile) return result(SE_ERR_FNF);
  const std::u16string target = tv::desktop::ResolveOpenTarget(lpFile);
  if (target.empty()) return result(SE_ERR_FNF);

  const char* opener = std::getenv("TANDREL_VREL_OPENER");
  std::string program = (opener && *opener) ? opener : "xdg-open";
  std::string arg = tv::Utf16ToUtf8(target);
  char* argv[] = {program.data(), arg.data(), nullptr};
  pid_t pid = 0;
  if (::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
    tv::desktop::ReportOpenFailure(target);
    return result(SE_ERR_NOASSOC);
  }
  // Reap the opener when it ends so it leaves no zombie behind. An opener that ends with a
  // failure (xdg-open exits non-zero when it finds no browser) opened nothing.
  std::thread([pid, target] {
    int status = 0;
    pid_t r = 0;
    while ((r = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (r == pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) tv::desktop::ReportOpenFailure(target);
  }).detach();
  return result(33);
}
