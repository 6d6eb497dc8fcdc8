// CBraksoWareDlg, profile files: save, list, create, switch.
//
// A profile file is loaded or applied only after it has passed CheckProfileFile: a file that is
// missing, too short or unreadable is left exactly as it is, the user is told, and the working
// record, the keyboard and the current profile stay as they were. Profile files are written
// whole and atomically (WriteProfileFile); a failed write is reported with its path and reason
// and leaves g_SettingsSaved as it was.
#include "mainwindow/BraksoWareDlg.h"

#include <array>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "assign/ProfileKeyboardMatch.h"
#include "device/KeyboardTransaction.h"
#include "keys/ProgramSettings.h"
#include "mainwindow/BraksoWareDlgLightingShared.h"
#include "mainwindow/MacroDlg.h"
#include "mainwindow/ProfilePage.h"
#include "macros/MacroFile.h"
#include "macros/MacroModel.h"
#include "platform/mfc/AppProfile.h"
#include "platform/mfc/CWaitCursor.h"
#include "platform/win32/kernel/Clock.h"
#include "platform/win32/user/WinUser.h"
#include "profiles/ProfileFiles.h"
#include "profiles/ProfileRecordCheck.h"
#include "profiles/SettingsImages.h"
#include "res/ResourceIds.h"
#include "ui/CustomMessageBox.h"
#include "ui/Texts.h"

namespace {

// Texts (string table).

// After posting IDOK to an open message box, the box gets this long to close.
constexpr DWORD kMessageBoxCloseWaitMs = 20;
// Pause after a profile file has been closed, and before a profile is applied.
constexpr DWORD kFileClosePauseMs = 200;
constexpr DWORD kApplyPauseMs = 1;

// The texts of the boxes shown or waiting to be shown: one change can fail more than once
// (a colour change saves from the upload and again when it ends), and the user is told once.
std::mutex& ShownMessagesLock() {
  static std::mutex lock;
  return lock;
}
std::set<std::u16string>& ShownMessages() {
  static std::set<std::u16string> texts;
  return texts;
}

// Shows an OK box with the text, a failure that stays until the user closes it, unless a box
// with the same text is up or on its way. On a worker thread the box is left to the UI thread,
// so the worker neither waits for the user nor touches a window.
void ShowProfileMessage(const CString& strText) {
  {
    std::lock_guard<std::mutex> guard(ShownMessagesLock());
    if (!ShownMessages().insert(strText.str()).second) return;
  }
  auto show = [strText] {
    if (CloseCustomMessageBox()) Sleep(kMessageBoxCloseWaitMs);
    CCustomMessageBox box;
    box.m_strMessage = strText;
    box.m_nType = kMessageBoxOk;
    box.MarkAsFailureReport();
    box.DoModal();
    std::lock_guard<std::mutex> guard(ShownMessagesLock());
    ShownMessages().erase(strText.str());
  };
  // A save inside a series of the keyboard's (a reset's, a colour upload's) tells the user once
  // the series has ended: the box waits for the user, and no other sender must.
  auto tell = [show] { AfterKeyboardSeries(show); };
  if (tv::platform::IsUiThread()) {
    tell();
  } else {
    tv::platform::PostToUiThread(tell);
  }
}

CString FormatFailure(UINT nHeadId, const CString& strPath, const CString& strReason) {
  CString s;
  s.Format(u"%s\n%s\n%s", LoadText(nHeadId).GetString(), strPath.GetString(), strReason.GetString());
  return s;
}

CString ErrorReason(DWORD dwError) {
  CString s;
  s.Format(LoadText(ProfileErrorReasonId(dwError)), static_cast<unsigned>(dwError));
  return s;
}

CString SizeReason(ULONGLONG nLength) {
  CString s;
  s.Format(LoadText(IDS_PROFILE_TOO_SHORT), static_cast<unsigned long long>(nLength),
           static_cast<unsigned long long>(sizeof(SettingsImage)));
  return s;
}

CString DamageReason(const ProfileFileCheck& check) {
  if (check.state != ProfileFileState::kShort) return ErrorReason(check.dwError);
  return SizeReason(check.nLength);
}

// The five page buttons, disabled while a profile is switched; a switch that is refused gives
// them back the state they had.
class CPageButtonsHold {
 public:
  explicit CPageButtonsHold(CBraksoWareDlg& dlg) : m_dlg(dlg) {
    for (std::size_t i = 0; i < kPageButtonIds.size(); ++i) {
      CWnd* pButton = m_dlg.GetDlgItem(static_cast<int>(kPageButtonIds[i]));
      m_abEnabled[i] = pButton && pButton->IsWindowEnabled();
      if (pButton) pButton->EnableWindow(FALSE);
    }
  }
  void Restore() {
    for (std::size_t i = 0; i < kPageButtonIds.size(); ++i) {
      if (CWnd* pButton = m_dlg.GetDlgItem(static_cast<int>(kPageButtonIds[i]))) pButton->EnableWindow(m_abEnabled[i]);
    }
  }

