// What the user does last is what the keyboard, the profile file and the buttons keep, however
// quickly it follows earlier work, and no series the keyboard gets is cut into by another: one
// table of flows, each judged by the keyboard's state (`state` on its control socket), the
// profile files and the keyboard's traffic log (`--traffic`), whose command sequences must each
// run whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/MainWindowFlow.h"

namespace tv::e2e {
namespace {

namespace fs = std::filesystem;

// Window pixels (template 102 and the COLOR page).
constexpr int kPictureX = 394, kPictureY = 100;
struct Key {
  int centreX, centreY;   // in the key picture
  int ledRow, ledColumn;  // where the keyboard keeps its colour
  int index;              // its colour is record bytes 4 + 4 * index
};
constexpr Key kWasd[] = {
    {205, 171, 2, 4, 39}, {178, 207, 3, 3, 59}, {214, 207, 3, 4, 60}, {249, 207, 3, 5, 61}};
// Points of the spectrum, pure red (its left edge, half-way down) last.
constexpr std::pair<int, int> kSpectrumPicks[] = {
    {1300, 630}, {1280, 630}, {1260, 630}, {1240, 630}, {1222, 630}};
constexpr Control kPreSetMode{965, 648, 170, 40};
constexpr int kPresetItems = 8;  // "Turn off", then PRESET 1..7
constexpr Control kProfileAdd{274, 90, 30, 20};
constexpr Control kProfileList{40, 120, 263, 135};
constexpr int kRowHeight = 28;
constexpr Control kResetSoftware{73, 800, 198, 50};
// The program's message box (400 x 210) and its Yes button.
constexpr int kBoxWidth = 400, kBoxYesX = 155, kBoxButtonY = 167;
constexpr std::size_t kOfsEffectKind = 437, kOfsEffectMode = 438;

Control ProfileRow(int nRow) {
  return {kProfileList.x, kProfileList.y + nRow * kRowHeight, 120, kRowHeight};
}

std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The request bytes of each line of a traffic log ("10 E0 03 -> 10 ..."), as hex words.
using Command = std::vector<std::string>;
std::vector<Command> ReadTraffic(const fs::path& path) {
  std::vector<Command> commands;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line.substr(0, line.find(" -> ")));
    Command c;
    for (std::string w; words >> w;) c.push_back(w);
    if (!c.empty()) commands.push_back(std::move(c));
  }
  return commands;
}

std::string Text(const Command& c) {
  std::string s;
  for (const std::string& w : c) s += (s.empty() ? "" : " ") + w;
  return s;
}

// The flash address of an F1 erase (bytes 8..11, little-endian), or 0.
unsigned long EraseAddress(const Command& c) {
  if (c.size() < 12 || c[0] != "F1") return 0;
  unsigned long a = 0;
  for (int i = 11; i >= 8; --i)
    a = a << 8 | std::stoul(c[static_cast<std::size_t>(i)], nullptr, 16);
  return a;
}

// The first command that falls inside a series it does not belong to, described; empty when
// every series runs whole. The series: key colours (from 10 or 11 to 13, with only 10, 11, 1B
// and 1C between; one begun with a fill is followed by its 1C), the remap table and the macro
// block (from the erase at 0x70000 or 0x60000 to 07, with only erases and writes between).
std::string ForeignInsideASeries(const std::vector<Command>& commands) {
  enum class In { None, Colours, FlashSeries } in = In::None;
  bool bFilled = false, bMaskDue = false;
  std::size_t begun = 0;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const std::string& op = commands[i][0];
    const auto foreign = [&] {
      return "command " + std::to_string(i) + " (" + Text(commands[i]) +
             ") inside the series begun at " + std::to_string(begun) + " (" +
             Text(commands[begun]) + ")";
    };
    if (bMaskDue) {
      bMaskDue = false;
      if (op != "1C") return foreign();
      continue;
    }
    switch (in) {
      case In::None:
        if (op == "10" || op == "11") {
          in = In::Colours;
          begun = i;
          bFilled = op == "10";
        } else if (op == "F1" &&
                   (EraseAddress(commands[i]) == 0x70000 || EraseAddress(commands[i]) == 0x60000)) {
          in = In::FlashSeries;
          begun = i;
        }
        break;
      case In::Colours:
        if (op == "13") {
          in = In::None;
          bMaskDue = bFilled;
        } else if (op != "10" && op != "11" && op != "1B" && op != "1C") {
          return foreign();
        }
        break;
      case In::FlashSeries:
        if (op == "07") {
          in = In::None;
        } else if (op != "F1" && op != "F2") {
          return foreign();
        }
        break;
    }
  }
  return std::string();
}

