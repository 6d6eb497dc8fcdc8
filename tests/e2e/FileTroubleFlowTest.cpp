// The user's files on a bad day: a macro file cut short, the settings file removed while the
// program runs or not writable, a named pipe where a file belongs, and the temporary files of
// saves that a crash interrupted. The program loses nothing, keeps answering and tells the user.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "e2e/KeyboardAndFiles.h"
#include "e2e/MainWindowFlow.h"

namespace tv::e2e {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Places on the MACRO page and the polling page, in window pixels (pages at (335, 530)).
constexpr Control kPcMacroMenuButton{335 + 230, 530 + 30, 30, 30};  // 1111
constexpr int kPcMacroMenuEntries = 7;
constexpr int kAddEntry = 1;  // Record, Add, Delete, Rename, Open..., Save as..., Add file...
constexpr Control kRow4000{335 + 20, 530 + 142, 240, 56};

Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A .mac file of these macros, each of a start item and one delay.
Bytes MacFile(const std::vector<std::u16string>& names) {
  std::vector<std::pair<std::u16string, std::vector<std::array<int32_t, 4>>>> macros;
  for (const auto& name : names) macros.push_back({name, {{0, 0, 0, 0}, {3, 100, 0, 0}}});
  return MacFileOf(macros);
}

// The files in the folder whose names start so.
std::vector<fs::path> StartingWith(const fs::path& folder, const std::string& start) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.path().filename().string().rfind(start, 0) == 0) found.push_back(e.path());
  return found;
}

class FileTrouble : public MainWindowFlow {
 protected:
  fs::path Folder() const { return session->Home() / "Documents" / "Tandrel Vrel"; }
  fs::path ConfigFolder() const { return session->Home().parent_path() / "config" / "Tandrel Vrel"; }
  fs::path Registry() const { return ConfigFolder() / "registry.ini"; }

  // A viewable top-level window other than these, at once (nothing waited for).
  std::optional<TopWindow> OtherWindow(std::initializer_list<unsigned long> known) {
    for (const auto& top : session->Screen().TopLevels()) {
      if (!top.viewable || top.width <= 0 || top.height <= 0) continue;
      if (std::find(known.begin(), known.end(), top.id) == known.end()) return top;
    }
    return std::nullopt;
  }
  bool OnlyMain(unsigned long main) { return !OtherWindow({main}); }

  // The message box that stands unchanged over the window: the read-back's wait box comes and
  // goes, a message stays until it is answered. Its picture is kept as <name>.png.
  std::optional<TopWindow> WaitForMessage(unsigned long window, const std::string& name, std::chrono::milliseconds timeout) {
    std::optional<TopWindow> message;
    XScreen::WaitUntil(
        [&] {
          const auto box = OtherWindow({window});
          if (!box || !session->Screen().WaitForSettledPicture(box->id, 10s, 300ms)) return false;
          const auto look = session->Screen().Summarize(box->id);
          XScreen::WaitUntil([] { return false; }, 3s);
          const auto still = session->Screen().Find(box->id);
          const auto lookLater = session->Screen().Summarize(box->id);
          if (!still || !still->viewable || !look || !lookLater || look->hash != lookLater->hash) return false;
          message = still;
          return true;
        },
        timeout);
    session->Note(message ? "a message stands: " + name : "no message: " + name);
    if (message) {
      EXPECT_FALSE(session->Screenshot(message->id, name).empty());
    }
    return message;
  }
  // Answers the message with Return and waits until it has gone.
  bool Dismiss(const TopWindow& message) {
    session->Focus(message.id);
    return session->Keys("Return") && session->WaitForUnmapped(message.id, 15s);
  }

