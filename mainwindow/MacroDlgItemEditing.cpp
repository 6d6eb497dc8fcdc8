// CMacroDlg: item editing, the recorder and the repeat and delay tools. The item operations
// themselves are those of MacroItemEdit.h; the page runs the dialogs, keeps its item list in
// step with the shown macro, marks the macro list modified and saves the macro file.
#include <algorithm>

#include "macros/AddDelay.h"
#include "macros/AddKeyboard.h"
#include "macros/AddMouse.h"
#include "macros/AppIni.h"
#include "protocol/DeviceMacro.h"
#include "mainwindow/MacroDlg.h"
#include "macros/MacroFile.h"
#include "macros/MacroItemEdit.h"
#include "macros/MacroItemText.h"
#include "macros/MacroRec.h"
#include "platform/win32/kernel/Clock.h"
#include "platform/win32/user/WinUser.h"
#include "ui/CustomMessageBox.h"
#include "ui/Texts.h"

namespace {

constexpr DWORD kMessageBoxCloseWaitMs = 1000;
constexpr DWORD kFileSettleMs = 200;
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);

void Tell(UINT nTextId) {
  if (CloseCustomMessageBox()) Sleep(kMessageBoxCloseWaitMs);
  CCustomMessageBox box;
  box.m_strMessage = LoadText(nTextId);
  box.m_nType = kMessageBoxOk;
  box.DoModal();
}

DWORD KeyDelay() { return g_AppIni && g_AppIni->KeyDelayTime ? g_AppIni->KeyDelayTime : APPINI_DEFAULT_DELAY_MS; }
DWORD MouseDelay() { return g_AppIni && g_AppIni->MouseDelayTime ? g_AppIni->MouseDelayTime : APPINI_DEFAULT_DELAY_MS; }

CString ItemText(const MacroItem& item) {
  CString str;
  return *FormatMacroItem(&str, &item);
}

}  // namespace

// ---------------------------------------------------------------- the item list

MacroRecord* CMacroDlg::ShownMacro() {
  MacroRecord* p = CurMacro();
  return p && m_lstItems.m_pItems == &p->vecItems ? p : nullptr;
}

std::vector<int> CMacroDlg::SelectedItemRows() const {
  std::vector<int> rows;
  for (int r = m_lstItems.GetNextItem(-1, LVNI_SELECTED); r >= 0; r = m_lstItems.GetNextItem(r, LVNI_SELECTED))
    rows.push_back(r);
  return rows;
}

void CMacroDlg::RefillItemRows() {
  MacroRecord* p = ShownMacro();
  m_lstItems.DeleteAllItems();
  if (!p) return;
  for (std::size_t i = 0; i < p->vecItems.size(); ++i) m_lstItems.InsertItem(static_cast<int>(i), ItemText(p->vecItems[i]));
}

void CMacroDlg::UpdateItemSummary() {
  const MacroRecord* p = ShownMacro();
  const int nItems = p ? static_cast<int>(p->vecItems.size()) : 0;
  const double dSeconds = p ? static_cast<double>(SumPlainDelaysMs(*p)) / 1000.0 : 0.0;
  m_strSummary.Format(u"%s (%s)", ItemsSavedText(nItems).GetString(), SecondsText(dSeconds).GetString());
}

void CMacroDlg::UpdateMoveButtons(int r) {
  const int nCount = m_lstItems.GetItemCount();
  m_btnItemUp.EnableWindow(r > 0 && CanMoveMacroItemUp(r, nCount));
  m_btnItemDown.EnableWindow(r > 0 && CanMoveMacroItemDown(r, nCount));
}

int CMacroDlg::GetInsertIndex() {
  if (!ShownMacro()) return -1;
  const int nCount = m_lstItems.GetItemCount();
  const int nFirst = m_lstItems.GetNextItem(-1, LVNI_SELECTED);
  if (nCount > 0) m_lstItems.SetSelectionMark(nCount - 1);
  return nFirst >= 0 ? nFirst + 1 : nCount;
}

