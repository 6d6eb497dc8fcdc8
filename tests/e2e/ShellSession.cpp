#include "e2e/ShellSession.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace tv::e2e {

namespace fs = std::filesystem;

namespace {

constexpr char kWindowTitle[] = "Tandrel Vrel";
constexpr char kPlaceholderLine[] = "the application window is not built yet";
constexpr char kDeviceFolder[] = "keyboard";

std::string HexId(unsigned long id) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%lx", id);
  return buf;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool HaveTool(const char* name) {
  const std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

}  // namespace

std::string MissingTools() {
  std::string missing;
  for (const char* tool : {"Xvfb", "xdotool", "import"})
    if (!HaveTool(tool)) missing += std::string(missing.empty() ? "" : ", ") + tool;
  return missing;
}

ShellSession::ShellSession(const std::string& caseName) {
  const char* artifacts = std::getenv("TV_TEST_ARTIFACTS");
  m_artifacts = fs::path(artifacts && *artifacts ? artifacts : "/tmp/tv-test-artifacts") / "e2e" / caseName;
  std::error_code ec;
  fs::remove_all(m_artifacts, ec);
  fs::create_directories(m_artifacts, ec);

  std::string root = (fs::temp_directory_path() / "tv-e2e-XXXXXX").string();
  if (::mkdtemp(root.data()) == nullptr) {
    m_setupError = "cannot make a private folder";
    return;
  }
  m_root = root;
  m_home = m_root / "home";
  m_bus = m_root / "runtime" / "hid";
  const fs::path config = m_root / "config";
  for (const fs::path& dir : {m_home / "Documents", m_home / "Downloads", config, m_root / "cache",
                              m_root / "data", m_bus})
    fs::create_directories(dir, ec);
  fs::permissions(m_root / "runtime", fs::perms::owner_all, ec);
  fs::permissions(m_bus, fs::perms::owner_all, ec);
  std::ofstream(config / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n"
                                              "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n";

  m_xvfb = std::make_unique<XvfbDisplay>((m_artifacts / "xvfb.log").string());
  if (m_xvfb->Name().empty()) {
    m_setupError = "Xvfb did not start (see " + (m_artifacts / "xvfb.log").string() + ")";
    return;
  }
  m_screen = std::make_unique<XScreen>(m_xvfb->Name());
  if (!m_screen->Connected()) {
    m_setupError = "cannot connect to Xvfb " + m_xvfb->Name();
    return;
  }

  m_env.Set("HOME", m_home.string());
  m_env.Set("XDG_CONFIG_HOME", config.string());
  m_env.Set("XDG_RUNTIME_DIR", (m_root / "runtime").string());
  m_env.Set("XDG_CACHE_HOME", (m_root / "cache").string());
  m_env.Set("XDG_DATA_HOME", (m_root / "data").string());
  m_env.Set("TANDREL_VREL_HID_DIR", m_bus.string());
  m_env.Set("DISPLAY", m_xvfb->Name());
  m_env.Set("QT_QPA_PLATFORM", "xcb");
  // No session bus, no desktop of the person running the tests: the program meets nothing
  // outside its private folders and display.
  m_env.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (m_root / "no-session-bus").string());
  m_env.Set("NO_AT_BRIDGE", "1");
  m_env.Remove("WAYLAND_DISPLAY");
  m_env.Remove("XAUTHORITY");
  m_env.Remove("SESSION_MANAGER");
  // The X and Qt libraries keep allocations until exit; the cases look at behaviour.
  m_env.Set("ASAN_OPTIONS", "detect_leaks=0");
}

void ShellSession::Note(const std::string& text) {
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_began).count();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "[%8.3f s] ", seconds);
  std::ofstream(m_artifacts / "steps.log", std::ios::app) << stamp << text << "\n";
}

ShellSession::~ShellSession() {
  Note("ending everything");
  for (auto it = m_apps.rbegin(); it != m_apps.rend(); ++it) (*it)->Stop();
  Note("the program has ended");
  StopKeyboard();
  Note("the keyboard has ended");
  m_screen.reset();
  m_xvfb.reset();
  Note("the display has ended");
  std::error_code ec;
  if (!m_root.empty()) fs::remove_all(m_root, ec);
}

