// How the smaller windows read at real size: the mouse item dialog (each control in a row of its
// own, each row with its label), the COLOR page's effect captions after a change of effect, the
// MACRO page's delay row and the profile write's wait box. Each case keeps its screenshots; the firmware update window's look
// is judged in the firmware update flow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "e2e/KeyboardAndFiles.h"
#include "e2e/MainWindowFlow.h"

namespace tv::e2e {
namespace {

// The MACRO page sits at the lower panel (335, 530).
constexpr Control kItemMenuButton{335 + 571, 530 + 30, 30, 30};  // 1112
constexpr int kItemMenuEntries = 6;  // Keyboard, Mouse, Delay, Delete, Edit, Delete all
// The delay row of the MACRO page: its label ends before the "-" button (1014 at 777, 242).
constexpr Control kDelayMinus{335 + 777, 530 + 242, 18, 18};

// The mouse item dialog (450 x 660). The control column, and the rows of controls from top to
// bottom: what a row holds and where it lies (y, height). Between two rows the column shows
// only the dialog's own face.
constexpr int kColumnX = 144, kColumnWidth = 230;
struct Row {
  const char* what;
  int y, height;
};
constexpr Row kMouseRows[] = {
    {"the button box", 108, 40},         {"the action radios", 156, 22},   {"the delay field", 190, 40},
    {"Include Position and its radios", 262, 74}, {"the pointer now", 346, 40},     {"the item's position", 396, 40},
    {"the screen size", 446, 40},        {"the wheel check box", 498, 22}, {"the wheel directions", 530, 22},
};
// The labels of the left column (x 30, width 110), one per row that has one.
constexpr Row kMouseLabels[] = {
    {"Mouse button", 108, 40},       {"Delay", 190, 40},           {"Pointer now", 346, 40},
    {"Mouse coordination", 396, 40}, {"Resolution of screen", 446, 40}, {"Mouse Wheel", 498, 22},
};
// The pointer's position now, read-only: it shows numbers from the start.
constexpr Control kPointerX{144, 346, 108, 40};
constexpr Control kIncludePosition{144, 264, 18, 18};

// The COLOR page's WAVE button (1016) and PreSetMode (1045) with their captions.
constexpr Control kWave{783, 560, 170, 40};
constexpr Control kPreSetMode{965, 648, 170, 40};
constexpr int kRgbEffectItems = 11;  // "Turn off", then RGB EFFECT 1..10
constexpr int kPresetItems = 8;      // "Turn off", then PRESET 1..7
// The profile list's Add button.
constexpr Control kProfileAdd{274, 90, 30, 20};

uint32_t Red(uint32_t p) { return p >> 16 & 0xFF; }
uint32_t Green(uint32_t p) { return p >> 8 & 0xFF; }
uint32_t Blue(uint32_t p) { return p & 0xFF; }
int Brightness(uint32_t p) { return static_cast<int>(std::max({Red(p), Green(p), Blue(p)})); }

// The most frequent colour of the pixels, and how many pixels stand clearly apart from it
// (text or a control's edge).
struct Spread {
  uint32_t face = 0;
  int apart = 0;
};
Spread SpreadOf(const std::vector<uint32_t>& pixels) {
  std::map<uint32_t, int> counts;
  for (uint32_t p : pixels) ++counts[p];
  Spread s;
  int most = 0;
  for (const auto& [p, n] : counts)
    if (n > most) most = n, s.face = p;
  for (uint32_t p : pixels)
    if (std::abs(Brightness(p) - Brightness(s.face)) > 60) ++s.apart;
  return s;
}

class DialogLookFlow : public MainWindowFlow {
 protected:

