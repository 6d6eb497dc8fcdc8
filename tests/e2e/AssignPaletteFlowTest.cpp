// Key assignment and the polling rate as a person does them: a key picked on the keyboard
// picture gets Mute from the multimedia palette, the keyboard's remap table then holds it and
// hovering the key shows it; a rate row clicked on the polling page changes the keyboard's rate
// while a wait box stands until the keyboard is back.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "e2e/MainWindowFlow.h"

namespace tv::e2e {
namespace {

// The keyboard picture sits at (394, 100); A is the key right of Caps Lock (102, 194, 52, 26).
constexpr Control kKeyA{394 + 164, 100 + 194, 26, 26};
constexpr Control kCategoryMultimedia{355, 680, 240, 40};  // 1109
constexpr Control kFunctionMute{615, 600, 190, 40};        // 1112
constexpr Control kPalette{355, 560, 450, 280};
constexpr Control kHoverText{404, 60, 980, 40};
// The polling page at (335, 530); the 2,000 Hz row at (20, 86, 240, 56) in it.
constexpr Control kRow2000{335 + 20, 530 + 86, 240, 56};

// The bytes of a hex dump of the software keyboard ("ADDRESS  XX XX ...  |ascii|" lines).
std::vector<uint8_t> ParseDump(const std::string& text) {
  std::vector<uint8_t> out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string word;
    words >> word;  // the address
    while (words >> word && word.size() == 2 && word[0] != '|') out.push_back(static_cast<uint8_t>(std::stoul(word, nullptr, 16)));
  }
  return out;
}

class AssignPaletteFlow : public MainWindowFlow {
 protected:
  std::vector<uint8_t> RemapTable() {
    const auto answer = session->Keyboard().Send("flash 3 0x70000 3788");
    if (!answer || !answer->ok) return {};
    return ParseDump(answer->text);
  }
  // The rate the keyboard reports in its state.
  int PollingRate() {
    const auto answer = session->Keyboard().Send("state");
    if (!answer || !answer->ok) return -1;
    const auto at = answer->text.find("polling-rate: ");
    return at == std::string::npos ? -1 : std::stoi(answer->text.substr(at + 14));
  }
};

TEST_F(AssignPaletteFlow, SelectAChooseMultimediaMuteAndHoverA) {
  auto main = OpenMainWindow();
  ASSERT_TRUE(main);
  const auto first = WaitForFirstPage(main->id);
  ASSERT_TRUE(first) << "the read-back opened no page";
  ASSERT_TRUE(ClickUntilChanged(main->id, kPageAssign, kLowerPanel, first, "page assignment"));

  // A on the picture, then Multimedia: its seven functions come up.
  ASSERT_TRUE(session->Click(main->id, kKeyA.CentreX(), kKeyA.CentreY()));
  const auto paletteBefore = Hash(main->id, kPalette);
  ASSERT_TRUE(session->Click(main->id, kCategoryMultimedia.CentreX(), kCategoryMultimedia.CentreY()));
  if (!XScreen::WaitUntil([&] { return Hash(main->id, kPalette) != paletteBefore; }, 5s)) {
    EXPECT_FALSE(session->Screenshot(main->id, "assign-no-key-selected").empty());
    FAIL() << "the keyboard picture selected no key: the palette stays disabled";
  }
  EXPECT_FALSE(session->Screenshot(main->id, "assign-multimedia").empty());

  // Mute: the keyboard's table holds one entry, A -> FN + F1.
  ASSERT_TRUE(session->Click(main->id, kFunctionMute.CentreX(), kFunctionMute.CentreY()));
  std::vector<uint8_t> table;
  ASSERT_TRUE(XScreen::WaitUntil(
      [&] {
        table = RemapTable();
        return table.size() == 3788 && std::string(table.begin(), table.begin() + 11) == "REPROGRAM02" && table[11] == 1;
      },
      20s))
      << "the keyboard's remap table did not get the entry";
  std::vector<uint8_t> entry(table.begin() + 13, table.begin() + 13 + 34);
  std::vector<uint8_t> expected(34, 0);
  expected[6] = 0x02;       // source: A, byte 6 bit 1
  expected[16 + 2] = 0x01;  // target: F1
  expected[16 + 11] = 0x40; // target: FN
  EXPECT_EQ(entry, expected);
  EXPECT_EQ(table[12], 0);
  EXPECT_FALSE(session->Screenshot(main->id, "assign-mute-on-a").empty());

  // Hovering A shows its assignment in the hover line.
  ASSERT_TRUE(session->MoveMouse(main->id, kLowerPanel.CentreX(), kLowerPanel.CentreY()));
  XScreen::WaitUntil([] { return false; }, 500ms);
  const auto hoverBefore = Hash(main->id, kHoverText);
  ASSERT_TRUE(session->MoveMouse(main->id, kKeyA.CentreX(), kKeyA.CentreY()));
  EXPECT_TRUE(XScreen::WaitUntil([&] { return Hash(main->id, kHoverText) != hoverBefore; }, 5s))
      << "hovering A showed no text";
  EXPECT_FALSE(session->Screenshot(main->id, "assign-hover-a").empty());
}

TEST_F(AssignPaletteFlow, Choose2000HzTheWaitBoxClosesAfterTheKeyboardIsBack) {
  auto main = OpenMainWindow();
  ASSERT_TRUE(main);
  ASSERT_TRUE(WaitForFirstPage(main->id)) << "the read-back opened no page";
  ASSERT_EQ(PollingRate(), 8);
  EXPECT_FALSE(session->Screenshot(main->id, "polling-page-8000").empty());

  // The rows answer once the read-back has enabled the page: clicked until the box comes.
  const auto boxOpen = [&] {
    for (const auto& top : session->Screen().TopLevels())
      if (top.viewable && top.id != main->id) return true;
    return false;
  };
  ASSERT_TRUE(XScreen::WaitUntil(
      [&] {
        session->Click(main->id, kRow2000.CentreX(), kRow2000.CentreY());
        return XScreen::WaitUntil(boxOpen, 2s);
      },
      30s))
      << "no wait box came up";
  session->Note("the wait box is up");
  // The keyboard leaves the bus, comes back with its new rate, and the reopen closes the box.
  EXPECT_TRUE(XScreen::WaitUntil([&] { return !boxOpen(); }, 30s)) << "the wait box stays open";
  EXPECT_EQ(PollingRate(), 2);
  ASSERT_TRUE(session->Screen().WaitForSettledPicture(main->id, 20s, 500ms));
  EXPECT_FALSE(session->Screenshot(main->id, "polling-page-2000").empty());
}

}  // namespace
}  // namespace tv::e2e