 private:
  CBraksoWareDlg& m_dlg;
  std::array<BOOL, kPageButtonIds.size()> m_abEnabled{};
};

}  // namespace

// The text of a list item, or an empty string for an index that names no item.
static CString ProfileItemName(const CListCtrl& list, int nItem) {
  if (nItem < 0 || nItem >= list.GetItemCount()) return CString();
  return list.GetItemText(nItem, 0);
}

void CBraksoWareDlg::SaveProfile(int nItem) {
  // A read-back decides at its end whether what it read goes into the file; while the keyboard
  // differs from the profile and the user has not said which is kept, the file stays as it is.
  if (m_bHoldSaves) {
    m_bSaveHeld = 1;
    return;
  }
  if (m_bKeyboardQuestion) return;
  // While a profile is being applied the working record belongs to the profile that is not
  // yet current: it is not saved into the current one's file.
  if (m_bApplyPending) {
    CloseCustomMessageBox();
    return;
  }
  // 1. - 3. No current profile or no folder: nothing is written.
  const CString strFolder = AppProfileGetString(kProfilePathSection, kProfilePathEntry);
  const CString strName = ProfileItemName(m_listProfile, nItem);
  CString strFailure;
  if (!strFolder.IsEmpty() && !strName.IsEmpty()) {
    const CString strPath = FormatProfilePath(strFolder, strName);
    // 4. g_SettingsSaved follows the file: it changes only when the record is on the disk.
    DWORD dwError = ERROR_SUCCESS;
    CIdleEventHold idle(m_hIdleEvent);
    if (!WriteProfileFile(strPath, g_Settings, &g_SettingsSaved, dwError)) {
      strFailure = FormatFailure(IDS_PROFILE_NOT_SAVED, strPath, ErrorReason(dwError));
    }
  }
  // 5. A wait box closes once the save is over; only then is a failure shown, so that this
  //    close cannot take the failure's box instead.
  CloseCustomMessageBox();
  if (!strFailure.IsEmpty()) ShowProfileMessage(strFailure);
}

void CBraksoWareDlg::ListProfiles(CString strFolder, BOOL bFill) {
  // The current profile is the same file after the list is refilled, wherever it lands.
  const CString strCurrent = ProfileItemName(m_listProfile, m_nCurProfile);
  // 1. - 3. The names, in a stable order (not the file system's).
  std::vector<CString> names;
  if (bFill) names = FindProfileNames(strFolder);
  m_listProfile.DeleteAllItems();
  for (std::size_t i = 0; i < names.size(); ++i) {
    m_listProfile.InsertItem(LVIF_TEXT | LVIF_STATE, static_cast<int>(i), names[i], 0, 0, 0, 0);
  }
  if (m_nCurProfile >= 0) {
    m_nCurProfile = -1;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == strCurrent) m_nCurProfile = static_cast<int>(i);
    }
  }
  // A file added or removed outside the program moves the others in the list: the stored
  // index follows the stored name, so the read-back reselects the same profile.
  const int nStoredIndex = static_cast<int>(AppProfileGetInt(kCurrentProfileSection, kCurrentProfileIndexEntry, -1));
  const int nRecalled = RecallCurrentProfileIndex(names);
  if (nRecalled != nStoredIndex && nRecalled >= 0 && nRecalled < static_cast<int>(names.size())) {
    StoreCurrentProfile(nRecalled, names[static_cast<std::size_t>(nRecalled)]);
  }
}

