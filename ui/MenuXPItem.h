// The item object behind one owner-drawn entry of a CMenuXP: the menu recognises its own items
// by the tag at their start and deletes them with itself.
#pragma once

#include "platform/string/CString.h"
#include "platform/win32/gdi/WinGdi.h"

// The tag every CMenuXPItem carries in m_dwMagic.
inline constexpr DWORD MenuItemTag = 0x0505A0A0;

class CMenuXPItem {
 public:
  CMenuXPItem();
  virtual ~CMenuXPItem();
  CMenuXPItem(const CMenuXPItem&) = delete;
  CMenuXPItem& operator=(const CMenuXPItem&) = delete;

  DWORD m_dwMagic = MenuItemTag;
  UINT m_nID = 0;           // command id; 0 for an entry that opens a sub-menu
  BYTE m_bSeparator = 0;    // an etched line, half a check mark high
  BYTE m_bSideTitle = 0;    // a vertical title bar with upward text
  BYTE m_bButtonOnly = 0;   // a square icon box without text
  CString m_strText;        // "&" marks the mnemonic letter
  HICON m_hIcon = nullptr;  // destroyed with the item
  int m_nSize = 16;         // icon box size

  // The item data of an owner-drawn entry as one of ours: a live item carrying the tag, else
  // nullptr. Data that is no live item is never read through.
  static CMenuXPItem* FromItemData(ULONG_PTR data);
};
