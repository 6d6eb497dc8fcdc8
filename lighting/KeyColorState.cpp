#include "lighting/KeyColorState.h"

COLORREF g_clrKeyColors[KEY_INDEX_COUNT] = {};
BYTE g_abyLedKeyMask[LED_KEY_MASK_SIZE] = {};
