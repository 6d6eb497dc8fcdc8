// The one-line texts of macro items that every macro list shows.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "keys/GlobalsFixture.h"
#include "macros/MacroItemText.h"
#include "macros/MacroTestSupport.h"

namespace {

// The English texts of the string-table entries the lines are built from.
const std::map<UINT, std::u16string> kTexts = {
    {IDS_MACRO_KEYBOARD, u"Keyboard"},        {IDS_MACRO_MOUSE, u"Mouse"},
    {IDS_MACRO_DELAY, u"Delay"},              {IDS_MACRO_SECOND, u"Second"},
    {IDS_MACRO_DOWN, u"Down"},                {IDS_MACRO_UP, u"Up"},
    {IDS_MACRO_ERROR, u"Error"},              {IDS_MACRO_CLICK, u"Click"},
    {IDS_MACRO_SCROLL_UP, u"Scroll up"},      {IDS_MACRO_SCROLL_DOWN, u"Scroll down"},
    {IDS_MACRO_LEFT_BUTTON, u"Left Button"},  {IDS_MACRO_RIGHT_BUTTON, u"Right Button"},
    {IDS_MACRO_MIDDLE_BUTTON, u"Middle Button"}, {IDS_MACRO_ABSOLUTE, u"Absolute coordination"},
    {IDS_MACRO_RELATIVE, u"Relative coordination"}, {IDS_MACRO_RANDOM_DELAY, u"Random delay"},
    {IDS_MACRO_ADD, u"Add"},                  {IDS_MACRO_HOUR, u"Hour"},
    {IDS_MACRO_MINUTE, u"Minute"},            {IDS_MACRO_TILL, u"till"},
    {IDS_MACRO_WAIT_KEY, u"Waiting for key input"},
};

// The expected line: every "{id}" is the string-table text of that id, as the program loads it.
CString Expand(std::u16string pattern) {
  std::u16string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == u'{') {
      const std::size_t end = pattern.find(u'}', i);
      UINT nId = 0;
      for (std::size_t k = i + 1; k < end; ++k) nId = nId * 10 + (pattern[k] - u'0');
      CString text;
      text.LoadString(nId);
      out += text.str();
      i = end;
    } else {
      out.push_back(pattern[i]);
    }
  }
  return CString(std::move(out));
}

using MacroItemTextTest = BuiltGlobals;