void CBraksoWareDlg::CreateDefaultProfile() {
  // 1. The read-back then starts timer 111, and ReloadProfile applies the new default.
  m_bReloadAfterSync = 1;

  // 2. Without a profile folder the default folder is used, made when missing.
  const CString strFolder = ProfileFolderOrDefault(m_strProfileDir);

  // 3.
  const CString strPath = FormatProfilePath(strFolder, kDefaultProfileName);
  const int nCount = m_listProfile.GetItemCount();
  m_listProfile.InsertItem(LVIF_TEXT | LVIF_STATE, nCount, kDefaultProfileName, 0, 0, 0, 0);
  if (nCount == 0) {
    m_nCurProfile = 0;
    m_listProfile.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_listProfile.EnsureVisible(0, FALSE);
    StoreCurrentProfile(0, kDefaultProfileName);
  }

  // 4. - 5. A ".Default" file that is already there is the user's: it is kept, and the reload
  //    applies it (or tells why it cannot). Otherwise it is made from the default record.
  if (CheckProfileFile(strPath).state != ProfileFileState::kMissing) return;
  DWORD dwError = ERROR_SUCCESS;
  BOOL bWritten = FALSE;
  {
    CIdleEventHold idle(m_hIdleEvent);
    bWritten = WriteProfileFile(strPath, g_SettingsDefault, &g_SettingsSaved, dwError);
    Sleep(kFileClosePauseMs);
    if (bWritten) g_Settings.CopyFrom(g_SettingsDefault);
  }
  if (!bWritten) {
    // Nothing to apply: the working record stays what the keyboard holds.
    m_bReloadAfterSync = 0;
    ShowProfileMessage(FormatFailure(IDS_PROFILE_NOT_SAVED, strPath, ErrorReason(dwError)));
  }
}

// The changed-data prompt of a switch, the macro prompt, and the apply are shared by
// SelectProfile, ActivateNewProfile and ReloadProfile.
namespace {

// Asks whether the unsaved PC macro list is to be saved first, and saves it on OK.
void AskToSaveMacroList() {
  if (!g_bMacroModified) return;
  if (CloseCustomMessageBox()) Sleep(kMessageBoxCloseWaitMs);
  CCustomMessageBox box;
  box.m_strMessage = LoadText(IDS_DATA_CHANGED);
  box.m_nType = kMessageBoxOkCancel;
  if (box.DoModal() == IDOK && g_bMacroModified && g_pMacroDlg) SaveMacroFile(g_pMacroDlg->m_strMacroFile);
}

// Why a profile file cannot be loaded, or an empty string when it can.
CString RefusalText(const CString& strFolder, const CString& strPath) {
  if (!IsProfileFolder(strFolder)) return FormatFailure(IDS_PROFILE_DAMAGED, strPath, LoadText(IDS_PROFILE_FOLDER_MISSING));
  const ProfileFileCheck check = CheckProfileFile(strPath);
  if (check.state == ProfileFileState::kUsable) return CString();
  return FormatFailure(IDS_PROFILE_DAMAGED, strPath, DamageReason(check));
}

}  // namespace

