// An ordinary bad day, as a person meets it: a keyboard or a folder that does not do what it
// should, and what the program then does and says.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "e2e/EmulatorControl.h"
#include "e2e/MainWindowFlow.h"
#include "e2e/XTrayHost.h"

namespace tv::e2e {
namespace {

namespace fs = std::filesystem;

// The program's message box is 400 x 210 pixels; a longer text makes it taller.
constexpr int kBoxWidth = 400, kBoxHeight = 210;
// Its buttons (80 x 35), 150 pixels down in a box of its own height: one in the middle, or two
// beside each other, the left one 85 pixels left of the middle.
constexpr int kBoxButtonTop = 150, kBoxButtonW = 80, kBoxButtonH = 35;
// The polling page at (335, 530); its 2,000 Hz row at (20, 86, 240, 56) in it.
constexpr Control kRow2000{335 + 20, 530 + 86, 240, 56};

class BadDayFlow : public MainWindowFlow {
 protected:
  fs::path ProfileFolder() { return session->Home() / "Documents" / "Tandrel Vrel"; }
  fs::path DefaultProfile() { return ProfileFolder() / ".Default.WKD"; }

  bool Fault(const std::string& rule) {
    const auto answer = session->Keyboard().Send("fault " + rule);
    session->Note("fault " + rule + (answer && answer->ok ? "" : " refused"));
    return answer && answer->ok;
  }

  // A box of the program with buttons (a wait box has none): its left button (or its only
  // one) shows its label, the box's background there is plain.
  std::optional<TopWindow> BoxWithButtons(unsigned long main) {
    for (const auto& top : session->Screen().TopLevels()) {
      if (!top.viewable || top.id == main || top.width != kBoxWidth || top.height < kBoxHeight) continue;
      const int buttonTop = kBoxButtonTop + top.height - kBoxHeight;
      const auto left = session->Screen().Summarize(top.id, top.width / 2 - 85, buttonTop, kBoxButtonW, kBoxButtonH);
      const auto middle = session->Screen().Summarize(top.id, top.width / 2 - 40, buttonTop, kBoxButtonW, kBoxButtonH);
      if ((left && left->sampledColours > 2) || (middle && middle->sampledColours > 2)) return top;
    }
    return std::nullopt;
  }
  std::optional<TopWindow> WaitForBoxWithButtons(unsigned long main, std::chrono::milliseconds timeout) {
    std::optional<TopWindow> box;
    XScreen::WaitUntil([&] { return (box = BoxWithButtons(main)).has_value(); }, timeout);
    if (box) {
      session->Screen().WaitForSettledPicture(box->id, 5s, 300ms);
      return box;
    }
    for (const auto& top : session->Screen().TopLevels())
      if (top.viewable)
        session->Note("shown: " + std::to_string(top.id) + " " + std::to_string(top.width) + " x " +
                      std::to_string(top.height));
    return box;
  }

