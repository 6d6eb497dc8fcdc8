// CMacroDlg: the keyboard's macros. Sending PC macros to the keyboard, deleting them there,
// erasing the whole block, loading one back as a PC macro, and the page's commands that hand a
// change to the main window (random time, default, cancel, apply).
#include <algorithm>
#include <cstring>

#include "mainwindow/BraksoWareDlg.h"
#include "mainwindow/MacroDlg.h"
#include "mainwindow/MacroDlgShared.h"
#include "mainwindow/ProfilePage.h"
#include "protocol/RemapTable.h"
#include "macros/AppIni.h"
#include "macros/DeviceMacroCodec.h"
#include "macros/MacroFile.h"
#include "protocol/MacroFlashImage.h"
#include "device/KeyboardCommands.h"
#include "device/KeyboardTransaction.h"
#include "device/MacroFlashTransfer.h"
#include "macros/MacroName.h"
#include "macros/MacroViewer.h"
#include "platform/mfc/CWaitCursor.h"
#include "platform/win32/user/WinUser.h"
#include "profiles/SettingsImages.h"
#include "res/ResourceIds.h"
#include "ui/CustomMessageBox.h"
#include "ui/FailureMessage.h"

using namespace macropage;

void CMacroDlg::RestoreDeviceMacros() {
  std::vector<BYTE> area(SETTINGS_MACRO_AREA_SIZE);
  g_Settings.Read(SETTINGS_OFS_MACRO_AREA, area.data(), area.size());
  std::vector<DeviceMacro> list;
  ParseMacroArea(area.data(), static_cast<DWORD>(area.size()), list);
  g_vecDeviceMacros = std::move(list);
  if (m_lstDeviceMacros.GetSafeHwnd()) FillDeviceList();
  UpdateMemoryBar();
}

BOOL CMacroDlg::WriteDeviceMacros() {
  const HWND hParent = GetParent() ? GetParent()->GetSafeHwnd() : nullptr;
  if (!KeyboardConnected()) {
    RestoreDeviceMacros();
    Ask(IDS_MACROS_NOT_CONNECTED, kMessageBoxOk);
    return FALSE;
  }
  // 1-3. Erase, image and commit word, command 07.
  const DWORD dwBase = m_nModel == MACRO_PAGE_MODEL ? DATAFLASH_MACRO_BLOCK : DATAFLASH_MACRO_BLOCK_OTHER_MODELS;
  if (!::WriteDeviceMacros(m_DeviceUpdate, dwBase, g_vecDeviceMacros, g_MacroImage)) {
    RestoreDeviceMacros();
    if (hParent) ::PostMessageW(hParent, WM_COMMAND, IDC_UPDATE_MACRO, kMacroWriteFailed);
    // Told once the series this write belongs to (a reset's) has ended.
    AfterKeyboardSeries([] { ShowFailureMessage(IDS_MACRO_WRITE_FAILED); });
    return FALSE;
  }
  // 4. The record's copy of the block.
  std::vector<BYTE> area(SETTINGS_MACRO_AREA_SIZE);
  CopyMacroImageToArea(g_MacroImage, area.data());
  g_Settings.Write(SETTINGS_OFS_MACRO_AREA, area.data(), area.size());
  // 5.
  if (hParent) ::PostMessageW(hParent, WM_COMMAND, IDC_UPDATE_MACRO, kMacroWriteSucceeded);
  return TRUE;
}

void CMacroDlg::OnBnClickedWrite() { WriteDeviceMacros(); }

void CMacroDlg::DeleteDeviceMacros() {
  // 1.
  UpdateData(TRUE);
  if (m_lstDeviceMacros.GetSelectedCount() == 0) return;
  if (!KeyboardConnected()) {
    Ask(IDS_MACROS_NOT_CONNECTED, kMessageBoxOk);
    return;
  }
  // 2.
  if (Ask(IDS_DELETE_ASK, kMessageBoxOkCancel) == IDOK) {
    int nLast = -1;
    POSITION pos = m_lstDeviceMacros.GetFirstSelectedItemPosition();
    while (pos) {
      const int m = m_lstDeviceMacros.GetNextSelectedItem(pos);
      if (m < 0) break;
      m_lstDeviceMacros.DeleteItem(m);
      if (g_vecDeviceMacros.size() == 1) {
        g_vecDeviceMacros.clear();
      } else if (m < static_cast<int>(g_vecDeviceMacros.size())) {
        g_vecDeviceMacros.erase(g_vecDeviceMacros.begin() + m);
      }
      if (CBraksoWareDlg* pMain = g_pMainDlg) {
        // The shape of an entry that only starts macro m: no target keys, its macro bit.
        std::memset(pMain->m_DeletedMacroRecord, 0, sizeof pMain->m_DeletedMacroRecord);
        pMain->m_byDeletedMacroBit = RemapMacroBit(m);
        pMain->m_DeletedMacroRecord[KEY_REMAP_BITMAP_SIZE] = pMain->m_byDeletedMacroBit;
        pMain->PurgeMacroFromProfiles();
        pMain->PurgeMacroFromRemapTable(&pMain->m_RemapTable);
        pMain->PurgeMacroFromRemapTable(&pMain->m_RemapTableRead);
        pMain->m_nRemapCount = pMain->m_RemapTable.wCount;
      }
      nLast = m;
      pos = m_lstDeviceMacros.GetFirstSelectedItemPosition();
    }
    // 3.
    if (CBraksoWareDlg* pMain = g_pMainDlg) pMain->CommitRemapTable(&pMain->m_RemapTable, TRUE);
    // 4.
    FillDeviceList();
    UpdateData(FALSE);
    SelectOnly(m_lstDeviceMacros, std::max(0, nLast - 1));
    m_lstDeviceMacros.SetFocus();
    // 5.
    WriteDeviceMacros();
  }
  // 6.
  UpdateMemoryBar();
}

