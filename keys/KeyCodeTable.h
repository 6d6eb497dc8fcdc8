// The key code table: for every key the program records, names or sends in a macro, its
// virtual-key code, set-1 scan code, USB HID keyboard usage, short name and description.
//
// The row order is part of the table's meaning: searches run from row 0 and the first matching
// row wins, so the order decides between rows that share a code or a name (Enter and keypad
// Enter share virtual-key code 0x0D; "APP" and "RightMenu" share all three codes; "-", "/", "."
// and "\" each name two keys). The order is the table's own, not one of the key orders.
//
// Filled by CGlobalObjects before the application object starts, released when it is
// destroyed, never changed in between; readers take no lock.
#pragma once

#include <concepts>
#include <utility>

#include "platform/string/CString.h"

class CGlobalObjects;

inline constexpr int KEY_CODE_TABLE_ROWS = 106;

struct KeyCodeInfo {
  WORD usVKey;       // Windows virtual-key code
  WORD usScanCode;   // set-1 make code; an extended key carries the prefix 0xE0 in the high byte
  BYTE ucHidUsage;   // usage on the Keyboard/Keypad page (0x07)
  CString strName;   // short name
  CString strDesc;   // description

  // The 32-bit key code that searches take and return: the virtual-key code in bits 0-15, the
  // scan code in bits 16-31.
  DWORD GetKeyCode() const { return MAKELONG(usVKey, usScanCode); }
};

// The empty row (all codes 0, empty texts): what the table gives for a row outside it.
const KeyCodeInfo& EmptyKeyCodeInfo();

class CKeyCodeTable {
 public:
  static constexpr int kSize = KEY_CODE_TABLE_ROWS;

  constexpr CKeyCodeTable() noexcept = default;
  CKeyCodeTable(const CKeyCodeTable&) = delete;
  CKeyCodeTable& operator=(const CKeyCodeTable&) = delete;

  // Row nRow, or the empty row when nRow lies outside 0..105.
  template <std::integral I>
  const KeyCodeInfo& operator[](I nRow) const {
    if (m_pRows == nullptr || std::cmp_less(nRow, 0) || std::cmp_greater_equal(nRow, kSize))
      return EmptyKeyCodeInfo();
    return m_pRows[static_cast<int>(nRow)];
  }

  constexpr int GetSize() const { return kSize; }
  BOOL IsFilled() const { return m_pRows != nullptr; }

  const KeyCodeInfo* begin() const { return m_pRows; }
  const KeyCodeInfo* end() const { return m_pRows == nullptr ? nullptr : m_pRows + kSize; }

 private:
  friend class CGlobalObjects;
  void Fill();
  void Release();

  KeyCodeInfo* m_pRows = nullptr;  // only the owner releases it (no exit-time destructor)
};

extern constinit CKeyCodeTable g_KeyCodeTable;
