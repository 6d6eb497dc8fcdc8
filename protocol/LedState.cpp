#include "protocol/LedState.h"

std::optional<LedState> DecodeLedState(std::span<const BYTE> data) {
  if (data.size() < LED_STATE_SIZE) return std::nullopt;
  LedState state;
  state.bLedOn = data[LEDSTATE_ON];
  state.nTouchEffectMode = data[LEDSTATE_TOUCH_MODE];
  state.nEffectKind = data[LEDSTATE_EFFECT_KIND];
  state.nEffectMode = data[LEDSTATE_EFFECT_MODE];
  state.bySideLedMode2 = data[LEDSTATE_SIDE_MODE2];
  state.bSpmOff = data[LEDSTATE_SPM];
  state.nSideLedMode = data[LEDSTATE_SIDE_MODE];
  return state;
}