// Steps 2 to 6 of the switch (SelectProfile); bAlwaysApply for a new profile (ActivateNewProfile).
static void SwitchProfile(CBraksoWareDlg& dlg, int nItem, BOOL bAlwaysApply, CPageButtonsHold* pButtons) {
  CListCtrl& list = dlg.m_listProfile;
  const CString strFolder = AppProfileGetString(kProfilePathSection, kProfilePathEntry);
  const CString strNewName = ProfileItemName(list, nItem);
  const CString strNewPath = FormatProfilePath(strFolder, strNewName);

  // The new profile's file must be whole before anything changes. A file that is gone was
  // deleted behind the program's back: its item goes too.
  if (nItem != dlg.m_nCurProfile && IsProfileFolder(strFolder) &&
      CheckProfileFile(strNewPath).state == ProfileFileState::kMissing) {
    if (pButtons) pButtons->Restore();
    DropVanishedProfile(dlg, nItem);
    ShowProfileMessage(FormatFailure(IDS_PROFILE_GONE, strNewPath, LoadText(IDS_PROFILE_GONE_FROM_LIST)));
    return;
  }
  const CString strRefusal = RefusalText(strFolder, strNewPath);
  if (!strRefusal.IsEmpty()) {
    if (pButtons) pButtons->Restore();
    ShowProfileMessage(strRefusal);
    return;
  }

  // The colours given before the switch belong to the profile being left: their uploads reach
  // the keyboard and its file first, so the changed-data test and the write of the new profile
  // come after them (and no upload can fall inside that write).
  WaitForKeyColorUploads();

  // 2. While an earlier apply has not completed, the working record is not the current
  //    profile's: it is neither compared with nor saved into the current profile's file.
  const BOOL bEarlierApplyPending = dlg.m_bApplyPending;
  BOOL bApply = bAlwaysApply || nItem != dlg.m_nCurProfile;
  dlg.m_bApplyPending = bApply ? 1 : 0;

  // 3. The current profile as it is on the disk, for the changed-data test. A current file that
  //    cannot be read is not loaded (and not rewritten): the working record counts as changed.
  const int nOld = dlg.m_nCurProfile;
  const CString strOldName = ProfileItemName(list, nOld);
  BOOL bOldLoaded = FALSE;
  {
    CDeviceLockGuard lock;
    dlg.m_bListenPause = 1;
  }
  if (!strOldName.IsEmpty()) {
    const CString strOldPath = FormatProfilePath(strFolder, strOldName);
    if (CheckProfileFile(strOldPath).state == ProfileFileState::kUsable) {
      dlg.LoadProfileFile(strOldPath);
      bOldLoaded = TRUE;
    }
  }

  // 4. What the user can change counts, the per-key colours aside; bytes the keyboard reports
  //    otherwise than a new or reset profile's file holds them do not.
  const BOOL bChanged = !bOldLoaded || HasUserChanges(*g_SettingsLoaded.Snapshot(), *g_Settings.Snapshot());
  if (bChanged && !strOldName.IsEmpty() && !bEarlierApplyPending) {
    if (CloseCustomMessageBox()) Sleep(kMessageBoxCloseWaitMs);
    CCustomMessageBox box;
    box.m_strMessage.Format(u"%s\n %s %s", LoadText(IDS_DATA_HAS_BEEN_CHANGED).GetString(), strOldName.GetString(),
                            LoadText(IDS_SAVE_THE_PROFILE).GetString());
    box.m_nType = kMessageBoxYesNo;
    if (box.DoModal() == IDOK) {
      // The working record is still the old profile's (no apply was under way): it goes into
      // the old profile's file.
      dlg.m_bApplyPending = 0;
      dlg.SaveProfile(nOld);
      dlg.m_bApplyPending = 1;
      bApply = TRUE;
    }
  }

  // 5. Nothing to apply: the profile stays (or becomes again) the current one. Otherwise the
  //    new profile becomes current, by index and by name, only once the keyboard holds it (the
  //    profile writer does it): until then a save would put the new record into the old file.
  if (!bApply) {
    // The listener paused for the changed-data test goes on: nothing is written.
    {
      CDeviceLockGuard lock;
      dlg.ResumeListener();
    }
    StoreCurrentProfile(nItem, strNewName);
    if (nOld >= 0) list.SetItemState(nOld, 0, LVIS_SELECTED | LVIS_FOCUSED);
    dlg.m_nCurProfile = nItem;
    list.SetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.EnsureVisible(nItem, FALSE);
    for (int i = 0; i < list.GetItemCount(); ++i) list.SetItemText(i, 1, i == nItem ? u"1" : u"0");
    list.Invalidate();
    return;
  }

  // 6.
  dlg.m_bApplyPending = 1;
  AskToSaveMacroList();
  {
    CDeviceLockGuard lock;
    dlg.m_bListenPause = 1;
  }
  Sleep(kApplyPauseMs);
  // The wait box shows before the apply's pauses start, so the switch is seen at once.
  dlg.ApplyProfileFileWithWaitBox(strNewPath);
}

