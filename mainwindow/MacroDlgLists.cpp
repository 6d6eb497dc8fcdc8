// CMacroDlg: the lists. The PC macro list, the item list of the current macro and the list of
// the keyboard's macros, filled from memory, with the memory bar and the rows' own colours.
#include <algorithm>

#include "mainwindow/BraksoWareDlg.h"
#include "mainwindow/MacroDlg.h"
#include "mainwindow/MacroDlgShared.h"
#include "macros/MacroFile.h"
#include "macros/MacroItemText.h"
#include "macros/MacroName.h"
#include "profiles/ProfileFiles.h"
#include "protocol/MacroFlashImage.h"
#include "platform/mfc/AnsiText.h"
#include "platform/win32/user/WinUser.h"
#include "ui/CustomMessageBox.h"
#include "ui/Texts.h"

using namespace macropage;

namespace {

CString ListName(const DeviceMacro& m) { return AnsiToMacroName(m.szName); }

}  // namespace

MacroRecord* CMacroDlg::CurMacro() {
  if (m_nCurMacro < 0 || m_nCurMacro >= static_cast<int>(g_vecMacros.size())) return nullptr;
  return &g_vecMacros[static_cast<std::size_t>(m_nCurMacro)];
}

void CMacroDlg::SelectOnly(CListCtrl& list, int n) {
  const int nCount = list.GetItemCount();
  for (int i = 0; i < nCount; ++i) list.SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
  if (n < 0 || n >= nCount) return;
  list.SetItemState(n, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  list.SetSelectionMark(n);
  list.EnsureVisible(n, FALSE);
}

void CMacroDlg::FillMacroList() {
  m_lstMacros.DeleteAllItems();
  for (std::size_t i = 0; i < g_vecMacros.size(); ++i) m_lstMacros.InsertItem(static_cast<int>(i), g_vecMacros[i].strName);
}

void CMacroDlg::FillDeviceList() {
  m_lstDeviceMacros.DeleteAllItems();
  for (std::size_t i = 0; i < g_vecDeviceMacros.size(); ++i)
    m_lstDeviceMacros.InsertItem(static_cast<int>(i), ListName(g_vecDeviceMacros[i]));
}

void CMacroDlg::UpdateMemoryBar() {
  if (!m_prgMemory.GetSafeHwnd()) return;
  const DWORD dwSize = std::min<DWORD>(GetMacroImageSize(), MACRO_BLOCK_SIZE);
  m_prgMemory.SendMessage(PBM_SETPOS, dwSize, 0);
}

void CMacroDlg::ReloadMacroNames() {
  LoadPageMacroFile();
  FillMacroList();
  m_lstItems.m_pItems = CurMacro() ? &CurMacro()->vecItems : nullptr;
}

void CMacroDlg::ReloadMacroLists() {
  // 1. The PC macros. A file that could not be read leaves the list as it was; the list on
  // the page shows what is in memory either way. Edits not yet in the file are never read
  // over here: the page keeps them until the user is asked (choosing a macro, switching pages).
  const BOOL bKeepEdits = g_bMacroModified;
  if (!bKeepEdits) {
    LoadPageMacroFile();
    FillMacroList();
    if (m_nCurMacro >= static_cast<int>(g_vecMacros.size())) m_nCurMacro = -1;
  }

  // 2. The memory bar.
  m_prgMemory.SendMessage(PBM_SETRANGE32, 0, MACRO_BLOCK_SIZE);
  m_prgMemory.SendMessage(PBM_SETPOS, 0, 0);
  m_prgMemory.SendMessage(WM_TPC_SETPERCENTTEXT, 0, 0);
  UpdateMemoryBar();

  // 3.
  m_DeviceUpdate.m_usVID = m_usDeviceVID;
  m_DeviceUpdate.m_usPID = m_usDevicePID;

  // 4-5. The keyboard's macros.
  FillDeviceList();
  if (!g_vecDeviceMacros.empty()) SelectOnly(m_lstDeviceMacros, 0);
  if (bKeepEdits) {
    // The list and the shown macro stay as they are.
  } else if (!g_vecMacros.empty()) {
    SelectOnly(m_lstMacros, 0);
    m_nCurMacro = 0;
    ShowMacroItems(0);
  } else {
    m_nCurMacro = -1;
    ShowMacroItems(-1);
  }

  // 6. The random-time switch.
  if (g_pMainDlg) m_btnRandomTime.SetToggle(g_pMainDlg->m_RemapTable.byRandomTime != 0, kWhite);
  m_lstMacros.SetFocus();
}

void CMacroDlg::UpdateMacroPageTexts() {
  LabelButton(m_btnRecord, LoadText(IDS_RECORD), 24, kWhite);
  LabelButton(m_btnSave, LoadText(IDS_SAVE), 24, kWhite);
  LVCOLUMN col{};
  col.mask = LVCF_TEXT | LVCF_WIDTH;
  CString strName = LoadText(IDS_MACRO_NAME);
  col.pszText = const_cast<LPWSTR>(strName.GetString());
  col.cx = kListColumnWidth;
  m_lstMacros.SetColumn(0, &col);
  m_lstDeviceMacros.SetColumn(0, &col);
  CString strItem = LoadText(IDS_MACRO_ITEM);
  col.pszText = const_cast<LPWSTR>(strItem.GetString());
  col.cx = kItemColumnWidth;
  m_lstItems.SetColumn(0, &col);
  m_nCurMacro = g_vecMacros.empty() ? -1 : 0;
  ShowMacroItems(m_nCurMacro);
  Invalidate(FALSE);
}

void CMacroDlg::ShowMacroItems(int n) {
  MacroRecord* pMacro = nullptr;
  if (n >= 0 && n < static_cast<int>(g_vecMacros.size()) && m_lstMacros.GetSelectedCount() > 0) {
    m_nCurMacro = n;
    pMacro = CurMacro();
  }
  if (pMacro) {
    // 1.
    for (CGdipButton& radio : m_btnRepeat) radio.EnableWindow(TRUE);
    m_btnDelayPlus.EnableWindow(TRUE);
    m_btnDelayMinus.EnableWindow(TRUE);
    // 2.
    const DWORD dwRepeat = pMacro->dwRepeat;
    if (dwRepeat & 0x100) {
      m_nRepeatMode = 1;
    } else if (dwRepeat & 0x200) {
      m_nRepeatMode = 2;
    } else {
      m_nRepeatMode = 3;
      if (dwRepeat & 0x400) {
        m_nRepeatCount = std::max<UINT>(1, dwRepeat >> 16);
        CString strCount;
        strCount.Format(u"%u", m_nRepeatCount);
        m_edtRepeatCount.SetWindowText(strCount);
      }
    }
    for (int i = 0; i < 3; ++i) m_btnRepeat[i].SetToggle(i + 1 == m_nRepeatMode, kWhite);
    m_edtRepeatCount.EnableWindow(m_nRepeatMode == 3);
    // 3.
    m_lstItems.DeleteAllItems();
    m_lstItems.m_pItems = &pMacro->vecItems;
    CString strText;
    for (std::size_t i = 0; i < pMacro->vecItems.size(); ++i)
      m_lstItems.InsertItem(static_cast<int>(i), *FormatMacroItem(&strText, &pMacro->vecItems[i]));
    SelectOnly(m_lstItems, m_lstItems.GetItemCount() - 1);
  } else {
    m_lstItems.DeleteAllItems();
    m_lstItems.m_pItems = nullptr;
    if (n < 0) m_nCurMacro = -1;
  }
  // The modified flag is left alone: it says whether the list (not this macro) differs from
  // the file, and only a save or a read of the file settles that.
  UpdateItemSummary();
  UpdateMoveButtons(m_lstItems.GetNextItem(-1, LVNI_SELECTED));
}

void CMacroDlg::EnableSaveButton(BOOL bEnable) {
  m_btnSave.EnableWindow(bEnable);
  m_btnSave.m_crCaption = kWhite;
  m_btnSave.Invalidate();
}

BOOL CMacroDlg::LoadPageMacroFile() {
  DWORD dwError = ERROR_SUCCESS;
  const MacroFileState state = LoadMacroFileState(m_strMacroFile, &dwError);
  if (state == MacroFileState::kRead) return TRUE;
  if (state == MacroFileState::kMissing || m_strMacroFile == m_strUnreadMacroFile) return FALSE;
  // Saves write the whole list into this file: the list must not start from what it held
  // before, and the file must leave the path (or stay untouched).
  g_vecMacros.clear();
  CString strReason;
  if (state == MacroFileState::kDamaged)
    strReason = LoadText(IDS_MACRO_FILE_DAMAGED);
  else
    strReason.Format(LoadText(ProfileErrorReasonId(dwError)), static_cast<unsigned>(dwError));
  const CString strKept = KeepMacroFileAside(m_strMacroFile);
  CString strWhat;
  if (strKept.IsEmpty()) {
    m_strUnreadMacroFile = m_strMacroFile;
    strWhat = LoadText(IDS_MACRO_FILE_LEFT);
  } else {
    strWhat.Format(LoadText(IDS_MACRO_FILE_KEPT_AS), strKept.GetString());
  }
  CString strText;
  strText.Format(u"%s\n%s\n%s\n%s", LoadText(IDS_MACRO_FILE_UNREAD).GetString(), m_strMacroFile.GetString(),
                 strReason.GetString(), strWhat.GetString());
  AskText(strText, kMessageBoxOk);
  return FALSE;
}

BOOL CMacroDlg::SaveMacroFileOrTell(const CString& strPath) {
  // The file that could be neither read nor moved aside: the user was told it is not saved into.
  if (!m_strUnreadMacroFile.IsEmpty() && strPath == m_strUnreadMacroFile) return FALSE;
  if (SaveMacroFile(strPath)) return TRUE;
  AskText(MacroFileNotSavedText(strPath, GetLastError()), kMessageBoxOk);
  return FALSE;
}

// Choosing a macro (click on list 1471).
void CMacroDlg::OnNMClickMacroList(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  const int nItem = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR)->iItem;
  if (m_lstMacros.GetSelectedCount() == 0 || nItem < 0 || nItem >= static_cast<int>(g_vecMacros.size())) {
    m_lstItems.DeleteAllItems();
    m_lstItems.m_pItems = nullptr;
    m_nCurMacro = -1;
    return;
  }
  m_nCurMacro = nItem;
  if (g_bMacroModified) {
    if (Ask(IDS_DATA_CHANGED, kMessageBoxOkCancel) == IDOK) {
      SaveMacroFileOrTell(m_strMacroFile);
    } else {
      if (LoadPageMacroFile()) g_bMacroModified = FALSE;
      FillMacroList();
      if (m_nCurMacro >= static_cast<int>(g_vecMacros.size())) m_nCurMacro = g_vecMacros.empty() ? -1 : 0;
      SelectOnly(m_lstMacros, m_nCurMacro);
    }
  }
  PostMessage(WM_COMMAND, IDC_MACRO_SHOW_ITEMS, 0);
}

