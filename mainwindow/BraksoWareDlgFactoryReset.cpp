// CBraksoWareDlg, the factory reset: the connected keyboard gets an empty key remap table, its
// default lighting and an empty macro memory, after the user has confirmed.
#include "mainwindow/BraksoWareDlg.h"

#include <optional>
#include <vector>

#include "device/KeyboardCommands.h"
#include "device/KeyboardTransaction.h"
#include "mainwindow/BraksoWareDlgLightingShared.h"
#include "protocol/FlashRequest.h"
#include "protocol/DeviceMacro.h"
#include "mainwindow/MacroDlg.h"
#include "protocol/MacroFlashImage.h"
#include "device/MacroFlashTransfer.h"
#include "platform/win32/user/WinUser.h"
#include "profiles/SettingsImages.h"
#include "res/ResourceIds.h"
#include "ui/CustomMessageBox.h"
#include "ui/Texts.h"

namespace {


// "Erase all data" leaves no byte of any macro the block ever held: a macro deleted earlier
// may lie beyond the image the keyboard's header or the program's list names, so every
// 512-byte block of the macro region is erased.
constexpr DWORD kMacroRegionBlocks = MACRO_BLOCK_SIZE / DATAFLASH_ERASE_BLOCK;

int ShowResetBox(UINT nTextId) {
  CloseCustomMessageBox();
  CCustomMessageBox box;
  box.m_strMessage = LoadText(nTextId);
  box.m_nType = kMessageBoxOkCancel;
  return static_cast<int>(box.DoModal());
}

// Steps 4-6, inside the wait box, which closes at their end.
void RunFactoryReset(CBraksoWareDlg& dlg) {
  // 4-5 are one series: no other sender's command falls between the erases and their pauses,
  // and the colours picked before are replaced by the reset.
  SupersedeKeyColorUploads();
  std::optional<CKeyboardTransaction> transaction(std::in_place);
  // 4.
  dlg.ResetRemapTable();
  dlg.ResetLedSettings();
  // 5. The macro memory, through the macro page's command object.
  if (g_pMacroDlg) {
    const DWORD dwBase =
        g_pMacroDlg->m_nModel == MACRO_PAGE_MODEL ? DATAFLASH_MACRO_BLOCK : DATAFLASH_MACRO_BLOCK_OTHER_MODELS;
    EraseDataFlashBlocks(g_pMacroDlg->m_DeviceUpdate, dwBase, kMacroRegionBlocks);
  }
  // The series ends here: what follows touches files and boxes only (a box is a modal loop).
  transaction.reset();
  // 6. The lists, and the record's copy of the macro memory, which the profile keeps.
  g_vecDeviceMacros.clear();
  if (g_pMacroDlg && g_pMacroDlg->m_lstDeviceMacros.GetSafeHwnd()) g_pMacroDlg->m_lstDeviceMacros.DeleteAllItems();
  const std::vector<BYTE> empty(SETTINGS_MACRO_AREA_SIZE, 0);
  g_Settings.Write(SETTINGS_OFS_MACRO_AREA, empty.data(), empty.size());
  dlg.SaveProfile(dlg.m_nCurProfile);
  CloseCustomMessageBox();
}

}  // namespace

void CBraksoWareDlg::OnFactoryreset() {
  // 1. A reset that runs already is not started again.
  if (!m_bConnected || m_bResetRunning) return;
  // 2-3.
  if (ShowResetBox(IDS_ERASE_ALL) != IDOK) return;
  // 4-6. The erase of the whole macro region takes seconds: a wait box shows meanwhile.
  m_bResetRunning = 1;
  CCustomMessageBox wait;
  wait.m_nType = kMessageBoxWait;
  wait.m_strMessage = LoadText(IDS_RESET_RUNNING);
  const HWND hWnd = GetSafeHwnd();
  tv::platform::PostToUiThread([hWnd] {
    if (g_pMainDlg && hWnd && g_pMainDlg->GetSafeHwnd() == hWnd) RunFactoryReset(*g_pMainDlg);
  });
  wait.DoModal();
  m_bResetRunning = 0;
  // 7.
  if (GetSafeHwnd()) ShowResetBox(IDS_DONE);
}

void CBraksoWareDlg::OnBnClickedResetall() { OnFactoryreset(); }