  // The MACRO page with one macro, its first item selected; the item menu's Mouse entry: the
  // mouse item dialog, painted.
  std::optional<TopWindow> OpenMouseDialog(unsigned long& mainId) {
    const std::filesystem::path folder = session->Home() / "Documents" / "Tandrel Vrel";
    std::filesystem::create_directories(folder);
    const int32_t keyA = 0x41 | (0x1E << 16);
    const auto mac = MacFileOf({{u"KeyA", {{0, 0, 0, 0}, {1, keyA, 1, 0}, {3, 100, 0, 0}, {1, keyA, 2, 0}}}});
    std::ofstream(folder / "BraksoMacro.mac", std::ios::binary)
        .write(reinterpret_cast<const char*>(mac.data()), static_cast<std::streamsize>(mac.size()));
    auto main = OpenMainWindow();
    if (!main) return std::nullopt;
    mainId = main->id;
    const auto first = WaitForFirstPage(main->id);
    if (!first || !ClickUntilChanged(main->id, kPageMacro, kLowerPanel, first, "page macro")) return std::nullopt;
    Settle(main->id);
    EXPECT_FALSE(session->Screenshot(main->id, "macro-page").empty());
    if (!session->Click(main->id, kItemMenuButton.CentreX(), kItemMenuButton.CentreY())) return std::nullopt;
    const auto menu = NewTopLevel(main->id, "the item menu");
    if (!menu) return std::nullopt;
    const int row = menu->height / kItemMenuEntries;
    if (!session->Click(menu->id, menu->width / 2, row + row / 2)) return std::nullopt;
    std::optional<TopWindow> dialog;
    XScreen::WaitUntil(
        [&] {
          const auto top = session->Screen().TopMost();
          if (top && top->id != main->id && top->id != menu->id && top->height > 600) dialog = top;
          return dialog.has_value();
        },
        10s);
    session->Note(dialog ? "the mouse dialog is up" : "no mouse dialog");
    if (dialog) Settle(dialog->id);
    return dialog;
  }

