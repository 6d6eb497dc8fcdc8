// CBraksoWareDlg, keyboard options: layout, key count, knob function and polling rate.
// Handlers still to be built have PendingHandler() as their whole body.
#include "app/BraksoWareDlg.h"

#include "app/PendingHandler.h"
#include "app/TrayIcon.h"
#include "assign/PollingrateDlg.h"
#include "device/CommandPacket.h"
#include "platform/mfc/CMessageBoxDialog.h"
#include "platform/mfc/CWinApp.h"
#include "platform/win32/Clock.h"
#include "profiles/SettingsImages.h"
#include "ui/CCustomMessageBox.h"

namespace {

constexpr WORD kEnglishLanguageId = 0x409;
constexpr COLORREF kCaptionWhite = RGB(0xFF, 0xFF, 0xFF);
// Rate codes of the buttons 1059..1062: 1,000 / 2,000 / 4,000 / 8,000 Hz.
constexpr BYTE kRateCodes[RATE_BUTTON_COUNT] = {1, 2, 4, 8};
constexpr UINT kStringRateTitle = 332;    // "POLLING RATE"
constexpr UINT kStringRateChanged = 333;  // "Polling rate changed to %d,000 Hz"
constexpr UINT kStringRateWait = 380;     // "Polling rate is being changed."
constexpr UINT kRateBalloonMs = 3000;
constexpr DWORD kMessageBoxSettleMs = 20;
// The keyboard re-enumerates after a rate change and the reopen closes the wait box. When no
// reopen has closed it after this long, the wait ends and the keyboard is reopened anyway.
constexpr UINT kRateReconnectWaitMs = 10000;
constexpr UINT_PTR kRateReconnectTimer = 112;  // served by its own timer procedure
constexpr UINT kReopenSoonMs = 100;

// The wait box of the rate change in progress, and whether its wait ran out (UI thread only).
CCustomMessageBox* g_pRateWaitBox = nullptr;
bool g_bRateWaitTimedOut = false;

CString LoadText(UINT id) {
  CString s;
  s.LoadString(AfxGetInstanceHandle(), id, kEnglishLanguageId);
  return s;
}

// No reopen came: end the wait, unless a reopen is already showing its own box (it closes the
// rate box itself when it is done).
void RateReconnectTimeout(HWND hWnd, UINT, UINT_PTR nIDEvent, DWORD) {
  ::KillTimer(hWnd, nIDEvent);
  if (!g_pRateWaitBox || g_pCustomMessageBox != g_pRateWaitBox) return;
  g_bRateWaitTimedOut = true;
  CloseCustomMessageBox();
}

// The rate buttons' looks: this one lit and disabled, the other three unlit and enabled.
void StyleRateButtons(CBraksoWareDlg& dlg, int nButton) {
  for (int i = 0; i < RATE_BUTTON_COUNT; ++i) {
    CGdipButton& button = dlg.m_btnRate[i];
    if (!button.GetSafeHwnd()) continue;
    button.SetToggle(i == nButton ? TRUE : FALSE, kCaptionWhite);
    button.EnableWindow(i == nButton ? FALSE : TRUE);
  }
}

// The rate buttons 1059..1062 (nButton 0..3), also posted by the polling-rate page.
void ChangePollingRate(CBraksoWareDlg& dlg, int nButton) {
  const BYTE byCode = kRateCodes[nButton];
  // 1. Only with a keyboard.
  if (!dlg.m_bConnected) return;

  // 2-3. The looks; the rate already set changes nothing more.
  StyleRateButtons(dlg, nButton);
  if (g_Settings.Inspect([](const SettingsImage& rec) { return rec.byPollingRate; }) == byCode) return;

  // 4. Into the record; saved unless a profile apply asked this one change not to be.
  g_Settings.Patch([byCode](SettingsImage& rec) { rec.byPollingRate = byCode; });
  if (dlg.m_bSaveOnRateChange) {
    dlg.SaveProfile(dlg.m_nCurProfile);
  } else {
    dlg.m_bSaveOnRateChange = 1;
  }

  // 5. To the keyboard, which then leaves the bus and comes back.
  const CommandPacket packet = MakeCommand(VCMD_POLLING_RATE, byCode);
  dlg.m_DeviceUpdate.SendCommand(packet.data());
  dlg.InvalidateRect(nullptr, FALSE);

  // 6-7. Balloon and the polling page.
  CString strText;
  strText.Format(LoadText(kStringRateChanged), static_cast<int>(byCode));
  ShowTrayBalloon(LoadText(kStringRateTitle), strText, NIIF_USER | NIIF_NOSOUND, kRateBalloonMs);
  if (g_pPollingrateDlg && g_pPollingrateDlg->GetSafeHwnd()) g_pPollingrateDlg->InvalidateRect(nullptr, FALSE);

  // 8. Wait until the reopen after the keyboard's return closes the box; at most
  // kRateReconnectWaitMs, then the wait ends, the controls follow the keyboard's presence and
  // the reopen (timer 104) runs anyway.
  if (CloseCustomMessageBox()) Sleep(kMessageBoxSettleMs);
  CCustomMessageBox box;
  box.m_nType = kMessageBoxWait;
  box.m_strMessage = LoadText(kStringRateWait);
  CCustomMessageBox* pOuter = g_pRateWaitBox;
  const bool bOuterTimedOut = g_bRateWaitTimedOut;
  g_pRateWaitBox = &box;
  g_bRateWaitTimedOut = false;
  dlg.SetTimer(kRateReconnectTimer, kRateReconnectWaitMs, RateReconnectTimeout);
  box.DoModal();
  dlg.KillTimer(kRateReconnectTimer);
  const bool bTimedOut = g_bRateWaitTimedOut;
  g_pRateWaitBox = pOuter;
  g_bRateWaitTimedOut = bOuterTimedOut;
  if (!bTimedOut || !dlg.GetSafeHwnd()) return;
  dlg.EnableControls(dlg.m_bConnected ? TRUE : FALSE);
  if (!dlg.SetTimer(IDT_DEVICE_OPEN, kReopenSoonMs, nullptr)) AfxMessageBox(u"ERROR: Failed to set timer!");
}

}  // namespace

void CBraksoWareDlg::OnBnClickedUs() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedUk() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedKr() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedWindowsKey() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedKeyValue() { PendingHandler(); }

void CBraksoWareDlg::OnMenuKeyValue87() { PendingHandler(); }

void CBraksoWareDlg::OnMenuKeyValue84() { PendingHandler(); }

void CBraksoWareDlg::OnMenuKeyValue86() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedWheel() { PendingHandler(); }

void CBraksoWareDlg::OnKnobVolume() { PendingHandler(); }

void CBraksoWareDlg::OnKnobPrevNext() { PendingHandler(); }

void CBraksoWareDlg::OnKnobMonitor() { PendingHandler(); }

void CBraksoWareDlg::OnKnobKeyboard() { PendingHandler(); }

void CBraksoWareDlg::OnKnobScroll() { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedKnobButton(UINT) { PendingHandler(); }

void CBraksoWareDlg::OnBnClickedRate1000() { ChangePollingRate(*this, 0); }

void CBraksoWareDlg::OnBnClickedRate2000() { ChangePollingRate(*this, 1); }

void CBraksoWareDlg::OnBnClickedRate4000() { ChangePollingRate(*this, 2); }

void CBraksoWareDlg::OnBnClickedRate8000() { ChangePollingRate(*this, 3); }
