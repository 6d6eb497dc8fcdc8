// The lighting state that the COLOR page, the colour transfers, the read-back and the profile
// writer share: the working key colours and the keyboard's LED key mask. Both belong to the
// UI thread and to the one device worker that holds the keyboard at a time (the profile
// writer runs while the UI thread waits in its wait box).
#pragma once

#include "assign/RemapTable.h"
#include "platform/win32/WinTypes.h"

// The working key colours (COLORREF 0x00BBGGRR) by device key index.
extern COLORREF g_clrKeyColors[KEY_INDEX_COUNT];
// The 17-byte LED key mask of query 1B 11 and command 1C.
extern BYTE g_abyLedKeyMask[LED_KEY_MASK_SIZE];
