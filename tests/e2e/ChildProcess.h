// A program that an e2e case starts: its own process group, its output in a log file, and an
// end that never waits without bound (SIGTERM, then SIGKILL to the whole group).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tv::e2e {

// The environment of a started program: the test's own, with these names set or removed.
class Environment {
 public:
  void Set(const std::string& name, const std::string& value) { m_values[name] = value; }
  void Remove(const std::string& name) { m_values[name] = std::nullopt; }
  std::vector<std::string> Build() const;

 private:
  std::map<std::string, std::optional<std::string>> m_values;
};

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess() { Stop(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts argv[0] (a path, or a name looked up in PATH) with its standard output and error
  // appended to logFile. False when the program cannot be started.
  bool Start(const std::vector<std::string>& argv, const Environment& env, const std::string& logFile);
  pid_t Pid() const { return m_pid; }
  bool Running();
  // The exit status (128 + signal for a signal) once the process has ended within the time.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
  // SIGTERM to the group, up to `grace` for it to end, then SIGKILL. Safe to call twice.
  void Stop(std::chrono::milliseconds grace = std::chrono::milliseconds(3000));

 private:
  bool Reap(bool block);

  pid_t m_pid = -1;
  std::optional<int> m_status;
};

// Runs a short command to its end and returns its exit status and standard output; a
// command still running after `timeout` is killed and reported as status 124 (as timeout(1)).
struct CommandResult {
  int status = -1;
  std::string output;
};
CommandResult RunCommand(const std::vector<std::string>& argv, const Environment& env,
                         std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

}  // namespace tv::e2e
