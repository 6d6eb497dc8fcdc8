// CBraksoWareDlg, the key remap table: editing, committing, writing to and reading from the
// keyboard, the Apply worker and the purge of a deleted keyboard macro.
#include "mainwindow/BraksoWareDlg.h"

#include <cstring>
#include <memory>
#include <mutex>

#include "mainwindow/MainWindowGlobals.h"
#include "mainwindow/AssignWnd.h"
#include "assign/RemapEdit.h"
#include "device/KeyboardTransaction.h"
#include "device/RemapTransfer.h"
#include "protocol/DeviceMacro.h"
#include "platform/mfc/AppProfile.h"
#include "platform/mfc/CFile.h"
#include "platform/mfc/CWinThread.h"
#include "platform/win32/kernel/Clock.h"
#include "platform/win32/user/WinUser.h"
#include "profiles/ProfileFiles.h"
#include "profiles/SettingsImages.h"
#include "res/ResourceIds.h"
#include "ui/FailureMessage.h"

std::atomic<CWinThread*> g_pApplyThread{nullptr};

namespace {

// Guards g_pApplyThread between its start and its end.
std::mutex g_applyThreadLock;

// What the Apply worker gets: the window and the table to write.
struct ApplyJob {
  CBraksoWareDlg* pDlg = nullptr;
  KeyRemapTable table{};
};

// Pause after each profile file the purge has read or written.
constexpr DWORD kPurgeFilePauseMs = 200;

// Writes one table snapshot into the keyboard's flash: erase, body, header, then command 07.
// TRUE when every part was answered. Under RemapFlashWriteLock(): two writes interleaved
// would leave the keyboard a mixed table.
BOOL WriteRemapSnapshotLocked(CBraksoWareDlg& dlg, const KeyRemapTable& table) {
  // 1. The listener sleeps while the flash is written.
  dlg.m_bListenPause = 1;
  // 3-5. Erase, body, header last (only when every chunk was answered).
  const BOOL bWritten = WriteRemapTableToFlash(dlg.m_DeviceUpdate, table);
  // 6-7. Close the series of flash writes, whatever happened, and give the keyboard its time.
  CloseRemapWrite(dlg.m_DeviceUpdate);
  dlg.ResumeListener();
  // A failed write leaves the keyboard without a valid table until the next one arrives.
  dlg.m_bRemapRewritePending = bWritten ? 0 : 1;
  // The keyboard holds a valid table now.
  if (bWritten) dlg.m_bRemapInvalid = 0;
  return bWritten;
}

// The same, one write at a time, telling the user when it failed.
BOOL WriteRemapSnapshot(CBraksoWareDlg& dlg, const KeyRemapTable& table) {
  BOOL bWritten = FALSE;
  {
    // The keyboard's transaction first, then the table lock, in the order the profile writer
    // takes them: the erase, the chunks, 07 and its pause run as one series.
    CKeyboardTransaction transaction;
    std::scoped_lock lock(RemapFlashWriteLock());
    bWritten = WriteRemapSnapshotLocked(dlg, table);
  }
  // The table stays as it is in memory and in the record; the user is told once the series this
  // write belongs to (a reset's) has ended.
  if (!bWritten) AfterKeyboardSeries([] { ShowFailureMessage(IDS_REMAP_WRITE_FAILED); });
  return bWritten;
}

// A profile file that holds exactly one whole record whose remap table carries its tag: the
// only files the purge rewrites.
bool ReadWholeProfile(const CString& strPath, SettingsImage& rec) {
  CFile file;
  if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return false;
  const ULONGLONG nLength = file.GetLength();
  UINT nRead = 0;
  if (nLength == SETTINGS_IMAGE_SIZE) nRead = file.Read(&rec, static_cast<UINT>(SETTINGS_IMAGE_SIZE));
  file.Close();
  if (nLength != SETTINGS_IMAGE_SIZE || nRead != SETTINGS_IMAGE_SIZE) return false;
  KeyRemapTable table;
  std::memcpy(&table, rec.abyRemapTable, sizeof table);
  return IsRemapTableValid(table) != FALSE;
}

}  // namespace

