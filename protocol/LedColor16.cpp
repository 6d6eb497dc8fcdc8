#include "protocol/LedColor16.h"

#include "protocol/LittleEndian.h"

void StoreLedKeyEntry(const LedKeyEntry& entry, BYTE* p) {
  p[LED_KEY_ENTRY_ROW] = entry.byRow;
  p[LED_KEY_ENTRY_COLUMN] = entry.byColumn;
  StoreLe16(p + LED_KEY_ENTRY_COLOR, entry.wColor);
}

LedKeyEntry LoadLedKeyEntry(const BYTE* p) {
  LedKeyEntry entry;
  entry.byRow = p[LED_KEY_ENTRY_ROW];
  entry.byColumn = p[LED_KEY_ENTRY_COLUMN];
  entry.wColor = LoadLe16(p + LED_KEY_ENTRY_COLOR);
  return entry;
}