TEST_F(MacroItemTextTest, EveryKindOfItemHasItsLine) {
  constexpr std::int32_t kWaitEsc = 0x1B;
  constexpr std::int32_t kRelease = 1 << 16, kCtrl = 1 << 17, kAlt = 1 << 18, kShift = 1 << 19, kMods = 1 << 20;
  constexpr std::int32_t kOneHourTwoMinutesThreeSeconds = 3723000;
  struct Case {
    MacroItem item;
    std::u16string expected;
  };
  const Case cases[] = {
      {kStartItem, u"    (Start)"},
      // Keys: the usage's short name, then the action of the low two bits of nData2.
      {KeyItem(0x41, 0x1E, 1), u"    {147} A {155}"},
      {KeyItem(0x41, 0x1E, 2), u"    {147} A {156}"},
      {KeyItem(0x41, 0x1E, 3), u"    {147} A "},
      {KeyItem(0x41, 0x1E, 0), u"    {147} A "},
      {KeyItem(0x41, 0x1E, 5), u"    {147} A {155}"},
      {KeyItem(0x0D, 0xE01C, 1), u"    {147} NumEnter {155}"},
      {KeyItem(0x25, 0xE04B, 2), u"    {147} \u2190 {156}"},
      {KeyItem(0xFF, 0, 1), u"    {147}  {155}"},  // a key no row has: no name
      // Mouse: wheel, buttons, extra buttons, position, each when present.
      {MouseItem(10, 20, 0xB002), u"    {148} {161} {155} {164}(10, 20) "},
      {MouseItem(-5, 3, 0x3200), u"    {148} {165}(-5, 3) *SI"},
      {MouseItem(7, 8, 0xB204), u"    {148} {161} {156} {164}(7, 8) *SI"},
      {MouseItem(0, 0, 0x780800), u"    {148} {159} "},
      {MouseItem(0, 0, static_cast<std::uint32_t>(0xFF880800)), u"    {148} {160} "},
      {MouseItem(0, 0, 0x800), u"    {148} {160} "},
      {MouseItem(0, 0, 0x18), u"    {148} {162} {158} "},
      {MouseItem(0, 0, 0x20), u"    {148} {163} {155} "},
      {MouseItem(0, 0, 0x40), u"    {148} {163} {156} "},
      {MouseItem(0, 0, 0x10080), u"    {148} Back Button {155} "},
      {MouseItem(0, 0, 0x20100), u"    {148} Forward Button {156} "},
      {MouseItem(0, 0, 0x30080), u"    {148} "},  // neither extra button
      // Plain delays, with the random spread capped at 100 %.
      {DelayItem(250), u"    {149} 250 ms "},
      {MacroItem{MACRO_ITEM_DELAY, 1500, 0, 12}, u"    {149} 1500 ms , {166} +- 100% {167}"},
      {MacroItem{MACRO_ITEM_DELAY, 1500, 0, 3}, u"    {149} 1500 ms , {166} +- 30% {167}"},
      {MacroItem{MACRO_ITEM_DELAY, 40, 0x02, 0}, u"    {149} 40 ms "},  // mode bits outside 0xF1
      // Clock times: which parts are given.
      {MacroItem{MACRO_ITEM_DELAY, kOneHourTwoMinutesThreeSeconds, 0x07, 0}, u"    {149} {170} 01:02:03"},
      {MacroItem{MACRO_ITEM_DELAY, kOneHourTwoMinutesThreeSeconds, 0x05, 0}, u"    {149} {170} --:02:03"},
      {MacroItem{MACRO_ITEM_DELAY, kOneHourTwoMinutesThreeSeconds, 0x03, 0}, u"    {149} {170} --:--:03"},
      {MacroItem{MACRO_ITEM_DELAY, kOneHourTwoMinutesThreeSeconds, 0x01, 0}, u"    {149} {170} --:--:--"},
      {MacroItem{MACRO_ITEM_DELAY, 25 * 3600000 + 61000, 0x07, 0}, u"    {149} {170} 01:01:01"},
      // Waiting for a key.
      {MacroItem{MACRO_ITEM_DELAY, kWaitEsc, 0x10, 0}, u"    {171} ESC KEY {155}"},
      {MacroItem{MACRO_ITEM_DELAY, kWaitEsc | kRelease | kMods | kCtrl | kShift, 0x10, 0},
       u"    {171} ESC KEY {156}, Ctrl , Shift "},
      {MacroItem{MACRO_ITEM_DELAY, kWaitEsc | kMods | kCtrl | kAlt | kShift, 0x10, 0},
       u"    {171} ESC KEY {155}, Ctrl , Alt , Shift "},
      {MacroItem{MACRO_ITEM_DELAY, kWaitEsc | kCtrl, 0x10, 0}, u"    {171} ESC KEY {155}"},  // no modifier flag
      {MacroItem{MACRO_ITEM_DELAY, 0xFF, 0x10, 0}, u"    {171} (Unknown) {155}"},
      // Anything else: an empty line.
      {MacroItem{MACRO_ITEM_DELAY, 100, 0x20, 0}, u""},
      {MacroItem{7, 1, 2, 3}, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.item));
    CString line(u"left over");
    EXPECT_EQ(FormatMacroItem(&line, &c.item), &line);
    EXPECT_EQ(line, Expand(c.expected));
    EXPECT_EQ(FormatMacroItem(c.item), line);
  }
}

TEST_F(MacroItemTextTest, ActionTexts) {
  struct Case {
    int nAction;
    std::u16string key;
    std::u16string button;
  };
  const Case cases[] = {{0, u"", u""},          {1, u"{155}", u"{155}"}, {2, u"{156}", u"{156}"},
                        {3, u"", u"{158}"},     {4, u"{157}", u"{157}"}, {-1, u"{157}", u"{157}"}};
  for (const Case& c : cases) {
    EXPECT_EQ(GetKeyActionText(c.nAction), Expand(c.key)) << c.nAction;
    EXPECT_EQ(GetButtonActionText(c.nAction), Expand(c.button)) << c.nAction;
  }
}

// The summaries under the macro lists count items and seconds in plain English.
TEST_F(MacroItemTextTest, SummaryCountsReadAsEnglish) {
  CString probe;
  if (!probe.LoadString(IDS_MACRO_ITEMS_SAVED)) GTEST_SKIP() << "no string table in this build";
  struct Case {
    int nItems;
    double dSeconds;
    const char* items;
    const char* seconds;
  };
  const Case cases[] = {{0, 0.0, "0 items saved", "0 seconds"},
                        {1, 1.0, "1 item saved", "1 second"},
                        {8, 0.04, "8 items saved", "0.04 seconds"},
                        {2, 1.5, "2 items saved", "1.5 seconds"}};
  for (const Case& c : cases) {
    EXPECT_EQ(ItemsSavedText(c.nItems).ToUtf8(), c.items);
    EXPECT_EQ(SecondsText(c.dSeconds).ToUtf8(), c.seconds);
  }
}

TEST_F(MacroItemTextTest, StringTableHoldsTheEnglishTexts) {
  CString probe;
  if (!probe.LoadString(IDS_MACRO_KEYBOARD)) GTEST_SKIP() << "no string table in this build";
  for (const auto& [nId, text] : kTexts) {
    CString loaded;
    EXPECT_TRUE(loaded.LoadString(nId)) << nId;
    EXPECT_EQ(loaded, CString(text)) << nId;
  }
}

}  // namespace
