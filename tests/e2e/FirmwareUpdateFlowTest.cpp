// The firmware update as a person meets it: the keyboard sits in its boot loader after an
// interrupted update, the program is started, asks for the update file, programs it, and the
// keyboard comes back with its new version. And a file for another keyboard: the dialog says
// so and Close ends it; an update put off leaves the window without a page and its hints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "HttpTestServer.h"
#include "e2e/MainWindowFlow.h"

namespace tv::e2e {
namespace {

namespace fs = std::filesystem;
using tv::test::HttpTestServer;

constexpr char kFileDialogTitle[] = "Choose the keyboard's firmware update file";
constexpr char kUpdateDialogTitle[] = "Please wait until the update is done";
// The update dialog's Close button (template 158, shown at a dead end).
constexpr Control kUpdateClose{160, 165, 80, 35};
constexpr char kInfoRoute[] = "/FW_SW_Download/Brakso/BraksoQ7M/BraksoQ7MFWUpdateInfo.txt";
constexpr char kFirmwareFolderRoute[] = "/FW_SW_Download/Brakso/BraksoQ7M/";

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class FirmwareUpdateFlow : public MainWindowFlow {
 protected:
  // A firmware image and its update file, made with the program's tool.
  std::filesystem::path MakeUpdateFile(const std::string& name, std::size_t size, const std::string& extra = "") {
    const std::filesystem::path image = session->Artifacts() / (name + ".bin");
    {
      std::ofstream out(image, std::ios::binary);
      for (std::size_t i = 0; i < size; ++i) out.put(static_cast<char>((i * 31 + 7) ^ (i >> 8)));
    }
    const std::filesystem::path suf = session->Artifacts() / (name + ".suf");
    const std::string command = std::string("'") + TV_MAKE_SUF + "' '" + image.string() + "' '" + suf.string() + "' " +
                                extra + " > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return suf;
  }

  std::string KeyboardState() {
    const auto answer = session->Keyboard().Send("state");
    return answer && answer->ok ? answer->text : std::string();
  }

  // The keyboard's log holds a command with this text.
  bool Logged(const std::string& text) {
    const auto log = session->Keyboard().Send("log");
    return log && log->ok && log->text.find(text) != std::string::npos;
  }

  // How far the progress bar (24, 51; 348 x 26) is filled, in columns, and whether its fill has
  // the program's red: read along a line near its top, clear of the percentage written on it.
  struct BarLook {
    int filled = 0;
    bool red = true;
  };
  std::optional<BarLook> Bar(unsigned long window) {
    const auto line = session->Screen().Pixels(window, 26, 54, 344, 1);
    if (!line) return std::nullopt;
    BarLook look;
    for (uint32_t p : *line) {
      const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
      if (std::max({r, g, b}) < 0x30) continue;  // the bar's dark ground
      ++look.filled;
      if (!(r > 0x90 && g < 0x50 && b < 0x50)) look.red = false;
    }
    return look;
  }

  // The look of the update dialog's status line.
  std::optional<uint64_t> StatusLook(unsigned long window) {
    const auto summary = session->Screen().Summarize(window, 24, 79, 348, 26);
    if (!summary) return std::nullopt;
    return summary->hash;
  }

  // The version queries the keyboard answered (the dialog's, then the main window's).
  int F0Count() {
    const auto log = session->Keyboard().Send("log");
    if (!log || !log->ok) return 0;
    int n = 0;
    std::istringstream lines(log->text);
    for (std::string line; std::getline(lines, line);)
      if (line.find("F0 query version") != std::string::npos) ++n;
    return n;
  }

  // The program is told to use a download server of the user's own.
  void UseServer(const HttpTestServer& server) {
    const fs::path config = session->Home().parent_path() / "config" / "Tandrel Vrel";
    fs::create_directories(config);
    std::ofstream(config / "registry.ini") << "[HKEY_CURRENT_USER\\Software\\Tandrel Vrel\\Tandrel Vrel\\Server]\n"
                                           << "\"DownloadServer\"=sz:\"" << server.Url("/") << "\"\n";
  }

  // The keyboard runs its application with this version.
  bool RunsVersion(const std::string& version) {
    const std::string state = KeyboardState();
    return state.find("mode: application") != std::string::npos && state.find("version: " + version) != std::string::npos;
  }

  // Answers the program's file question with path.
  bool ChooseFile(const std::filesystem::path& path) {
    // Its text cursor blinks: the picture never settles, so it is looked for by its title.
    std::optional<TopWindow> dialog;
    XScreen::WaitUntil(
        [&] {
          const auto windows = session->Screen().Visible(kFileDialogTitle);
          if (!windows.empty()) dialog = windows.back();
          return dialog.has_value();
        },
        30s);
    session->Note(dialog ? "the file question is up" : "no file question");
    if (!dialog) return false;
    XScreen::WaitUntil([] { return false; }, 1500ms);
    session->Screenshot(dialog->id, "file-dialog");
    return session->Focus(dialog->id) && session->Type(path.string()) && session->Keys("Return");
  }
};

TEST_F(FirmwareUpdateFlow, AKeyboardInItsBootLoaderIsProgrammedAndComesBack) {
  // Slow chunks, so that programming can be seen.
  ASSERT_TRUE(session->StartKeyboard({"--bootloader", "--update-version", "1.2.3"}));
  const auto slow = session->Keyboard().Send("fault delay=15 cmd=F2 times=0");
  ASSERT_TRUE(slow && slow->ok);
  const std::filesystem::path suf = MakeUpdateFile("firmware", 30000);

  auto main = OpenMainWindow(false);
  ASSERT_TRUE(main);
  ASSERT_TRUE(ChooseFile(suf)) << "no file question";

  const auto dialog = session->WaitForWindow(kUpdateDialogTitle, 30s);
  ASSERT_TRUE(dialog) << "no update dialog";
  XScreen::WaitUntil([] { return false; }, 800ms);
  EXPECT_FALSE(session->Screenshot(dialog->id, "update-1-starting").empty());

  // Programming begins 5 s later. The bar moves with the chunks written, in the program's red.
  ASSERT_TRUE(XScreen::WaitUntil([&] { return Logged("F2"); }, 30s)) << "nothing was programmed";
  std::vector<int> fills;
  bool red = true, shot = false;
  XScreen::WaitUntil(
      [&] {
        const auto bar = Bar(dialog->id);
        if (bar && (fills.empty() || bar->filled != fills.back())) {
          fills.push_back(bar->filled);
          if (bar->filled > 0) red = red && bar->red;
          if (!shot && bar->filled > 100 && bar->filled < 250)
            shot = !session->Screenshot(dialog->id, "update-2-programming").empty();
        }
        return !fills.empty() && fills.back() >= 340;
      },
      60s);
  std::ostringstream seen;
  for (int f : fills) seen << f << " ";
  EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end())) << "the bar went back: " << seen.str();
  EXPECT_GE(std::count_if(fills.begin(), fills.end(), [](int f) { return f > 17 && f < 327; }), 3)
      << "the bar did not move through the programming: " << seen.str();
  EXPECT_TRUE(red) << "the bar is not in the program's red";
  EXPECT_TRUE(shot) << "the bar was never seen half-way: " << seen.str();