  // Clicks MACRO until the page or a box comes up; the box, when one did.
  std::optional<TopWindow> OpenMacroPage(unsigned long main, std::optional<uint64_t> firstPanel) {
    std::optional<TopWindow> box;
    const bool bChanged = XScreen::WaitUntil(
        [&] {
          session->Click(main, kPageMacro.CentreX(), kPageMacro.CentreY());
          return XScreen::WaitUntil(
              [&] {
                box = OtherWindow({main});
                return box.has_value() || Hash(main, kLowerPanel) != firstPanel;
              },
              1s);
        },
        30s);
    EXPECT_TRUE(bChanged) << "the MACRO page did not come up";
    return box;
  }

  // The rate the keyboard reports in its state.
  int PollingRate() {
    const auto answer = session->Keyboard().Send("state");
    if (!answer || !answer->ok) return -1;
    const auto at = answer->text.find("polling-rate: ");
    return at == std::string::npos ? -1 : std::stoi(answer->text.substr(at + 14));
  }
};

// A macro file of three macros with its last 100 bytes cut: the MACRO page tells which file it
// is and keeps it aside byte for byte; Add then saves the new macro in a new file.
TEST_F(FileTrouble, ADamagedMacroFileIsKeptWholeAndTheUserIsTold) {
  fs::create_directories(Folder());
  Bytes damaged = MacFile({u"One", u"Two", u"Three"});
  damaged.resize(damaged.size() - 100);
  WriteFile(Folder() / "BraksoMacro.mac", damaged);

  auto main = OpenMainWindow();
  ASSERT_TRUE(main);
  const auto first = WaitForFirstPage(main->id);
  ASSERT_TRUE(first) << "the read-back opened no page";
  auto box = OpenMacroPage(main->id, first);
  if (!box) box = WaitForMessage(main->id, "macro-file-message", 20s);
  ASSERT_TRUE(box) << "nothing told the user about the macro file";
  ASSERT_TRUE(session->Screen().WaitForSettledPicture(box->id, 10s, 300ms));
  EXPECT_FALSE(session->Screenshot(box->id, "damaged-macro-file").empty());
  ASSERT_TRUE(Dismiss(*box));
  ASSERT_TRUE(XScreen::WaitUntil([&] { return OnlyMain(main->id); }, 15s));
  ASSERT_TRUE(session->Screen().WaitForSettledPicture(main->id, 10s, 300ms));

  // The kept file is what was there, byte for byte.
  const auto kept = StartingWith(Folder(), "BraksoMacro.mac.damaged-");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(ReadFile(kept[0]), damaged);

  // PC macro menu -> Add -> OK: the new macro is saved, alone, in a new file.
  ASSERT_TRUE(session->Click(main->id, kPcMacroMenuButton.CentreX(), kPcMacroMenuButton.CentreY()));
  const auto menu = NewTopLevel(main->id, "the PC macro menu");
  ASSERT_TRUE(menu);
  const int row = menu->height / kPcMacroMenuEntries;
  ASSERT_TRUE(session->Click(menu->id, menu->width / 2, row * kAddEntry + row / 2));
  const auto nameDialog = NewTopLevel(main->id, "the name dialog");
  ASSERT_TRUE(nameDialog);
  ASSERT_TRUE(session->Screen().WaitForSettledPicture(nameDialog->id, 10s, 300ms));
  ASSERT_TRUE(session->Click(nameDialog->id, 290 + 40, 150 + 17));
  EXPECT_TRUE(XScreen::WaitUntil([&] { return MacFileNames(Folder() / "BraksoMacro.mac") == std::vector<std::u16string>{u"Macro 1"}; }, 10s))
      << "the new macro was not saved";
  EXPECT_EQ(ReadFile(kept[0]), damaged) << "the kept file changed";
  EXPECT_EQ(StartingWith(Folder(), "BraksoMacro.mac.damaged-").size(), 1u);
}

