// Edits of the key remap table: add or replace a key's entry, remove a key's entries, and take
// a deleted keyboard macro out of a table. The table's own count is the one count: it is read
// clamped to the 110 slots, so no edit walks or writes past the entry area. Pure: no platform
// calls.
#pragma once

#include <cstddef>

#include "protocol/RemapTable.h"

// The table's entry count as the edits use it: wCount clamped to 0..110.
int RemapEntryCount(const KeyRemapTable& table);

enum class RemapAddResult {
  Added,     // appended; the count grew by one
  Replaced,  // the key had an entry; it was replaced in place
  Full,      // no slot left for a new key: nothing changed
  Untagged,  // the table has no tag: nothing changed
};

// Adds the record's entry, or replaces the entry with the same source. byReserved of a
// replaced entry keeps its value.
RemapAddResult AddRemapRecord(KeyRemapTable& table, const KeyAssignRecord& rec);

// Removes every entry whose source equals abySource; the rest close up in order and the freed
// slots are zeroed. Returns how many were removed.
int RemoveRemapSource(KeyRemapTable& table, const BYTE (&abySource)[KEY_REMAP_BITMAP_SIZE]);

// The exact entry shape that only starts keyboard macro d: no target bit, macro byte 1 << d.
inline constexpr std::size_t DELETED_MACRO_SHAPE_SIZE = KEY_REMAP_BITMAP_SIZE + 1;

// Takes keyboard macro d (byDeletedBit = 1 << d, d 0..6) out of the table: an entry that only
// starts macro d goes; otherwise, for the lowest macro bit j (0..6) of an entry, j = d clears
// it and j > d moves it down to j - 1 (the later macros close up). Returns the entries dropped.
int PurgeMacroFromTable(KeyRemapTable& table, const BYTE (&abyDeletedShape)[DELETED_MACRO_SHAPE_SIZE],
                        BYTE byDeletedBit);