void CMacroDlg::OnBnClickedDeleteDevice() { DeleteDeviceMacros(); }

void CMacroDlg::DeleteAllDeviceMacros(BOOL bConfirm) {
  if (bConfirm) {
    if (g_vecDeviceMacros.empty()) {
      Ask(IDS_DELETE_ALL_DONE, kMessageBoxOk);
      return;
    }
    if (Ask(IDS_DELETE_ALL_ASK, kMessageBoxOkCancel) != IDOK) return;
  } else if (g_vecDeviceMacros.empty()) {
    return;
  }
  // The erase: every block the commit word and the image occupy.
  const DWORD dwBase = m_nModel == MACRO_PAGE_MODEL ? DATAFLASH_MACRO_BLOCK : DATAFLASH_MACRO_BLOCK_OTHER_MODELS;
  EraseDataFlashBlocks(m_DeviceUpdate, dwBase, MacroEraseBlockCount(GetMacroImageSize()));
  g_vecDeviceMacros.clear();
  if (m_lstDeviceMacros.GetSafeHwnd()) m_lstDeviceMacros.DeleteAllItems();
  std::memset(g_MacroReadBuf, 0, MACRO_BLOCK_SIZE);
  g_Settings.Write(SETTINGS_OFS_MACRO_AREA, g_MacroReadBuf, SETTINGS_MACRO_AREA_SIZE);
}

void CMacroDlg::OnBnClickedRandomTime() {
  CBraksoWareDlg* pMain = g_pMainDlg;
  if (!pMain) return;
  BYTE& byFlag = pMain->m_RemapTable.byRandomTime;
  byFlag = byFlag ? 0 : 1;
  m_btnRandomTime.SetToggle(byFlag != 0, kWhite);
  pMain->PostMessage(WM_COMMAND, IDC_APPLY, 0);
}

void CMacroDlg::OnBnClickedDefault() {
  if (CWnd* pParent = GetParent()) pParent->PostMessage(WM_COMMAND, IDC_MACRO_DEFAULT, 0);
}

void CMacroDlg::OnBnClickedCancel() {
  if (CWnd* pParent = GetParent()) pParent->PostMessage(WM_COMMAND, IDOK, 0);
}

void CMacroDlg::OnBnClickedApply() {
  CWaitCursor wait;
  WriteDeviceMacros();
}

// ---------------------------------------------------------------- transfer

BOOL CMacroDlg::EncodeDeviceMacro(const MacroRecord& rec) {
  CDeviceMacroCodec codec;
  const BOOL bPlaced = codec.EncodeDeviceMacro(rec);
  if (!bPlaced) Ask(IDS_MACROS_MAX, kMessageBoxOk);
  return bPlaced;
}

void CMacroDlg::DecodeDeviceMacro(const DeviceMacro& macro, MacroRecord& rec) {
  CDeviceMacroCodec codec;
  if (g_AppIni) codec.SetScreenSize({g_AppIni->GameWidth, g_AppIni->GameHeight});
  codec.DecodeDeviceMacro(macro, rec);
}

void CMacroDlg::OnBnClickedSend() {
  // Without a keyboard nothing changes: the list stays what the keyboard holds.
  if (!KeyboardConnected()) {
    Ask(IDS_MACROS_NOT_CONNECTED, kMessageBoxOk);
    return;
  }
  // 1-2.
  if (m_lstMacros.GetSelectedCount() > 0) {
    POSITION pos = m_lstMacros.GetFirstSelectedItemPosition();
    while (pos) {
      const int nRow = m_lstMacros.GetNextSelectedItem(pos);
      if (nRow < 0 || nRow >= static_cast<int>(g_vecMacros.size())) break;
      if (!EncodeDeviceMacro(g_vecMacros[static_cast<std::size_t>(nRow)])) break;
    }
    FillDeviceList();
    SelectOnly(m_lstDeviceMacros, m_lstDeviceMacros.GetItemCount() - 1);
  }
  // 3.
  m_lstDeviceMacros.SetFocus();
  // 4.
  UpdateMemoryBar();
  WriteDeviceMacros();
}

void CMacroDlg::OnBnClickedLoadDevice() {
  // 1.
  POSITION pos = m_lstDeviceMacros.GetFirstSelectedItemPosition();
  const int nRow = pos ? m_lstDeviceMacros.GetNextSelectedItem(pos) : -1;
  if (nRow < 0 || nRow >= static_cast<int>(g_vecDeviceMacros.size())) return;
  const DeviceMacro source = g_vecDeviceMacros[static_cast<std::size_t>(nRow)];
  // 2.
  if (Ask(IDS_LOAD_ASK, kMessageBoxYesNo) != IDOK) return;
  // 3-4.
  MacroRecord rec = MacroRecord::CreateNew(MakeFreeMacroName(u"DMacro %d"));
  DecodeDeviceMacro(source, rec);
  // 5.
  AppendMacro(rec, TRUE);
  // 6.
  PostMessage(WM_COMMAND, ID_MACRO_RENAME, 0);
}

void CMacroDlg::OnNMDblclkDeviceList(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  const int nItem = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR)->iItem;
  if (nItem < 0 || nItem >= static_cast<int>(g_vecDeviceMacros.size())) return;
  // The viewer shows a copy: a list that changes while it is open leaves it intact.
  const DeviceMacro shown = g_vecDeviceMacros[static_cast<std::size_t>(nItem)];
  CMacroViewer viewer(this);
  viewer.m_pMacro = &shown;
  viewer.DoModal();
}