// registry.ini removed while the program runs, then a change: the current profile's file takes
// it, and the settings file is there again holding the profile folder and the current profile.
TEST_F(FileTrouble, ASettingsFileRemovedWhileRunningLosesNothing) {
  auto main = OpenMainWindow();
  ASSERT_TRUE(main);
  ASSERT_TRUE(WaitForFirstPage(main->id));
  ASSERT_TRUE(fs::exists(Registry()));
  fs::remove(Registry());

  ASSERT_EQ(PollingRate(), 8);
  ASSERT_TRUE(XScreen::WaitUntil(
      [&] {
        session->Click(main->id, kRow4000.CentreX(), kRow4000.CentreY());
        return XScreen::WaitUntil([&] { return !OnlyMain(main->id); }, 2s);
      },
      30s))
      << "no wait box came up for the rate change";
  EXPECT_TRUE(XScreen::WaitUntil([&] { return OnlyMain(main->id); }, 40s)) << "a box stays open";
  EXPECT_TRUE(XScreen::WaitUntil([&] { return PollingRate() == 4; }, 20s)) << PollingRate();
  EXPECT_TRUE(XScreen::WaitUntil(
      [&] {
        const Bytes bytes = ReadFile(Folder() / ".Default.WKD");
        return bytes.size() == kProfileRecordSize && bytes[0] == 4;
      },
      20s))
      << ".Default did not take the new rate";
  std::ifstream in(Registry());
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Documents/Tandrel Vrel"), std::string::npos) << text;
  EXPECT_NE(text.find("\".Default\""), std::string::npos) << text;
}

