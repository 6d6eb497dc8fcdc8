// One e2e run of the program as a person meets it: a private X display (Xvfb, 1,920 x 1,080),
// private home, configuration, runtime, Documents and Downloads folders, a private HID bus
// with the software keyboard on it, the real `tandrel-vrel` process, input through xdotool at
// the controls' window positions, screenshots with ImageMagick's import. Everything it starts
// is ended by its destructor, and every wait is bounded.
//
// Screenshots and the programs' logs go to $TV_TEST_ARTIFACTS/e2e/<case>/.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "e2e/ChildProcess.h"
#include "e2e/EmulatorControl.h"
#include "e2e/XScreen.h"
#include "e2e/XvfbDisplay.h"

namespace tv::e2e {

using namespace std::chrono_literals;

// The tools a case needs; empty when all are there, else what is missing.
std::string MissingTools();

class ShellSession {
 public:
  // `caseName` names the artifact folder.
  explicit ShellSession(const std::string& caseName);
  ~ShellSession();
  ShellSession(const ShellSession&) = delete;
  ShellSession& operator=(const ShellSession&) = delete;

  // Empty when the display and the folders are ready, else what went wrong.
  const std::string& SetupError() const { return m_setupError; }
  const std::filesystem::path& Artifacts() const { return m_artifacts; }
  const std::filesystem::path& Home() const { return m_home; }
  XScreen& Screen() { return *m_screen; }
  const std::string& DisplayName() const { return m_xvfb->Name(); }

  // The software keyboard on the private bus; true once its control socket answers.
  bool StartKeyboard(const std::vector<std::string>& extraArgs = {});
  void StopKeyboard();
  EmulatorControl& Keyboard() { return *m_control; }
  // The keyboard's control socket, for a second connection of the test's own.
  std::string KeyboardControlPath() const;

  // Starts one copy of the program (the first copy is App(0), the next App(1) ...). With
  // TV_E2E_PROGRAM_PREFIX set ("heaptrack -o /tmp/run"), the program runs under that tool and
  // App(n) is the tool's process.
  ChildProcess& StartProgram(const std::vector<std::string>& args = {});
  ChildProcess& App(size_t index = 0) { return *m_apps.at(index); }
  size_t AppCount() const { return m_apps.size(); }
  std::string ProgramLog(size_t index = 0) const;
  // True when the program is the stand-in that only prints a line and ends.
  bool ProgramIsPlaceholder(size_t index = 0) const;

  // The mapped windows titled "Tandrel Vrel" (launcher and main window bear this title).
  std::vector<TopWindow> ProgramWindows();
  // Waits for exactly one mapped program window other than `other` and returns it, painted.
  std::optional<TopWindow> WaitForProgramWindow(unsigned long other = 0, std::chrono::milliseconds timeout = 20s);
  // Waits for a mapped window with this title and returns it, painted.
  std::optional<TopWindow> WaitForWindow(const std::string& title, std::chrono::milliseconds timeout = 10s);
  // Waits until no mapped window has this id.
  bool WaitForUnmapped(unsigned long id, std::chrono::milliseconds timeout = 10s);
  // Starts the program, clicks Start on its launcher and returns the main window that replaces
  // it, painted; nothing when a step fails.
  std::optional<TopWindow> OpenMainWindow(std::chrono::milliseconds timeout = 20s);

  // A click at a position inside the window (window pixels); button 1 is the left button,
  // 3 the right one.
  bool Click(unsigned long window, int x, int y, int button = 1);
  // Moves the pointer to a position inside the window (window pixels) without clicking.
  bool MoveMouse(unsigned long window, int x, int y);
  // A left-button drag inside the window: pressed at the first point, moved through the others,
  // released at the last (window pixels).
  bool Drag(unsigned long window, const std::vector<std::pair<int, int>>& points);
  // A click in two halves, for what happens between them: the button goes down at a position
  // inside the window (window pixels), and later comes up wherever the pointer is then.
  bool Press(unsigned long window, int x, int y, int button = 1);
  bool Release(int button = 1);
  // Two clicks of the left button in quick succession at the same place.
  bool DoubleClick(unsigned long window, int x, int y);
  // Keys as xdotool names them, separated by blanks ("alt+space", "Up Return"), sent to the
  // focused window.
  bool Keys(const std::string& keys);
  // Types text into the focused window (xdotool type).
  bool Type(const std::string& text);
  // Gives the window the keyboard focus (as a click on its taskbar entry would).
  bool Focus(unsigned long window);
  // Captures the window into <artifacts>/<name>.png; returns the file, empty on failure.
  std::filesystem::path Screenshot(unsigned long window, const std::string& name);

  // Appends a line to <artifacts>/steps.log with the time since the session began: what the
  // case did and waited for, to read after a failure.
  void Note(const std::string& text);

  // The environment the programs run with.
  const Environment& ProgramEnvironment() const { return m_env; }

 private:
  std::chrono::steady_clock::time_point m_began = std::chrono::steady_clock::now();
  std::string m_setupError;
  std::filesystem::path m_root, m_home, m_bus, m_artifacts;
  std::unique_ptr<XvfbDisplay> m_xvfb;
  std::unique_ptr<XScreen> m_screen;
  Environment m_env;
  ChildProcess m_keyboardProcess;
  std::unique_ptr<EmulatorControl> m_control;
  std::vector<std::unique_ptr<ChildProcess>> m_apps;
};

}  // namespace tv::e2e