void CBraksoWareDlg::SelectKeyToAssign(int nIndex) {
  m_nSelKey = nIndex;
  if (nIndex < 0) {
    EnableFunctionButtons(FALSE);
    return;
  }
  EnableFunctionButtons(TRUE);
  // The palette shows the key's assignment; the text is not needed here.
  CString strScratch;
  ShowKeyAssign(nIndex, strScratch);
}

void CBraksoWareDlg::AddRemapEntry() {
  m_bRemapInvalid = 0;
  RemapAddResult result;
  {
    CDeviceLockGuard lock;
    result = AddRemapRecord(m_RemapTable, m_KeyAssign);
    m_nRemapCount = RemapEntryCount(m_RemapTable);
  }
  if (result == RemapAddResult::Full) ShowFailureMessage(IDS_REMAP_TABLE_FULL);
}

void CBraksoWareDlg::RemoveRemapEntry() {
  CDeviceLockGuard lock;
  RemoveRemapSource(m_RemapTable, m_KeyAssign.abySource);
  m_nRemapCount = RemapEntryCount(m_RemapTable);
}

void CBraksoWareDlg::CommitRemapTable(KeyRemapTable* pTable, BOOL bWrite) {
  // The key lists and the picture belong to the UI thread: a worker (the profile writer) has
  // the commit run there and waits for it.
  if (!tv::platform::IsUiThread()) {
    tv::platform::RunOnUiThread([this, pTable, bWrite] { CommitRemapTable(pTable, bWrite); });
    return;
  }
  // 1. A fresh edit record; no key marked yet.
  std::memset(m_KeyAssign.abyTarget, 0, sizeof m_KeyAssign.abyTarget);
  m_KeyAssign.byMacro = 0;
  g_vecRemapKeys.clear();
  g_vecRemapKeyMarks.clear();

  // 2-3. Drop entries naming no key or a key already assigned, and macro bits of macros the
  // keyboard does not hold; close up. Never more than the 110 slots are walked.
  // One count: the table's own, clamped to its 110 slots.
  const int nBefore = RemapEntryCount(*pTable);
  m_nRemapCount = nBefore;
  const RemapCompactResult result = CompactRemapTable(*pTable, nBefore, g_vecDeviceMacros.size(), g_vecRemapKeys);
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

void CBraksoWareDlg::RefreshRemapTable(KeyRemapTable* pTable, BOOL bUnused) {
  if (!tv::platform::IsUiThread()) {
    tv::platform::RunOnUiThread([this, pTable, bUnused] { RefreshRemapTable(pTable, bUnused); });
    return;
  }
  g_vecRemapKeys.clear();
  const RemapCompactResult result =
      CompactRemapTable(*pTable, RemapEntryCount(*pTable), g_vecDeviceMacros.size(), g_vecRemapKeys);
  m_nRemapCount = result.nKept;
  g_vecRemapKeys.clear();
}

void CBraksoWareDlg::WriteRemapTable() {
  // 2. The table as it goes out: tagged, and kept as the keyboard's and the record's copy. The
  //    snapshot is what is written, whatever the window edits meanwhile.
  KeyRemapTable table;
  {
    CDeviceLockGuard lock;
    TagRemapTable(m_RemapTable);
    m_RemapTableDev = m_RemapTable;
    table = m_RemapTable;
  }
  g_Settings.Write(SETTINGS_OFS_REMAP_TABLE, &table, sizeof table);
  WriteRemapSnapshot(*this, table);
}

void CBraksoWareDlg::ReadRemapTable() {
  // 1. Into a scratch table: a read that is not answered to its end, or a table that is not
  //    valid, changes nothing.
  KeyRemapTable read;
  if (!ReadRemapTableFromFlash(m_DeviceUpdate, read)) return;
  if (!IsRemapTableValid(read)) {
    // The keyboard lost a table it should hold: give it the working one again.
    if (m_bRemapRewritePending && !IsRemapTableTagged(read)) WriteRemapTable();
    return;
  }

  // 2. All copies and the record.
  {
    CDeviceLockGuard lock;
    m_RemapTableDev = read;
    m_RemapTableRead = read;
    m_RemapTable = read;
    m_nRemapCount = RemapEntryCount(read);
  }
  g_Settings.Write(SETTINGS_OFS_REMAP_TABLE, &read, sizeof read);

  // 3.
  SaveProfile(m_nCurProfile);
}

void CBraksoWareDlg::ResetRemapTable() {
  // 1. Empty tagged tables everywhere.
  {
    CDeviceLockGuard lock;
    m_RemapTableDev = KeyRemapTable{};
    m_RemapTable = KeyRemapTable{};
    m_RemapTableRead = KeyRemapTable{};
    m_KeyAssign = KeyAssignRecord{};
    m_nRemapCount = 0;
    InitRemapTable(m_RemapTableDev);
    InitRemapTable(m_RemapTable);
  }
  // 2. To the keyboard.
  WriteRemapTable();
  // 3.
  g_vecSelectedKeys.clear();
  g_vecRemapKeyMarks.clear();
  g_Settings.Write(SETTINGS_OFS_REMAP_TABLE, &m_RemapTable, sizeof m_RemapTable);
  // 4. The knob's default function and the palette's Default category.
  OnKnobVolume();
  OnBnClickedCategoryDefault();
  // 5. Nothing hovered or selected on the picture.
  if (g_pAssignWnd) {
    g_pAssignWnd->m_nHoverKey = -1;
    g_pAssignWnd->m_nClickKey = -1;
    if (g_pAssignWnd->GetSafeHwnd()) g_pAssignWnd->InvalidateRect(nullptr, FALSE);
  }
}

void CBraksoWareDlg::PurgeMacroFromRemapTable(KeyRemapTable* pTable) {
  CDeviceLockGuard lock;
  PurgeMacroFromTable(*pTable, m_DeletedMacroRecord, m_byDeletedMacroBit);
}

void CBraksoWareDlg::PurgeMacroFromProfiles() {
  const CString strFolder = AppProfileGetString(kProfilePathSection, kProfilePathEntry);
  if (!IsProfileFolder(strFolder)) return;
  const int nItems = m_listProfile.GetSafeHwnd() ? m_listProfile.GetItemCount() : 0;
  for (int i = 0; i < nItems; ++i) {
    const CString strPath = FormatProfilePath(strFolder, m_listProfile.GetItemText(i, 0));
    // Only whole profiles are rewritten: a file of another size, or one whose table is not
    // valid, is not a record this purge may patch.
    auto pRec = std::make_unique<SettingsImage>();
    const bool bWhole = ReadWholeProfile(strPath, *pRec);
    Sleep(kPurgeFilePauseMs);
    if (!bWhole) continue;
    KeyRemapTable table;
    std::memcpy(&table, pRec->abyRemapTable, sizeof table);
    PurgeMacroFromTable(table, m_DeletedMacroRecord, m_byDeletedMacroBit);
    std::memcpy(pRec->abyRemapTable, &table, sizeof table);
    // The rest of the record stays as it was; the file is replaced whole or not at all.
    DWORD dwError = ERROR_SUCCESS;
    CIdleEventHold idle(m_hIdleEvent);
    WriteProfileFile(strPath, *pRec, dwError);
    Sleep(kPurgeFilePauseMs);
  }
}

void CBraksoWareDlg::OnBnClickedApply() {
  // One Apply at a time; the pointer is set and cleared under g_applyThreadLock, so a worker
  // that ends at once still leaves it cleared.
  std::scoped_lock lock(g_applyThreadLock);
  if (g_pApplyThread.load() != nullptr) return;
  // The worker writes the table as it is now, taken here on the UI thread.
  auto pJob = std::make_unique<ApplyJob>();
  pJob->pDlg = this;
  {
    CDeviceLockGuard deviceLock;
    TagRemapTable(m_RemapTable);
    m_RemapTableDev = m_RemapTable;
    pJob->table = m_RemapTable;
  }
  g_Settings.Write(SETTINGS_OFS_REMAP_TABLE, &pJob->table, sizeof pJob->table);
  CWinThread* pThread = m_Workers.Begin(ApplyRemapThreadProc, pJob.get());
  if (!pThread) return;
  pJob.release();  // the worker owns it now
  g_pApplyThread = pThread;
}

UINT ApplyRemapThreadProc(LPVOID pParam) {
  std::unique_ptr<ApplyJob> pJob(static_cast<ApplyJob*>(pParam));
  WriteRemapSnapshot(*pJob->pDlg, pJob->table);
  std::scoped_lock lock(g_applyThreadLock);
  g_pApplyThread = nullptr;
  return 0;
}
