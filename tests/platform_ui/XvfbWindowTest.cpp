// A borderless, colour-keyed window on a real X server (a private Xvfb): what the screen
// shows is checked by the helper program, which runs on that server.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "XvfbServer.h"

extern char** environ;

TEST(XvfbWindow, BorderlessColourKeyedWindowShowsItsPixelsAndItsHole) {
  if (std::system("command -v Xvfb >/dev/null") != 0) GTEST_SKIP() << "Xvfb missing";
  tv::test::XvfbServer xvfb;
  ASSERT_FALSE(xvfb.Display().empty()) << "Xvfb did not start";
  const char* dir = std::getenv("TV_TEST_ARTIFACTS");
  std::string png = std::string(dir ? dir : "/tmp") + "/xvfb-window.png";
  std::system(("mkdir -p '" + std::string(dir ? dir : "/tmp") + "'").c_str());
  std::string display = "DISPLAY=" + xvfb.Display();
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("DISPLAY=", 0) != 0 && std::string(*e).rfind("QT_QPA_PLATFORM=", 0) != 0 &&
        std::string(*e).rfind("ASAN_OPTIONS=", 0) != 0)
      envStrings.emplace_back(*e);
  envStrings.push_back(display);
  // The helper reports what the screen shows; the X libraries' allocations at exit are not its subject.
  envStrings.push_back("ASAN_OPTIONS=detect_leaks=0");
  std::vector<char*> env;
  for (auto& s : envStrings) env.push_back(s.data());
  env.push_back(nullptr);
  std::string helper = TV_XVFB_WINDOW_HELPER;
  char* args[] = {helper.data(), png.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, helper.c_str(), nullptr, nullptr, args, env.data()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "see " << png;
}
