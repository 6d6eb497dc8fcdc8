#include "device/LedColor16.h"

void StoreLedKeyEntry(const LedKeyEntry& entry, BYTE* p) {
  p[LED_KEY_ENTRY_ROW] = entry.byRow;
  p[LED_KEY_ENTRY_COLUMN] = entry.byColumn;
  p[LED_KEY_ENTRY_COLOR] = static_cast<BYTE>(entry.wColor & 0xFF);
  p[LED_KEY_ENTRY_COLOR + 1] = static_cast<BYTE>(entry.wColor >> 8);
}

LedKeyEntry LoadLedKeyEntry(const BYTE* p) {
  LedKeyEntry entry;
  entry.byRow = p[LED_KEY_ENTRY_ROW];
  entry.byColumn = p[LED_KEY_ENTRY_COLUMN];
  entry.wColor = static_cast<LedColor16>(p[LED_KEY_ENTRY_COLOR] | (p[LED_KEY_ENTRY_COLOR + 1] << 8));
  return entry;
}
