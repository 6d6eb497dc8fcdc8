#include "protocol/SettingsImage.h"

#include <cstring>

void BuildDefaultSettings(SettingsImage& rec) {
  std::memset(&rec, 0, sizeof(rec));

  rec.dwWriteMacros = SETTINGS_DEFAULT_WRITE_MACROS;
  rec.byLedSpeed = SETTINGS_DEFAULT_LED_SPEED;
  rec.bySideLedSpeed = SETTINGS_DEFAULT_SIDE_LED_SPEED;
  rec.wSideLedBrightness = SETTINGS_DEFAULT_SIDE_LED_BRIGHTNESS;
  rec.wLedValueB = SETTINGS_DEFAULT_LED_VALUE_B;
  rec.byLedBrightness = SETTINGS_DEFAULT_LED_BRIGHTNESS;
  rec.byLedOn = SETTINGS_DEFAULT_LED_ON;
  rec.byPollingRate = SETTINGS_DEFAULT_POLLING_RATE;
  rec.byBreath = SETTINGS_DEFAULT_BREATH;
  rec.byKnobFunction = SETTINGS_DEFAULT_KNOB_FUNCTION;
  rec.byKeyTouchMode = KEY_TOUCH_OFF;
  rec.byEffectKind = SETTINGS_DEFAULT_EFFECT_KIND;
  rec.bySideLedMode2 = 0;
  rec.bySideLedMode = SIDE_LIGHT_OFF;
  // byEffectMode and byLedState5 stay 0.

  // The pristine remap table: tag, count 0, every entry and knob record zero.
  std::memcpy(rec.abyRemapTable, SETTINGS_REMAP_TAG, SETTINGS_REMAP_TAG_SIZE);

  std::memset(rec.abyMacroArea, 0xFF, SETTINGS_DEFAULT_MACRO_FILL);
}

BOOL IsSettingsChanged(const SettingsImage& loaded, const SettingsImage& working) {
  const auto* a = reinterpret_cast<const BYTE*>(&loaded);
  const auto* b = reinterpret_cast<const BYTE*>(&working);
  constexpr std::size_t colorsEnd = SETTINGS_OFS_KEY_COLORS + SETTINGS_KEY_COLORS_SIZE;
  if (std::memcmp(a, b, SETTINGS_OFS_KEY_COLORS) != 0) return TRUE;
  if (std::memcmp(a + colorsEnd, b + colorsEnd, SETTINGS_IMAGE_SIZE - colorsEnd) != 0) return TRUE;
  return FALSE;
}

BOOL AreKeyColorsDifferent(const SettingsImage& a, const SettingsImage& b) {
  return std::memcmp(a.clrKeys, b.clrKeys, SETTINGS_KEY_COLORS_SIZE) != 0 ? TRUE : FALSE;
}

BOOL HasCommittedMacroArea(const SettingsImage& rec) {
  DWORD word = 0;
  std::memcpy(&word, rec.abyMacroArea, sizeof(word));
  return word == SETTINGS_MACRO_COMMIT_WORD ? TRUE : FALSE;
}