  // The resident memory of the program, in KiB (0 when it cannot be read).
  long RssKiB() {
    std::ifstream status("/proc/" + std::to_string(session->App().Pid()) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
  }
};

// ---- the first start with one reply gone wrong ------------------------------------------------

struct ReplyFault {
  const char* name;
  const char* rule;
};

class FirstStartWithAFault : public BadDayFlow, public ::testing::WithParamInterface<ReplyFault> {};

// The reading that missed the answer is tried again, and the second one makes ".Default".
TEST_P(FirstStartWithAFault, TheReadBackIsTriedAgainAndEndsInTheDefaultProfile) {
  ASSERT_TRUE(session->StartKeyboard()) << "the software keyboard did not start";
  ASSERT_TRUE(Fault(GetParam().rule));
  ASSERT_FALSE(fs::exists(ProfileFolder()));
  auto main = OpenMainWindow(false);
  ASSERT_TRUE(main);
  const auto firstPage = WaitForFirstPage(main->id);
  EXPECT_TRUE(firstPage) << DefaultProfile() << " was not written after the retry";
  const auto faults = session->Keyboard().Send("log");
  ASSERT_TRUE(faults && faults->ok);
  EXPECT_NE(faults->text.find("fault"), std::string::npos) << "the fault never acted";
  EXPECT_FALSE(session->Screenshot(main->id, "after-the-retry").empty());
}

INSTANTIATE_TEST_SUITE_P(
    EachReply, FirstStartWithAFault,
    ::testing::Values(ReplyFault{"NoReplyOnAFlashRead", "noreply cmd=F3 times=1"},
                      ReplyFault{"ALateFlashRead", "delay=2500 cmd=F3 times=1"},
                      ReplyFault{"AShortFlashRead", "short cmd=F3 times=1"},
                      ReplyFault{"AWrongEchoOnAFlashRead", "echo cmd=F3 times=1"},
                      ReplyFault{"NoReplyOnTheBrightness", "noreply cmd=15 times=1"},
                      ReplyFault{"AWrongEchoOnTheKeyColours", "echo cmd=12 times=1"}),
    [](const ::testing::TestParamInfo<ReplyFault>& info) { return std::string(info.param.name); });

// Every reply late: after its tries the program says that the keyboard did not answer, with
// nothing saved; "Try again" once the keyboard answers again ends in ".Default".
TEST_F(BadDayFlow, AKeyboardThatNeverAnswersInTimeIsToldAndCanBeTriedAgain) {
  ASSERT_TRUE(session->StartKeyboard()) << "the software keyboard did not start";
  ASSERT_TRUE(Fault("delay=2500 times=0"));
  auto main = OpenMainWindow(false);
  ASSERT_TRUE(main);
  const auto question = WaitForBoxWithButtons(main->id, 40s);
  ASSERT_TRUE(question) << "the user was not told that the keyboard did not answer";
  EXPECT_FALSE(session->Screenshot(question->id, "no-answer").empty());
  EXPECT_FALSE(fs::exists(DefaultProfile())) << "something was saved from a keyboard that did not answer";

  ASSERT_TRUE(Fault("clear"));
  const int growth = question->height - kBoxHeight;
  const int left = question->width / 2 - 85;
  ASSERT_TRUE(session->Click(question->id, left + kBoxButtonW / 2, kBoxButtonTop + growth + kBoxButtonH / 2));
  EXPECT_TRUE(WaitForFirstPage(main->id)) << "Try again did not read the keyboard";
}

// ---- a flood of reports ----------------------------------------------------------------------

// 25 and 2A reports as fast as the keyboard's control socket takes them, for a few seconds,
// with a tray on the desktop (where the rate balloons go): a page click still takes effect at
// once, and memory comes back to where it was.
TEST_F(BadDayFlow, AFloodOfReportsNeitherStallsTheWindowNorKeepsMemory) {
  XTrayHost tray(session->DisplayName());
  ASSERT_TRUE(tray.Running()) << "the test's tray could not take the tray selection";
  std::vector<unsigned long> desktop;  // the tray's own windows
  for (const auto& top : session->Screen().TopLevels())
    if (top.viewable) desktop.push_back(top.id);
  auto main = OpenMainWindow();
  ASSERT_TRUE(main);
  // The read-back ends in ".Default" and its wait box closes (the tray's windows stay).
  ASSERT_TRUE(XScreen::WaitUntil(
      [&] {
        std::error_code ec;
        return fs::file_size(DefaultProfile(), ec) == kProfileRecordSize && !ec;
      },
      90s))
      << "the read-back did not end";
  ASSERT_TRUE(XScreen::WaitUntil(
      [&] {
        for (const auto& top : session->Screen().TopLevels())
          if (top.viewable && top.id != main->id && std::find(desktop.begin(), desktop.end(), top.id) == desktop.end())
            return false;
        return true;
      },
      30s))
      << "the read-back's wait box stays open";
  ASSERT_TRUE(session->Screen().WaitForSettledPicture(main->id, 20s, 500ms));
  // The rate of the flood, once before it: its balloon comes up (what showing one costs is
  // paid before memory is measured).
  const auto once = session->Keyboard().Send("inject 25 04");
  ASSERT_TRUE(once && once->ok);
  ASSERT_TRUE(XScreen::WaitUntil(
      [&] {
        for (const auto& top : session->Screen().TopLevels())
          if (top.viewable && top.id != main->id && std::find(desktop.begin(), desktop.end(), top.id) == desktop.end())
            return true;
        return false;
      },
      10s))
      << "no balloon for the new rate";
  const long before = RssKiB();
  ASSERT_GT(before, 0);

  // Four senders, each on a connection of its own, for at most 10 s.
  std::atomic<bool> stop{false};
  std::atomic<long> sent{0};
  std::atomic<int> sending{4};  // senders still at it
  const std::string controlPath = session->KeyboardControlPath();
  const auto end = std::chrono::steady_clock::now() + 10s;
  std::vector<std::thread> flood;
  for (int n = 0; n < 4; ++n)
    flood.emplace_back([&] {
      EmulatorControl control(controlPath);
      for (long i = 0; !stop && std::chrono::steady_clock::now() < end; ++i) {
        if (!control.Send(i % 2 ? "inject 2A" : "inject 25 04")) break;
        ++sent;
      }
      --sending;
    });
  const bool flowing = XScreen::WaitUntil([&] { return sent > 8000; }, 10s);
  if (!flowing) {
    stop = true;
    for (std::thread& t : flood) t.join();
  }
  ASSERT_TRUE(flowing) << "the flood did not start";
  const auto clicked = std::chrono::steady_clock::now();
  const auto colorPage = ClickAndWaitForChange(main->id, kPageColor, kLowerPanel, "page color during the flood");
  const auto took = std::chrono::steady_clock::now() - clicked;
  const bool flooding = sending == 4;
  stop = true;
  for (std::thread& t : flood) t.join();
  session->Note("reports sent: " + std::to_string(sent.load()) + "; the page came up after " +
                std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()) + " ms");
  ASSERT_TRUE(colorPage);
  // The click was answered while the reports still came. How fast is noted, not checked: a time
  // limit here would fail on a busy machine.
  EXPECT_TRUE(flooding) << "the page came up only after the flood had ended";

