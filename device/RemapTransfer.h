// The key remap table between the PC and the keyboard's data flash (space 3 at
// DATAFLASH_REMAP_TABLE), and the clean-up a table gets before it is marked and written.
//
// Write: erase the table area, pause 320 ms, then the body (table bytes 12..3787) in chunks
// of at most 56 bytes, and the 12-byte header (tag and the low byte of the count) last, only
// when every chunk was answered: an interrupted write leaves the keyboard a table without its
// tag, which the next read-back takes as invalid. Read: the 3,788 bytes in chunks of at most 56
// bytes; the table is taken only when every chunk was answered. Pure: no platform calls.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include "protocol/RemapTable.h"
#include "device/KeyboardLink.h"

inline constexpr DWORD REMAP_ERASE_PAUSE_MS = 320;
inline constexpr DWORD REMAP_CLOSE_PAUSE1_MS = 500;
inline constexpr DWORD REMAP_CLOSE_PAUSE2_MS = 1000;
// The header goes last: the tag and the count's low byte. The body starts with the count's
// high byte.
inline constexpr std::size_t REMAP_HEADER_SIZE = 12;

// Erase, body, header (not the closing command 07). TRUE when the erase, every chunk and the
// header were answered; FALSE at the first of them without an answer (nothing after it is sent).
BOOL WriteRemapTableToFlash(IKeyboardLink& link, const KeyRemapTable& table);

// Reads the table from flash. TRUE, with the table in out, when every chunk was answered;
// FALSE at the first chunk without an answer, out untouched. pbFirstAnswered, when given, tells
// whether the keyboard answered the first chunk (a silent keyboard answers none).
BOOL ReadRemapTableFromFlash(IKeyboardLink& link, KeyRemapTable& out, bool* pbFirstAnswered = nullptr);

// One write of the remap table into the keyboard's flash at a time, whichever thread starts it
// (a commit on the UI thread, the Apply worker, the profile writer): hold this lock from the
// erase to the closing command. Never held across a window call.
std::mutex& RemapFlashWriteLock();

// Command 07 (closes a series of data-flash writes) and the pauses after it.
void CloseRemapWrite(IKeyboardLink& link);

struct RemapCompactResult {
  int nKept = 0;                   // entries left, now the table's count
  bool bMacroBitsRemoved = false;  // a kept entry lost a macro bit
};

// The commit's clean-up of the first nCount entries (never more than 110): an entry whose
// source names no key, or a key that an earlier entry already has, is dropped; the kept
// entries close up in order and the freed slots are zeroed; the count becomes the number kept.
// Macro bits of keyboard macros that do not exist (bit k for k >= nDeviceMacros; the stop
// bit when there is no macro at all) are removed from the kept entries. The kept entries' key
// indices are appended to vecKeys in order.
RemapCompactResult CompactRemapTable(KeyRemapTable& table, int nCount, std::size_t nDeviceMacros,
                                     std::vector<int>& vecKeys);