void CMacroDlg::OnBnClickedShowItems() { ShowMacroItems(m_nCurMacro); }

// Rows paint themselves in the page's colours.
void CMacroDlg::OnNMCustomdrawList(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* pDraw = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
  switch (pDraw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      *pResult = CDRF_NOTIFYITEMDRAW;
      return;
    case CDDS_ITEMPREPAINT: {
      CListCtrl* pList = pNMHDR->idFrom == IDC_MACRO_LIST          ? &m_lstMacros
                         : pNMHDR->idFrom == IDC_MACRO_DEVICE_LIST ? &m_lstDeviceMacros
                                                                   : static_cast<CListCtrl*>(&m_lstItems);
      const int nItem = static_cast<int>(pDraw->nmcd.dwItemSpec);
      const BOOL bSelected = (pList->GetItemState(nItem, LVIS_SELECTED) & LVIS_SELECTED) != 0;
      const BOOL bFocused = ::GetFocus() == pList->GetSafeHwnd();
      CRect rc;
      pList->GetItemRect(nItem, &rc, LVIR_LABEL);
      CDC* pDC = CDC::FromHandle(pDraw->nmcd.hdc);
      const MacroRowColours colours = MacroRowColoursFor(bSelected != FALSE, bFocused != FALSE);
      const COLORREF crText = colours.crText, crBack = colours.crBack;
      CRect rcFill = rc;
      if (bSelected && !bFocused) {
        // The lighter fill starts a little lower, so that rows selected one under the other
        // stay apart.
        rcFill.top += 3;
        pDC->FillSolidRect(&rc, kRowBack);
      }
      pDC->FillSolidRect(&rcFill, crBack);
      pDC->SetBkMode(TRANSPARENT);
      pDC->SetTextColor(crText);
      CRect rcText = rc;
      rcText.OffsetRect(3, 1);
      pDC->DrawText(pList->GetItemText(nItem, 0), &rcText, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
      *pResult = CDRF_SKIPDEFAULT;
      return;
    }
    default:
      *pResult = CDRF_DODEFAULT;
      return;
  }
}

// An edit the item list made itself (copy, cut, paste, Delete).
void CMacroDlg::OnItemsEdited(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  g_bMacroModified = TRUE;
  EnableSaveButton(TRUE);
}
