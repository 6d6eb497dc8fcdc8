// How the windows look at real size: what a person reads in the pixels. A selected row in a
// list without the focus, the COLOR picture after a key is given a colour over a preset, the
// polling page's rows after a profile switch. Each case keeps its screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "e2e/MainWindowFlow.h"

namespace tv::e2e {
namespace {

// The MACRO page at the lower panel: the PC macro list 1471 and the item list 1473.
constexpr Control kPcMacroList{335 + 20, 530 + 70, 240, 200};
constexpr Control kItemList{335 + 280, 530 + 70, 321, 200};

// The COLOR page's key picture sits at (394, 100) of the window.
constexpr int kPictureX = 394, kPictureY = 100;
struct Key {
  int centreX, centreY;   // in the picture
  int ledRow, ledColumn;  // where the keyboard keeps its colour
};
constexpr Key kKeyW{205, 171, 2, 4};
constexpr Key kKeyA{178, 207, 3, 3};
// Pure red of the spectrum: its left edge, half-way down.
constexpr int kSpectrumRedX = 1222, kSpectrumRedY = 630;
constexpr Control kPreSetMode{965, 648, 170, 40};  // 1045
constexpr int kPresetItems = 8;                      // "Turn off", then PRESET 1..7
// The profile list's Add button.
constexpr Control kProfileAdd{274, 90, 30, 20};
// The polling page at (335, 530); its rows at (20, 30 + 56 i, 240, 56).
constexpr Control kRow2000{335 + 20, 530 + 86, 240, 56};

uint32_t Red(uint32_t p) { return p >> 16 & 0xFF; }
uint32_t Green(uint32_t p) { return p >> 8 & 0xFF; }
uint32_t Blue(uint32_t p) { return p & 0xFF; }
// Relative luminance after WCAG, 0..1.
double Luminance(uint32_t p) {
  auto channel = [](uint32_t c) {
    const double v = c / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(Red(p)) + 0.7152 * channel(Green(p)) + 0.0722 * channel(Blue(p));
}
double Contrast(uint32_t a, uint32_t b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The most frequent colour of a set of pixels, and the one that differs most from it: the
// background of a row of text and its text colour.
struct TextOnBack {
  uint32_t back = 0, text = 0;
};
TextOnBack TextAndBack(const std::vector<uint32_t>& pixels) {
  std::map<uint32_t, int> counts;
  for (uint32_t p : pixels) ++counts[p];
  TextOnBack t;
  int most = 0;
  for (const auto& [p, n] : counts)
    if (n > most) most = n, t.back = p;
  double best = 1.0;
  t.text = t.back;
  for (const auto& [p, n] : counts) {
    if (n < 3) continue;  // edge smoothing, not the text's own colour
    const double c = Contrast(p, t.back);
    if (c > best) best = c, t.text = p;
  }
  return t;
}

// A .mac file of one macro named name: its start item, A down, 100 ms, A up.
std::vector<uint8_t> OneMacroFile(const std::u16string& name) {
  std::vector<uint8_t> b;
  auto le32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  le32(1);
  std::vector<uint8_t> field(512, 0);
  std::memcpy(field.data(), name.data(), name.size() * 2);
  b.insert(b.end(), field.begin(), field.end());
  le32(0x71);
  le32(0x72);
  for (int i = 2; i < 9; ++i) le32(0);
  le32(0x10424);
  const int32_t keyA = 0x41 | (0x1E << 16);
  const int32_t items[][4] = {{0, 0, 0, 0}, {1, keyA, 1, 0}, {3, 100, 0, 0}, {1, keyA, 2, 0}};
  le32(4);
  for (const auto& item : items)
    for (int32_t v : item) le32(static_cast<uint32_t>(v));
  return b;
}

class LookFlow : public MainWindowFlow {
 protected:
  // The mean colour of a key's face on the COLOR picture, away from its legend (0xRRGGBB).
  uint32_t KeyFace(unsigned long window, const Key& key) {
    const auto pixels = session->Screen().Pixels(window, kPictureX + key.centreX - 10, kPictureY + key.centreY - 10, 5, 5);
    if (!pixels || pixels->empty()) return 0;
    uint32_t r = 0, g = 0, b = 0;
    for (uint32_t p : *pixels) r += Red(p), g += Green(p), b += Blue(p);
    const auto n = static_cast<uint32_t>(pixels->size());
    return (r / n) << 16 | (g / n) << 8 | (b / n);
  }
  static bool IsReddish(uint32_t p) { return Red(p) > Green(p) + 40 && Red(p) > Blue(p) + 40; }
  // Which polling rows stand out, and how: "8000 chosen", "2000 marked 8000 chosen" … A
  // chosen row's mark is the bright red bar; any other bar makes a row look marked too, and a
  // lighter face without a bar is the hover look.
  std::string MarkedRows(unsigned long window) {
    static const char* names[] = {"1000", "2000", "4000", "8000"};
    std::string out;
    for (int i = 0; i < 4; ++i) {
      const auto pixels = session->Screen().Pixels(window, 335 + 20 + 4, 530 + 30 + 56 * i + 12, 4, 30);
      if (!pixels) return "unreadable";
      int red = 0, grey = 0;
      for (uint32_t p : *pixels) {
        if (Red(p) > 0xE0 && Green(p) < 0x70 && Blue(p) < 0x70) ++red;
        else if (Red(p) > 0x70 && Green(p) > 0x70 && Blue(p) > 0x70) ++grey;
      }
      // The face beside the text: plain rows are near #2b2830, a lit or hovered one lighter.
      const auto face = session->Screen().Pixels(window, 335 + 20 + 30, 530 + 30 + 56 * i + 6, 1, 1);
      const bool lighter = face && Green(face->front()) >= 0x33;
      const std::string sep = out.empty() ? "" : " ";
      if (red > 40) out += sep + names[i] + " chosen";
      else if (grey > 40) out += sep + names[i] + " marked";
      else if (lighter) out += sep + names[i] + " hovered";
    }
    return out;
  }
};

// The MACRO page opens with the first macro selected in the focused macro list; a click on an
// item moves the focus to the item list. The macro's row stays selected without the focus and
// must still read clearly: its text stands out from its fill.
TEST_F(LookFlow, SelectedRowOfAListWithoutFocusReadsClearly) {
  const std::filesystem::path folder = session->Home() / "Documents" / "Tandrel Vrel";
  std::filesystem::create_directories(folder);
  {
    const auto mac = OneMacroFile(u"KeyA");
    std::ofstream(folder / "BraksoMacro.mac", std::ios::binary)
        .write(reinterpret_cast<const char*>(mac.data()), static_cast<std::streamsize>(mac.size()));
  }
  auto main = OpenMainWindow();
  ASSERT_TRUE(main);
  const auto first = WaitForFirstPage(main->id);
  ASSERT_TRUE(first) << "the read-back opened no page";
  ASSERT_TRUE(ClickUntilChanged(main->id, kPageMacro, kLowerPanel, first, "page macro")) << "no MACRO page";
  Settle(main->id);
  EXPECT_FALSE(session->Screenshot(main->id, "macro-page").empty());

  // The first row of each list: the macro "KeyA" and its start item.
  const Control macroRow{kPcMacroList.x + 2, kPcMacroList.y + 2, 200, 20};
  const Control itemRow{kItemList.x + 2, kItemList.y + 2, 200, 20};
  session->Note("click the start item");
  ASSERT_TRUE(session->Click(main->id, itemRow.x + 40, itemRow.CentreY()));
  XScreen::WaitUntil([] { return false; }, 500ms);
  Settle(main->id);
  EXPECT_FALSE(session->Screenshot(main->id, "macro-page-item-focused").empty());

  struct Row {
    const char* what;
    Control area;
  };
  for (const Row& row : {Row{"the selected macro in the list without focus", macroRow},
                         Row{"the selected item in the focused list", itemRow}}) {
    const auto pixels = Pixels(main->id, row.area);
    ASSERT_TRUE(pixels) << row.what;
    const TextOnBack look = TextAndBack(*pixels);
    std::ostringstream colours;
    colours << std::hex << "text " << look.text << " on " << look.back;
    EXPECT_GE(Contrast(look.text, look.back), 4.5) << row.what << ": " << colours.str();
  }
}

// A preset lights every key; W is then given red. The keyboard turns its preset off and shows
// W red and every other key black, and the COLOR picture must show the same: A, not picked,
// without the preset's red.
TEST_F(LookFlow, ColorPictureShowsWhatTheKeyboardShowsAfterAPickOverAPreset) {
  auto main = OpenMainWindow();
  ASSERT_TRUE(main);
  const auto first = WaitForFirstPage(main->id);
  ASSERT_TRUE(first) << "the read-back opened no page";
  ASSERT_TRUE(ClickUntilChanged(main->id, kPageColor, kLowerPanel, first, "page color")) << "no COLOR page";
  XScreen::WaitUntil([] { return false; }, 1500ms);

  // PRESET 1 (red), the second entry of the preset popup.
  session->Note("click PreSetMode");
  ASSERT_TRUE(session->Click(main->id, kPreSetMode.CentreX(), kPreSetMode.CentreY()));
  const auto popup = NewTopLevel(main->id, "the preset popup");
  ASSERT_TRUE(popup);
  Settle(popup->id);
  EXPECT_FALSE(session->Screenshot(popup->id, "preset-popup").empty());
  ASSERT_TRUE(session->Click(popup->id, popup->width / 2, popup->height * 3 / (2 * kPresetItems)));
  ASSERT_TRUE(XScreen::WaitUntil([&] { return StateValue(State(), "effect").rfind("kind 3 mode 00", 0) == 0; }, 10s))
      << StateValue(State(), "effect");
  // The page reads the preset's colours back a second later: A turns red on the picture.
  EXPECT_TRUE(XScreen::WaitUntil([&] { return IsReddish(KeyFace(main->id, kKeyA)); }, 10s))
      << "the picture does not show the preset";
  Settle(main->id);
  EXPECT_FALSE(session->Screenshot(main->id, "color-preset-red").empty());

  // W, then red from the spectrum.
  ASSERT_TRUE(session->Click(main->id, kPictureX + kKeyW.centreX, kPictureY + kKeyW.centreY));
  ASSERT_TRUE(session->Click(main->id, kSpectrumRedX, kSpectrumRedY));
  ASSERT_TRUE(XScreen::WaitUntil(
      [&] {
        const std::string state = State();
        return KeyColour(state, kKeyW.ledRow, kKeyW.ledColumn) == "001F" &&
               StateValue(state, "effect").rfind("kind 3 mode 80", 0) == 0;
      },
      15s))
      << "the keyboard did not take W's colour:\n" << State();
  ASSERT_EQ(KeyColour(State(), kKeyA.ledRow, kKeyA.ledColumn), "0000") << "the keyboard shows A lit";
  EXPECT_TRUE(XScreen::WaitUntil([&] { return !IsReddish(KeyFace(main->id, kKeyA)); }, 10s))
      << "the picture still shows A in the preset's red while the keyboard shows it black";
  EXPECT_TRUE(IsReddish(KeyFace(main->id, kKeyW))) << "the picture lost W's red";
  Settle(main->id);
  EXPECT_FALSE(session->Screenshot(main->id, "color-after-pick").empty());
}

// 2,000 Hz is chosen on the polling page, then a new profile (8,000 Hz) is made and applied
// from the profile list. The page then marks exactly one row, 8,000 Hz, in the chosen look.
TEST_F(LookFlow, PollingPageMarksOneRowAfterAProfileSwitch) {
  auto main = OpenMainWindow();
  ASSERT_TRUE(main);
  ASSERT_TRUE(WaitForFirstPage(main->id)) << "the read-back opened no page";
  EXPECT_EQ(MarkedRows(main->id), "8000 chosen") << "the first showing";
  EXPECT_FALSE(session->Screenshot(main->id, "polling-first").empty());

  const auto onlyMain = [&] {
    for (const auto& top : session->Screen().TopLevels())
      if (top.viewable && top.id != main->id) return false;
    return true;
  };
  ASSERT_TRUE(XScreen::WaitUntil(
      [&] {
        session->Click(main->id, kRow2000.CentreX(), kRow2000.CentreY());
        return XScreen::WaitUntil([&] { return !onlyMain(); }, 2s);
      },
      30s))
      << "no wait box came up";
  ASSERT_TRUE(XScreen::WaitUntil(onlyMain, 30s)) << "the wait box stays open";
  ASSERT_TRUE(XScreen::WaitUntil([&] { return StateValue(State(), "polling-rate") == "2"; }, 10s));
  Settle(main->id);
  EXPECT_EQ(MarkedRows(main->id), "2000 chosen") << "the pointer still on the chosen row";
  EXPECT_FALSE(session->Screenshot(main->id, "polling-2000").empty());

  // Add: the name dialog; Enter makes and applies the factory profile (8,000 Hz).
  session->Note("click Add");
  ASSERT_TRUE(session->Click(main->id, kProfileAdd.CentreX(), kProfileAdd.CentreY()));
  const auto dialog = NewTopLevel(main->id, "the name dialog");
  ASSERT_TRUE(dialog);
  Settle(dialog->id);
  EXPECT_FALSE(session->Screenshot(dialog->id, "profile-name-dialog").empty());
  session->Focus(dialog->id);
  ASSERT_TRUE(session->Keys("Return"));
  ASSERT_TRUE(XScreen::WaitUntil([&] { return StateValue(State(), "polling-rate") == "8"; }, 30s))
      << "the new profile's rate did not reach the keyboard";
  ASSERT_TRUE(XScreen::WaitUntil(onlyMain, 30s)) << "a box stays open after the switch";
  // The keyboard leaves the bus with its new rate and comes back; the row is marked once the
  // program has it again, which on a busy machine can be well after the picture first settles.
  EXPECT_TRUE(XScreen::WaitUntil([&] { return MarkedRows(main->id) == "8000 chosen"; }, 30s))
      << "marked after the switch: " << MarkedRows(main->id);
  ASSERT_TRUE(session->Screen().WaitForSettledPicture(main->id, 20s, 1s));
  EXPECT_EQ(MarkedRows(main->id), "8000 chosen");
  EXPECT_FALSE(session->Screenshot(main->id, "polling-after-switch").empty());
}

}  // namespace
}  // namespace tv::e2e
