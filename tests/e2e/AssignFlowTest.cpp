// Key assignment as a person does it: a key picked on the assignment picture, the Keyboard
// category of the palette, a combination clicked on the key-combination picker, the keyboard's
// remap table read back through the software keyboard's control socket, and the hover line.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/MainWindowFlow.h"

namespace tv::e2e {
namespace {

// The assignment picture at (394, 100) of the main window; its keys (full-size US picture).
constexpr int kPictureX = 394, kPictureY = 100;
constexpr Control PictureKey(int x, int y, int w, int h) { return {kPictureX + x, kPictureY + y, w, h}; }
constexpr Control kPictureF1 = PictureKey(174, 74, 26, 26);
constexpr Control kPictureA = PictureKey(165, 194, 26, 26);
// The key-combination picker at (615, 561); its keys.
constexpr int kPickerX = 615, kPickerY = 561;
constexpr Control PickerKey(int x, int y, int w, int h) { return {kPickerX + x, kPickerY + y, w, h}; }
constexpr Control kPickerLeftCtrl = PickerKey(62, 161, 21, 16);
constexpr Control kPickerC = PickerKey(155, 139, 16, 16);
constexpr Control kPickerMore[] = {PickerKey(62, 139, 43, 16), PickerKey(62, 45, 16, 16), PickerKey(127, 45, 16, 16),
                                   PickerKey(149, 45, 16, 16)};  // left Shift, Esc, F2, F3
constexpr Control kPickerSeventh = PickerKey(171, 45, 16, 16);   // F4
constexpr Control kPickerArea{kPickerX, kPickerY, 614, 199};
// The page's texts: the hover line and the selected key's badge; the Keyboard category.
constexpr Control kHoverLine{404, 60, 980, 40};
constexpr Control kKeyInfo{366, 489, 1086, 32};
constexpr Control kCategoryKeyboard{355, 600, 240, 40};
constexpr Control kPictureArea{kPictureX, kPictureY, 1010, 327};
// The layout buttons and the key-count menu button.
constexpr Control kLayoutUs{442, 52, 73, 18};
constexpr Control kLayoutUk{521, 52, 73, 18};
constexpr Control kKeyCount{600, 52, 73, 18};

// The bytes of a "flash" dump of the software keyboard ("ADDRESS  XX XX ...  |ascii|").
std::vector<uint8_t> DumpBytes(const std::string& text) {
  std::vector<uint8_t> bytes;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const auto bar = line.find('|');
    std::istringstream words(line.substr(0, bar));
    std::string word;
    words >> word;  // the address
    while (words >> word) bytes.push_back(static_cast<uint8_t>(std::stoul(word, nullptr, 16)));
  }
  return bytes;
}

class AssignFlow : public MainWindowFlow {
 protected:
  // The main window on the assignment page, painted; its id.
  std::optional<unsigned long> OpenAssignmentPage() {
    auto main = OpenMainWindow();
    if (!main) return std::nullopt;
    const auto first = WaitForFirstPage(main->id);
    if (!first) return std::nullopt;
    if (!ClickUntilChanged(main->id, kPageAssign, kLowerPanel, first, "page assignment")) return std::nullopt;
    return main->id;
  }

  // The look of an area once the pointer rests at the control's centre.
  std::optional<uint64_t> HoverLook(unsigned long window, const Control& control, const Control& area) {
    if (!session->MoveMouse(window, control.CentreX(), control.CentreY())) return std::nullopt;
    XScreen::WaitUntil([] { return false; }, 500ms);
    return Hash(window, area);
  }

  // How many remap table writes the keyboard has seen to their end: each closes its series of
  // flash writes with command 07 (the traffic file holds one line per command handled).
  int FinishedRemapWrites() {
    std::ifstream traffic(session->Artifacts() / "traffic.log");
    int n = 0;
    for (std::string line; std::getline(traffic, line);) n += line.rfind("07 ", 0) == 0;
    return n;
  }
  // Until the keyboard has seen n remap writes to their end, however long a busy machine takes;
  // the bound only ends a program that never finishes them.
  bool WaitForRemapWrites(int n) {
    return XScreen::WaitUntil([&] { return FinishedRemapWrites() >= n; }, 180s);
  }

