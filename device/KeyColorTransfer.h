// The per-key colours between the PC and the keyboard: the working colours and key mask the
// COLOR page shows, the read-back of the 106 key colours in batches of 15 (command 12) and the
// upload of the selected keys' colours (commands 10 or 11, the key mask 1B 11 / 1C, and 13).
// The byte sequences are pure over the keyboard link; the main window adds the records,
// windows and timers (mainwindow/BraksoWareDlgKeyColors.cpp).
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "protocol/RemapTable.h"
#include "device/KeyboardLink.h"
#include "protocol/LedColor16.h"

inline constexpr int KEY_COLOR_COUNT = KEY_INDEX_COUNT;  // 106, device key order
// The keyboard needs this long after commands 10 and 13.
inline constexpr DWORD KEY_COLOR_COMMIT_PAUSE_MS = 500;

// The working colour of each device key (COLORREF) and the keyboard's key mask.
extern COLORREF g_clrKeyColors[KEY_COLOR_COUNT];
extern BYTE g_abyLedKeyMask[LED_KEY_MASK_SIZE];

// The entry of key nKey (0..105) in commands 11 and 12: its LED position (row, then column)
// and colour.
LedKeyEntry MakeLedKeyEntry(int nKey, LedColor16 wColor);

// Reads the colours of keys 0..105 in batches of at most 15 (12 n). The colours of an
// answered batch go to aColors in key order and their aAnswered flags are set; the keys of a
// batch without an answer are left as they were. onBatch(keys requested so far) runs after
// each batch. Returns the number of batches without an answer.
int ReadKeyColorsInBatches(IKeyboardLink& link, COLORREF (&aColors)[KEY_COLOR_COUNT],
                           bool (&aAnswered)[KEY_COLOR_COUNT], const std::function<void(int)>& onBatch);

// The keys of a layout (0 US, 1 UK, 2 KR; any other value counts as US): 104, 105 or 106,
// keys 0..n-1 of the device order.
int LayoutKeySetSize(int nLayout);

// TRUE when the fill command may stand for the selection: the selection is exactly the
// layout's whole key set (keys 0..nLayoutKeys-1, in any order) and every one of them has the
// same colour. The fill paints every key of the keyboard, so anything less must go key by key.
bool IsWholeLayoutInOneColor(const std::vector<unsigned int>& vecKeys, int nLayoutKeys,
                             const COLORREF (&aColors)[KEY_COLOR_COUNT]);

// What the colour upload sends to the keyboard for the selected keys (vecKeys, in selection
// order; indices above 105 are skipped) with the colours aColors:
//  - the whole layout in one colour (IsWholeLayoutInOneColor): 10 with that colour, pause, 13,
//    pause, 1C with an all-zero mask;
//  - otherwise: 11 with the keys' entries in batches of 15, then the mask: 1B 11 (all zero
//    when not answered) with the selected keys' bits set, 1C, 13 and a pause.
// abyMask receives the mask sent; wLastColor the last colour built. TRUE for the fill.
BOOL UploadKeyColorSequence(IKeyboardLink& link, const std::vector<unsigned int>& vecKeys, int nLayoutKeys,
                            const COLORREF (&aColors)[KEY_COLOR_COUNT], BYTE (&abyMask)[LED_KEY_MASK_SIZE],
                            LedColor16& wLastColor);
