// CBraksoWareDlg, the key remap table: editing, committing, writing to and reading from the keyboard.
// Handlers still to be built have PendingHandler() as their whole body.
#include "app/BraksoWareDlg.h"

#include <cstring>

#include "app/MainWindowGlobals.h"
#include "app/PendingHandler.h"
#include "assign/AssignWnd.h"
#include "assign/RemapTransfer.h"
#include "macros/DeviceMacro.h"
#include "profiles/SettingsImages.h"
#include "res/ResourceIds.h"
#include "ui/FailureMessage.h"

void CBraksoWareDlg::SelectKeyToAssign(int) { PendingHandler(); }

void CBraksoWareDlg::GetSelKeyRemapPos(BYTE&, BYTE&) { PendingHandler(); }

int CBraksoWareDlg::FindRemapKey() { return PendingHandler<int>(); }

void CBraksoWareDlg::AddRemapEntry() { PendingHandler(); }

void CBraksoWareDlg::RemoveRemapEntry() { PendingHandler(); }

void CBraksoWareDlg::CommitRemapTable(KeyRemapTable* pTable, BOOL bWrite) {
  // 1. A fresh edit record; no key marked yet.
  std::memset(m_KeyAssign.abyTarget, 0, sizeof m_KeyAssign.abyTarget);
  m_KeyAssign.byMacro = 0;
  g_vecRemapKeys.clear();
  g_vecRemapKeyMarks.clear();

  // 2-3. Drop entries naming no key or a key already assigned, and macro bits of macros the
  // keyboard does not hold; close up. Never more than the 110 slots are walked.
  const int nBefore = m_nRemapCount;
  const RemapCompactResult result = CompactRemapTable(*pTable, m_nRemapCount, g_vecDeviceMacros.size(), g_vecRemapKeys);
  for (int i = 0; i < result.nKept; ++i) {
    const KeyRemapEntry& entry = pTable->aEntry[i];
    std::memcpy(m_KeyAssign.abySource, entry.abySource, sizeof m_KeyAssign.abySource);
    std::memcpy(m_KeyAssign.abyTarget, entry.abyTarget, sizeof m_KeyAssign.abyTarget);
    m_KeyAssign.byMacro = entry.byMacro;
    FormatAssignText();
  }
  g_vecRemapKeyMarks = g_vecRemapKeys;
  m_nRemapCount = result.nKept;

  // 4. A table the clean-up changed goes to the keyboard even when no write was asked for.
  if (result.nKept != nBefore || result.bMacroBitsRemoved) bWrite = TRUE;
  if (bWrite) {
    // The keyboard gets the cleaned table, whichever copy was committed.
    if (pTable != &m_RemapTable) {
      CDeviceLockGuard lock;
      m_RemapTable = *pTable;
    }
    WriteRemapTable();
    SaveProfile(m_nCurProfile);
  }

  // 5. Repaint the marks.
  if (g_pAssignWnd && g_pAssignWnd->GetSafeHwnd()) g_pAssignWnd->InvalidateRect(nullptr, FALSE);
  g_vecRemapKeys.clear();
}

void CBraksoWareDlg::RefreshRemapTable(KeyRemapTable* pTable, BOOL) {
  g_vecRemapKeys.clear();
  const RemapCompactResult result = CompactRemapTable(*pTable, m_nRemapCount, g_vecDeviceMacros.size(), g_vecRemapKeys);
  m_nRemapCount = result.nKept;
  g_vecRemapKeys.clear();
}

void CBraksoWareDlg::WriteRemapTable() {
  // 1. The listener sleeps while the flash is written.
  m_bListenPause = 1;

  // 2. The table as it goes out: tagged, and kept as the keyboard's and the record's copy.
  KeyRemapTable table;
  {
    CDeviceLockGuard lock;
    std::memcpy(m_RemapTable.szTag, KEY_REMAP_TAG, KEY_REMAP_TAG_SIZE);
    m_RemapTableDev = m_RemapTable;
    table = m_RemapTable;
  }
  g_Settings.Write(SETTINGS_OFS_REMAP_TABLE, &table, sizeof table);

  // 3-5. Erase, body, header last (only when every chunk was answered).
  const BOOL bWritten = WriteRemapTableToFlash(m_DeviceUpdate, table);

  // 6-7. Close the series of flash writes, whatever happened, and give the keyboard its time.
  CloseRemapWrite(m_DeviceUpdate);
  m_bListenPause = 0;

  // The table stays as it is in memory and in the record; the keyboard holds no valid table
  // until the next write, and the user is told so.
  if (!bWritten) ShowFailureMessage(IDS_REMAP_WRITE_FAILED);
}

void CBraksoWareDlg::ReadRemapTable() {
  // 1. Into a scratch table: a read that is not answered to its end changes nothing.
  KeyRemapTable read;
  if (!ReadRemapTableFromFlash(m_DeviceUpdate, read)) return;

  // 2. All copies and the record.
  {
    CDeviceLockGuard lock;
    m_RemapTableDev = read;
    m_RemapTableRead = read;
    m_RemapTable = read;
  }
  g_Settings.Write(SETTINGS_OFS_REMAP_TABLE, &read, sizeof read);

  // 3.
  SaveProfile(m_nCurProfile);
}

void CBraksoWareDlg::ResetRemapTable() { PendingHandler(); }

void CBraksoWareDlg::PurgeMacroFromRemapTable(KeyRemapTable*) { PendingHandler(); }

void CBraksoWareDlg::PurgeMacroFromProfiles() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedApply() { PendingHandler(); }