BOOL CMacroDlg::InsertItem(int nRow, const MacroItem* pItem, BOOL) {
  MacroRecord* p = ShownMacro();
  if (!p || !pItem) return FALSE;
  const MacroInsertResult r = InsertMacroItem(*p, nRow, *pItem, KeyDelay(), MouseDelay());
  if (!r.bInserted) {
    Tell(IDS_MACRO_ITEM_LIMIT);
    return FALSE;
  }
  if (m_lstItems.GetItemCount() + r.nCount != static_cast<int>(p->vecItems.size())) {
    RefillItemRows();
  } else {
    for (int i = 0; i < r.nCount; ++i)
      m_lstItems.InsertItem(r.nFirstRow + i, ItemText(p->vecItems[static_cast<std::size_t>(r.nFirstRow + i)]));
  }
  SelectOnly(m_lstItems, r.nMarkRow);
  g_bMacroModified = TRUE;
  return TRUE;
}

BOOL CMacroDlg::AddMacroItem(const MacroItem* pItem) {
  const int nRow = GetInsertIndex();
  if (nRow < 0) return FALSE;
  const BOOL bInserted = InsertItem(nRow, pItem, FALSE);
  UpdateItemSummary();
  if (bInserted) EnableSaveButton(TRUE);
  return bInserted;
}

int CMacroDlg::ItemRoom() {
  const MacroRecord* p = ShownMacro();
  return p ? std::max(0, MACRO_MAX_ITEMS - static_cast<int>(p->vecItems.size())) : 0;
}

BOOL CMacroDlg::AddMouseMacroItem(const MacroItem* pItem) {
  if (m_lstItems.GetSelectedCount() > 1) {
    Tell(IDS_SELECT_ONE_ITEM);
    return FALSE;
  }
  const int nRow = GetInsertIndex();
  if (nRow < 0) return FALSE;
  const BOOL bInserted = InsertItem(nRow, pItem, FALSE);
  UpdateItemSummary();
  m_lstItems.SetFocus();
  if (bInserted) EnableSaveButton(TRUE);
  return bInserted;
}

BOOL CMacroDlg::ReplaceItem(int nRow, const MacroItem* pItem, BOOL) {
  MacroRecord* p = ShownMacro();
  if (!p || !pItem) return FALSE;
  // The limits are checked before the row goes: a refused item leaves the original in place.
  const MacroInsertResult r = ReplaceMacroItem(*p, nRow, *pItem, KeyDelay(), MouseDelay());
  if (!r.bInserted) {
    Tell(IDS_MACRO_ITEM_LIMIT);
    return FALSE;
  }
  RefillItemRows();
  SelectOnly(m_lstItems, r.nMarkRow);
  g_bMacroModified = TRUE;
  EnableSaveButton(TRUE);
  SaveMacroFileOrTell(m_strMacroFile);
  return TRUE;
}

// ---------------------------------------------------------------- adding items

void CMacroDlg::AddItemWithDialog(ItemDialog kind, BOOL bSave) {
  if (!ShownMacro()) return;
  if (m_lstItems.GetSelectedCount() > 1) {
    Tell(IDS_SELECT_ONE_ITEM);
    return;
  }
  const int nRow = GetInsertIndex();
  // What the dialogs insert while they are open is dropped again on Cancel, by putting the
  // items back as they were (edits not yet in the file survive the cancel).
  const MacroItemsSnapshot before(*ShownMacro());
  INT_PTR nResult = IDCANCEL;
  switch (kind) {
    case ItemDialog::Keyboard: {
      CAddKeyboard dlg;
      nResult = dlg.DoModal();
      break;
    }
    case ItemDialog::Mouse: {
      CAddMouse dlg;
      nResult = dlg.DoModal();
      break;
    }
    case ItemDialog::Delay: {
      CAddDelay dlg;
      nResult = dlg.DoModal();
      if (nResult == IDOK) InsertItem(nRow, &dlg.m_item, FALSE);
      break;
    }
  }
  if (MacroRecord* p = ShownMacro()) {
    if (nResult == IDOK) {
      if (g_bMacroModified) {
        EnableSaveButton(TRUE);
        if (bSave) SaveMacroFileOrTell(m_strMacroFile);
      }
    } else if (kind != ItemDialog::Delay && before.Restore(*p)) {
      const int nFirst = m_lstItems.GetNextItem(-1, LVNI_SELECTED);
      RefillItemRows();
      SelectOnly(m_lstItems, std::min(nFirst, m_lstItems.GetItemCount() - 1));
    }
  }
  UpdateItemSummary();
  m_lstItems.SetFocus();
  UpdateMoveButtons(m_lstItems.GetNextItem(-1, LVNI_SELECTED));
}

