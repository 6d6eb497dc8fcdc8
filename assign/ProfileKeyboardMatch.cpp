#include "assign/ProfileKeyboardMatch.h"

#include <cstring>
#include <vector>

#include "protocol/CommandPacket.h"
#include "protocol/RemapTable.h"
#include "protocol/LedColor16.h"
#include "protocol/DeviceMacro.h"
#include "protocol/MacroFlashImage.h"

namespace {


KeyRemapTable TableAsKeyboardHoldsIt(const SettingsImage& rec) {
  KeyRemapTable table;
  std::memcpy(&table, rec.abyRemapTable, sizeof table);
  if (!IsRemapTableValid(table)) InitRemapTable(table);
  return table;
}

bool SameAssignments(const SettingsImage& a, const SettingsImage& b) {
  const KeyRemapTable ta = TableAsKeyboardHoldsIt(a);
  const KeyRemapTable tb = TableAsKeyboardHoldsIt(b);
  if (ta.wCount != tb.wCount) return false;
  const std::size_t nUsed = static_cast<std::size_t>(ta.wCount) * sizeof(KeyRemapEntry);
  return std::memcmp(ta.aEntry, tb.aEntry, nUsed) == 0 &&
         std::memcmp(&ta.knobDown, &tb.knobDown, sizeof ta.knobDown) == 0 &&
         std::memcmp(&ta.knobUp, &tb.knobUp, sizeof ta.knobUp) == 0 && ta.byRandomTime == tb.byRandomTime;
}

// The macros the keyboard holds once the profile writer wrote the area: an area without the
// commit word (or with a count no block can hold) holds none.
std::vector<DeviceMacro> MacrosAsKeyboardHoldsThem(const SettingsImage& rec) {
  std::vector<DeviceMacro> vecMacros;
  if (ParseMacroArea(rec.abyMacroArea, MACRO_BLOCK_SIZE, vecMacros) != MacroAreaStatus::Ok) vecMacros.clear();
  return vecMacros;
}

bool SameMacros(const SettingsImage& profile, const SettingsImage& keyboard) {
  return MacrosAsKeyboardHoldsThem(profile) == MacrosAsKeyboardHoldsThem(keyboard);
}

// The settings of the lighting, knob, breath and polling pages, each as the user sets it.
bool SameSettings(const SettingsImage& a, const SettingsImage& b) {
  return a.byPollingRate == b.byPollingRate && a.byKnobFunction == b.byKnobFunction && a.byBreath == b.byBreath &&
         a.wSideLedBrightness == b.wSideLedBrightness && a.wLedValueB == b.wLedValueB &&
         a.byLedBrightness == b.byLedBrightness && a.byLedSpeed == b.byLedSpeed &&
         a.bySideLedSpeed == b.bySideLedSpeed && a.byLedOn == b.byLedOn && a.byKeyTouchMode == b.byKeyTouchMode &&
         a.byEffectKind == b.byEffectKind && a.byEffectMode == b.byEffectMode && a.bySideLedMode == b.bySideLedMode;
}

bool ShowsStaticPreset(const SettingsImage& rec) {
  return rec.byEffectKind == EFFECT_KIND_STATIC && (rec.byEffectMode & EFFECT_MODE_PRESET_OFF) == 0;
}

bool SameColors(const SettingsImage& profile, const SettingsImage& keyboard) {
  if (ShowsStaticPreset(profile) && ShowsStaticPreset(keyboard)) return true;
  for (std::size_t k = 0; k < SETTINGS_KEY_COUNT; ++k) {
    if (LedColor16FromColorRef(profile.clrKeys[k]) != LedColor16FromColorRef(keyboard.clrKeys[k])) return false;
  }
  return true;
}

}  // namespace

unsigned CompareProfileWithKeyboard(const SettingsImage& profile, const SettingsImage& keyboard) {
  unsigned nDiff = kProfileKeyboardSame;
  if (!SameAssignments(profile, keyboard)) nDiff |= kProfileKeyboardAssignments;
  if (!SameMacros(profile, keyboard)) nDiff |= kProfileKeyboardMacros;
  if (!SameColors(profile, keyboard)) nDiff |= kProfileKeyboardColors;
  return nDiff;
}

bool HasUserChanges(const SettingsImage& profile, const SettingsImage& working) {
  return !SameSettings(profile, working) || !SameAssignments(profile, working) || !SameMacros(profile, working);
}