// A settings file that cannot be written: the program says so once, naming the file, and goes
// on. The file is read-only (0444); as root the program runs without the privilege to override
// file permissions (setpriv drops it), so the write fails for root exactly as for a user.
TEST_F(FileTrouble, SettingsThatCannotBeWrittenAreToldOnce) {
  if (::geteuid() == 0) {
    if (RunCommand({"setpriv", "--version"}, session->ProgramEnvironment()).status != 0) GTEST_SKIP() << "needs setpriv as root";
    ::setenv("TV_E2E_PROGRAM_PREFIX", "setpriv --bounding-set -dac_override,-dac_read_search --", 1);
  }
  fs::create_directories(ConfigFolder());
  std::ofstream(Registry()) << "; settings\n" << std::flush;
  fs::permissions(Registry(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  ASSERT_TRUE(session->StartKeyboard());
  session->StartProgram();
  ::unsetenv("TV_E2E_PROGRAM_PREFIX");
  const auto launcher = session->WaitForProgramWindow(0, 20s);
  ASSERT_TRUE(launcher) << "no launcher";
  const auto message = WaitForMessage(launcher->id, "settings-not-saved", 30s);
  ASSERT_TRUE(message) << "nothing told the user";
  ASSERT_TRUE(Dismiss(*message));
  const std::string kept = "; settings\n";
  EXPECT_EQ(ReadFile(Registry()), Bytes(kept.begin(), kept.end()));

  // The main window and the first read-back write more settings; nothing more is said.
  constexpr int kStartX = 750, kStartY = 671;
  ASSERT_TRUE(session->Click(launcher->id, kStartX, kStartY));
  ASSERT_TRUE(session->WaitForUnmapped(launcher->id));
  const auto main = session->WaitForProgramWindow(launcher->id, 20s);
  ASSERT_TRUE(main);
  ASSERT_TRUE(WaitForFirstPage(main->id)) << "a second box came, or the read-back did not end";
  EXPECT_FALSE(XScreen::WaitUntil([&] { return !OnlyMain(main->id); }, 3s)) << "another box came up";
}

// A named pipe in place of one of the program's files: the program does not wait on it, tells
// the user, and keeps the pipe aside or as it is.
struct PipePlace {
  const char* name;
  const char* file;  // in Documents/Tandrel Vrel, or the settings file
};
const PipePlace kPipePlaces[] = {
    {"DefaultProfile", ".Default.WKD"},
    {"MacroFile", "BraksoMacro.mac"},
    {"SettingsFile", "registry.ini"},
};
void PrintTo(const PipePlace& place, std::ostream* os) { *os << place.name; }

class PipeInPlace : public FileTrouble, public ::testing::WithParamInterface<PipePlace> {};

TEST_P(PipeInPlace, TheProgramAnswersAndTellsTheUser) {
  const bool bSettings = std::string(GetParam().file) == "registry.ini";
  const fs::path pipe = bSettings ? Registry() : Folder() / GetParam().file;
  fs::create_directories(pipe.parent_path());
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  ASSERT_TRUE(session->StartKeyboard());
  session->StartProgram();
  // The launcher comes up: nothing waits on the pipe before the first window.
  const auto launcher = session->WaitForProgramWindow(0, 20s);
  ASSERT_TRUE(launcher) << "no launcher: the program waits on the pipe";
  if (bSettings) {
    const auto message = WaitForMessage(launcher->id, "settings-pipe", 30s);
    ASSERT_TRUE(message) << "nothing told the user";
    ASSERT_TRUE(Dismiss(*message));
    const auto kept = StartingWith(ConfigFolder(), "registry.ini.corrupt-");
    ASSERT_EQ(kept.size(), 1u);
    struct stat st;
    ASSERT_EQ(::lstat(kept[0].c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    return;
  }
  constexpr int kStartX = 750, kStartY = 671;
  ASSERT_TRUE(session->Click(launcher->id, kStartX, kStartY));
  ASSERT_TRUE(session->WaitForUnmapped(launcher->id));
  const auto main = session->WaitForProgramWindow(launcher->id, 20s);
  ASSERT_TRUE(main) << "no main window: the program waits on the pipe";
  std::optional<TopWindow> message;
  if (std::string(GetParam().file) == "BraksoMacro.mac") {
    const auto first = WaitForFirstPage(main->id);
    ASSERT_TRUE(first) << "the read-back opened no page";
    message = OpenMacroPage(main->id, first);
    if (message) {
      EXPECT_FALSE(session->Screenshot(message->id, "macro-pipe").empty());
    }
  } else {
    message = WaitForMessage(main->id, "profile-pipe", 90s);
  }
  ASSERT_TRUE(message) << "nothing told the user";
  ASSERT_TRUE(Dismiss(*message));
  // The pipe is still a pipe, here or kept aside: nothing was written into or over it.
  std::vector<fs::path> pipes = StartingWith(pipe.parent_path(), GetParam().file);
  bool bPipeKept = false;
  for (const auto& p : pipes) {
    struct stat st;
    if (::lstat(p.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) bPipeKept = true;
  }
  EXPECT_TRUE(bPipeKept);
}

INSTANTIATE_TEST_SUITE_P(Places, PipeInPlace, ::testing::ValuesIn(kPipePlaces),
                         [](const auto& info) { return std::string(info.param.name); });

// Temporary files of saves that a crash interrupted are removed at the next start, in the
// folders the program writes; only names of the program's own form go.
TEST_F(FileTrouble, LeftoversOfInterruptedSavesAreRemovedAtStart) {
  fs::create_directories(Folder());
  fs::create_directories(ConfigFolder());
  const std::vector<fs::path> leftovers = {Folder() / ".Game.WKD.0123456789ab.tmp",
                                           Folder() / ".BraksoMacro.mac.fedcba987654.tmp",
                                           ConfigFolder() / ".registry.ini.00112233aabb.tmp"};
  const std::vector<fs::path> others = {Folder() / "notes.0123456789ab.tmp", Folder() / ".Game.WKD.tmp",
                                        Folder() / "Game.WKD"};
  for (const auto& p : leftovers) WriteFile(p, Bytes(1000, 0x11));
  for (const auto& p : others) WriteFile(p, Bytes(10, 0x22));
  session->StartProgram();
  ASSERT_TRUE(session->WaitForProgramWindow(0, 20s)) << "no launcher";
  for (const auto& p : leftovers) EXPECT_FALSE(fs::exists(p)) << p;
  for (const auto& p : others) EXPECT_TRUE(fs::exists(p)) << p;
}

}  // namespace
}  // namespace tv::e2e