void CMacroDlg::OnBnClickedAddKeyboard() { AddItemWithDialog(ItemDialog::Keyboard, TRUE); }
void CMacroDlg::OnBnClickedAddMouse() { AddItemWithDialog(ItemDialog::Mouse, TRUE); }
void CMacroDlg::OnBnClickedAddDelay() { AddItemWithDialog(ItemDialog::Delay, TRUE); }
// An item dialog's OK puts its item into the macro file at once, whether the dialog was opened
// from the item menu or by a button, as an edit's OK (ReplaceItem) does: what the user
// confirmed is kept, without a separate Save.
void CMacroDlg::OnItemKeyboard() { AddItemWithDialog(ItemDialog::Keyboard, TRUE); }
void CMacroDlg::OnItemMouse() { AddItemWithDialog(ItemDialog::Mouse, TRUE); }
void CMacroDlg::OnItemDelay() { AddItemWithDialog(ItemDialog::Delay, TRUE); }

// ---------------------------------------------------------------- editing items

void CMacroDlg::EditItemRow(int nRow) {
  MacroRecord* p = ShownMacro();
  if (!p || nRow < 1 || nRow >= static_cast<int>(p->vecItems.size())) return;
  const MacroItem item = p->vecItems[static_cast<std::size_t>(nRow)];
  switch (item.nType) {
    case MACRO_ITEM_KEY: {
      CAddKeyboard dlg;
      dlg.m_item = item;
      dlg.m_bPickMode = TRUE;
      if (dlg.DoModal() == IDOK) ReplaceItem(nRow, &dlg.m_item, FALSE);
      break;
    }
    case MACRO_ITEM_MOUSE: {
      CAddMouse dlg;
      dlg.m_item = item;
      dlg.m_bEditMode = TRUE;
      if (dlg.DoModal() == IDOK) ReplaceItem(nRow, &dlg.m_item, FALSE);
      break;
    }
    case MACRO_ITEM_DELAY: {
      CAddDelay dlg;
      dlg.m_item = item;
      if (dlg.DoModal() == IDOK) ReplaceItem(nRow, &dlg.m_item, FALSE);
      break;
    }
    default:
      break;
  }
}

void CMacroDlg::EditSelectedItems() {
  // From the bottom: a row that expands into several leaves the rows above where they were.
  std::vector<int> rows = SelectedItemRows();
  int nLast = -1;
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    if (*it < 1) continue;
    SelectOnly(m_lstItems, *it);
    EditItemRow(*it);
    nLast = *it;
  }
  if (nLast >= 0) SelectOnly(m_lstItems, std::min(nLast, m_lstItems.GetItemCount() - 1));
  UpdateItemSummary();
}

void CMacroDlg::OnBnClickedEditItem() { EditSelectedItems(); }

void CMacroDlg::OnItemEdit() {
  EditSelectedItems();
  if (ShownMacro() && g_bMacroModified) EnableSaveButton(TRUE);
}

void CMacroDlg::OnNMDblclkItemList(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  const int nItem = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR)->iItem;
  if (nItem < 1 || m_lstItems.GetSelectedCount() == 0) return;
  EditItemRow(nItem);
  UpdateItemSummary();
}

// ---------------------------------------------------------------- deleting items

BOOL CMacroDlg::DeleteSelectedItems() {
  MacroRecord* p = ShownMacro();
  if (!p) return FALSE;
  const std::vector<int> rows = SelectedItemRows();
  int nMark = -1;
  const int nDeleted = DeleteMacroItems(*p, rows, &nMark);
  if (nDeleted == 0) {
    // Only the start item was selected: it is only deselected.
    m_lstItems.SetItemState(0, 0, LVIS_SELECTED | LVIS_FOCUSED);
    UpdateMoveButtons(-1);
    return FALSE;
  }
  RefillItemRows();
  SelectOnly(m_lstItems, nMark);
  UpdateItemSummary();
  UpdateMoveButtons(nMark);
  return TRUE;
}

void CMacroDlg::OnBnClickedDeleteItem() {
  if (DeleteSelectedItems()) EnableSaveButton(TRUE);
}

void CMacroDlg::OnItemDelete() {
  if (!IsMainWindowActive()) return;
  if (DeleteSelectedItems()) EnableSaveButton(TRUE);
}

void CMacroDlg::OnItemDeleteAll() {
  MacroRecord* p = ShownMacro();
  if (!p) return;
  DeleteAllMacroItems(*p);
  RefillItemRows();
  SelectOnly(m_lstItems, 0);
  UpdateItemSummary();
  UpdateMoveButtons(0);
  EnableSaveButton(TRUE);
}