class KeyboardConversation : public MainWindowFlow {
 public:
  // The rows of the table reach the fixture through a reference.
  using MainWindowFlow::ClickUntilChanged;
  using MainWindowFlow::Hash;
  using MainWindowFlow::NewTopLevel;
  using MainWindowFlow::session;
  using MainWindowFlow::State;

  fs::path Folder() const { return session->Home() / "Documents" / "Tandrel Vrel"; }
  fs::path Traffic() const { return session->Artifacts() / "traffic.log"; }
  std::string Registry() {
    std::ifstream in(session->Home().parent_path() / "config" / "Tandrel Vrel" / "registry.ini");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  bool Inject(const std::string& report) {
    session->Note("the keyboard reports " + report);
    const auto answer = session->Keyboard().Send("inject " + report);
    return answer && answer->ok;
  }
  bool OnlyMainWindow() {
    for (const auto& top : session->Screen().TopLevels())
      if (top.viewable && top.id != m_main && top.width > 0) return false;
    return true;
  }
  bool WaitForOnlyMain(std::chrono::milliseconds timeout = 90s) {
    return XScreen::WaitUntil([&] { return OnlyMainWindow(); }, timeout);
  }
  // The number of traffic lines so far.
  std::size_t TrafficLines() { return ReadTraffic(Traffic()).size(); }
  // Waits until the traffic holds a command starting with `head` at or after line `from`;
  // its line, or -1.
  long WaitForCommand(const std::string& head, std::size_t from,
                      std::chrono::milliseconds timeout = 90s) {
    long found = -1;
    XScreen::WaitUntil(
        [&] {
          const std::vector<Command> commands = ReadTraffic(Traffic());
          for (std::size_t i = from; i < commands.size(); ++i)
            if (Text(commands[i]).rfind(head, 0) == 0) found = static_cast<long>(i);
          return found >= 0;
        },
        timeout);
    return found;
  }

  // The program on a first start, its read-back over: the main window.
  bool Start() {
    auto main = OpenMainWindow();
    if (!main) return false;
    m_main = main->id;
    m_first = WaitForFirstPage(m_main);
    return m_first.has_value();
  }
  // Another profile, made with "+" and current (the program switches to it).
  bool AddProfile() {
    session->Note("click +");
    if (!session->Click(m_main, kProfileAdd.CentreX(), kProfileAdd.CentreY())) return false;
    const auto dialog = NewTopLevel(m_main, "the name dialog");
    if (!dialog) return false;
    session->Screen().WaitForSettledPicture(dialog->id, 5s, 300ms);
    session->Focus(dialog->id);
    if (!session->Keys("Return")) return false;
    return XScreen::WaitUntil([&] { return Registry().find("Profile0") != std::string::npos; },
                              90s) &&
           WaitForOnlyMain();
  }
  bool ColourPage() {
    return ClickUntilChanged(m_main, kPageColor, kLowerPanel, Hash(m_main, kLowerPanel),
                             "page color")
        .has_value();
  }
  // W, A, S and D, then five colours in a row, pure red last.
  bool QuickPicks() {
    for (const Key& key : kWasd)
      if (!session->Click(m_main, kPictureX + key.centreX, kPictureY + key.centreY)) return false;
    session->Note("five colours in a row");
    for (const auto& [x, y] : kSpectrumPicks)
      if (!session->Click(m_main, x, y)) return false;
    return true;
  }
  bool WasdRedOnTheKeyboard() {
    const std::string state = State();
    for (const Key& key : kWasd)
      if (KeyColour(state, key.ledRow, key.ledColumn) != "001F") return false;
    return true;
  }
  static bool WasdRedIn(const std::vector<uint8_t>& record) {
    if (record.size() != kProfileRecordSize) return false;
    for (const Key& key : kWasd) {
      const std::size_t at = 4 + 4 * static_cast<std::size_t>(key.index);
      if (record[at] != 0xFF || record[at + 1] != 0 || record[at + 2] != 0) return false;
    }
    return true;
  }
  std::optional<TopWindow> Question() {
    std::optional<TopWindow> box;
    XScreen::WaitUntil(
        [&] {
          for (const auto& top : session->Screen().TopLevels())
            if (top.viewable && top.id != m_main && top.width == kBoxWidth) box = top;
          return box.has_value();
        },
        30s);
    return box;
  }

  // A box with one button (a word to the user), its OK clicked: false when none came. The box
  // grows with its text; its button stays 43 pixels above its foot.
  bool CloseNotice() {
    std::optional<TopWindow> box;
    XScreen::WaitUntil(
        [&] {
          for (const auto& top : session->Screen().TopLevels()) {
            if (!top.viewable || top.id == m_main || top.width != kBoxWidth) continue;
            const auto button = session->Screen().Summarize(top.id, 160, top.height - 60, 80, 35);
            if (button && button->sampledColours > 4) box = top;
          }
          return box.has_value();
        },
        60s);
    if (!box) return false;
    session->Screenshot(box->id, "word-to-the-user");
    return session->Click(box->id, 200, box->height - 43) && session->WaitForUnmapped(box->id, 10s);
  }

  unsigned long m_main = 0;
  std::optional<uint64_t> m_first;
};

struct Row {
  const char* name;
  // What the user does, and what must hold at the end.
  std::function<void(KeyboardConversation&)> run;
};

// Each row once per run of the case; the rows are independent programs and keyboards.
TEST_F(KeyboardConversation, TheLastActionWinsAndEverySeriesRunsWhole) {
  const Row rows[] = {
      {"picks then preset",
       [](KeyboardConversation& t) {
         ASSERT_TRUE(t.ColourPage());
         ASSERT_TRUE(t.QuickPicks());
         t.session->Note("PRESET 1");
         ASSERT_TRUE(t.session->Click(t.m_main, kPreSetMode.CentreX(), kPreSetMode.CentreY()));
         const auto popup = t.NewTopLevel(t.m_main, "the preset popup");
         ASSERT_TRUE(popup);
         t.session->Screen().WaitForSettledPicture(popup->id, 5s);
         const std::size_t before = t.TrafficLines();
         ASSERT_TRUE(
             t.session->Click(popup->id, popup->width / 2, popup->height * 3 / (2 * kPresetItems)));
         // The preset, then its colours read back a second later: the program's work is over.
         const long preset = t.WaitForCommand("1A 07", before);
         ASSERT_GE(preset, 0) << "no preset was sent";
         ASSERT_GE(t.WaitForCommand("12 ", static_cast<std::size_t>(preset)), 0)
             << "no colour read-back";
         ASSERT_TRUE(t.WaitForOnlyMain());
         // The keyboard runs preset 1, and nothing of the picks came after it.
         EXPECT_EQ(StateValue(t.State(), "effect").rfind("kind 3 mode 00", 0), 0u)
             << StateValue(t.State(), "effect");
         const std::vector<Command> traffic = ReadTraffic(t.Traffic());
         for (std::size_t i = static_cast<std::size_t>(preset) + 1; i < traffic.size(); ++i) {
           const std::string& op = traffic[i][0];
           EXPECT_TRUE(op != "10" && op != "11" && op != "13" && op != "1C")
               << "after the preset: " << Text(traffic[i]);
         }
         // The profile file says preset 1 too.
         const std::vector<uint8_t> record = ReadFile(t.Folder() / ".Default.WKD");
         ASSERT_EQ(record.size(), kProfileRecordSize);
         EXPECT_EQ(record[kOfsEffectKind], 3);
         EXPECT_EQ(record[kOfsEffectMode], 0);
       }},
      {"picks then profile switch",
       [](KeyboardConversation& t) {
         ASSERT_TRUE(t.AddProfile()) << "Profile0 was not made current";
         const std::vector<uint8_t> defaultBefore = ReadFile(t.Folder() / ".Default.WKD");
         ASSERT_TRUE(t.ColourPage());
         ASSERT_TRUE(t.QuickPicks());
         t.session->Note("click .Default");
         ASSERT_TRUE(t.session->Click(t.m_main, ProfileRow(0).CentreX(), ProfileRow(0).CentreY()));
         EXPECT_TRUE(XScreen::WaitUntil(
             [&] {
               const std::string registry = t.Registry();
               return registry.find(".Default") != std::string::npos &&
                      registry.find("Profile0") == std::string::npos;
             },
             120s))
             << ".Default was not made current";
         ASSERT_TRUE(t.WaitForOnlyMain()) << "a question or a message came up";
         // The picks belonged to Profile0: its file holds them; .Default's is as it was, and
         // the keyboard holds .Default's lighting.
         EXPECT_TRUE(WasdRedIn(ReadFile(t.Folder() / "Profile0.WKD"))) << "Profile0 lost the picks";
         EXPECT_TRUE(ReadFile(t.Folder() / ".Default.WKD") == defaultBefore) << ".Default changed";
         const std::string effect = StateValue(t.State(), "effect");
         std::ostringstream expected;
         expected << "kind " << int{defaultBefore[kOfsEffectKind]};
         EXPECT_EQ(effect.rfind(expected.str(), 0), 0u) << effect;
       }},
      {"picks then 2A",
       [](KeyboardConversation& t) {
         ASSERT_TRUE(t.ColourPage());
         ASSERT_TRUE(t.QuickPicks());
         const std::size_t before = t.TrafficLines();
         ASSERT_TRUE(t.Inject("2A"));
         // The read-back reads the remap table first and the key colours last (the last batch
         // holds one key).
         const long read = t.WaitForCommand("F3 ", before);
         ASSERT_GE(read, 0) << "no read-back";
         ASSERT_GE(t.WaitForCommand("12 01", static_cast<std::size_t>(read)), 0)
             << "the read-back did not end";
         ASSERT_TRUE(t.WaitForOnlyMain()) << "a question came up about the program's own upload";
         // The last pick wins: the keyboard and the file end red (a click still queued when the
         // report came is handled after the read-back).
         EXPECT_TRUE(XScreen::WaitUntil([&] { return t.WasdRedOnTheKeyboard(); }, 60s))
             << t.State();
         EXPECT_TRUE(XScreen::WaitUntil(
             [&] { return WasdRedIn(ReadFile(t.Folder() / ".Default.WKD")); }, 60s))
             << "the file lost the last pick";
         EXPECT_TRUE(t.OnlyMainWindow()) << "a question came up";
       }},
      {"2A and 25 during a switch",
       [](KeyboardConversation& t) {
         ASSERT_TRUE(t.AddProfile()) << "Profile0 was not made current";
         const std::size_t before = t.TrafficLines();
         t.session->Note("click .Default");
         ASSERT_TRUE(t.session->Click(t.m_main, ProfileRow(0).CentreX(), ProfileRow(0).CentreY()));
         const auto box = t.NewTopLevel(t.m_main, "the switch's wait box");
         ASSERT_TRUE(box);
         ASSERT_TRUE(t.Inject("25 02"));
         ASSERT_TRUE(t.Inject("2A"));
         ASSERT_TRUE(t.session->WaitForUnmapped(box->id, 120s));
         // The switch's write ends with 07; the refresh asked for meanwhile reads back after it.
         const long written = t.WaitForCommand("07", before);
         ASSERT_GE(written, 0);
         EXPECT_GE(t.WaitForCommand("15 01", static_cast<std::size_t>(written)), 0)
             << "the refresh asked for during the switch was lost";
         EXPECT_TRUE(XScreen::WaitUntil(
             [&] { return t.Registry().find("Profile0") == std::string::npos; }, 60s));
         EXPECT_TRUE(t.WaitForOnlyMain()) << "a question came up";
       }},
      {"reset right after a first start",
       [](KeyboardConversation& t) {
         const std::vector<uint8_t> before = ReadFile(t.Folder() / ".Default.WKD");
         t.session->Note("click Reset Software Setting");
         ASSERT_TRUE(
             t.session->Click(t.m_main, kResetSoftware.CentreX(), kResetSoftware.CentreY()));
         const auto question = t.Question();
         ASSERT_TRUE(question) << "Reset ran without asking";
         ASSERT_TRUE(t.session->Click(question->id, kBoxYesX, kBoxButtonY));
         ASSERT_TRUE(t.session->WaitForUnmapped(question->id, 10s));
         EXPECT_TRUE(XScreen::WaitUntil(
             [&] { return t.State().find("remap-table: tagged, 0 entries") != std::string::npos; },
             90s));
         EXPECT_TRUE(XScreen::WaitUntil(
             [&] { return ReadFile(t.Folder() / ".Default.WKD") != before; }, 90s));
         ASSERT_TRUE(t.CloseNotice()) << "the reset ended without a word";
         ASSERT_TRUE(t.WaitForOnlyMain());
         // The lighting's defaults: static colours, every key black; the file says the same.
         const std::string state = t.State();
         EXPECT_EQ(StateValue(state, "brightness"), "32") << state;
         for (const Key& key : kWasd)
           EXPECT_EQ(KeyColour(state, key.ledRow, key.ledColumn), "0000");
         const std::vector<uint8_t> record = ReadFile(t.Folder() / ".Default.WKD");
         ASSERT_EQ(record.size(), kProfileRecordSize);
         EXPECT_EQ(record[kOfsEffectKind], 3);
       }},
  };
  // TV_E2E_ROW=<name> runs one row (to repeat it: --gtest_repeat).
  const char* only = std::getenv("TV_E2E_ROW");
  bool bFirst = true;
  for (const Row& row : rows) {
    if (only && std::string(only) != row.name) continue;
    SCOPED_TRACE(row.name);
    if (!std::exchange(bFirst, false)) {
      // A fresh account, keyboard and program for each row.
      session.reset();
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      session = std::make_unique<ShellSession>(std::string(info->test_suite_name()) + "." +
                                               info->name() + "." + std::to_string(&row - rows));
      ASSERT_EQ(session->SetupError(), "");
    }
    session->Note(std::string("row: ") + row.name);
    ASSERT_TRUE(Start()) << "the first read-back did not end";
    row.run(*this);
    // Whatever the row did, every series the keyboard got ran whole.
    EXPECT_EQ(ForeignInsideASeries(ReadTraffic(Traffic())), "") << row.name;
    if (HasFailure()) std::cerr << "artifacts: " << session->Artifacts() << "\n";
  }
}

}  // namespace
}  // namespace tv::e2e