bool ShellSession::StartKeyboard(const std::vector<std::string>& extraArgs) {
  // traffic.log: what the program sent, to compare two runs of a flow (scripts/compare-e2e).
  std::vector<std::string> argv{TV_EMULATOR, "--bus", m_bus.string(), "--name", kDeviceFolder,
                                "--traffic", (m_artifacts / "traffic.log").string()};
  argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
  Note("starting the software keyboard");
  if (!m_keyboardProcess.Start(argv, m_env, (m_artifacts / "emulator.log").string())) return false;
  m_control = std::make_unique<EmulatorControl>((m_bus / kDeviceFolder / "control.sock").string());
  // device.json is written last: once it is there, the keyboard can be found on the bus.
  const fs::path description = m_bus / kDeviceFolder / "device.json";
  const bool ready = XScreen::WaitUntil(
      [&] {
        std::error_code ec;
        if (!fs::exists(description, ec)) return false;
        const auto answer = m_control->Send("state", 1000ms);
        return answer && answer->ok;
      },
      10s);
  Note(ready ? "the keyboard is on the bus" : "the keyboard did not come up");
  return ready;
}

std::string ShellSession::KeyboardControlPath() const { return (m_bus / kDeviceFolder / "control.sock").string(); }

void ShellSession::StopKeyboard() {
  m_control.reset();
  m_keyboardProcess.Stop();
}

ChildProcess& ShellSession::StartProgram(const std::vector<std::string>& args) {
  // A tool that runs the program (a memory or CPU profiler), when asked for: its words first.
  std::vector<std::string> argv;
  if (const char* prefix = std::getenv("TV_E2E_PROGRAM_PREFIX")) {
    std::istringstream words(prefix);
    for (std::string word; words >> word;) argv.push_back(word);
  }
  argv.push_back(TV_PROGRAM);
  argv.insert(argv.end(), args.begin(), args.end());
  const size_t index = m_apps.size();
  Note("starting program copy " + std::to_string(index));
  m_apps.push_back(std::make_unique<ChildProcess>());
  m_apps.back()->Start(argv, m_env, (m_artifacts / ("program-" + std::to_string(index) + ".log")).string());
  return *m_apps.back();
}

std::string ShellSession::ProgramLog(size_t index) const {
  return ReadFile(m_artifacts / ("program-" + std::to_string(index) + ".log"));
}

bool ShellSession::ProgramIsPlaceholder(size_t index) const {
  return ProgramLog(index).find(kPlaceholderLine) != std::string::npos;
}

std::vector<TopWindow> ShellSession::ProgramWindows() { return m_screen->Visible(kWindowTitle); }

std::optional<TopWindow> ShellSession::OpenMainWindow(std::chrono::milliseconds timeout) {
  constexpr int kStartX = 750, kStartY = 671;  // the centre of the launcher's Start button
  StartProgram();
  const auto launcher = WaitForProgramWindow(0, timeout);
  if (!launcher || !Click(launcher->id, kStartX, kStartY) || !WaitForUnmapped(launcher->id)) return std::nullopt;
  return WaitForProgramWindow(launcher->id, timeout);
}

std::optional<TopWindow> ShellSession::WaitForProgramWindow(unsigned long other, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::optional<TopWindow> found;
  XScreen::WaitUntil(
      [&] {
        const auto windows = ProgramWindows();
        if (windows.size() == 1 && windows[0].id != other) found = windows[0];
        // When no copy of the program runs any more, nothing will show (a copy started after
        // an earlier one was stopped is waited for).
        return found || (!m_apps.empty() && std::none_of(m_apps.begin(), m_apps.end(),
                                                          [](const auto& app) { return app->Running(); }));
      },
      timeout);
  if (!found) {
    Note("no program window appeared");
    return std::nullopt;
  }
  Note("program window " + HexId(found->id) + " mapped");
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  if (!m_screen->WaitForSettledPicture(found->id, std::max(left, std::chrono::milliseconds(2000)))) {
    Note("its picture did not settle");
    return std::nullopt;
  }
  Note("its picture has settled");
  return m_screen->Find(found->id);
}

std::optional<TopWindow> ShellSession::WaitForWindow(const std::string& title, std::chrono::milliseconds timeout) {
  std::optional<TopWindow> found;
  XScreen::WaitUntil(
      [&] {
        const auto windows = m_screen->Visible(title);
        if (!windows.empty()) found = windows.back();
        return found.has_value();
      },
      timeout);
  if (!found || !m_screen->WaitForSettledPicture(found->id, 5s)) {
    Note("no settled window \"" + title + "\"");
    return std::nullopt;
  }
  Note("window \"" + title + "\" " + HexId(found->id) + " settled");
  return m_screen->Find(found->id);
}

