// Two real processes of the program: the second start asks the first to come forward and ends
// without showing anything or changing the settings.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "PrivateUserFolders.h"

extern char** environ;

namespace {

// One process with its standard output on a pipe.
class Process {
 public:
  explicit Process(std::vector<std::string> args) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    m_out = out[0];
  }
  ~Process() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
    if (m_out >= 0) ::close(m_out);
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // The next line of output; empty at its end or after a generous bound.
  std::string ReadLine() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (m_buffer.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd p{m_out, POLLIN, 0};
      if (::poll(&p, 1, 1000) <= 0) continue;
      char buf[256];
      const ssize_t n = ::read(m_out, buf, sizeof buf);
      if (n <= 0) break;
      m_buffer.append(buf, static_cast<size_t>(n));
    }
    const size_t nl = m_buffer.find('\n');
    if (nl == std::string::npos) return {};
    std::string line = m_buffer.substr(0, nl);
    m_buffer.erase(0, nl + 1);
    return line;
  }
  // The raw wait status once the process has ended; nothing while it runs.
  std::optional<int> Ended() {
    if (m_pid <= 0) return m_status;
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) != m_pid) return std::nullopt;
    m_pid = -1;
    m_status = status;
    return m_status;
  }
  // The exit code within a generous bound; -1 for a signal, -2 when it did not end.
  int Wait() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (m_pid > 0 && std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
      if (r == m_pid) {
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      ::usleep(20000);
    }
    return -2;
  }

 private:
  pid_t m_pid = -1;
  std::optional<int> m_status;
  int m_out = -1;
  std::string m_buffer;
};

std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ProgramSingleInstance, SecondStartBringsTheFirstForwardAndEnds) {
  tv::test::PrivateUserFolders folders;
  Process first({TV_SHELL_DRIVER});
  ASSERT_EQ(first.ReadLine(), "ready");  // the launcher is up, and minimised
  const std::string settings = FileText(folders.StoreFile());
  EXPECT_NE(settings.find("ExecuteFile"), std::string::npos);

  Process second({TV_PROGRAM});
  EXPECT_EQ(second.Wait(), 0);
  EXPECT_EQ(second.ReadLine(), "");  // it says nothing
  EXPECT_EQ(first.ReadLine(), "forward");
  EXPECT_EQ(first.Wait(), 0);
  // The second copy wrote no setting of its own: "ExecuteFile" keeps the first's path. (Only
  // the macro settings are written back on its exit, with the values it read.)
  const std::string after = FileText(folders.StoreFile());
  const std::string executeFile = "\"ExecuteFile\"=sz:\"" TV_SHELL_DRIVER "\"";
  EXPECT_NE(settings.find(executeFile), std::string::npos) << settings;
  EXPECT_NE(after.find(executeFile), std::string::npos) << after;
  EXPECT_EQ(after.find(TV_PROGRAM), std::string::npos) << after;
}

// Two copies started at the same moment, many times over: one stays, and the other finds it
// and ends by itself, with status 0, every time: none dies on its way out (for instance while
// a picture it began decoding at start-up is still being decoded). Thirty rounds, in three tests
// of ten that can run side by side.
class ProgramSingleInstanceRounds : public ::testing::TestWithParam<int> {};

TEST_P(ProgramSingleInstanceRounds, TwoCopiesStartedAtOnceEndInOrderEveryTime) {
  constexpr int kRounds = 10;
  for (int round = GetParam() * kRounds; round < (GetParam() + 1) * kRounds; ++round) {
    SCOPED_TRACE(::testing::Message() << "round " << round);
    tv::test::PrivateUserFolders folders;
    Process a({TV_PROGRAM});
    Process b({TV_PROGRAM});
    std::optional<int> status;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!status && std::chrono::steady_clock::now() < deadline) {
      status = a.Ended();
      if (!status) status = b.Ended();
      if (!status) ::usleep(10000);
    }
    ASSERT_TRUE(status) << "neither copy ended";
    ASSERT_TRUE(WIFEXITED(*status)) << "a copy died of signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    // The other one is the running copy.
    EXPECT_FALSE(a.Ended().has_value() && b.Ended().has_value()) << "both copies ended";
  }
}

INSTANTIATE_TEST_SUITE_P(ProgramSingleInstance, ProgramSingleInstanceRounds, ::testing::Range(0, 3));

}  // namespace