  // The keyboard starts its new firmware; the dialog says so, then shows the version.
  ASSERT_TRUE(XScreen::WaitUntil(
      [&] {
        const std::string state = KeyboardState();
        return state.find("mode: application") != std::string::npos && state.find("version: 1.2.3") != std::string::npos;
      },
      60s))
      << KeyboardState();
  XScreen::WaitUntil([] { return false; }, 1000ms);
  EXPECT_FALSE(session->Screenshot(dialog->id, "update-3-done").empty());
  // 3 s after the keyboard came back the status line adds the version.
  const auto doneLook = StatusLook(dialog->id);
  EXPECT_TRUE(XScreen::WaitUntil([&] { return StatusLook(dialog->id) != doneLook; }, 10s)) << "no version shown";
  EXPECT_FALSE(session->Screenshot(dialog->id, "update-4-version").empty());

  // It closes by itself; the main window has the keyboard again, with its new version.
  EXPECT_TRUE(session->WaitForUnmapped(dialog->id, 20s)) << "the update dialog stayed";
  EXPECT_TRUE(XScreen::WaitUntil([&] { return F0Count() >= 2; }, 20s)) << "the keyboard was not taken up again";
  XScreen::WaitUntil([] { return false; }, 2s);
  EXPECT_FALSE(session->Screenshot(main->id, "update-5-main-window").empty());
  EXPECT_NE(KeyboardState().find("mode: application"), std::string::npos) << KeyboardState();
}