  // Once the window has settled after the flood, the program holds no more memory than 2 MiB
  // above what it held.
  EXPECT_TRUE(session->Screen().WaitForSettledPicture(main->id, 30s, 1s));
  const long after = RssKiB();
  session->Note("RSS " + std::to_string(before) + " KiB before, " + std::to_string(after) + " KiB after");
  EXPECT_LE(after - before, 2048);
  EXPECT_TRUE(session->App().Running());
}

// ---- a profile folder that cannot be written ---------------------------------------------------

// The profile folder is replaced by a file of its name (a folder made read-only does not stop
// root, a file in its place stops everyone). A rate change then cannot be saved: the failure
// box stays until the user closes it, also after the keyboard came back and was read again.
TEST_F(BadDayFlow, TheFailureOfASaveStaysShownUntilTheUserClosesIt) {
  auto main = OpenMainWindow();
  ASSERT_TRUE(main);
  ASSERT_TRUE(WaitForFirstPage(main->id)) << "the read-back opened no page";
  fs::rename(ProfileFolder(), ProfileFolder().string() + ".away");
  std::ofstream(ProfileFolder()) << "not a folder\n";

  ASSERT_TRUE(session->Click(main->id, kRow2000.CentreX(), kRow2000.CentreY()));
  const auto failure = WaitForBoxWithButtons(main->id, 30s);
  ASSERT_TRUE(failure) << "the failed save was not told";
  EXPECT_FALSE(session->Screenshot(failure->id, "save-failed").empty());
  // The keyboard leaves with the new rate and comes back; the window reads it again.
  const auto cleared = session->Keyboard().Send("log clear");
  ASSERT_TRUE(cleared && cleared->ok);
  EXPECT_TRUE(XScreen::WaitUntil(
      [&] {
        const auto log = session->Keyboard().Send("log");
        return log && log->ok && log->text.find("F0 query version") != std::string::npos;
      },
      60s))
      << "the keyboard was not taken up again";
  XScreen::WaitUntil([] { return false; }, 10s);
  const auto still = session->Screen().Find(failure->id);
  EXPECT_TRUE(still && still->viewable) << "the failure box was closed without the user";
  EXPECT_TRUE(session->App().Running());
}

}  // namespace
}  // namespace tv::e2e
