// CBraksoWareDlg, the polling rate: the rate buttons and the polling-rate page's rows, the rate
// sent to the keyboard, and the wait while the keyboard leaves the bus and comes back.
#include "mainwindow/BraksoWareDlg.h"

#include <iterator>

#include "device/KeyboardCommands.h"
#include "mainwindow/BraksoWareDlgRestyle.h"
#include "mainwindow/PollingrateDlg.h"
#include "platform/mfc/CMessageBoxDialog.h"
#include "platform/mfc/CWinApp.h"
#include "platform/win32/kernel/Clock.h"
#include "profiles/SettingsImages.h"
#include "res/ResourceIds.h"
#include "ui/CustomMessageBox.h"
#include "ui/FailureMessage.h"
#include "ui/Texts.h"
#include "ui/TrayIcon.h"

namespace {

static_assert(std::size(POLLING_RATE_CODES) == RATE_BUTTON_COUNT);  // the buttons 1059..1062
constexpr UINT kRateBalloonMs = 3000;
constexpr DWORD kMessageBoxSettleMs = 20;
// The keyboard re-enumerates after a rate change and the reopen closes the wait box. The wait
// also ends when the keyboard stays away (gone for kRateAbsentLimitMs after it left) and, in any
// case, after kRateReconnectWaitMs; then the keyboard is reopened anyway.
constexpr UINT kRateReconnectWaitMs = 10000;
constexpr UINT kRateAbsentLimitMs = 5000;
constexpr UINT kRateWaitTickMs = 250;
constexpr UINT_PTR kRateReconnectTimer = 112;  // these two are served by their own procedures
constexpr UINT_PTR kRateAbsenceTimer = 113;
constexpr UINT kReopenSoonMs = 100;

// The wait box of the rate change in progress and how its wait is going (UI thread only).
struct RateWait {
  CCustomMessageBox* pBox = nullptr;
  ULONGLONG ullAbsentSince = 0;  // 0 while the keyboard is there
  bool bEnded = false;           // the wait ran out: time-out or the keyboard stayed away
  bool bStayedAway = false;      // ... because the keyboard stayed away
};
RateWait* g_pRateWait = nullptr;

// Ends the wait, unless a reopen is already showing its own wait box (it closes the rate box
// itself when it is done). Only the rate's own box is closed: a failure shown in front of it
// stays for the user.
void EndRateWait(HWND hWnd) {
  ::KillTimer(hWnd, kRateReconnectTimer);
  ::KillTimer(hWnd, kRateAbsenceTimer);
  if (!g_pRateWait) return;
  const CCustomMessageBox* pFront = g_pCustomMessageBox;
  if (pFront != g_pRateWait->pBox && pFront && pFront->m_nType == kMessageBoxWait) return;
  g_pRateWait->bEnded = true;
  CloseCustomMessageBox(g_pRateWait->pBox);
}

// The whole wait ran out.
void RateWaitTimeout(HWND hWnd, UINT, UINT_PTR, DWORD) { EndRateWait(hWnd); }

// The keyboard left and has stayed away too long.
void RateWaitAbsenceTick(HWND hWnd, UINT, UINT_PTR nIDEvent, DWORD) {
  if (!g_pRateWait || !g_pMainDlg) {
    ::KillTimer(hWnd, nIDEvent);
    return;
  }
  RateWait& wait = *g_pRateWait;
  const ULONGLONG ullNow = GetTickCount64();
  if (g_pMainDlg->m_bConnected) {
    wait.ullAbsentSince = 0;
  } else if (wait.ullAbsentSince == 0) {
    wait.ullAbsentSince = ullNow;
  } else if (ullNow - wait.ullAbsentSince >= kRateAbsentLimitMs) {
    wait.bStayedAway = true;
    EndRateWait(hWnd);
  }
}

// The rate buttons 1059..1062 (nButton 0..3), also posted by the polling-rate page.
void ChangePollingRate(CBraksoWareDlg& dlg, int nButton) {
  const BYTE byCode = POLLING_RATE_CODES[nButton];
  // 1. Only with a keyboard.
  if (!dlg.m_bConnected) return;

  // 2-3. The looks; nothing more when the record and the keyboard both have this rate already
  //      (a keyboard that runs at another rate gets it, whatever the record says).
  restyle::StyleRateButtons(dlg, byCode);
  const BYTE byRecord = g_Settings.Inspect([](const SettingsImage& rec) { return rec.byPollingRate; });
  if (byRecord == byCode && dlg.m_nPollingRate == byCode) return;

  // 5. To the keyboard, which then leaves the bus and comes back. Without its answer nothing
  //    changed: the buttons show the keyboard's rate again and the user is told.
  if (!SetPollingRate(dlg.m_DeviceUpdate, byCode)) {
    restyle::StyleRateButtons(dlg, dlg.m_nPollingRate);
    ShowFailureMessage(IDS_RATE_CHANGE_FAILED);
    return;
  }
  dlg.m_nPollingRate = byCode;

  // 4. Into the record; saved unless a profile apply asked this one change not to be.
  g_Settings.Patch([byCode](SettingsImage& rec) { rec.byPollingRate = byCode; });
  if (dlg.m_bSaveOnRateChange) {
    dlg.SaveProfile(dlg.m_nCurProfile);
  } else {
    dlg.m_bSaveOnRateChange = 1;
  }
  dlg.InvalidateRect(nullptr, FALSE);

  // 6-7. Balloon and the polling page.
  CString strText;
  strText.Format(LoadText(IDS_POLLING_RATE_CHANGED), static_cast<int>(byCode));
  ShowTrayBalloon(LoadText(IDS_POLLING_RATE_TITLE), strText, NIIF_USER | NIIF_NOSOUND, kRateBalloonMs);
  if (g_pPollingrateDlg && g_pPollingrateDlg->GetSafeHwnd()) g_pPollingrateDlg->InvalidateRect(nullptr, FALSE);

  // 8. Wait until the reopen after the keyboard's return closes the box, or the wait runs out.
  if (CloseCustomMessageBox()) Sleep(kMessageBoxSettleMs);
  CCustomMessageBox box;
  box.m_nType = kMessageBoxWait;
  box.m_strMessage = LoadText(IDS_POLLING_RATE_WAIT);
  RateWait wait;
  wait.pBox = &box;
  RateWait* pOuter = g_pRateWait;
  g_pRateWait = &wait;
  dlg.SetTimer(kRateReconnectTimer, kRateReconnectWaitMs, RateWaitTimeout);
  dlg.SetTimer(kRateAbsenceTimer, kRateWaitTickMs, RateWaitAbsenceTick);
  box.DoModal();
  if (dlg.GetSafeHwnd()) {
    dlg.KillTimer(kRateReconnectTimer);
    dlg.KillTimer(kRateAbsenceTimer);
  }
  g_pRateWait = pOuter;
  if (!wait.bEnded || !dlg.GetSafeHwnd()) return;
  // The wait ran out: the controls follow the keyboard's presence and it is reopened.
  dlg.EnableControls(dlg.m_bConnected ? TRUE : FALSE);
  if (!dlg.SetTimer(IDT_DEVICE_OPEN, kReopenSoonMs, nullptr)) AfxMessageBox(LoadText(IDS_TIMER_FAILED));
  if (wait.bStayedAway && !dlg.m_bConnected) ShowFailureMessage(IDS_RATE_NOT_BACK);
}

}  // namespace

void CBraksoWareDlg::OnBnClickedRate1000() { ChangePollingRate(*this, 0); }

void CBraksoWareDlg::OnBnClickedRate2000() { ChangePollingRate(*this, 1); }

void CBraksoWareDlg::OnBnClickedRate4000() { ChangePollingRate(*this, 2); }

void CBraksoWareDlg::OnBnClickedRate8000() { ChangePollingRate(*this, 3); }
