// Start-up with a damaged profile last in the list and no current profile stored (the settings
// file lost): the program makes current the profile the keyboard holds, tells the user which
// file is damaged, and a setting changed afterwards (the polling rate) goes to the keyboard and
// that profile, while the damaged file stays byte for byte as it was.
//
// The first start reads the keyboard into ".Default" (which it shows as the current profile);
// the program is then stopped, the damaged "Zz.WKD" laid beside ".Default" and the settings
// file removed, and the program started again. A second case changes ".Default" instead, so that
// no profile holds what the keyboard holds and the switch is offered.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "e2e/MainWindowFlow.h"

namespace tv::e2e {
namespace {

namespace fs = std::filesystem;

// The profile list's first row (template 102); the polling page at (335, 530) with its
// 4,000 Hz row at (20, 142, 240, 56).
constexpr Control kFirstProfileRow{40, 120, 263, 28};
constexpr Control kRow4000{335 + 20, 530 + 142, 240, 56};

std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The damaged files: what "Zz.WKD" holds.
struct Damage {
  const char* name;
  std::vector<uint8_t> (*make)();
};
const Damage kDamages[] = {
    {"Empty", [] { return std::vector<uint8_t>(); }},
    {"Short", [] { return std::vector<uint8_t>(30000, 0x5A); }},
    {"Random",
     [] {
       std::vector<uint8_t> bytes(kProfileRecordSize);
       std::mt19937 gen(30);
       for (auto& b : bytes) b = static_cast<uint8_t>(gen());
       bytes[0] = 0x55;  // not a polling-rate code
       return bytes;
     }},
    {"Long", [] { return std::vector<uint8_t>(kProfileRecordSize + 100, 0x01); }},
};

void PrintTo(const Damage& damage, std::ostream* os) { *os << damage.name; }

class StartUpProfile : public MainWindowFlow, public ::testing::WithParamInterface<Damage> {
 protected:
  // The rate the keyboard reports in its state.
  int PollingRate() {
    const auto answer = session->Keyboard().Send("state");
    if (!answer || !answer->ok) return -1;
    const auto at = answer->text.find("polling-rate: ");
    return at == std::string::npos ? -1 : std::stoi(answer->text.substr(at + 14));
  }
  bool OnlyMain(unsigned long main) {
    for (const auto& top : session->Screen().TopLevels())
      if (top.viewable && top.id != main) return false;
    return true;
  }
};

TEST_P(StartUpProfile, TheDamagedFileIsNamedAndStaysAsItWasAfterASettingChange) {
  const fs::path folder = session->Home() / "Documents" / "Tandrel Vrel";
  const fs::path registry = session->Home().parent_path() / "config" / "Tandrel Vrel" / "registry.ini";

  // The first start: ".Default" holds the keyboard, shown as the current profile at once.
  auto first = OpenMainWindow();
  ASSERT_TRUE(first);
  ASSERT_TRUE(WaitForFirstPage(first->id));
  EXPECT_FALSE(session->Screenshot(first->id, "first-start").empty());
  const auto markedRow = session->Screen().Summarize(first->id, kFirstProfileRow.x, kFirstProfileRow.y,
                                                     kFirstProfileRow.width, kFirstProfileRow.height);
  session->Note("stop the program");
  session->App(0).Stop();
  ASSERT_TRUE(session->WaitForUnmapped(first->id, 15s));

  // A damaged profile last in the list, and no current profile stored.
  const std::vector<uint8_t> damaged = GetParam().make();
  {
    std::ofstream(folder / "Zz.WKD", std::ios::binary)
        .write(reinterpret_cast<const char*>(damaged.data()), static_cast<std::streamsize>(damaged.size()));
  }
  ASSERT_TRUE(fs::exists(registry)) << registry;
  fs::remove(registry);
  const std::vector<uint8_t> defaultBefore = ReadFile(folder / ".Default.WKD");
  ASSERT_EQ(defaultBefore.size(), kProfileRecordSize);

  // The second start: after the read-back the user is told which file is damaged.
  auto main = session->OpenMainWindow();
  ASSERT_TRUE(main);
  // The read-back's wait box may come first and closes when the read-back ends; the message
  // stays until it is answered: the box that stands unchanged for a few seconds.
  std::optional<TopWindow> message;
  XScreen::WaitUntil(
      [&] {
        const auto box = NewTopLevel(main->id, "a box");
        if (!box || !session->Screen().WaitForSettledPicture(box->id, 10s, 300ms)) return false;
        const auto look = session->Screen().Summarize(box->id);
        XScreen::WaitUntil([] { return false; }, 4s);
        const auto still = session->Screen().Find(box->id);
        const auto lookLater = session->Screen().Summarize(box->id);
        if (!still || !still->viewable || !look || !lookLater || look->hash != lookLater->hash) return false;
        message = still;
        return true;
      },
      90s);
  ASSERT_TRUE(message) << "no message about the damaged file came";
  ASSERT_TRUE(session->Screen().WaitForSettledPicture(message->id, 10s, 500ms));
  EXPECT_FALSE(session->Screenshot(message->id, "damaged-profile-message").empty());
  EXPECT_FALSE(session->Screenshot(main->id, "main-window-with-message").empty());
  session->Focus(message->id);
  ASSERT_TRUE(session->Keys("Return"));
  ASSERT_TRUE(XScreen::WaitUntil([&] { return OnlyMain(main->id); }, 15s)) << "the message stays, or a question followed";
  // No question follows: ".Default" holds what the keyboard holds and is the current profile.
  EXPECT_FALSE(XScreen::WaitUntil([&] { return !OnlyMain(main->id); }, 3s)) << "another box came up";
  ASSERT_TRUE(session->Screen().WaitForSettledPicture(main->id, 20s, 500ms));
  EXPECT_FALSE(session->Screenshot(main->id, "after-the-message").empty());
  const auto rowAfter = session->Screen().Summarize(main->id, kFirstProfileRow.x, kFirstProfileRow.y,
                                                    kFirstProfileRow.width, kFirstProfileRow.height);
  ASSERT_TRUE(markedRow && rowAfter);
  EXPECT_EQ(rowAfter->hash, markedRow->hash) << "the first row does not show .Default current as after the first start";

  // 4,000 Hz: the keyboard and ".Default" take it; "Zz.WKD" is untouched.
  ASSERT_EQ(PollingRate(), 8);
  ASSERT_TRUE(XScreen::WaitUntil(
      [&] {
        session->Click(main->id, kRow4000.CentreX(), kRow4000.CentreY());
        return XScreen::WaitUntil([&] { return !OnlyMain(main->id); }, 2s);
      },
      30s))
      << "no wait box came up for the rate change";
  EXPECT_TRUE(XScreen::WaitUntil([&] { return OnlyMain(main->id); }, 40s)) << "the wait box stays open";
  EXPECT_TRUE(XScreen::WaitUntil([&] { return PollingRate() == 4; }, 20s)) << PollingRate();
  EXPECT_TRUE(XScreen::WaitUntil(
      [&] {
        const auto bytes = ReadFile(folder / ".Default.WKD");
        return bytes.size() == kProfileRecordSize && bytes[0] == 4;
      },
      20s))
      << ".Default did not take the new rate";
  EXPECT_TRUE(session->Screen().WaitForSettledPicture(main->id, 20s, 500ms));
  EXPECT_FALSE(session->Screenshot(main->id, "after-4000-hz").empty());
  EXPECT_EQ(ReadFile(folder / "Zz.WKD"), damaged) << "Zz.WKD was written";
  EXPECT_TRUE(fs::exists(folder / "Zz.WKD"));
}

// No profile holds what the keyboard holds: switching to the last one is offered. No (Esc)
// keeps the keyboard's settings in that profile and sends the keyboard nothing.
TEST_F(MainWindowFlow, WithoutAProfileTheKeyboardHoldsTheSwitchIsOfferedAndNoKeepsTheKeyboards) {
  const fs::path folder = session->Home() / "Documents" / "Tandrel Vrel";
  const fs::path registry = session->Home().parent_path() / "config" / "Tandrel Vrel" / "registry.ini";
  auto first = OpenMainWindow();
  ASSERT_TRUE(first);
  ASSERT_TRUE(WaitForFirstPage(first->id));
  session->Note("stop the program");
  session->App(0).Stop();
  ASSERT_TRUE(session->WaitForUnmapped(first->id, 15s));
  // ".Default" no longer holds what the keyboard holds (another knob function).
  const std::vector<uint8_t> readBack = ReadFile(folder / ".Default.WKD");
  ASSERT_EQ(readBack.size(), kProfileRecordSize);
  std::vector<uint8_t> changed = readBack;
  changed[1] = static_cast<uint8_t>((changed[1] + 1) % 5);
  {
    std::ofstream(folder / ".Default.WKD", std::ios::binary)
        .write(reinterpret_cast<const char*>(changed.data()), static_cast<std::streamsize>(changed.size()));
  }
  fs::remove(registry);
  const auto keyboardBefore = session->Keyboard().Send("state");
  ASSERT_TRUE(keyboardBefore && keyboardBefore->ok);

  auto main = session->OpenMainWindow();
  ASSERT_TRUE(main);
  std::optional<TopWindow> question;
  XScreen::WaitUntil(
      [&] {
        const auto box = NewTopLevel(main->id, "a box");
        if (!box || !session->Screen().WaitForSettledPicture(box->id, 10s, 300ms)) return false;
        XScreen::WaitUntil([] { return false; }, 4s);
        const auto still = session->Screen().Find(box->id);
        if (!still || !still->viewable) return false;
        question = still;
        return true;
      },
      90s);
  ASSERT_TRUE(question) << "no question came";
  ASSERT_TRUE(session->Screen().WaitForSettledPicture(question->id, 10s, 500ms));
  EXPECT_FALSE(session->Screenshot(question->id, "switch-question").empty());
  session->Focus(question->id);
  ASSERT_TRUE(session->Keys("Escape"));
  ASSERT_TRUE(XScreen::WaitUntil(
      [&] {
        for (const auto& top : session->Screen().TopLevels())
          if (top.viewable && top.id != main->id) return false;
        return true;
      },
      15s))
      << "the question stays";
  ASSERT_TRUE(session->Screen().WaitForSettledPicture(main->id, 20s, 500ms));
  EXPECT_FALSE(session->Screenshot(main->id, "after-the-question").empty());
  EXPECT_TRUE(XScreen::WaitUntil([&] { return ReadFile(folder / ".Default.WKD") == readBack; }, 10s))
      << ".Default did not take the keyboard's settings";
  // The keyboard's settings are as they were (the counters after them aside).
  const auto keyboardAfter = session->Keyboard().Send("state");
  ASSERT_TRUE(keyboardAfter && keyboardAfter->ok);
  const auto settingsOf = [](const std::string& state) { return state.substr(0, state.find("identity:")); };
  EXPECT_EQ(settingsOf(keyboardAfter->text), settingsOf(keyboardBefore->text));
}

INSTANTIATE_TEST_SUITE_P(Damaged, StartUpProfile, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tv::e2e
