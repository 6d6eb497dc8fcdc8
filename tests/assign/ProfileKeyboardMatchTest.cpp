// Which of the user's own settings a keyboard's read-back differs in from a profile: each part
// compared as the keyboard holds it after the profile writer wrote the profile.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "assign/ProfileKeyboardMatch.h"
#include "protocol/RemapTable.h"
#include "protocol/DeviceMacro.h"
#include "protocol/MacroFlashImage.h"

namespace {

void PutTable(SettingsImage& rec, const KeyRemapTable& table) { std::memcpy(rec.abyRemapTable, &table, sizeof table); }

KeyRemapTable TableWith(int nEntries) {
  KeyRemapTable t{};
  InitRemapTable(t);
  t.wCount = static_cast<WORD>(nEntries);
  for (int i = 0; i < nEntries; ++i) t.aEntry[i].abyTarget[1] = static_cast<BYTE>(i + 1);
  return t;
}

void PutMacros(SettingsImage& rec, int nMacros) {
  std::vector<DeviceMacro> macros(static_cast<std::size_t>(nMacros));
  for (int m = 0; m < nMacros; ++m) {
    macros[static_cast<std::size_t>(m)].szName[0] = static_cast<char>('A' + m);
    DeviceMacroEvent e;
    e.wCode = 0x1004;
    e.dwDelay = 10;
    macros[static_cast<std::size_t>(m)].vecEvents.push_back(e);
    macros[static_cast<std::size_t>(m)].wEventCount = 1;
  }
  std::vector<BYTE> image(MACRO_BLOCK_SIZE);
  DWORD dwSize = 0;
  ASSERT_TRUE(BuildMacroImage(macros, image.data(), dwSize));
  CopyMacroImageToArea(image.data(), rec.abyMacroArea);
}

TEST(ProfileKeyboardMatch, EachPartIsComparedAsTheKeyboardHoldsIt) {
  using Change = std::function<void(SettingsImage& profile, SettingsImage& keyboard)>;
  struct Case {
    const char* name;
    Change change;
    unsigned expected;
  };
  const Case cases[] = {
      {"equal records", [](SettingsImage&, SettingsImage&) {}, kProfileKeyboardSame},
      {"settings the keyboard's keys change",
       [](SettingsImage&, SettingsImage& k) {
         k.byPollingRate = 8;
         k.byKnobFunction = 2;
         k.byLedBrightness = 3;
         k.byEffectMode = 5;
       },
       kProfileKeyboardSame},
      {"one entry more", [](SettingsImage&, SettingsImage& k) { PutTable(k, TableWith(3)); }, kProfileKeyboardAssignments},
      {"an entry's target", [](SettingsImage&, SettingsImage& k) {
         KeyRemapTable t = TableWith(2);
         t.aEntry[1].abyTarget[1] = 9;
         PutTable(k, t);
       }, kProfileKeyboardAssignments},
      {"a knob record", [](SettingsImage&, SettingsImage& k) {
         KeyRemapTable t = TableWith(2);
         t.knobUp.abyTarget[3] = 4;
         PutTable(k, t);
       }, kProfileKeyboardAssignments},
      {"bytes in unused slots", [](SettingsImage&, SettingsImage& k) {
         KeyRemapTable t = TableWith(2);
         t.aEntry[50].abyTarget[2] = 7;
         PutTable(k, t);
       }, kProfileKeyboardSame},
      {"an invalid table on the keyboard against an empty profile table",
       [](SettingsImage& p, SettingsImage& k) {
         PutTable(p, TableWith(0));
         std::memset(k.abyRemapTable, 0xFF, sizeof k.abyRemapTable);
       },
       kProfileKeyboardSame},
      {"an invalid table on the keyboard against two entries",
       [](SettingsImage&, SettingsImage& k) { std::memset(k.abyRemapTable, 0xFF, sizeof k.abyRemapTable); },
       kProfileKeyboardAssignments},
      {"a macro fewer", [](SettingsImage&, SettingsImage& k) { PutMacros(k, 1); }, kProfileKeyboardMacros},
      {"an erased macro block", [](SettingsImage&, SettingsImage& k) { std::memset(k.abyMacroArea, 0xFF, 8); },
       kProfileKeyboardMacros},
      {"bytes after the macro image", [](SettingsImage&, SettingsImage& k) { k.abyMacroArea[60000] = 0x5A; },
       kProfileKeyboardSame},
      // The writer empties the keyboard's macros for a profile without a committed area.
      {"a profile without a committed macro area, macros on the keyboard",
       [](SettingsImage& p, SettingsImage& k) {
         std::memset(p.abyMacroArea, 0, 8);
         PutMacros(k, 1);
       },
       kProfileKeyboardMacros},
      {"a profile without a committed macro area, an erased block on the keyboard",
       [](SettingsImage& p, SettingsImage& k) {
         std::memset(p.abyMacroArea, 0, MACRO_BLOCK_SIZE);
         std::memset(k.abyMacroArea, 0xFF, MACRO_BLOCK_HEADER_SIZE);
       },
       kProfileKeyboardSame},
      {"a colour below the keyboard's 16 bits", [](SettingsImage&, SettingsImage& k) { k.clrKeys[7] = RGB(0x13, 0x20, 0x40); },
       kProfileKeyboardSame},
      {"a colour", [](SettingsImage&, SettingsImage& k) { k.clrKeys[105] = RGB(0x18, 0x20, 0x40); }, kProfileKeyboardColors},
      {"colours while both show a static preset",
       [](SettingsImage& p, SettingsImage& k) {
         p.byEffectMode = k.byEffectMode = 2;
         k.clrKeys[3] = RGB(0xFF, 0, 0);
       },
       kProfileKeyboardSame},
      {"colours while only the keyboard shows a preset",
       [](SettingsImage&, SettingsImage& k) {
         k.byEffectMode = 2;
         k.clrKeys[3] = RGB(0xFF, 0, 0);
       },
       kProfileKeyboardColors},
      {"all three", [](SettingsImage&, SettingsImage& k) {
         PutTable(k, TableWith(0));
         std::memset(k.abyMacroArea, 0xFF, 8);
         k.clrKeys[0] = 0;
       }, kProfileKeyboardAssignments | kProfileKeyboardMacros | kProfileKeyboardColors},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto profile = std::make_unique<SettingsImage>();
    std::memset(profile.get(), 0, sizeof *profile);
    PutTable(*profile, TableWith(2));
    PutMacros(*profile, 2);
    profile->byEffectKind = 3;
    profile->byEffectMode = 0x80;  // the user's own colours show
    for (std::size_t k = 0; k < SETTINGS_KEY_COUNT; ++k) profile->clrKeys[k] = RGB(0x10, 0x20, 0x40);
    auto keyboard = std::make_unique<SettingsImage>(*profile);
    c.change(*profile, *keyboard);
    EXPECT_EQ(CompareProfileWithKeyboard(*profile, *keyboard), c.expected);
  }
}

// The changed-data test of a switch: only what the user can change counts, each as the
// keyboard holds it; what a read-back reports otherwise than a new or reset profile's file
// holds it does not.
TEST(ProfileChangedData, OnlyWhatTheUserCanChangeCounts) {
  using Change = std::function<void(SettingsImage& working)>;
  struct Case {
    const char* name;
    Change change;
    bool changed;
  };
  const Case cases[] = {
      {"equal records", [](SettingsImage&) {}, false},
      // A new profile's macro area (100 bytes 0xFF) read back from the erased block it left.
      {"an erased macro block read back", [](SettingsImage& w) { std::memset(w.abyMacroArea, 0xFF, 104); }, false},
      // A reset profile's macro area (all zero) against the same.
      {"a zeroed macro area", [](SettingsImage& w) { std::memset(w.abyMacroArea, 0, MACRO_BLOCK_SIZE); }, false},
      {"the preset's colours read back", [](SettingsImage& w) { w.clrKeys[9] = RGB(0xFF, 0, 0); }, false},
      {"reserved bytes", [](SettingsImage& w) { w.byReserved3 = 1; w.abyReserved442[4] = 1; w.bySideLedMode2 = 3; }, false},
      {"the SPM state and the macro-write flag", [](SettingsImage& w) { w.byLedState5 = 1; w.dwWriteMacros = 0; }, false},
      {"bytes in unused remap slots", [](SettingsImage& w) { w.abyRemapTable[3000] ^= 0x5A; }, false},
      {"the polling rate", [](SettingsImage& w) { w.byPollingRate = 1; }, true},
      {"the knob", [](SettingsImage& w) { w.byKnobFunction = 4; }, true},
      {"breath", [](SettingsImage& w) { w.byBreath = 1; }, true},
      {"the side values", [](SettingsImage& w) { w.wLedValueB = 9; }, true},
      {"the brightness", [](SettingsImage& w) { w.byLedBrightness = 5; }, true},
      {"the side speed", [](SettingsImage& w) { w.bySideLedSpeed = 2; }, true},
      {"the lighting off", [](SettingsImage& w) { w.byLedOn = 0; }, true},
      {"key touch", [](SettingsImage& w) { w.byKeyTouchMode = 2; }, true},
      {"the effect", [](SettingsImage& w) { w.byEffectKind = 2; }, true},
      {"the preset turned off", [](SettingsImage& w) { w.byEffectMode = 0x80; }, true},
      {"the side light", [](SettingsImage& w) { w.bySideLedMode = 3; }, true},
      {"a key assignment", [](SettingsImage& w) { PutTable(w, TableWith(1)); }, true},
      {"a keyboard macro", [](SettingsImage& w) { PutMacros(w, 1); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto profile = std::make_unique<SettingsImage>();
    BuildDefaultSettings(*profile);
    auto working = std::make_unique<SettingsImage>(*profile);
    c.change(*working);
    EXPECT_EQ(HasUserChanges(*profile, *working), c.changed);
    EXPECT_EQ(HasUserChanges(*working, *profile), c.changed);
  }
}

}  // namespace