// ---------------------------------------------------------------- moving items

void CMacroDlg::MoveSelectedItem(BOOL bUp) {
  MacroRecord* p = ShownMacro();
  const int r = m_lstItems.GetNextItem(-1, LVNI_SELECTED);
  if (!p || r < 1) return;
  if (!(bUp ? MoveMacroItemUp(*p, r) : MoveMacroItemDown(*p, r))) {
    UpdateMoveButtons(r);
    return;
  }
  const int nTo = bUp ? r - 1 : r + 1;
  m_lstItems.SetItemText(r, 0, ItemText(p->vecItems[static_cast<std::size_t>(r)]));
  m_lstItems.SetItemText(nTo, 0, ItemText(p->vecItems[static_cast<std::size_t>(nTo)]));
  SelectOnly(m_lstItems, nTo);
  UpdateMoveButtons(nTo);
  EnableSaveButton(TRUE);
  SaveMacroFileOrTell(m_strMacroFile);
}

void CMacroDlg::OnBnClickedItemUp() { MoveSelectedItem(TRUE); }
void CMacroDlg::OnBnClickedItemDown() { MoveSelectedItem(FALSE); }

void CMacroDlg::MoveItems(int nFrom, int nTo) {
  MacroRecord* p = ShownMacro();
  if (!p) return;
  const int nLast = MoveMacroItems(*p, SelectedItemRows(), nFrom, nTo);
  if (nLast < 0) return;
  RefillItemRows();
  SelectOnly(m_lstItems, nLast);
  UpdateMoveButtons(nLast);
  EnableSaveButton(TRUE);
}

void CMacroDlg::OnNMClickItemList(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  const int nItem = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR)->iItem;
  UpdateMoveButtons(m_lstItems.GetSelectedCount() <= 1 ? nItem : -1);
}

void CMacroDlg::OnLvnBegindragItemList(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  const int nItem = reinterpret_cast<NMLISTVIEW*>(pNMHDR)->iItem;
  if (m_lstItems.GetSelectedCount() != 1 || nItem < 1) return;
  m_nDragItem = nItem;
  m_nDropItem = -1;
  SetCapture();
}

void CMacroDlg::OnMouseMove(UINT, CPoint point) {
  if (m_nDragItem < 0) return;
  POINT pt = point;
  ClientToScreen(&pt);
  m_lstItems.ScreenToClient(&pt);
  const int nDrop = m_lstItems.HitTest(CPoint(pt));
  if (nDrop == m_nDropItem) return;
  if (m_nDropItem >= 0) m_lstItems.SetItemState(m_nDropItem, 0, LVIS_DROPHILITED);
  if (nDrop >= 0) m_lstItems.SetItemState(nDrop, LVIS_DROPHILITED, LVIS_DROPHILITED);
  m_nDropItem = nDrop;
}

void CMacroDlg::OnLButtonUp(UINT, CPoint point) {
  if (m_nDragItem < 0) return;
  const int nFrom = m_nDragItem;
  m_nDragItem = -1;
  ReleaseCapture();
  if (m_nDropItem >= 0) m_lstItems.SetItemState(m_nDropItem, 0, LVIS_DROPHILITED);
  m_nDropItem = -1;
  POINT ptScreen = point;
  ClientToScreen(&ptScreen);
  CRect rcList;
  m_lstItems.GetWindowRect(&rcList);
  if (!rcList.PtInRect(ptScreen)) {
    // Dropped outside the item list: the dragged items are deleted.
    if (DeleteSelectedItems()) EnableSaveButton(TRUE);
    return;
  }
  POINT pt = ptScreen;
  m_lstItems.ScreenToClient(&pt);
  const int nTo = m_lstItems.HitTest(CPoint(pt));
  MoveItems(nFrom, nTo < 0 ? m_lstItems.GetItemCount() - 1 : nTo);
}

// ---------------------------------------------------------------- delays

void CMacroDlg::AdjustDelays(BOOL bIncrease) {
  MacroRecord* p = ShownMacro();
  if (!p) return;
  // Every plain delay changes in memory; the file is written once for all of them.
  if (AdjustPlainDelays(*p, m_nDelayPercent, bIncrease) > 0) {
    for (int i = 1; i < m_lstItems.GetItemCount() && i < static_cast<int>(p->vecItems.size()); ++i)
      m_lstItems.SetItemText(i, 0, ItemText(p->vecItems[static_cast<std::size_t>(i)]));
    EnableSaveButton(TRUE);
    SaveMacroFileOrTell(m_strMacroFile);
  }
  UpdateItemSummary();
}

