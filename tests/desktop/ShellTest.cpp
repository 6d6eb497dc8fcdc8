#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/desktop/Shell.h"
#include "platform/mfc/CString.h"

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
