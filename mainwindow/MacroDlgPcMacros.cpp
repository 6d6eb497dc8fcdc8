// CMacroDlg: the PC macro commands. New, add, copy, delete and rename a macro of the macro file;
// each change is saved to the file at once.
#include <algorithm>

#include "mainwindow/BraksoWareDlg.h"
#include "mainwindow/MacroDlg.h"
#include "mainwindow/MacroDlgShared.h"
#include "macros/MacroFile.h"
#include "macros/MacroName.h"
#include "platform/win32/kernel/Clock.h"
#include "platform/win32/user/WinUser.h"
#include "ui/CustomMessageBox.h"
#include "res/ResourceIds.h"

using namespace macropage;

namespace {

constexpr DWORD kFileSettleMs = 200;

}  // namespace

void CMacroDlg::AppendMacro(const MacroRecord& rec, BOOL bShow) {
  // 1.
  const int nRow = m_lstMacros.InsertItem(m_lstMacros.GetItemCount(), rec.strName);
  m_lstMacros.EnsureVisible(nRow, FALSE);
  if (bShow) SelectOnly(m_lstMacros, nRow);
  // 2. The vector may move its records: the item list is pointed at its macro again.
  g_vecMacros.push_back(rec);
  m_lstItems.m_pItems = CurMacro() ? &CurMacro()->vecItems : nullptr;
  g_bMacroModified = TRUE;
  EnableSaveButton(TRUE);
  // 3.
  Sleep(kFileSettleMs);
  SaveMacroFileOrTell(m_strMacroFile);
  // 4.
  if (bShow) {
    m_nCurMacro = static_cast<int>(g_vecMacros.size()) - 1;
    ShowMacroItems(m_nCurMacro);
  }
}

void CMacroDlg::OnBnClickedNew() {
  MacroRecord rec;
  rec.dwRepeat = 0;
  CMacroName dlg(this);
  dlg.m_pMacro = &rec;
  if (dlg.DoModal() != IDOK) return;
  AppendMacro(rec, TRUE);
}

void CMacroDlg::OnMacroAdd() {
  MacroRecord rec;
  rec.dwRepeat = 0;
  CMacroName dlg(this);
  dlg.m_pMacro = &rec;
  if (dlg.DoModal() != IDOK || rec.strName.IsEmpty()) return;
  AppendMacro(rec, TRUE);
}

void CMacroDlg::OnBnClickedCopy() {
  POSITION pos = m_lstMacros.GetFirstSelectedItemPosition();
  if (!pos) return;
  const int nSource = m_lstMacros.GetNextSelectedItem(pos);
  if (nSource < 0 || nSource >= static_cast<int>(g_vecMacros.size())) return;
  MacroRecord copy;
  CopyMacroRecord(copy, g_vecMacros[static_cast<std::size_t>(nSource)]);
  copy.strName = MakeFreeMacroName(u"Macro Copy %d");
  AppendMacro(copy, FALSE);
}

void CMacroDlg::OnBnClickedDelete() {
  if (m_lstMacros.GetSelectedCount() == 0) return;
  if (Ask(IDS_DELETE_ASK, kMessageBoxOkCancel) != IDOK) return;
  int nLast = -1;
  POSITION pos = m_lstMacros.GetFirstSelectedItemPosition();
  while (pos) {
    const int nRow = m_lstMacros.GetNextSelectedItem(pos);
    if (nRow < 0) break;
    m_lstMacros.DeleteItem(nRow);
    if (nRow < static_cast<int>(g_vecMacros.size())) g_vecMacros.erase(g_vecMacros.begin() + nRow);
    g_bMacroModified = TRUE;
    nLast = nRow;
    Sleep(kFileSettleMs);
    pos = m_lstMacros.GetFirstSelectedItemPosition();
  }
  // The item list no longer shows a record that moved or went.
  m_lstItems.m_pItems = nullptr;
  SaveMacroFileOrTell(m_strMacroFile);
  if (m_lstMacros.GetItemCount() == 0) {
    for (CGdipButton& radio : m_btnRepeat) radio.EnableWindow(FALSE);
    m_btnDelayPlus.EnableWindow(FALSE);
    m_btnDelayMinus.EnableWindow(FALSE);
  } else {
    m_lstMacros.EnsureVisible(m_lstMacros.GetItemCount() - 1, FALSE);
  }
  const int nShow = std::min(nLast - 1 < 0 ? 0 : nLast - 1, m_lstMacros.GetItemCount() - 1);
  if (nShow >= 0 && m_lstMacros.GetItemCount() > 0) {
    SelectOnly(m_lstMacros, nShow);
    m_nCurMacro = nShow;
    ShowMacroItems(nShow);
  } else {
    m_nCurMacro = -1;
    m_lstItems.DeleteAllItems();
  }
}

void CMacroDlg::OnMacroRename() {
  POSITION pos = m_lstMacros.GetFirstSelectedItemPosition();
  const int nRow = pos ? m_lstMacros.GetNextSelectedItem(pos) : -1;
  if (nRow >= 0 && nRow < static_cast<int>(g_vecMacros.size())) {
    MacroRecord copy;
    CopyMacroRecord(copy, g_vecMacros[static_cast<std::size_t>(nRow)]);
    CMacroName dlg(this);
    dlg.m_pMacro = &copy;
    dlg.m_bRename = TRUE;
    dlg.m_nSkipIndex = nRow;
    if (dlg.DoModal() == IDOK) {
      m_lstMacros.DeleteItem(nRow);
      m_lstMacros.InsertItem(nRow, copy.strName);
      SelectOnly(m_lstMacros, nRow);
      g_vecMacros[static_cast<std::size_t>(nRow)] = copy;
      m_lstItems.m_pItems = CurMacro() ? &CurMacro()->vecItems : nullptr;
      g_bMacroModified = TRUE;
      Sleep(kFileSettleMs);
      SaveMacroFileOrTell(m_strMacroFile);
      if (FindDeviceMacroByName(-1, copy.strName) >= 0) PostMessage(WM_COMMAND, IDC_MACRO_SEND, 0);
    }
  }
  g_bMacroModified = TRUE;
  EnableSaveButton(TRUE);
}

void CMacroDlg::OnNMDblclkMacroList(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  if (reinterpret_cast<NMITEMACTIVATE*>(pNMHDR)->iItem < 0) return;
  OnMacroRename();
}

void CMacroDlg::OnBnClickedEdit() {}

BOOL CMacroDlg::IsMainWindowActive() const {
  const HWND hForeground = ::GetForegroundWindow();
  // No window of the program active: the command came from the page's own popup, which has
  // just closed.
  if (!hForeground) return TRUE;
  const HWND hMain = g_pMainDlg ? g_pMainDlg->GetSafeHwnd() : nullptr;
  for (HWND h = hForeground; h; h = ::GetParent(h)) {
    if (h == hMain || h == GetSafeHwnd()) return TRUE;
  }
  return FALSE;
}

void CMacroDlg::OnMacroDelete() {
  if (!IsMainWindowActive()) return;
  UpdateData(TRUE);
  if (m_nPopupSource == kPopupMacros) {
    OnBnClickedDelete();
  } else if (m_nPopupSource == kPopupDevice) {
    DeleteDeviceMacros();
  }
}
