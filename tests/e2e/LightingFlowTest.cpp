// The COLOR page as a person uses it: four keys clicked on the keyboard picture and given pure
// red from the spectrum, an RGB effect picked from the WAVE popup, the brightness slider dragged.
// What the keyboard holds is read through its control socket.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "e2e/MainWindowFlow.h"

namespace tv::e2e {
namespace {

// The COLOR page's key picture sits at (394, 100) of the window.
constexpr int kPictureX = 394, kPictureY = 100;
struct Key {
  const char* name;
  int centreX, centreY;  // in the picture
  int ledRow, ledColumn;  // where the keyboard keeps its colour
  int index;              // device key index: its colour is record bytes 4 + 4 * index
};
constexpr Key kWasd[] = {{"W", 205, 171, 2, 4, 39}, {"A", 178, 207, 3, 3, 59}, {"S", 214, 207, 3, 4, 60},
                         {"D", 249, 207, 3, 5, 61}};
// Pure red of the spectrum: its left edge, half-way down (full saturation and value).
constexpr int kSpectrumRedX = 1222, kSpectrumRedY = 630;
constexpr Control kWave{783, 560, 170, 40};
constexpr Control kBrightness{355, 648, 190, 40};
constexpr int kRgbEffectItems = 11;  // "Turn off", then RGB EFFECT 1..10

class LightingFlow : public MainWindowFlow {};

TEST_F(LightingFlow, WasdInRedAWaveAndOneBrightnessCommand) {
  auto main = OpenMainWindow();
  ASSERT_TRUE(main);
  const auto first = WaitForFirstPage(main->id);
  ASSERT_TRUE(first) << "the read-back opened no page";
  ASSERT_TRUE(ClickUntilChanged(main->id, kPageColor, kLowerPanel, first, "page color")) << "no COLOR page";
  // The page reads the key colours back a second after it opens.
  XScreen::WaitUntil([] { return false; }, 1500ms);
  EXPECT_FALSE(session->Screenshot(main->id, "color-page").empty());

  // W, A, S, D, then pure red.
  for (const Key& key : kWasd) {
    session->Note(std::string("key ") + key.name);
    ASSERT_TRUE(session->Click(main->id, kPictureX + key.centreX, kPictureY + key.centreY));
  }
  ASSERT_TRUE(session->Click(main->id, kSpectrumRedX, kSpectrumRedY));
  const bool red = XScreen::WaitUntil(
      [&] {
        const std::string state = State();
        for (const Key& key : kWasd)
          if (KeyColour(state, key.ledRow, key.ledColumn) != "001F") return false;
        return true;
      },
      15s);
  EXPECT_TRUE(red) << "the keyboard does not show W, A, S and D red:\n" << State();
  const std::filesystem::path profile = session->Home() / "Documents" / "Tandrel Vrel" / ".Default.WKD";
  const auto profileRed = [&] {
    std::ifstream in(profile, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() != kProfileRecordSize) return false;
    for (const Key& key : kWasd)
      if (bytes.compare(4 + 4 * static_cast<std::size_t>(key.index), 4, std::string("\xFF\0\0\0", 4)) != 0) return false;
    return true;
  };
  EXPECT_TRUE(XScreen::WaitUntil(profileRed, 10s)) << "the profile does not hold red";
  EXPECT_FALSE(session->Screenshot(main->id, "wasd-red").empty());

  // WAVE -> "RGB EFFECT 3": the keyboard runs kind 2 mode 3 and the button says so at once.
  const auto waveBefore = Hash(main->id, kWave);
  ASSERT_TRUE(session->Click(main->id, kWave.CentreX(), kWave.CentreY()));
  std::optional<TopWindow> popup;
  ASSERT_TRUE(XScreen::WaitUntil(
      [&] {
        for (const auto& top : session->Screen().TopLevels())
          if (top.viewable && top.id != main->id && top.height > 0) popup = top;
        return popup.has_value();
      },
      10s))
      << "the RGB EFFECT popup did not open";
  session->Screen().WaitForSettledPicture(popup->id, 5s);
  EXPECT_FALSE(session->Screenshot(popup->id, "rgb-effect-popup").empty());
  const int itemY = popup->height * 7 / (2 * kRgbEffectItems);  // the middle of the fourth item
  ASSERT_TRUE(session->Click(popup->id, popup->width / 2, itemY));
  EXPECT_TRUE(XScreen::WaitUntil([&] { return StateValue(State(), "effect").rfind("kind 2 mode 03", 0) == 0; }, 10s))
      << StateValue(State(), "effect");
  EXPECT_TRUE(XScreen::WaitUntil([&] { return Hash(main->id, kWave) != waveBefore; }, 5s)) << "WAVE did not change";
  EXPECT_FALSE(session->Screenshot(main->id, "rgb-effect-3").empty());

  // The brightness slider dragged and released: one 16.
  const auto cleared = session->Keyboard().Send("log clear");
  ASSERT_TRUE(cleared && cleared->ok);
  const int y = kBrightness.CentreY();
  ASSERT_TRUE(session->Drag(main->id, {{kBrightness.x + 150, y}, {kBrightness.x + 120, y}, {kBrightness.x + 90, y},
                                       {kBrightness.x + 60, y}}));
  std::string brightness;
  EXPECT_TRUE(XScreen::WaitUntil(
      [&] {
        brightness = StateValue(State(), "brightness");
        return !brightness.empty() && brightness != "32";
      },
      10s))
      << "the brightness stayed " << brightness;
  XScreen::WaitUntil([] { return false; }, 1s);  // anything more would arrive now
  const auto log = session->Keyboard().Send("log");
  ASSERT_TRUE(log && log->ok);
  std::size_t count = 0;
  for (std::size_t at = log->text.find(": 16 brightness"); at != std::string::npos;
       at = log->text.find(": 16 brightness", at + 1))
    ++count;
  EXPECT_EQ(count, 1u) << log->text;
  EXPECT_FALSE(session->Screenshot(main->id, "brightness-dragged").empty());
}

}  // namespace
}  // namespace tv::e2e
