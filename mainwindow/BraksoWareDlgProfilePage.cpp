// CBraksoWareDlg, the profile page: the profile list (drawing, clicks, the right-click menu),
// Add, Rename and Delete, and the commands other code posts (refresh, save after a macro write).
//
// A profile file is never replaced by Add or Rename, and a list item goes only once its file is
// gone. Deleting the current profile makes another current at once and applies it.
//
// The hidden tool buttons of the page (Open, Del, Save, Edit, Copy, Refresh, All Delete, the
// macro-write flag) and command 1066 are never shown or sent: their handlers do nothing.
#include "mainwindow/BraksoWareDlg.h"

#include <algorithm>
#include <vector>

#include "keys/ProgramSettings.h"
#include "device/DeviceLock.h"
#include "mainwindow/PopupMenus.h"
#include "platform/mfc/AppProfile.h"
#include "platform/mfc/CMessageBoxDialog.h"
#include "platform/win32/kernel/Clock.h"
#include "platform/win32/files/FileApi.h"
#include "profiles/ProfileEdit.h"
#include "profiles/ProfileFiles.h"
#include "mainwindow/ProfilePage.h"
#include "profiles/SettingsImages.h"
#include "ui/CustomMessageBox.h"
#include "ui/Texts.h"

namespace {

// Texts (string table).
constexpr char16_t kSameProfileExists[] = u"The same profile exists.";

constexpr UINT kMarkerIcon = 541;
constexpr COLORREF kListBack = 0x1D191A;
constexpr COLORREF kSelectedText = 0xE4E4E4;
constexpr COLORREF kOtherText = 0x6C6262;

// After posting IDOK to an open message box, the box gets this long to close.
constexpr DWORD kMessageBoxCloseWaitMs = 20;
constexpr DWORD kApplyPauseMs = 1;

// A box on the UI thread; IDOK for OK / Yes.
int AskOrTell(const CString& strText, int nType) {
  if (CloseCustomMessageBox()) Sleep(kMessageBoxCloseWaitMs);
  CCustomMessageBox box;
  box.m_strMessage = strText;
  box.m_nType = nType;
  return static_cast<int>(box.DoModal());
}

void Tell(const CString& strText) { AskOrTell(strText, kMessageBoxOk); }

void TellFailure(UINT nHeadId, const CString& strPath, DWORD dwError) {
  CString strReason;
  strReason.Format(LoadText(ProfileErrorReasonId(dwError)), static_cast<unsigned>(dwError));
  CString s;
  s.Format(u"%s\n%s\n%s", LoadText(nHeadId).GetString(), strPath.GetString(), strReason.GetString());
  Tell(s);
}

// While a profile is being written to the keyboard its name must stay what the writer will make
// current: renaming or deleting waits (the user is told) until the keyboard holds it.
BOOL RefusedWhileApplying(const CBraksoWareDlg& dlg) {
  if (!dlg.m_bApplyPending) return FALSE;
  Tell(LoadText(IDS_SETTING_PROCESSING));
  return TRUE;
}

CString ItemName(const CListCtrl& list, int nItem) {
  if (nItem < 0 || nItem >= list.GetItemCount()) return CString();
  return list.GetItemText(nItem, 0);
}

int FindItem(const CListCtrl& list, const CString& strName) {
  if (strName.IsEmpty()) return -1;
  for (int i = 0; i < list.GetItemCount(); ++i) {
    if (list.GetItemText(i, 0) == strName) return i;
  }
  return -1;
}

// The selection and the marker back on the current profile: the list never shows another.
void RestoreSelection(CBraksoWareDlg& dlg) {
  CListCtrl& list = dlg.m_listProfile;
  const int nItems = list.GetItemCount();
  for (int i = 0; i < nItems; ++i) {
    list.SetItemText(i, 1, u"0");
    if (i != dlg.m_nCurProfile) list.SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
  }
  if (dlg.m_nCurProfile >= 0 && dlg.m_nCurProfile < nItems) {
    list.SetItemState(dlg.m_nCurProfile, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetItemText(dlg.m_nCurProfile, 1, u"1");
    list.EnsureVisible(dlg.m_nCurProfile, FALSE);
  }
  list.Invalidate();
}

// Makes the item of this name current (stored by index and name) and shows it.
void MakeCurrentByName(CBraksoWareDlg& dlg, const CString& strName) {
  const int nItem = FindItem(dlg.m_listProfile, strName);
  dlg.m_nCurProfile = nItem;
  if (nItem >= 0) StoreCurrentProfile(nItem, strName);
  RestoreSelection(dlg);
}

// Applies the current profile's file to the keyboard, as a switch does; the profile writer
// then makes it current by name (it already is).
void ApplyCurrentProfile(CBraksoWareDlg& dlg, const CString& strFolder) {
  const CString strPath = FormatProfilePath(strFolder, ItemName(dlg.m_listProfile, dlg.m_nCurProfile));
  const ProfileFileCheck check = CheckProfileFile(strPath);
  if (!IsProfileFolder(strFolder) || check.state != ProfileFileState::kUsable) {
    TellFailure(IDS_PROFILE_DAMAGED, strPath, check.state == ProfileFileState::kShort ? ERROR_INVALID_DATA : check.dwError);
    return;
  }
  dlg.m_bApplyPending = 1;
  {
    CDeviceLockGuard lock;
    dlg.m_bListenPause = 1;
  }
  Sleep(kApplyPauseMs);
  dlg.ApplyProfileFile(strPath);
}

}  // namespace

void DropVanishedProfile(CBraksoWareDlg& dlg, int nItem) {
  if (nItem < 0 || nItem >= dlg.m_listProfile.GetItemCount() || nItem == dlg.m_nCurProfile) return;
  const CString strCurrent = ItemName(dlg.m_listProfile, dlg.m_nCurProfile);
  dlg.m_listProfile.DeleteItem(nItem);
  if (dlg.m_nMenuProfile == nItem) dlg.m_nMenuProfile = -1;
  if (strCurrent.IsEmpty()) {
    RestoreSelection(dlg);
    return;
  }
  MakeCurrentByName(dlg, strCurrent);
}

CString ProposeProfileName(const CListCtrl& list) {
  for (int n = 0;; ++n) {
    CString s;
    s.Format(LoadText(IDS_NEW_PROFILE_NAME), n);
    if (FindItem(list, s) < 0) return s;
  }
}

BOOL AddProfileNamed(CBraksoWareDlg& dlg, const CString& strName) {
  CListCtrl& list = dlg.m_listProfile;
  if (!IsValidProfileName(strName)) return FALSE;
  if (FindItem(list, strName) >= 0) {
    Tell(kSameProfileExists);
    return FALSE;
  }
  // The new file holds the default record; an existing file of that name stays as it is.
  const CString strFolder = ProfileFolderOrDefault(dlg.m_strProfileDir);
  const CString strPath = FormatProfilePath(strFolder, strName);
  DWORD dwError = ERROR_SUCCESS;
  BOOL bCreated = FALSE;
  {
    CIdleEventHold idle(dlg.m_hIdleEvent);
    bCreated = CreateProfileFile(strPath, *g_SettingsDefault.Snapshot(), dwError);
  }
  if (!bCreated) {
    if (dwError == ERROR_ALREADY_EXISTS) {
      Tell(kSameProfileExists);
    } else {
      TellFailure(IDS_PROFILE_NOT_CREATED, strPath, dwError);
    }
    return FALSE;
  }

  // Listed in order; the current profile stays current (by name) until the keyboard holds the
  // new one.
  const CString strCurrent = ItemName(list, dlg.m_nCurProfile);
  std::vector<CString> names;
  for (int i = 0; i < list.GetItemCount(); ++i) names.push_back(list.GetItemText(i, 0));
  names.push_back(strName);
  std::stable_sort(names.begin(), names.end(), ProfileNameLess);
  list.DeleteAllItems();
  for (std::size_t i = 0; i < names.size(); ++i) {
    list.InsertItem(LVIF_TEXT | LVIF_STATE, static_cast<int>(i), names[i], 0, 0, 0, 0);
  }
  MakeCurrentByName(dlg, strCurrent);

  // The working record is left alone: the switch compares it with the current profile's file
  // (and offers to save it there) before the new profile is applied.
  dlg.ActivateNewProfile(FindItem(list, strName));
  return TRUE;
}

BOOL RenameProfileTo(CBraksoWareDlg& dlg, int nItem, const CString& strName) {
  CListCtrl& list = dlg.m_listProfile;
  const CString strOld = ItemName(list, nItem);
  if (strOld.IsEmpty() || strOld == kDefaultProfileName || !IsValidProfileName(strName)) return FALSE;
  if (RefusedWhileApplying(dlg)) return FALSE;
  if (FindItem(list, strName) >= 0) {
    Tell(kSameProfileExists);
    return FALSE;
  }
  const CString strFolder = AppProfileGetString(kProfilePathSection, kProfilePathEntry);
  const CString strOldPath = FormatProfilePath(strFolder, strOld);
  // Never over another file.
  if (!MoveFileW(strOldPath, FormatProfilePath(strFolder, strName))) {
    const DWORD dwError = GetLastError();
    if (dwError == ERROR_ALREADY_EXISTS) {
      Tell(kSameProfileExists);
    } else {
      TellFailure(IDS_PROFILE_NOT_RENAMED, strOldPath, dwError);
    }
    return FALSE;
  }
  const CString strCurrent = nItem == dlg.m_nCurProfile ? strName : ItemName(list, dlg.m_nCurProfile);
  dlg.ListProfiles(strFolder, TRUE);
  MakeCurrentByName(dlg, strCurrent);
  return TRUE;
}

void CBraksoWareDlg::OnNMClickProfileList(NMHDR* pNMHDR, LRESULT* pResult) {
  const int nItem = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR)->iItem;
  *pResult = 0;
  if (nItem < 0 || nItem >= m_listProfile.GetItemCount() || nItem == m_nCurProfile) {
    RestoreSelection(*this);
    return;
  }
  SelectProfile(nItem);
  // A switch that was refused leaves the selection where it was.
  if (!m_bApplyPending) RestoreSelection(*this);
}

