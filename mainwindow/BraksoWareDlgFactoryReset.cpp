// CBraksoWareDlg, the factory reset: the connected keyboard gets an empty key remap table, its
// default lighting and an empty macro memory, after the user has confirmed.
#include "mainwindow/BraksoWareDlg.h"

#include <algorithm>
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
#include "profiles/SettingsImages.h"
#include "ui/CCustomMessageBox.h"

namespace {

constexpr UINT kIdsEraseAll = 268;  // "It will erase all data that stored in device."
constexpr UINT kIdsDone = 102;      // "Done!"

int ShowResetBox(UINT nTextId) {
  CloseCustomMessageBox();
  CCustomMessageBox box;
  box.m_strMessage.LoadString(nTextId);
  box.m_nType = kMessageBoxOkCancel;
  return static_cast<int>(box.DoModal());
}

}  // namespace

void CBraksoWareDlg::OnFactoryreset() {
  // 1.
  if (!m_bConnected) return;
  // 2-3.
  if (ShowResetBox(kIdsEraseAll) != IDOK) return;
  // 4-5 are one series: no other sender's command falls between the erases and their pauses,
  // and the colours picked before are replaced by the reset.
  SupersedeKeyColorUploads();
  std::optional<CKeyboardTransaction> transaction(std::in_place);
  // 4.
  ResetRemapTable();
  ResetLedSettings();
  // 5. The macro memory, through the macro page's command object: one request per 512-byte
  // block of the current image (one block when there is none).
  if (g_pMacroDlg) {
    const DWORD dwBase =
        g_pMacroDlg->m_nModel == MACRO_PAGE_MODEL ? DATAFLASH_MACRO_BLOCK : DATAFLASH_MACRO_BLOCK_OTHER_MODELS;
    const DWORD dwSize = GetMacroImageSize();
    const DWORD dwBlocks = std::max<DWORD>(1, (dwSize + DATAFLASH_ERASE_BLOCK - 1) / DATAFLASH_ERASE_BLOCK);
    EraseDataFlashBlocks(g_pMacroDlg->m_DeviceUpdate, dwBase, dwBlocks);
  }
  // The series ends here: what follows touches files and boxes only (a box is a modal loop).
  transaction.reset();
  // 6. The lists, and the record's copy of the macro memory, which the profile keeps.
  g_vecDeviceMacros.clear();
  if (g_pMacroDlg && g_pMacroDlg->m_lstDeviceMacros.GetSafeHwnd()) g_pMacroDlg->m_lstDeviceMacros.DeleteAllItems();
  const std::vector<BYTE> empty(SETTINGS_MACRO_AREA_SIZE, 0);
  g_Settings.Write(SETTINGS_OFS_MACRO_AREA, empty.data(), empty.size());
  SaveProfile(m_nCurProfile);
  // 7.
  ShowResetBox(kIdsDone);
}

void CBraksoWareDlg::OnBnClickedResetall() { OnFactoryreset(); }
