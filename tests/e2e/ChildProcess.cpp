#include "e2e/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace tv::e2e {

namespace {

using Clock = std::chrono::steady_clock;

int StatusCode(int raw) {
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return -1;
}

// In the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void ExecChild(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  ::execvpe(args[0], args.data(), envp.data());
  ::_exit(127);
}

}  // namespace

std::vector<std::string> Environment::Build() const {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('='));
    if (!m_values.count(name)) out.push_back(entry);
  }
  for (const auto& [name, value] : m_values)
    if (value) out.push_back(name + "=" + *value);
  return out;
}

bool ChildProcess::Start(const std::vector<std::string>& argv, const Environment& env, const std::string& logFile) {
  Stop();
  m_status.reset();
  const std::vector<std::string> envStrings = env.Build();  // built before fork: no allocation after it
  const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  const pid_t pid = ::fork();
  if (pid < 0) {
    if (log >= 0) ::close(log);
    return false;
  }
  if (pid == 0) {
    ::setpgid(0, 0);  // its own group, so that Stop reaches whatever it starts
    const int devnull = ::open("/dev/null", O_RDONLY);
    if (devnull >= 0) ::dup2(devnull, 0);
    if (log >= 0) {
      ::dup2(log, 1);
      ::dup2(log, 2);
    }
    ExecChild(argv, envStrings);
  }
  ::setpgid(pid, pid);  // also from here, so the group exists before Stop can be called
  if (log >= 0) ::close(log);
  m_pid = pid;
  return true;
}

bool ChildProcess::Reap(bool block) {
  if (m_pid <= 0) return true;
  int raw = 0;
  const pid_t r = ::waitpid(m_pid, &raw, block ? 0 : WNOHANG);
  if (r == m_pid) {
    m_status = StatusCode(raw);
    return true;
  }
  return r < 0 && errno == ECHILD;
}

bool ChildProcess::Running() {
  if (m_pid <= 0 || m_status) return false;
  return !Reap(false);
}

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (Running()) {
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return m_status;
}

void ChildProcess::Stop(std::chrono::milliseconds grace) {
  if (m_pid <= 0) return;
  if (Running()) {
    ::kill(-m_pid, SIGTERM);
    if (!WaitForExit(grace)) {
      ::kill(-m_pid, SIGKILL);
      Reap(true);
    }
  }
  ::kill(-m_pid, SIGKILL);  // anything the program left behind in its group
  m_pid = -1;
}

CommandResult RunCommand(const std::vector<std::string>& argv, const Environment& env,
                         std::chrono::milliseconds timeout) {
  CommandResult result;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return result;
  const std::vector<std::string> envStrings = env.Build();
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return result;
  }
  if (pid == 0) {
    ::setpgid(0, 0);
    ::dup2(fds[1], 1);
    const int devnull = ::open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      ::dup2(devnull, 0);
      ::dup2(devnull, 2);
    }
    ExecChild(argv, envStrings);
  }
  ::setpgid(pid, pid);
  ::close(fds[1]);
  const auto deadline = Clock::now() + timeout;
  bool timedOut = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      timedOut = true;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    const int n = ::poll(&p, 1, static_cast<int>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) continue;
    char buf[4096];
    const ssize_t got = ::read(fds[0], buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // end of output: the command is ending
    result.output.append(buf, static_cast<size_t>(got));
  }
  ::close(fds[0]);
  if (timedOut) ::kill(-pid, SIGKILL);
  // Output ended; the exit follows at once, but a command that closed its output and goes on
  // running is still held to the deadline.
  int raw = 0;
  for (;;) {
    const pid_t r = ::waitpid(pid, &raw, WNOHANG);
    if (r == pid) break;
    if (r < 0 && errno != EINTR) return result;
    if (Clock::now() >= deadline) {
      ::kill(-pid, SIGKILL);
      timedOut = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  result.status = timedOut ? 124 : StatusCode(raw);
  return result;
}

}  // namespace tv::e2e