// A keyboard in its boot loader at start: the file question stands in front of the main
// window, where the user looks, and stays there while the start-up goes on showing the window
// (not behind it, with the window saying only "Device Not Connected!").
TEST_F(FirmwareUpdateFlow, TheFileQuestionAtStartStandsInFrontOfTheMainWindow) {
  ASSERT_TRUE(session->StartKeyboard({"--bootloader"}));
  auto main = OpenMainWindow(false);
  ASSERT_TRUE(main);
  const auto dialog = session->WaitForWindow(kFileDialogTitle, 30s);
  ASSERT_TRUE(dialog) << "no file question";
  EXPECT_TRUE(session->Screen().WaitForSettledPicture(main->id, 20s, 500ms));
  XScreen::WaitUntil([] { return false; }, 2s);
  session->Screenshot(main->id, "main-window-behind-the-question");
  const int dialogAt = session->Screen().StackIndex(dialog->id), mainAt = session->Screen().StackIndex(main->id);
  session->Note("stack: question " + std::to_string(dialogAt) + ", main window " + std::to_string(mainAt));
  EXPECT_GT(dialogAt, mainAt) << "the file question is behind the main window";
}

// The keyboard waits in its boot loader and the user puts the update off (the file question
// cancelled, the word about the boot loader read): no page is shown, and no key-assignment hint
// stands over the empty panel.
TEST_F(FirmwareUpdateFlow, PuttingTheUpdateOffLeavesNoAssignmentHintsOverTheEmptyPanel) {
  ASSERT_TRUE(session->StartKeyboard({"--bootloader"}));
  auto main = OpenMainWindow(false);
  ASSERT_TRUE(main);
  const auto question = session->WaitForWindow(kFileDialogTitle, 30s);
  ASSERT_TRUE(question) << "no file question";
  XScreen::WaitUntil([] { return false; }, 1500ms);
  ASSERT_TRUE(session->Focus(question->id) && session->Keys("Escape"));
  EXPECT_TRUE(session->WaitForUnmapped(question->id, 15s)) << "the file question stayed";
  const auto told = NewTopLevel(main->id, "the word about the boot loader");
  ASSERT_TRUE(told);
  session->Focus(told->id);
  ASSERT_TRUE(session->Keys("Return") && session->WaitForUnmapped(told->id, 15s)) << "the word stayed";
  EXPECT_TRUE(session->Screen().WaitForSettledPicture(main->id, 20s, 500ms));
  EXPECT_FALSE(session->Screenshot(main->id, "boot-loader-main-window").empty());

  // The hint lines (orange) and the select-a-key line (white) under the keyboard picture.
  const auto hints = session->Screen().Pixels(main->id, 345, 429, 1040, 97);
  ASSERT_TRUE(hints);
  const auto lit = std::count_if(hints->begin(), hints->end(), [](uint32_t p) {
    const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
    return (r > 0xC0 && g > 0x40 && g < 0xA0 && b < 0x50) || std::min({r, g, b}) > 0xD0;
  });
  EXPECT_EQ(lit, 0) << "hint text over the empty panel";
  EXPECT_NE(KeyboardState().find("mode: boot-loader"), std::string::npos) << KeyboardState();
}

TEST_F(FirmwareUpdateFlow, AFileForAnotherKeyboardIsRefusedAndCloseEndsTheDialog) {
  ASSERT_TRUE(session->StartKeyboard({"--bootloader"}));
  const std::filesystem::path suf = MakeUpdateFile("other", 3000, "--pid A418");
  auto main = OpenMainWindow(false);
  ASSERT_TRUE(main);
  ASSERT_TRUE(ChooseFile(suf)) << "no file question";
  const auto dialog = session->WaitForWindow(kUpdateDialogTitle, 30s);
  ASSERT_TRUE(dialog) << "no update dialog";
  XScreen::WaitUntil([] { return false; }, 1500ms);
  EXPECT_FALSE(session->Screenshot(dialog->id, "update-refused").empty());
  EXPECT_FALSE(Logged("F1"));
  EXPECT_FALSE(Logged("F2"));
  ASSERT_TRUE(session->Click(dialog->id, kUpdateClose.CentreX(), kUpdateClose.CentreY()));
  EXPECT_TRUE(session->WaitForUnmapped(dialog->id, 10s)) << "Close did not end the dialog";
  // The keyboard still waits in its boot loader: the program says how to finish the update.
  const auto told = NewTopLevel(main->id, "the word about the boot loader");
  ASSERT_TRUE(told);
  XScreen::WaitUntil([] { return false; }, 800ms);
  EXPECT_FALSE(session->Screenshot(told->id, "update-refused-boot-loader-waits").empty());
  EXPECT_NE(KeyboardState().find("mode: boot-loader"), std::string::npos) << KeyboardState();
}

}  // namespace
}  // namespace tv::e2e