void CBraksoWareDlg::OnNMDblclkProfileList(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  if (reinterpret_cast<NMITEMACTIVATE*>(pNMHDR)->iItem < 0) RestoreSelection(*this);
}

void CBraksoWareDlg::OnNMRClickProfileList(NMHDR* pNMHDR, LRESULT* pResult) {
  const int nItem = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR)->iItem;
  *pResult = 0;
  if (nItem < 0 || nItem >= m_listProfile.GetItemCount()) {
    RestoreSelection(*this);
    return;
  }
  if (m_listProfile.GetItemText(nItem, 0) == kDefaultProfileName) {
    Tell(LoadText(IDS_DEFAULT_PROFILE_FIXED));
    if (nItem != m_nCurProfile) RestoreSelection(*this);
    return;
  }
  if (RefusedWhileApplying(*this)) {
    RestoreSelection(*this);
    return;
  }
  m_nMenuProfile = nItem;
  POINT pt{};
  ::GetCursorPos(&pt);
  SetForegroundWindow();
  TrackBuiltPopupMenu(BuildProfileMenu(), this, pt.x, pt.y);
  SetForegroundWindow();
  if (nItem != m_nCurProfile) RestoreSelection(*this);
}

void CBraksoWareDlg::OnNMCustomdrawProfileList(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* pDraw = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
  switch (pDraw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      *pResult = CDRF_NOTIFYITEMDRAW;
      return;
    case CDDS_ITEMPREPAINT: {
      const int nItem = static_cast<int>(pDraw->nmcd.dwItemSpec);
      const BOOL bSelected = (m_listProfile.GetItemState(nItem, LVIS_SELECTED) & LVIS_SELECTED) != 0;
      CRect rc;
      m_listProfile.GetItemRect(nItem, &rc, LVIR_BOUNDS);
      CDC* pDC = CDC::FromHandle(pDraw->nmcd.hdc);
      pDC->FillSolidRect(&rc, kListBack);
      pDC->SetBkMode(TRANSPARENT);
      if (m_listProfile.GetItemText(nItem, 1) == u"1") {
        if (HICON hMarker = ::LoadIconW(nullptr, MAKEINTRESOURCEW(kMarkerIcon)))
          ::DrawIconEx(pDC->GetSafeHdc(), rc.left, rc.top + 7, hMarker, 16, 16, 0, nullptr, DI_NORMAL);
      }
      pDC->SetTextColor(bSelected ? kSelectedText : kOtherText);
      CRect rcText = rc;
      rcText.OffsetRect(18, 1);
      pDC->DrawText(m_listProfile.GetItemText(nItem, 0), &rcText, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
      *pResult = CDRF_SKIPDEFAULT;
      return;
    }
    default:
      *pResult = CDRF_DODEFAULT;
      return;
  }
}

void CBraksoWareDlg::OnProfileDelete() {
  const int nItem = m_nMenuProfile;
  const CString strName = ItemName(m_listProfile, nItem);
  if (strName.IsEmpty() || strName == kDefaultProfileName || RefusedWhileApplying(*this)) return;
  const CString strFolder = AppProfileGetString(kProfilePathSection, kProfilePathEntry);
  const CString strPath = FormatProfilePath(strFolder, strName);

  CString strQuestion;
  strQuestion.Format(u"%s \"%s\"?", LoadText(IDS_DELETE_PROFILE_QUESTION).GetString(), strName.GetString());
  if (AskOrTell(strQuestion, kMessageBoxYesNo) != IDOK) return;

  // The item goes only once its file is gone (or was already gone).
  if (!DeleteFileW(strPath)) {
    const DWORD dwError = GetLastError();
    if (dwError != ERROR_FILE_NOT_FOUND && dwError != ERROR_PATH_NOT_FOUND) {
      TellFailure(IDS_PROFILE_NOT_DELETED, strPath, dwError);
      return;
    }
  }
  const CString strCurrent = ItemName(m_listProfile, m_nCurProfile);
  const BOOL bWasCurrent = nItem == m_nCurProfile;
  m_listProfile.DeleteItem(nItem);
  m_nMenuProfile = -1;
  if (!bWasCurrent) {
    // The current profile keeps its name; its index moves when the deleted one lay above.
    MakeCurrentByName(*this, strCurrent);
    return;
  }

  // The deleted profile was current: ".Default" (else the first) becomes current and is
  // applied, without a save question (its data belonged to the deleted profile).
  if (m_listProfile.GetItemCount() > 0) {
    const int nDefault = FindItem(m_listProfile, kDefaultProfileName);
    MakeCurrentByName(*this, ItemName(m_listProfile, nDefault >= 0 ? nDefault : 0));
    ApplyCurrentProfile(*this, strFolder);
    return;
  }
  // No profile left: ".Default" is made from the working record (what the keyboard holds).
  const CString strDefaultFolder = ProfileFolderOrDefault(m_strProfileDir);
  const CString strDefaultPath = FormatProfilePath(strDefaultFolder, kDefaultProfileName);
  DWORD dwError = ERROR_SUCCESS;
  BOOL bCreated = FALSE;
  {
    CIdleEventHold idle(m_hIdleEvent);
    bCreated = CreateProfileFile(strDefaultPath, *g_Settings.Snapshot(), dwError);
  }
  if (bCreated) {
    g_SettingsSaved.CopyFrom(g_Settings);
  } else if (dwError != ERROR_ALREADY_EXISTS) {
    TellFailure(IDS_PROFILE_NOT_CREATED, strDefaultPath, dwError);
  }
  m_nCurProfile = -1;
  ListProfiles(strDefaultFolder, TRUE);
  MakeCurrentByName(*this, kDefaultProfileName);
  if (!bCreated && m_nCurProfile >= 0) ApplyCurrentProfile(*this, strDefaultFolder);
}

void CBraksoWareDlg::OnProfileRename() { OnBnClickedRename(); }

void CBraksoWareDlg::OnBnClickedAdd() {
  ProfileFolderOrDefault(m_strProfileDir);
  CProfileEdit edit;
  edit.m_strName = ProposeProfileName(m_listProfile);
  if (edit.DoModal() != IDOK) return;
  AddProfileNamed(*this, edit.m_strName);
}

// Refresh (also the keyboard's own request, input report 2A): everything is read back 100 ms
// later (timer 103).
void CBraksoWareDlg::OnBnClickedRefreshDevice() {
  if (SetTimer(IDT_DEVICE_SYNC, 100, nullptr) == 0) AfxMessageBox(LoadText(IDS_TIMER_FAILED), MB_OK);
}

// Posted by the macro page once a macro write has ended; lParam carries its result (see
// kMacroWriteSucceeded): only a keyboard that holds the macros has the profile saved.
void CBraksoWareDlg::OnBnClickedUpdatemacro() {
  const MSG* pMsg = GetCurrentMessage();
  if (!pMsg || pMsg->message != WM_COMMAND || pMsg->lParam != kMacroWriteSucceeded) return;
  SaveProfile(m_nCurProfile);
}

void CBraksoWareDlg::OnBnClickedRename() {
  const int nItem = m_nMenuProfile;
  const CString strOld = ItemName(m_listProfile, nItem);
  if (strOld.IsEmpty() || RefusedWhileApplying(*this)) return;
  CProfileEdit edit;
  edit.m_strName = strOld;
  if (edit.DoModal() != IDOK) return;
  RenameProfileTo(*this, nItem, edit.m_strName);
}

// The page's hidden tool buttons and command 1066: never shown, never sent.
void CBraksoWareDlg::OnBnClickedOpenFolder() {}

void CBraksoWareDlg::OnBnClickedDel() {}

void CBraksoWareDlg::OnBnClickedExport() {}

void CBraksoWareDlg::OnBnClickedEdit() {}

void CBraksoWareDlg::OnBnClickedCopy() {}

void CBraksoWareDlg::OnBnClickedRefresh() {}

void CBraksoWareDlg::OnBnClickedAllDelete() {}

void CBraksoWareDlg::OnBnClickedWriteMacros() {}

void CBraksoWareDlg::OnProfileLoadCommand() {}