void CMacroDlg::OnBnClickedDelayPlus() { AdjustDelays(TRUE); }
void CMacroDlg::OnBnClickedDelayMinus() { AdjustDelays(FALSE); }

void CMacroDlg::OnEnChangeDelayPercent() {
  CString strText;
  m_edtDelayPercent.GetWindowText(strText);
  m_nDelayPercent = ParseDelayPercent(strText);
  CString strShown;
  strShown.Format(u"%d", m_nDelayPercent);
  CString strTrimmed = strText;
  if (strTrimmed.Trim() != strShown) {
    m_edtDelayPercent.SetWindowText(strShown);
    m_edtDelayPercent.SetSel(strShown.GetLength(), strShown.GetLength());
  }
}

// ---------------------------------------------------------------- repeat settings

void CMacroDlg::SetRepeat(int nMode) {
  // 1. The radios and the count edit.
  m_nRepeatMode = std::clamp(nMode, 1, 3);
  for (int i = 0; i < 3; ++i) m_btnRepeat[i].SetToggle(i + 1 == m_nRepeatMode, kWhite);
  m_edtRepeatCount.EnableWindow(m_nRepeatMode == 3);
  // 2. The count: 0 becomes 1, anything above 65535 is 65535.
  CString strCount;
  m_edtRepeatCount.GetWindowText(strCount);
  long long nCount = 0;
  const std::string digits = strCount.Trim().ToUtf8();
  for (char c : digits) {
    if (c < '0' || c > '9') break;
    nCount = std::min(nCount * 10 + (c - '0'), 1'000'000LL);
  }
  nCount = std::clamp(nCount, 1LL, 65535LL);
  if (m_nRepeatMode == 3) {
    CString strShown;
    strShown.Format(u"%lld", nCount);
    if (strShown != strCount) m_edtRepeatCount.SetWindowText(strShown);
  }
  // 3. The selected macro.
  const int nRow = m_lstMacros.GetNextItem(-1, LVNI_SELECTED);
  if (nRow < 0 || nRow >= static_cast<int>(g_vecMacros.size())) return;
  m_nCurMacro = nRow;
  MacroRecord& rec = g_vecMacros[static_cast<std::size_t>(nRow)];
  if (m_nRepeatMode == 3) m_nRepeatCount = static_cast<UINT>(nCount);
  // 4-5. The word carries the count of the edit in every mode. Only a change is saved, once,
  //      and sent once to a keyboard that holds the macro.
  const DWORD dwRepeat = MakeRepeatWord(m_nRepeatMode, nCount);
  if (dwRepeat == rec.dwRepeat) return;
  rec.dwRepeat = dwRepeat;
  g_bMacroModified = TRUE;
  Sleep(kFileSettleMs);
  if (!SaveMacroFileOrTell(m_strMacroFile)) {
    EnableSaveButton(TRUE);
    return;
  }
  if (FindDeviceMacroByName(-1, rec.strName) >= 0) PostMessage(WM_COMMAND, IDC_MACRO_SEND, 0);
}

void CMacroDlg::OnBnClickedRepeatMode(UINT nId) {
  SetRepeat(static_cast<int>(nId - IDC_MACRO_REPEAT_INFINITE) + 1);
}

// Typing changes nothing yet: the count is applied on Enter or when the edit loses the focus.
void CMacroDlg::OnEnChangeRepeatCount() {}

void CMacroDlg::OnEnKillFocusRepeatCount() { ApplyRepeatCount(); }

void CMacroDlg::ApplyRepeatCount() {
  if (!m_edtRepeatCount.IsWindowEnabled()) return;
  SetRepeat(3);
}

// ---------------------------------------------------------------- the recorder

void CMacroDlg::OnBnClickedRecord() {
  MacroRecord rec;  // no name, no items: the recorder names and fills it
  g_pRecordOwner = this;
  INT_PTR nResult = IDCANCEL;
  {
    CMacroRec dlg(this);
    dlg.m_pRecord = &rec;
    nResult = dlg.DoModal();
  }
  g_pRecordOwner = nullptr;
  if (nResult != IDOK) return;
  AppendMacro(rec, TRUE);
}