namespace tv::e2e {
namespace {

// The keyboard sits in its boot loader; the download server's information file names the
// firmware that finishes the update: the program fetches both and programs it without asking.
TEST_F(FirmwareUpdateFlow, AnInterruptedUpdateIsResumedWithTheServersFile) {
  ASSERT_TRUE(session->StartKeyboard({"--bootloader", "--update-version", "1.2.3"}));
  const fs::path suf = MakeUpdateFile("server-firmware", 20000);
  HttpTestServer server;
  server.Add(kInfoRoute, {200, "Other\t5E3B1234\t9.9.9\tother.suf\r\nQ7M\t5E3BA417\t1.2.3\tQ7M_123.suf\r\n"});
  server.Add(std::string(kFirmwareFolderRoute) + "Q7M_123.suf", {200, ReadAll(suf)});
  UseServer(server);

  auto main = OpenMainWindow(false);
  ASSERT_TRUE(main);
  const auto dialog = session->WaitForWindow(kUpdateDialogTitle, 60s);
  ASSERT_TRUE(dialog) << "no update dialog";
  XScreen::WaitUntil([] { return false; }, 800ms);
  EXPECT_FALSE(session->Screenshot(dialog->id, "resume-1-from-server").empty());
  ASSERT_TRUE(XScreen::WaitUntil([&] { return RunsVersion("1.2.3"); }, 90s)) << KeyboardState();
  EXPECT_TRUE(session->WaitForUnmapped(dialog->id, 30s)) << "the update dialog stayed";
  XScreen::WaitUntil([] { return false; }, 2s);
  EXPECT_FALSE(session->Screenshot(main->id, "resume-2-main-window").empty());

  // The information file, then the firmware file it names; nobody was asked for a file.
  EXPECT_EQ(server.RequestCount(), 2);
  EXPECT_TRUE(session->Screen().Visible(kFileDialogTitle).empty());
  EXPECT_EQ(ReadAll(session->Home() / "Documents" / "Tandrel Vrel" / "Q7M_123.suf"), ReadAll(suf));
  for (const auto& e : fs::directory_iterator(session->Home().parent_path() / "runtime"))
    EXPECT_EQ(e.path().filename().string().find("fwinfo"), std::string::npos) << e.path();
}

// The cable is pulled while the firmware is written: the program keeps running, says that the
// attempt failed and tries again; once the keyboard is back its update is finished.
TEST_F(FirmwareUpdateFlow, AKeyboardUnpluggedWhileProgrammedIsFinishedOnceItIsBack) {
  ASSERT_TRUE(session->StartKeyboard({"--bootloader", "--update-version", "1.2.3"}));
  // 100 chunks are written, the 101st pulls the cable.
  const auto pull = session->Keyboard().Send("fault unplug cmd=F2 after=100 times=1");
  ASSERT_TRUE(pull && pull->ok);
  const fs::path suf = MakeUpdateFile("firmware", 30000);

  auto main = OpenMainWindow(false);
  ASSERT_TRUE(main);
  ASSERT_TRUE(ChooseFile(suf)) << "no file question";
  const auto dialog = session->WaitForWindow(kUpdateDialogTitle, 30s);
  ASSERT_TRUE(dialog) << "no update dialog";

  // The keyboard is gone; the dialog tells why the attempt stopped.
  const auto before = StatusLook(dialog->id);
  ASSERT_TRUE(XScreen::WaitUntil(
      [&] {
        const std::string state = KeyboardState();
        return state.empty() || state.find("present: no") != std::string::npos;
      },
      60s))
      << "the keyboard never left";
  session->Note("the keyboard is unplugged");
  EXPECT_TRUE(XScreen::WaitUntil([&] { return StatusLook(dialog->id) != before; }, 20s));
  XScreen::WaitUntil([] { return false; }, 1500ms);
  EXPECT_FALSE(session->Screenshot(dialog->id, "unplugged-1-attempt-failed").empty());
  EXPECT_TRUE(session->App().Running()) << "the program ended";

  // Back on the bus (its application half-written, so in its boot loader): finished.
  const auto back = session->Keyboard().Send("replug");
  ASSERT_TRUE(back && back->ok) << (back ? back->text : "no answer");
  ASSERT_TRUE(XScreen::WaitUntil([&] { return RunsVersion("1.2.3"); }, 120s)) << KeyboardState();
  EXPECT_TRUE(session->WaitForUnmapped(dialog->id, 30s)) << "the update dialog stayed";
  XScreen::WaitUntil([] { return false; }, 2s);
  EXPECT_FALSE(session->Screenshot(main->id, "unplugged-2-finished").empty());
  EXPECT_TRUE(session->App().Running()) << "the program ended";
}

}  // namespace
}  // namespace tv::e2e