void CBraksoWareDlg::SelectProfile(int nItem) {
  // 1. The page buttons come back when the window next enables its controls (the profile
  //    writer ends by showing the polling-rate page), or at once when the switch is refused.
  CWaitCursor wait;
  CPageButtonsHold buttons(*this);
  // 2. - 6.
  if (nItem < 0 || nItem >= m_listProfile.GetItemCount()) {
    buttons.Restore();
    return;
  }
  SwitchProfile(*this, nItem, FALSE, &buttons);
}

void CBraksoWareDlg::ActivateNewProfile(int nItem) {
  if (nItem < 0 || nItem >= m_listProfile.GetItemCount()) return;
  SwitchProfile(*this, nItem, TRUE, nullptr);
}

void CBraksoWareDlg::ReloadProfile() {
  // 1.
  CWaitCursor wait;
  CPageButtonsHold buttons(*this);
  m_bReloadAfterSync = 0;
  const CString strFolder = AppProfileGetString(kProfilePathSection, kProfilePathEntry);
  const CString strName = ProfileItemName(m_listProfile, m_nCurProfile);
  // With no current profile there is nothing to load or apply.
  if (strName.IsEmpty()) {
    buttons.Restore();
    return;
  }
  const CString strPath = FormatProfilePath(strFolder, strName);
  const CString strRefusal = RefusalText(strFolder, strPath);
  if (!strRefusal.IsEmpty()) {
    buttons.Restore();
    ShowProfileMessage(strRefusal);
    return;
  }
  WaitForKeyColorUploads();
  m_bApplyPending = 1;

  // 2.
  {
    CDeviceLockGuard lock;
    m_bListenPause = 1;
  }
  LoadProfileFile(strPath);

  // 3.
  for (int i = 0; i < m_listProfile.GetItemCount(); ++i) m_listProfile.SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
  m_listProfile.SetItemState(m_nCurProfile, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_listProfile.EnsureVisible(m_nCurProfile, FALSE);

  // 4.
  AskToSaveMacroList();

  // 5.
  {
    CDeviceLockGuard lock;
    m_bListenPause = 1;
  }
  Sleep(kApplyPauseMs);
  ApplyProfileFile(strPath);
}

void CBraksoWareDlg::LoadSelectedProfile() {
  // The selected profile's file goes to the keyboard; the caller decides whether an apply is
  // pending. A file that cannot be used is refused there, and nothing changes.
  const int nItem = m_listProfile.GetNextItem(-1, LVNI_SELECTED);
  const CString strName = ProfileItemName(m_listProfile, nItem);
  if (strName.IsEmpty()) return;
  ApplyProfileFile(FormatProfilePath(AppProfileGetString(kProfilePathSection, kProfilePathEntry), strName));
}

// ---- The current profile after a read-back ----------------------------------------------------

namespace {

// What the choice of the current profile learns from one profile file: its record when the
// loaders would take it, or why they would not (a missing file is neither).
struct ProfileReading {
  bool bMissing = false;
  CString strProblem;
  std::unique_ptr<SettingsImage> pRec;
};

ProfileReading ReadProfileForChoice(const CString& strPath) {
  ProfileReading r;
  const ProfileFileCheck check = CheckProfileFile(strPath);
  if (check.state == ProfileFileState::kMissing) {
    r.bMissing = true;
    return r;
  }
  if (check.state != ProfileFileState::kUsable) {
    r.strProblem = DamageReason(check);
    return r;
  }
  auto pRec = std::make_unique<SettingsImage>();
  ProfileRecordFault eFault = ProfileRecordFault::None;
  if (!ReadProfileRecord(strPath, *pRec, &eFault)) {
    const DWORD dwError = GetLastError();
    r.strProblem = ErrorReason(dwError == ERROR_SUCCESS ? static_cast<DWORD>(ERROR_GEN_FAILURE) : dwError);
  } else if (eFault == ProfileRecordFault::Size) {
    r.strProblem = SizeReason(check.nLength);
  } else if (eFault != ProfileRecordFault::None) {
    r.strProblem = LoadText(IDS_PROFILE_CONTENT_REASON);
  } else {
    r.pRec = std::move(pRec);
  }
  return r;
}

// The list item of this name, or -1.
int FindProfileItem(const CListCtrl& list, const CString& strName) {
  for (int i = 0; i < list.GetItemCount(); ++i) {
    if (list.GetItemText(i, 0) == strName) return i;
  }
  return -1;
}

// Shows the item as the current profile: selected, focused, marked, in view.
void MarkCurrentItem(CListCtrl& list, int nItem) {
  for (int i = 0; i < list.GetItemCount(); ++i) {
    list.SetItemText(i, 1, i == nItem ? u"1" : u"0");
    if (i != nItem) list.SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
  }
  list.SetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  list.EnsureVisible(nItem, FALSE);
  list.Invalidate();
}

// A Yes/No box that tells the user's No (the No button) from a close by code or Esc, which
// answer nothing.
class CProfileQuestionBox : public CCustomMessageBox {
 public:
  bool m_bAnsweredNo = false;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (LOWORD(wParam) == IDCANCEL && lParam != 0 && reinterpret_cast<HWND>(lParam) == m_btnCancel.GetSafeHwnd())
      m_bAnsweredNo = true;
    return CCustomMessageBox::OnCommand(wParam, lParam);
  }
};

// The profile files of the list as the choice of the current profile reads them, and the
// damaged ones it passed over, each with its reason, for one message.
class ProfileChoiceFiles {
 public:
  explicit ProfileChoiceFiles(const CListCtrl& list)
      : m_list(list),
        m_strFolder(AppProfileGetString(kProfilePathSection, kProfilePathEntry)),
        m_vecDamaged(static_cast<std::size_t>(list.GetItemCount()), false) {}

  // The item's file as the loaders would take it; a damaged one is noted.
  ProfileReading Read(int nItem) {
    ProfileReading r = ReadProfileForChoice(PathOf(nItem));
    if (!r.strProblem.IsEmpty()) NoteDamaged(nItem, r.strProblem);
    return r;
  }
  bool IsDamaged(int nItem) const { return m_vecDamaged[static_cast<std::size_t>(nItem)]; }
  // The message about the damaged files; empty when there were none.
  CString Message() const { return m_strDamaged.IsEmpty() ? CString() : LoadText(IDS_PROFILE_DAMAGED) + m_strDamaged; }

 private:
  CString PathOf(int nItem) const { return FormatProfilePath(m_strFolder, m_list.GetItemText(nItem, 0)); }
  void NoteDamaged(int nItem, const CString& strProblem) {
    m_vecDamaged[static_cast<std::size_t>(nItem)] = true;
    m_strDamaged += u"\n";
    m_strDamaged += PathOf(nItem);
    m_strDamaged += u"\n";
    m_strDamaged += strProblem;
  }

  const CListCtrl& m_list;
  const CString m_strFolder;
  CString m_strDamaged;
  std::vector<bool> m_vecDamaged;
};

// The stored index of the current profile, within the list (-1: none); no mark shown yet.
int StoredCurrentProfile(CListCtrl& list) {
  const int nItems = list.GetItemCount();
  for (int i = 0; i < nItems; ++i) list.SetItemText(i, 1, u"0");
  int nCurrent = static_cast<int>(AppProfileGetInt(kCurrentProfileSection, kCurrentProfileIndexEntry, -1));
  if (nCurrent >= nItems) nCurrent = 0;
  if (nCurrent < 0 || nItems == 0) nCurrent = -1;
  if (nItems == 0) AppProfileWriteInt(kCurrentProfileSection, kCurrentProfileIndexEntry, -1);
  return nCurrent;
}

// A first start: ".Default" keeps what the keyboard holds, and nothing is sent back. A
// read-back that missed answers makes no profile of them; the next one will. TRUE when the
// profile was made.
BOOL MakeFirstProfile(CBraksoWareDlg& dlg, BOOL bComplete) {
  BOOL bFirstStart = FALSE;
  if (bComplete) {
    auto pRead = g_Settings.Snapshot();
    dlg.CreateDefaultProfile();
    g_Settings.Store(*pRead);
    dlg.m_bReloadAfterSync = 0;
    bFirstStart = TRUE;
    // What was read is .Default's first contents: saved now, not held for a comparison.
    dlg.m_bHoldSaves = 0;
    dlg.SaveProfile(dlg.m_nCurProfile);
    if (dlg.m_nCurProfile >= 0) MarkCurrentItem(dlg.m_listProfile, dlg.m_nCurProfile);
  }
  AppProfileWriteInt(kCurrentProfileSection, kCurrentProfileIndexEntry, dlg.m_nCurProfile);
  return bFirstStart;
}

// No profile is stored as current. From the last profile up, the first whose file holds what
// the keyboard holds (the key colours aside, as in the changed-data test) becomes current.
// When none does, the keyboard holds no profile: the last whole one is returned, to be offered,
// and until it is answered no profile is current, so nothing is saved. -1: nothing to offer.
int MatchKeyboardToProfile(CBraksoWareDlg& dlg, ProfileChoiceFiles& files) {
  int nOffer = -1;
  auto pKeyboard = g_Settings.Snapshot();
  for (int i = dlg.m_listProfile.GetItemCount() - 1; i >= 0 && dlg.m_nCurProfile < 0; --i) {
    if (files.IsDamaged(i)) continue;
    const ProfileReading r = files.Read(i);
    if (r.pRec) {
      if (nOffer < 0) nOffer = i;
      if (!HasUserChanges(*r.pRec, *pKeyboard)) dlg.m_nCurProfile = i;
    }
  }
  if (dlg.m_nCurProfile < 0) {
    StoreCurrentProfile(-1, CString());
    return nOffer;
  }
  MarkCurrentItem(dlg.m_listProfile, dlg.m_nCurProfile);
  StoreCurrentProfile(dlg.m_nCurProfile, dlg.m_listProfile.GetItemText(dlg.m_nCurProfile, 0));
  return -1;
}

// What the user is told and asked comes once the read-back's wait box has closed.
void TellAfterWaitBox(CBraksoWareDlg& dlg, const CString& strMessage, const CString& strOffer) {
  int nDepth = tv::platform::NestedLoopDepth();
  {
    std::scoped_lock lock(CustomMessageBoxLock());
    if (g_pCustomMessageBox && g_pCustomMessageBox->m_nType == kMessageBoxWait && nDepth > 0) --nDepth;
  }
  const HWND hWnd = dlg.GetSafeHwnd();
  tv::platform::CallWhenLoopDepthAtMost(nDepth, [hWnd, strMessage, strOffer] {
    if (!g_pMainDlg || !hWnd || g_pMainDlg->GetSafeHwnd() != hWnd) return;
    if (!strMessage.IsEmpty()) ShowProfileMessage(strMessage);
    if (!strOffer.IsEmpty()) g_pMainDlg->OfferProfileSwitch(strOffer);
  });
}

}  // namespace

