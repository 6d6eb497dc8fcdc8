#include "protocol/RemapTable.h"

#include <cstring>

void InitRemapTable(KeyRemapTable& table) {
  std::memset(&table, 0, sizeof(table));
  TagRemapTable(table);
}

void TagRemapTable(KeyRemapTable& table) { std::memcpy(table.szTag, KEY_REMAP_TAG, KEY_REMAP_TAG_SIZE); }

BOOL IsRemapTableTagged(const KeyRemapTable& table) {
  return std::memcmp(table.szTag, KEY_REMAP_TAG, KEY_REMAP_TAG_SIZE) == 0 ? TRUE : FALSE;
}

BOOL IsRemapTableValid(const KeyRemapTable& table) {
  return IsRemapTableTagged(table) && table.wCount <= KEY_REMAP_MAX_ENTRIES ? TRUE : FALSE;
}

BOOL RemapSourceKeyBit(int nKey, BYTE& byByte, BYTE& byMask) {
  if (nKey < 0 || nKey > KEY_INDEX_ISO_EXTRA) return FALSE;
  byByte = g_abyRemapKeyPos[nKey][0];
  byMask = static_cast<BYTE>(1u << g_abyRemapKeyPos[nKey][1]);
  return TRUE;
}

BOOL MakeRemapSource(int nKey, BYTE (&abySource)[KEY_REMAP_BITMAP_SIZE]) {
  std::memset(abySource, 0, sizeof(abySource));
  BYTE byByte = 0;
  BYTE byMask = 0;
  if (!RemapSourceKeyBit(nKey, byByte, byMask)) return FALSE;
  abySource[byByte] = byMask;
  return TRUE;
}

int FindRemapSourceKey(const BYTE (&abySource)[KEY_REMAP_BITMAP_SIZE]) {
  for (int k = 0; k <= KEY_INDEX_ISO_EXTRA; ++k) {
    BYTE abyKey[KEY_REMAP_BITMAP_SIZE];
    MakeRemapSource(k, abyKey);
    if (std::memcmp(abyKey, abySource, KEY_REMAP_BITMAP_SIZE) == 0) return k;
  }
  return -1;
}

BOOL RemapTargetKeyBit(int nKey, BYTE& byByte, BYTE& byMask) {
  if (nKey < 0 || nKey > KEY_INDEX_ISO_EXTRA) return FALSE;
  if (nKey == KEY_INDEX_ISO_EXTRA) {
    byByte = REMAP_TARGET_ISO_EXTRA_BYTE;
    byMask = REMAP_TARGET_ISO_EXTRA_MASK;
    return TRUE;
  }
  byByte = g_abyLedKeyPos[nKey][0];
  byMask = static_cast<BYTE>(1u << g_abyLedKeyPos[nKey][1]);
  return TRUE;
}

int RemapTargetBitKey(std::size_t byByte, BYTE byMask) {
  if (byByte == REMAP_TARGET_MOUSE_BYTE || byByte >= KEY_REMAP_BITMAP_SIZE) return -1;
  for (int k = 0; k <= KEY_INDEX_ISO_EXTRA; ++k) {
    BYTE b = 0;
    BYTE m = 0;
    RemapTargetKeyBit(k, b, m);
    if (b == byByte && m == byMask) return k;
  }
  return -1;
}

BOOL LedKeyMaskBit(int nKey, BYTE& byByte, BYTE& byMask) {
  if (nKey < 0 || nKey > KEY_INDEX_KNOB) return FALSE;
  if (nKey == KEY_INDEX_ISO_EXTRA) {
    byByte = LED_KEY_MASK_ISO_EXTRA_BYTE;
    byMask = 0x01;
  } else if (nKey == KEY_INDEX_KNOB) {
    byByte = LED_KEY_MASK_KNOB_BYTE;
    byMask = 0x01;
  } else {
    byByte = g_abyLedKeyPos[nKey][0];
    byMask = static_cast<BYTE>(1u << g_abyLedKeyPos[nKey][1]);
  }
  return TRUE;
}
