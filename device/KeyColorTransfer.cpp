#include "device/KeyColorTransfer.h"

#include <algorithm>
#include <cstring>

#include "device/KeyboardTransaction.h"
#include "protocol/CommandPacket.h"

COLORREF g_clrKeyColors[KEY_COLOR_COUNT] = {};
BYTE g_abyLedKeyMask[LED_KEY_MASK_SIZE] = {};

LedKeyEntry MakeLedKeyEntry(int nKey, LedColor16 wColor) {
  LedKeyEntry entry;
  entry.byRow = g_abyLedKeyPos[nKey][1];
  entry.byColumn = g_abyLedKeyPos[nKey][0];
  entry.wColor = wColor;
  return entry;
}

int ReadKeyColorsInBatches(IKeyboardLink& link, COLORREF (&aColors)[KEY_COLOR_COUNT],
                           bool (&aAnswered)[KEY_COLOR_COUNT], const std::function<void(int)>& onBatch) {
  CKeyboardTransaction transaction;  // the whole series, pauses included
  int nFailed = 0;
  for (int first = 0; first < KEY_COLOR_COUNT; first += LED_KEY_ENTRIES_MAX) {
    const int n = std::min(LED_KEY_ENTRIES_MAX, KEY_COLOR_COUNT - first);
    std::vector<LedKeyEntry> request;
    for (int k = first; k < first + n; ++k) request.push_back(MakeLedKeyEntry(k, 0));
    CommandPacket packet = *MakeReadKeyColors(request);
    BYTE abyReply[LED_KEY_ENTRIES_MAX * LED_KEY_ENTRY_SIZE];
    if (link.ReadKeyColors(packet.data(), abyReply)) {
      // The answer's positions are not compared with the request: entry j is key first + j.
      for (int j = 0; j < n; ++j) {
        aColors[first + j] = LedColor16ToColorRef(LoadLedKeyEntry(abyReply + j * LED_KEY_ENTRY_SIZE).wColor);
        aAnswered[first + j] = true;
      }
    } else {
      ++nFailed;
    }
    if (onBatch) onBatch(first + n);
  }
  return nFailed;
}

int LayoutKeySetSize(int nLayout) {
  if (nLayout == 1) return KEY_COLOR_COUNT - 1;  // UK: the ISO extra key, no knob
  if (nLayout == 2) return KEY_COLOR_COUNT;      // KR: the knob too
  return KEY_COLOR_COUNT - 2;
}

bool IsWholeLayoutInOneColor(const std::vector<unsigned int>& vecKeys, int nLayoutKeys,
                             const COLORREF (&aColors)[KEY_COLOR_COUNT]) {
  if (nLayoutKeys <= 0 || nLayoutKeys > KEY_COLOR_COUNT || vecKeys.size() != static_cast<std::size_t>(nLayoutKeys))
    return false;
  bool abySeen[KEY_COLOR_COUNT] = {};
  for (unsigned int k : vecKeys) {
    if (k >= static_cast<unsigned int>(nLayoutKeys) || abySeen[k]) return false;
    abySeen[k] = true;
    if (aColors[k] != aColors[vecKeys.front()]) return false;
  }
  return true;
}

BOOL UploadKeyColorSequence(IKeyboardLink& link, const std::vector<unsigned int>& vecKeys, int nLayoutKeys,
                            const COLORREF (&aColors)[KEY_COLOR_COUNT], BYTE (&abyMask)[LED_KEY_MASK_SIZE],
                            LedColor16& wLastColor) {
  CKeyboardTransaction transaction;  // the whole series, pauses included
  if (IsWholeLayoutInOneColor(vecKeys, nLayoutKeys, aColors)) {
    // The whole keyboard in the one colour being applied.
    wLastColor = LedColor16FromColorRef(aColors[vecKeys.front()]);
    std::memset(abyMask, 0, LED_KEY_MASK_SIZE);
    const CommandPacket fill = MakeFillKeyColor(wLastColor);
    link.SendCommand(fill.data());
    link.Pause(KEY_COLOR_COMMIT_PAUSE_MS);
    const CommandPacket commit = MakeCommand(VCMD_COMMIT_LED);
    link.SendCommand(commit.data());
    link.Pause(KEY_COLOR_COMMIT_PAUSE_MS);
    const CommandPacket mask = MakeSetKeyMask(std::span<const BYTE, KEY_MASK_LENGTH>(abyMask, KEY_MASK_LENGTH));
    link.SendCommand(mask.data());
    return TRUE;
  }

  // 11 in batches of 15, in selection order.
  std::vector<LedKeyEntry> batch;
  auto flush = [&] {
    if (batch.empty()) return;
    const CommandPacket packet = *MakeSetKeyColors(batch);
    link.SendCommand(packet.data());
    batch.clear();
  };
  for (unsigned int k : vecKeys) {
    if (k >= static_cast<unsigned int>(KEY_COLOR_COUNT)) continue;
    wLastColor = LedColor16FromColorRef(aColors[k]);
    batch.push_back(MakeLedKeyEntry(static_cast<int>(k), wLastColor));
    if (batch.size() == static_cast<std::size_t>(LED_KEY_ENTRIES_MAX)) flush();
  }
  flush();

  // The key mask: the keyboard's, with the selected keys' bits added.
  std::memset(abyMask, 0, LED_KEY_MASK_SIZE);
  CommandPacket query = MakeCommand(VCMD_GET_KEY_MASK, QUERY_LENGTH_KEY_MASK);
  BYTE abyRead[LED_KEY_MASK_SIZE];
  if (link.Query(query.data(), abyRead)) std::memcpy(abyMask, abyRead, LED_KEY_MASK_SIZE);
  for (unsigned int k : vecKeys) {
    BYTE byByte = 0, byMask = 0;
    if (LedKeyMaskBit(static_cast<int>(k), byByte, byMask)) abyMask[byByte] |= byMask;
  }
  const CommandPacket mask = MakeSetKeyMask(std::span<const BYTE, KEY_MASK_LENGTH>(abyMask, KEY_MASK_LENGTH));
  link.SendCommand(mask.data());
  const CommandPacket commit = MakeCommand(VCMD_COMMIT_LED);
  link.SendCommand(commit.data());
  link.Pause(KEY_COLOR_COMMIT_PAUSE_MS);
  return FALSE;
}