bool ShellSession::WaitForUnmapped(unsigned long id, std::chrono::milliseconds timeout) {
  const bool gone = XScreen::WaitUntil(
      [&] {
        const auto w = m_screen->Find(id);
        return !w || !w->viewable;
      },
      timeout);
  Note(HexId(id) + (gone ? " left the screen" : " is still on the screen"));
  return gone;
}

bool ShellSession::Click(unsigned long window, int x, int y, int button) {
  Note("click " + std::to_string(button) + " at " + std::to_string(x) + ", " + std::to_string(y) + " in " +
       HexId(window));
  // The pointer arrives first, then the button, as a hand would do it.
  const auto r = RunCommand({"xdotool", "mousemove", "--window", HexId(window), std::to_string(x),
                             std::to_string(y), "sleep", "0.1", "click", std::to_string(button)},
                            m_env, 10s);
  return r.status == 0;
}

bool ShellSession::Press(unsigned long window, int x, int y, int button) {
  Note("press " + std::to_string(button) + " at " + std::to_string(x) + ", " + std::to_string(y) + " in " +
       HexId(window));
  const auto r = RunCommand({"xdotool", "mousemove", "--window", HexId(window), std::to_string(x),
                             std::to_string(y), "sleep", "0.1", "mousedown", std::to_string(button)},
                            m_env, 10s);
  return r.status == 0;
}

bool ShellSession::Release(int button) {
  Note("release " + std::to_string(button));
  return RunCommand({"xdotool", "mouseup", std::to_string(button)}, m_env, 10s).status == 0;
}

bool ShellSession::MoveMouse(unsigned long window, int x, int y) {
  Note("pointer to " + std::to_string(x) + ", " + std::to_string(y) + " in " + HexId(window));
  const auto r = RunCommand({"xdotool", "mousemove", "--window", HexId(window), std::to_string(x), std::to_string(y)},
                            m_env, 10s);
  return r.status == 0;
}

bool ShellSession::DoubleClick(unsigned long window, int x, int y) {
  Note("double-click at " + std::to_string(x) + ", " + std::to_string(y) + " in " + HexId(window));
  const auto r = RunCommand({"xdotool", "mousemove", "--window", HexId(window), std::to_string(x), std::to_string(y),
                             "sleep", "0.1", "click", "--repeat", "2", "--delay", "80", "1"},
                            m_env, 10s);
  return r.status == 0;
}

bool ShellSession::Drag(unsigned long window, const std::vector<std::pair<int, int>>& points) {
  if (points.empty()) return false;
  Note("drag from " + std::to_string(points.front().first) + ", " + std::to_string(points.front().second) + " in " +
       HexId(window));
  std::vector<std::string> argv{"xdotool", "mousemove", "--window", HexId(window), std::to_string(points.front().first),
                                std::to_string(points.front().second), "sleep", "0.1", "mousedown", "1"};
  for (std::size_t i = 1; i < points.size(); ++i) {
    for (const std::string& word : {std::string("sleep"), std::string("0.1"), std::string("mousemove"),
                                    std::string("--window"), HexId(window), std::to_string(points[i].first),
                                    std::to_string(points[i].second)})
      argv.push_back(word);
  }
  for (const char* word : {"sleep", "0.1", "mouseup", "1"}) argv.push_back(word);
  return RunCommand(argv, m_env, 10s).status == 0;
}

bool ShellSession::Keys(const std::string& keys) {
  Note("keys " + keys);
  std::vector<std::string> argv{"xdotool", "key", "--delay", "50"};
  std::istringstream words(keys);
  for (std::string key; words >> key;) argv.push_back(key);
  return RunCommand(argv, m_env, 10s).status == 0;
}

bool ShellSession::Type(const std::string& text) {
  Note("type " + text);
  return RunCommand({"xdotool", "type", "--delay", "20", text}, m_env, 30s).status == 0;
}

bool ShellSession::Focus(unsigned long window) {
  return RunCommand({"xdotool", "windowfocus", "--sync", HexId(window)}, m_env, 10s).status == 0;
}

fs::path ShellSession::Screenshot(unsigned long window, const std::string& name) {
  Note("screenshot " + name);
  const fs::path file = m_artifacts / (name + ".png");
  const auto r = RunCommand({"import", "-display", m_xvfb->Name(), "-window", HexId(window), file.string()}, m_env, 20s);
  std::error_code ec;
  if (r.status != 0 || !fs::exists(file, ec)) return {};
  return file;
}

}  // namespace tv::e2e
