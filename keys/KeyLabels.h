// The seven key-legend tables: one short legend per key index, one table per keyboard picture
// or picker. A reader uses the key index its hit test yields directly as the index; a key is
// identified by its index, never by its legend (legends repeat: "Shift", "Enter", the digits...).
//
// The tables are filled by CGlobalObjects before the application object starts and released
// when it is destroyed; in between they never change, so readers take no lock.
#pragma once

#include <concepts>
#include <utility>

#include "keys/KeyOrder.h"
#include "platform/string/CString.h"

class CGlobalObjects;

// The empty legend: what every table gives for an index outside it.
const CString& EmptyKeyLegend();

template <int N>
class CKeyLegendTable {
 public:
  static constexpr int kSize = N;

  // apszSource: the N legends the table holds once it is filled.
  explicit constexpr CKeyLegendTable(const char16_t* const (&apszSource)[N]) noexcept
      : m_apszSource(apszSource) {}
  CKeyLegendTable(const CKeyLegendTable&) = delete;
  CKeyLegendTable& operator=(const CKeyLegendTable&) = delete;

  // The legend of key index nIndex, or the empty legend when nIndex lies outside the table.
  template <std::integral I>
  const CString& operator[](I nIndex) const {
    return GetAt(nIndex);
  }
  template <std::integral I>
  const CString& GetAt(I nIndex) const {
    if (m_pLegends == nullptr || std::cmp_less(nIndex, 0) || std::cmp_greater_equal(nIndex, N))
      return EmptyKeyLegend();
    return m_pLegends[static_cast<int>(nIndex)];
  }

  constexpr int GetSize() const { return N; }
  BOOL IsFilled() const { return m_pLegends != nullptr; }

  // For copying a whole table (a picker's captions); empty before the table is filled.
  const CString* begin() const { return m_pLegends; }
  const CString* end() const { return m_pLegends == nullptr ? nullptr : m_pLegends + N; }

 private:
  friend class CGlobalObjects;

  void Fill() {
    Release();
    m_pLegends = new CString[N];
    for (int i = 0; i < N; ++i) m_pLegends[i] = m_apszSource[i];
  }
  void Release() {
    delete[] m_pLegends;
    m_pLegends = nullptr;
  }

  // A plain pointer keeps the table free of any exit-time destructor: only its owner
  // releases it, at the point of the exit sequence where the legends go.
  const char16_t* const* m_apszSource;
  CString* m_pLegends = nullptr;
};

// Device order, 106 slots: the key-assignment picture for picture codes 0, 1, 2 and any code
// above 7 (105 "Volume" is the knob).
extern constinit CKeyLegendTable<KEY_DEVICE_COUNT> g_KeyLabelsFull;
// Compact order, 106 slots: the key-assignment picture for picture codes 3, 4 and 5.
extern constinit CKeyLegendTable<KEY_COMPACT_COUNT> g_KeyLabels84;
// Compact order, 106 slots: the key-assignment picture for picture codes 6 and 7.
extern constinit CKeyLegendTable<KEY_COMPACT_COUNT> g_KeyLabels86;
// Device order, 106 slots: the key picture of the lighting page.
extern constinit CKeyLegendTable<KEY_DEVICE_COUNT> g_KeyLabelsColor;
// Device order without the knob, 105 slots: the key-combination picker.
extern constinit CKeyLegendTable<KEY_DEVICE_COUNT - 1> g_KeyLabelsSelect;
// Picker order without the mouse entries, 105 slots: the macro editor's on-screen key picker.
extern constinit CKeyLegendTable<KEY_PICKER_KEY_COUNT> g_KeyLabelsUs;
// Picker order, 110 slots: the key names of the assignment texts.
extern constinit CKeyLegendTable<KEY_PICKER_COUNT> g_KeyLabelsUsMouse;