BOOL CBraksoWareDlg::ChooseCurrentProfile(BOOL bComplete) {
  if (!m_listProfile.GetSafeHwnd()) return FALSE;
  BOOL bFirstStart = FALSE;
  m_nCurProfile = StoredCurrentProfile(m_listProfile);
  const int nItems = m_listProfile.GetItemCount();
  ProfileChoiceFiles files(m_listProfile);

  // The stored profile stays current, unless its file is damaged: a damaged file is never
  // current, so no change of a setting is ever saved over it.
  if (m_nCurProfile >= 0 && !files.Read(m_nCurProfile).strProblem.IsEmpty()) m_nCurProfile = -1;

  int nOffer = -1;
  if (m_nCurProfile >= 0) {
    MarkCurrentItem(m_listProfile, m_nCurProfile);
  } else if (nItems == 0) {
    bFirstStart = MakeFirstProfile(*this, bComplete);
  } else if (bComplete) {
    nOffer = MatchKeyboardToProfile(*this, files);
  } else {
    // Answers were missing: what the keyboard holds is not known, so no profile is matched
    // with it; the next read-back chooses.
    StoreCurrentProfile(-1, CString());
  }

  const BOOL bEditable = m_nCurProfile > 0;
  if (CWnd* pDel = GetDlgItem(IDC_PROFILE_DEL)) pDel->EnableWindow(bEditable);
  if (CWnd* pRename = GetDlgItem(IDC_PROFILE_RENAME)) pRename->EnableWindow(bEditable);

  const CString strMessage = files.Message();
  if (strMessage.IsEmpty() && nOffer < 0) return bFirstStart;
  TellAfterWaitBox(*this, strMessage, nOffer >= 0 ? m_listProfile.GetItemText(nOffer, 0) : CString());
  return bFirstStart;
}

