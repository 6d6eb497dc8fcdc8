// CBraksoWareDlg, a keyboard that holds other settings than the current profile: another
// keyboard was plugged in, or this one was changed elsewhere.
//
// The read-back takes what the keyboard holds into the working record, but it never writes the
// current profile's file over the user's own work in it (key assignments, keyboard macros,
// per-key colours) without asking. When they differ, the user is asked once, naming the
// profile: write the profile to the keyboard (as a profile switch does), or keep the keyboard's
// settings in the profile. Until the answer, neither the file nor the keyboard is written. The
// settings the keyboard's own keys change (brightness, effect, speed, polling rate, knob) are
// not part of the question: they follow the keyboard as always.
#include "mainwindow/BraksoWareDlg.h"

#include <vector>

#include "assign/ProfileKeyboardMatch.h"
#include "platform/mfc/AppProfile.h"
#include "platform/win32/kernel/Clock.h"
#include "profiles/ProfileFiles.h"
#include "profiles/ProfileRecordCheck.h"
#include "profiles/SettingsImages.h"
#include "res/ResourceIds.h"
#include "ui/CustomMessageBox.h"
#include "ui/Texts.h"

namespace {

// After posting IDOK to an open message box, the box gets this long to close.
constexpr DWORD kMessageBoxCloseWaitMs = 20;

CString CurrentProfileName(const CBraksoWareDlg& dlg) {
  if (dlg.m_nCurProfile < 0 || dlg.m_nCurProfile >= dlg.m_listProfile.GetItemCount()) return CString();
  return dlg.m_listProfile.GetItemText(dlg.m_nCurProfile, 0);
}

}  // namespace

unsigned CBraksoWareDlg::CompareKeyboardWithCurrentProfile(SettingsImage* pProfile) {
  const CString strName = CurrentProfileName(*this);
  const CString strFolder = AppProfileGetString(kProfilePathSection, kProfilePathEntry);
  if (strName.IsEmpty() || strFolder.IsEmpty()) return 0;
  ProfileRecordFault eFault = ProfileRecordFault::None;
  if (!ReadProfileRecord(FormatProfilePath(strFolder, strName), *pProfile, &eFault) ||
      eFault != ProfileRecordFault::None) {
    return 0;
  }
  auto pKeyboard = g_Settings.Snapshot();
  return CompareProfileWithKeyboard(*pProfile, *pKeyboard);
}

void CBraksoWareDlg::AskKeyboardOrProfile() {
  // Settled meanwhile (a later read-back found them alike), or the keyboard is gone: the next
  // read-back asks again.
  if (!m_bKeyboardQuestion || m_bKeyboardQuestionOpen || !m_bConnected || m_bLdromMode) return;
  // A wait box belongs to a reopen or a write under way: the reopen asks once its box has
  // closed (a later read-back asks again).
  if (g_pCustomMessageBox && g_pCustomMessageBox->m_nType == kMessageBoxWait) return;
  const CString strName = CurrentProfileName(*this);
  if (strName.IsEmpty()) {
    m_bKeyboardQuestion = 0;
    return;
  }

  if (CloseCustomMessageBox()) Sleep(kMessageBoxCloseWaitMs);
  CCustomMessageBox box;
  box.m_nType = kMessageBoxYesNo;
  box.m_strMessage.Format(LoadText(IDS_KEYBOARD_DIFFERS), strName.GetString());
  box.m_strYesLabel = LoadText(IDS_KEYBOARD_DIFFERS_WRITE);
  box.m_strNoLabel = LoadText(IDS_KEYBOARD_DIFFERS_KEEP);
  m_bKeyboardQuestionOpen = 1;
  const INT_PTR nAnswer = box.DoModal();
  m_bKeyboardQuestionOpen = 0;
  // Not answered (a reconnect closed it, or the window goes): nothing is written; the next
  // read-back asks again.
  if (box.ClosedByCode() || !GetSafeHwnd() || !m_bKeyboardQuestion) return;
  m_bKeyboardQuestion = 0;
  if (nAnswer == IDOK) {
    // The profile to the keyboard: its file is loaded and written, as a profile switch does.
    ReloadProfile();
  } else {
    // The keyboard's settings, as read, into the profile's file.
    SaveProfile(m_nCurProfile);
  }
}
