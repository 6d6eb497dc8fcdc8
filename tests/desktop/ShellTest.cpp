#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/desktop/Shell.h"
#include "platform/string/CString.h"

namespace fs = std::filesystem;

namespace {

class ShellOpen : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tv-shell-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A stand-in opener that records its arguments, one per line, NUL-safe enough for tests.
    opener = dir / "opener";
    // The record appears whole (written aside, then renamed), so a reader never sees half.
    std::ofstream(opener) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << (dir / "calls.tmp").string()
                          << "\" && mv \"" << (dir / "calls.tmp").string() << "\" \"" << (dir / "calls").string() << "\"\n";
    fs::permissions(opener, fs::perms::owner_all);
    ::setenv("TANDREL_VREL_OPENER", opener.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("TANDREL_VREL_OPENER");
    fs::remove_all(dir);
  }
  std::string WaitForCalls() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(dir / "calls") && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(dir / "calls");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir, opener;
};

TEST_F(ShellOpen, AddressReachesTheOpenerAsOneArgument) {
  const char16_t* url = u"https://example.invalid/pages/contact us;rm -rf ~";
  const auto r = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, u"open", url, nullptr, nullptr, SW_SHOWNORMAL));
  EXPECT_GT(r, 32);
  EXPECT_EQ(WaitForCalls(), "https://example.invalid/pages/contact us;rm -rf ~\n");
}

// Nothing opened the address: no opener to start, or one that ended with a failure (xdg-open
// exits non-zero when it finds no browser). The program is told, with the address; an opener
// that did its work is not reported.
TEST_F(ShellOpen, AnOpenerThatFailsIsReportedWithTheAddress) {
  std::mutex m;
  std::condition_variable cv;
  std::vector<std::u16string> reported;
  tv::desktop::SetOpenFailureHandler([&](const std::u16string& target) {
    std::lock_guard lock(m);
    reported.push_back(target);
    cv.notify_all();
  });
  const fs::path failing = dir / "failing";
  std::ofstream(failing) << "#!/bin/sh\nexit 3\n";
  fs::permissions(failing, fs::perms::owner_all);
  struct Case {
    const char* what;
    std::string opener;
    std::u16string url;
    bool bStarted;
  } cases[] = {
      {"opener that works", opener.string(), u"https://a.invalid/works", true},
      {"no opener installed", (dir / "missing-opener").string(), u"https://a.invalid/missing", false},
      {"opener that finds no browser", failing.string(), u"https://a.invalid/fails", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::setenv("TANDREL_VREL_OPENER", c.opener.c_str(), 1);
    const auto r = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, u"open", c.url.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    EXPECT_EQ(r > 32, c.bStarted);
  }
  std::unique_lock lock(m);
  ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(60), [&] { return reported.size() >= 2; }));
  // The working opener has ended by now too (its record is there), and was not reported.
  lock.unlock();
  EXPECT_EQ(WaitForCalls(), "https://a.invalid/works\n");
  lock.lock();
  std::sort(reported.begin(), reported.end());
  EXPECT_EQ(reported, (std::vector<std::u16string>{u"https://a.invalid/fails", u"https://a.invalid/missing"}));
  lock.unlock();
  tv::desktop::SetOpenFailureHandler(nullptr);
}

TEST(ShellTarget, WhatIsOpened) {
  const fs::path dir = fs::temp_directory_path() / ("tv-target-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "notes.txt") << "x";
  std::ofstream("-notes.txt") << "x";
  std::ofstream(dir / "TandrelVrelUpdate.exe") << "MZ";
  std::ofstream(dir / "tool") << "#!/bin/sh";
  fs::permissions(dir / "tool", fs::perms::owner_all);
  const std::string d = dir.string();
  struct Case {
    std::string target;
    std::string opened;
  } cases[] = {
      {"https://a.invalid/x", "https://a.invalid/x"},
      {"HTTP://a.invalid/", "HTTP://a.invalid/"},
      {"mailto:someone@a.invalid", "mailto:someone@a.invalid"},
      {"file:///bin/sh", ""},
      {"javascript:alert(1)", ""},
      {"", ""},
      {d, d},
      {d + "/notes.txt", d + "/notes.txt"},
      {d + "/TandrelVrelUpdate.exe", d},  // a downloaded installer: show its folder, never run it
      {d + "/tool", d},                   // executable file
      {d + "/missing.txt", ""},
      {"-notes.txt", "./-notes.txt"},  // never read as an option of the opener
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tv::Utf16ToUtf8(tv::desktop::ResolveOpenTarget(tv::Utf8ToUtf16(c.target))), c.opened) << c.target;
  }
  fs::remove_all(dir);
  fs::remove("-notes.txt");
}

TEST(ShellExecute, EmptyTargetsAndOtherVerbsDoNothing) {
  EXPECT_LE(reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, u"open", u"", nullptr, nullptr, SW_SHOWNORMAL)), 32);
  EXPECT_LE(reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, u"open", nullptr, nullptr, nullptr, SW_SHOWNORMAL)), 32);
  EXPECT_LE(reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, u"runas", u"https://a.invalid", nullptr, nullptr, 1)), 32);
}

}  // namespace
