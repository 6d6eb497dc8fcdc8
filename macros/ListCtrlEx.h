// CListCtrlEx: the report list of macro items. It paints its background dark and edits the
// items it shows from the keyboard: Ctrl+A selects every row, Ctrl+C, Ctrl+X and Ctrl+V copy,
// cut and paste items through one clipboard shared by every such list, and Delete removes the
// selected items. Row i shows element i of the owner's item vector (m_pItems); row 0, the
// macro's start item, is never copied, cut or deleted.
//
// After an edit that changed the rows and the item vector the list tells its parent with
// WM_NOTIFY code LVXN_ITEMSEDITED, so that the owner can mark its macros modified. Without an
// item vector the editing keys change nothing.
#pragma once

#include <vector>

#include "macros/MacroModel.h"
#include "platform/mfc/CListCtrl.h"

// The WM_NOTIFY code of an edit made with the keyboard (a plain NMHDR).
constexpr UINT LVXN_ITEMSEDITED = 0x0100u;

// The macro items copied or cut last in any CListCtrlEx.
extern std::vector<MacroItem> g_vecMacroItemClipboard;

class CListCtrlEx : public CListCtrl {
 public:
  CListCtrlEx() = default;
  ~CListCtrlEx() override;

  BYTE m_bCtrlDown = 0;                       // Ctrl was down at the last key the list saw
  std::vector<MacroItem>* m_pItems = nullptr;  // the item vector the rows show

  void CopySelectedItems();
  void CutSelectedItems();
  void PasteItems();
  void DeleteSelectedItems();

 protected:
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  DECLARE_MESSAGE_MAP()

 private:
  // The selected rows in ascending order that have an item other than the start item.
  std::vector<int> SelectedItemRows() const;
  // Removes the selected items (not row 0) from the rows and the vector; returns them in
  // ascending row order.
  std::vector<MacroItem> RemoveSelectedItems();
  void NotifyEdited();
};