  // Every row of controls stands apart from the next, and every label of the left column is
  // there; what is wrong, or nothing.
  std::string MouseDialogFaults(unsigned long dialog) {
    std::ostringstream faults;
    for (std::size_t i = 0; i + 1 < std::size(kMouseRows); ++i) {
      const Row& upper = kMouseRows[i];
      const Row& lower = kMouseRows[i + 1];
      const int from = upper.y + upper.height + 2, to = lower.y - 2;
      if (to <= from) {
        faults << upper.what << " and " << lower.what << " touch; ";
        continue;
      }
      const auto gap = Pixels(dialog, {kColumnX, from, kColumnWidth, to - from});
      if (!gap) return "the dialog cannot be read";
      const Spread s = SpreadOf(*gap);
      if (s.apart > 0) faults << "something lies between " << upper.what << " and " << lower.what << "; ";
    }
    for (const Row& label : kMouseLabels) {
      const auto box = Pixels(dialog, {30, label.y, 110, label.height});
      if (!box) return "the dialog cannot be read";
      if (SpreadOf(*box).apart < 20) faults << "no label \"" << label.what << "\"; ";
    }
    return faults.str();
  }
};

// The mouse item dialog: the button box, the action radios, the delay, the position and the
// wheel each in a row of their own with their labels, nothing over anything; the pointer's
// position now is labelled and shows numbers. The same with Include Position on, which shows
// its two radios.
TEST_F(DialogLookFlow, MouseDialogRowsStandApartEachWithItsLabel) {
  unsigned long mainId = 0;
  const auto dialog = OpenMouseDialog(mainId);
  ASSERT_TRUE(dialog) << "no mouse dialog";
  EXPECT_EQ(dialog->width, 450);
  EXPECT_EQ(dialog->height, 660);
  EXPECT_FALSE(session->Screenshot(dialog->id, "mouse-dialog-open").empty());
  EXPECT_EQ(MouseDialogFaults(dialog->id), "");
  const auto pointer = Pixels(dialog->id, {kPointerX.x + 6, kPointerX.y + 6, kPointerX.width - 12, kPointerX.height - 12});
  ASSERT_TRUE(pointer);
  EXPECT_GE(SpreadOf(*pointer).apart, 10) << "the pointer's position is an empty box";

  ASSERT_TRUE(session->Click(dialog->id, kIncludePosition.CentreX(), kIncludePosition.CentreY()));
  const auto before = Hash(dialog->id, {170, 288, 220, 48});
  XScreen::WaitUntil([&] { return Hash(dialog->id, {170, 288, 220, 48}) != before; }, 5s);
  Settle(dialog->id);
  EXPECT_FALSE(session->Screenshot(dialog->id, "mouse-dialog-position").empty());
  EXPECT_EQ(MouseDialogFaults(dialog->id), "");
  const auto radios = Pixels(dialog->id, {170, 288, 220, 48});
  ASSERT_TRUE(radios);
  EXPECT_GE(SpreadOf(*radios).apart, 40) << "Include Position shows no position radios";
}

// The MACRO page's delay row: its label is whole (not cut at the end of its box, 753) and ends
// before the "-" button; the pixels from the box's last part to the button show the page's face.
TEST_F(DialogLookFlow, MacroDelayLabelEndsBeforeItsButton) {
  auto main = OpenMainWindow();
  ASSERT_TRUE(main);
  const auto first = WaitForFirstPage(main->id);
  ASSERT_TRUE(first) << "the read-back opened no page";
  ASSERT_TRUE(ClickUntilChanged(main->id, kPageMacro, kLowerPanel, first, "page macro")) << "no MACRO page";
  Settle(main->id);
  EXPECT_FALSE(session->Screenshot(main->id, "macro-page-delay-row").empty());
  const auto strip = Pixels(main->id, {kDelayMinus.x - 30, kDelayMinus.y - 2, 29, kDelayMinus.height + 4});
  ASSERT_TRUE(strip);
  EXPECT_EQ(SpreadOf(*strip).apart, 0) << "the delay label is cut or runs into the - button";
  const auto label = Pixels(main->id, {335 + 637, 530 + 242, 130, 22});
  ASSERT_TRUE(label);
  EXPECT_GE(SpreadOf(*label).apart, 20) << "no delay label";
}

// WAVE's caption reads "RGB EFFECT" in the same face before an effect runs and after the
// effect gave way to a static preset; PreSetMode's caption likewise after the preset is off.
TEST_F(DialogLookFlow, EffectCaptionsKeepTheirFaceAcrossEffectChanges) {
  auto main = OpenMainWindow();
  ASSERT_TRUE(main);
  const auto first = WaitForFirstPage(main->id);
  ASSERT_TRUE(first) << "the read-back opened no page";
  ASSERT_TRUE(ClickUntilChanged(main->id, kPageColor, kLowerPanel, first, "page color")) << "no COLOR page";
  XScreen::WaitUntil([] { return false; }, 1500ms);
  Settle(main->id);
  EXPECT_FALSE(session->Screenshot(main->id, "color-captions-first").empty());
  const auto waveFirst = Hash(main->id, kWave);
  ASSERT_TRUE(waveFirst);

  // WAVE -> RGB EFFECT 3.
  ASSERT_TRUE(session->Click(main->id, kWave.CentreX(), kWave.CentreY()));
  const auto wavePopup = NewTopLevel(main->id, "the RGB EFFECT popup");
  ASSERT_TRUE(wavePopup);
  Settle(wavePopup->id);
  EXPECT_FALSE(session->Screenshot(wavePopup->id, "rgb-effect-popup").empty());
  ASSERT_TRUE(session->Click(wavePopup->id, wavePopup->width / 2, wavePopup->height * 7 / (2 * kRgbEffectItems)));
  ASSERT_TRUE(XScreen::WaitUntil([&] { return StateValue(State(), "effect").rfind("kind 2 mode 03", 0) == 0; }, 10s))
      << StateValue(State(), "effect");
  XScreen::WaitUntil([&] { return Hash(main->id, kWave) != waveFirst; }, 5s);
  Settle(main->id);
  EXPECT_FALSE(session->Screenshot(main->id, "color-captions-wave").empty());

  // PreSetMode -> PRESET 1: a static effect; WAVE reads as it did at first.
  ASSERT_TRUE(session->Click(main->id, kPreSetMode.CentreX(), kPreSetMode.CentreY()));
  const auto presetPopup = NewTopLevel(main->id, "the preset popup");
  ASSERT_TRUE(presetPopup);
  Settle(presetPopup->id);
  EXPECT_FALSE(session->Screenshot(presetPopup->id, "preset-popup").empty());
  ASSERT_TRUE(session->Click(presetPopup->id, presetPopup->width / 2, presetPopup->height * 3 / (2 * kPresetItems)));
  ASSERT_TRUE(XScreen::WaitUntil([&] { return StateValue(State(), "effect").rfind("kind 3 mode 00", 0) == 0; }, 10s))
      << StateValue(State(), "effect");
  XScreen::WaitUntil([&] { return Hash(main->id, kWave) == waveFirst; }, 10s);
  Settle(main->id);
  EXPECT_FALSE(session->Screenshot(main->id, "color-captions-static").empty());
  EXPECT_EQ(Hash(main->id, kWave), waveFirst) << "the RGB EFFECT caption changed its face after the effect ended";
}

// A profile made with Add is written to the keyboard behind a wait box that names the profile
// and tells which step of the write is under way: the box's text changes as the write goes on.
TEST_F(DialogLookFlow, TheProfileWriteSaysWhatItWritesStepByStep) {
  auto main = OpenMainWindow();
  ASSERT_TRUE(main);
  ASSERT_TRUE(WaitForFirstPage(main->id)) << "the read-back opened no page";
  // Every answer of the write comes 40 ms late, so that each step stands long enough to be seen
  // on a busy machine too.
  const auto slow = session->Keyboard().Send("fault delay=40 times=0");
  ASSERT_TRUE(slow && slow->ok);
  session->Note("click Add");
  ASSERT_TRUE(session->Click(main->id, kProfileAdd.CentreX(), kProfileAdd.CentreY()));
  const auto dialog = NewTopLevel(main->id, "the name dialog");
  ASSERT_TRUE(dialog);
  Settle(dialog->id);
  session->Focus(dialog->id);
  ASSERT_TRUE(session->Keys("Return"));
  ASSERT_TRUE(session->WaitForUnmapped(dialog->id, 10s));

  // Every look the wait boxes take until only the main window is left.
  std::vector<std::pair<unsigned long, uint64_t>> looks;
  const bool ended = XScreen::WaitUntil(
      [&] {
        bool other = false;
        for (const auto& top : session->Screen().TopLevels()) {
          if (!top.viewable || top.id == main->id) continue;
          other = true;
          const auto summary = session->Screen().Summarize(top.id, 10, 20, top.width - 20, top.height - 80);
          if (!summary || summary->sampledColours <= 1) continue;
          const std::pair<unsigned long, uint64_t> look{top.id, summary->hash};
          if (std::find(looks.begin(), looks.end(), look) == looks.end()) {
            looks.push_back(look);
            if (looks.size() <= 6) session->Screenshot(top.id, "profile-write-" + std::to_string(looks.size()));
          }
        }
        return !other && !looks.empty();
      },
      60s);
  EXPECT_TRUE(ended) << "a wait box stays";
  // The box of the switch's start, then the writer's with the steps it has reached.
  EXPECT_GE(looks.size(), 2u) << "the wait box did not follow the write's steps";
  Settle(main->id);
  EXPECT_FALSE(session->Screenshot(main->id, "profile-write-done").empty());
}

}  // namespace
}  // namespace tv::e2e