void CBraksoWareDlg::OfferProfileSwitch(const CString& strName) {
  // Only while no profile has become current or is on its way to the keyboard.
  if (m_nCurProfile >= 0 || m_bApplyPending || FindProfileItem(m_listProfile, strName) < 0) return;
  if (CloseCustomMessageBox()) Sleep(kMessageBoxCloseWaitMs);
  CProfileQuestionBox box;
  // The same question, in the same words and with the same buttons, as when another keyboard
  // comes: the profile to the keyboard, or the keyboard's settings kept in the profile.
  box.m_strMessage.Format(LoadText(IDS_KEYBOARD_DIFFERS), strName.GetString());
  box.m_nType = kMessageBoxYesNo;
  box.m_strYesLabel = LoadText(IDS_KEYBOARD_DIFFERS_WRITE);
  box.m_strNoLabel = LoadText(IDS_KEYBOARD_DIFFERS_KEEP);
  const INT_PTR nAnswer = box.DoModal();
  // The list and the current profile may have changed while the question was open.
  const int nItem = FindProfileItem(m_listProfile, strName);
  if (nItem < 0 || m_nCurProfile >= 0 || m_bApplyPending) return;
  if (nAnswer == IDOK) {
    // The profile goes to the keyboard and becomes current once the keyboard holds it.
    ActivateNewProfile(nItem);
  } else if (box.m_bAnsweredNo) {
    // The profile takes what the keyboard holds, and is current from now on.
    m_nCurProfile = nItem;
    StoreCurrentProfile(nItem, strName);
    MarkCurrentItem(m_listProfile, nItem);
    SaveProfile(nItem);
    const BOOL bEditable = m_nCurProfile > 0;
    if (CWnd* pDel = GetDlgItem(IDC_PROFILE_DEL)) pDel->EnableWindow(bEditable);
    if (CWnd* pRename = GetDlgItem(IDC_PROFILE_RENAME)) pRename->EnableWindow(bEditable);
  }
  // Not answered (closed by the program): nothing changes; the next read-back asks again.
}