  // The remap table's first entry in the keyboard's flash: {count, source, target}.
  std::optional<std::vector<uint8_t>> RemapHead() {
    const auto dump = session->Keyboard().Send("flash 3 0x70000 48");
    if (!dump || !dump->ok) return std::nullopt;
    return DumpBytes(dump->text);
  }
};

TEST_F(AssignFlow, AKeyPickedOnThePictureIsMarkedAndNamedAndHoverNamesTheKeys) {
  const auto window = OpenAssignmentPage();
  ASSERT_TRUE(window) << "the assignment page did not come up";
  const auto hoverF1 = HoverLook(*window, kPictureF1, kHoverLine);
  const auto hoverA = HoverLook(*window, kPictureA, kHoverLine);
  ASSERT_TRUE(hoverF1 && hoverA);
  EXPECT_NE(*hoverF1, *hoverA) << "the hover line names both keys alike";
  EXPECT_FALSE(session->Screenshot(*window, "assign-hover-a").empty());

  const auto before = Hash(*window, kKeyInfo);
  const auto picked = ClickAndWaitForChange(*window, kPictureF1, kKeyInfo, "F1 on the picture");
  ASSERT_TRUE(picked) << "the badge of the picked key did not appear";
  EXPECT_NE(picked, before);
  EXPECT_FALSE(session->Screenshot(*window, "assign-f1-picked").empty());
  // F1 again: nothing is picked any more, the badge goes.
  ClickAndWaitForChange(*window, kPictureF1, kKeyInfo, "F1 again");
  EXPECT_TRUE(XScreen::WaitUntil([&] { return Hash(*window, kKeyInfo) == before; }, 10s))
      << "the badge stays after the key was deselected";
}

TEST_F(AssignFlow, F1SendsCtrlCPickedOnTheCombinationPickerAndASeventhKeyIsRefused) {
  const auto window = OpenAssignmentPage();
  ASSERT_TRUE(window) << "the assignment page did not come up";
  const auto hoverBefore = HoverLook(*window, kPictureF1, kHoverLine);

  // F1, then the Keyboard category: the picker comes up.
  ASSERT_TRUE(ClickAndWaitForChange(*window, kPictureF1, kKeyInfo, "F1 on the picture"));
  ASSERT_TRUE(ClickAndWaitForChange(*window, kCategoryKeyboard, kPickerArea, "the Keyboard category"));
  EXPECT_FALSE(session->Screenshot(*window, "assign-combination-picker").empty());

  // Left Ctrl, then C: each click is written to the keyboard at once.
  ASSERT_TRUE(ClickAndWaitForChange(*window, kPickerLeftCtrl, kPickerArea, "left Ctrl on the picker"));
  ASSERT_TRUE(ClickAndWaitForChange(*window, kPickerC, kPickerArea, "C on the picker"));
  ASSERT_TRUE(WaitForRemapWrites(2)) << "the keyboard saw " << FinishedRemapWrites() << " remap writes end, not 2";
  const auto bytes = RemapHead();
  ASSERT_TRUE(bytes && bytes->size() >= 47);
  const std::vector<uint8_t> head = *bytes;
  EXPECT_TRUE(head[11] == 1 && head[13 + 16 + 2] == 0x20 && head[13 + 16 + 6] == 0x10)
      << "the keyboard's table holds no F1 -> Ctrl+C entry";
  EXPECT_EQ(std::string(head.begin(), head.begin() + 11), "REPROGRAM02");
  EXPECT_EQ(head[13], 0x02) << "the entry's source is not F1";
  EXPECT_FALSE(session->Screenshot(*window, "assign-ctrl-c").empty());

  // Hovering F1 now shows its assignment instead of its legend.
  const auto hoverAfter = HoverLook(*window, kPictureF1, kHoverLine);
  ASSERT_TRUE(hoverBefore && hoverAfter);
  EXPECT_NE(*hoverBefore, *hoverAfter) << "the hover line still names F1, not Ctrl+C";

  // Four more keys make six; a seventh shows the limit message and changes nothing.
  for (const Control& key : kPickerMore) ASSERT_TRUE(ClickAndWaitForChange(*window, key, kPickerArea, "a picker key"));
  ASSERT_TRUE(WaitForRemapWrites(6)) << "the keyboard saw " << FinishedRemapWrites() << " remap writes end, not 6";
  const auto sixKeys = RemapHead();
  ASSERT_TRUE(session->Click(*window, kPickerSeventh.CentreX(), kPickerSeventh.CentreY()));
  std::optional<TopWindow> box;
  ASSERT_TRUE(XScreen::WaitUntil(
      [&] {
        for (const auto& top : session->Screen().TopLevels())
          if (top.viewable && top.id != *window) box = top;
        return box.has_value();
      },
      10s))
      << "no limit message";
  EXPECT_FALSE(session->Screenshot(box->id, "assign-seventh-key").empty());
  ASSERT_TRUE(session->Focus(box->id));
  ASSERT_TRUE(session->Keys("Return"));
  ASSERT_TRUE(session->WaitForUnmapped(box->id));
  EXPECT_EQ(RemapHead(), sixKeys) << "the seventh key changed the keyboard's table";
  (void)kPictureArea;
}

TEST_F(AssignFlow, TheAssignmentPageShowsEveryLayoutAndKeyCount) {
  const auto window = OpenAssignmentPage();
  ASSERT_TRUE(window) << "the assignment page did not come up";
  // The assignment page on every layout: US and UK, each with the three key counts.
  for (const auto& [layout, name] : {std::pair{kLayoutUs, "us"}, std::pair{kLayoutUk, "uk"}}) {
    ASSERT_TRUE(session->Click(*window, layout.CentreX(), layout.CentreY()));
    // "Layer change will clear all data. Do you want continue ?" - Yes.
    XScreen::WaitUntil([] { return false; }, 1s);
    ASSERT_TRUE(session->Keys("Return"));
    for (int count = 0; count < 3; ++count) {
      ASSERT_TRUE(session->Click(*window, kKeyCount.CentreX(), kKeyCount.CentreY()));
      XScreen::WaitUntil([] { return false; }, 500ms);
      std::string keys;
      for (int i = 0; i < count; ++i) keys += "Down ";
      ASSERT_TRUE(session->Keys(keys + "Return"));
      ASSERT_TRUE(session->Screen().WaitForSettledPicture(*window, 10s, 500ms));
      EXPECT_FALSE(session->Screenshot(*window, std::string("assign-layout-") + name + "-" + std::to_string(count)).empty());
    }
  }
}

}  // namespace
}  // namespace tv::e2e
