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

bool SameMacros(const SettingsImage& profile, const SettingsImage& keyboard) {
  std::vector<DeviceMacro> vecProfile;
  if (ParseMacroArea(profile.abyMacroArea, MACRO_BLOCK_SIZE, vecProfile) != MacroAreaStatus::Ok) return true;
  std::vector<DeviceMacro> vecKeyboard;
  if (ParseMacroArea(keyboard.abyMacroArea, MACRO_BLOCK_SIZE, vecKeyboard) != MacroAreaStatus::Ok) vecKeyboard.clear();
  return vecProfile == vecKeyboard;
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
