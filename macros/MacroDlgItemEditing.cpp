// CMacroDlg: item editing, the recorder and the repeat and delay tools. The page routes these
// commands here; they are built together with the item dialogs and the recorder.
#include "app/PendingHandler.h"
#include "macros/MacroDlg.h"

void CMacroDlg::OnBnClickedRecord() { PendingHandler(); }

void CMacroDlg::OnBnClickedAddKeyboard() { PendingHandler(); }

void CMacroDlg::OnBnClickedAddMouse() { PendingHandler(); }

void CMacroDlg::OnBnClickedAddDelay() { PendingHandler(); }

void CMacroDlg::OnBnClickedDeleteItem() { PendingHandler(); }

void CMacroDlg::OnBnClickedEditItem() { PendingHandler(); }

void CMacroDlg::OnBnClickedDelayPlus() { PendingHandler(); }

void CMacroDlg::OnBnClickedDelayMinus() { PendingHandler(); }

void CMacroDlg::OnBnClickedItemUp() { PendingHandler(); }

void CMacroDlg::OnBnClickedItemDown() { PendingHandler(); }

void CMacroDlg::OnBnClickedRepeatMode(UINT) { PendingHandler(); }

void CMacroDlg::OnEnChangeRepeatCount() { PendingHandler(); }

void CMacroDlg::OnEnChangeDelayPercent() { PendingHandler(); }

void CMacroDlg::OnItemKeyboard() { PendingHandler(); }

void CMacroDlg::OnItemMouse() { PendingHandler(); }

void CMacroDlg::OnItemDelay() { PendingHandler(); }

void CMacroDlg::OnItemDelete() { PendingHandler(); }

void CMacroDlg::OnItemEdit() { PendingHandler(); }

void CMacroDlg::OnItemDeleteAll() { PendingHandler(); }

void CMacroDlg::OnNMClickItemList(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  PendingHandler();
}

void CMacroDlg::OnNMDblclkItemList(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  PendingHandler();
}

void CMacroDlg::OnLvnBegindragItemList(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  PendingHandler();
}
