// CBraksoWareDlg, keyboard options: layout, key count, knob function and polling rate.
#include "mainwindow/BraksoWareDlg.h"

#include <algorithm>

#include "mainwindow/PopupMenus.h"
#include "ui/Texts.h"
#include "ui/TrayIcon.h"
#include "mainwindow/AssignWnd.h"
#include "mainwindow/PaletteLook.h"
#include "mainwindow/PollingrateDlg.h"
#include "mainwindow/BraksoWareDlgRestyle.h"
#include "device/KeyboardCommands.h"
#include "mainwindow/FrontLed.h"
#include "platform/mfc/CMessageBoxDialog.h"
#include "platform/mfc/CWinApp.h"
#include "platform/win32/kernel/Clock.h"
#include "profiles/SettingsImages.h"
#include "res/ResourceIds.h"
#include "ui/CCustomMessageBox.h"
#include "ui/FailureMessage.h"

namespace {

constexpr COLORREF kCaptionWhite = RGB(0xFF, 0xFF, 0xFF);
// Rate codes of the buttons 1059..1062: 1,000 / 2,000 / 4,000 / 8,000 Hz.
constexpr BYTE kRateCodes[RATE_BUTTON_COUNT] = {1, 2, 4, 8};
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
  const BYTE byCode = kRateCodes[nButton];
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

// ---- Layout, key count ------------------------------------------------------------------------

constexpr int kLayoutUs = 0, kLayoutUk = 1, kLayoutKr = 2;
constexpr DWORD kLayoutPauseMs = 100;
constexpr UINT kCentredLine = 37;
constexpr COLORREF kLayoutUnlit = RGB(0x67, 0x67, 0x67);
constexpr UINT kKeyCountCommands[3] = {ID_KEY_VALUE_87, ID_KEY_VALUE_84, ID_KEY_VALUE_86};

// The picture of a layout in a key-count variant.
int PictureCodeOf(int nLayout, int nVariant) {
  static constexpr int kUs[3] = {0, 3, 6};
  static constexpr int kUk[3] = {1, 4, 7};
  const int v = std::clamp(nVariant, 0, 2);
  if (nLayout == kLayoutUk) return kUk[v];
  if (nLayout == kLayoutKr) return v == 0 ? 2 : 5;
  return kUs[v];
}

// The picture after a key-count choice: the variant's picture within the layout.
int PictureAfterKeyCount(int nCode, int nVariant) {
  switch (nVariant) {
    case 0:
      if (nCode == 4 || nCode == 7) return 1;
      if (nCode == 3 || nCode == 5 || nCode == 6) return 0;
      return nCode;
    case 1:
      if (nCode == 0 || nCode == 2 || nCode == 6) return 3;
      if (nCode == 1 || nCode == 7) return 4;
      return nCode;
    default:
      if (nCode == 0 || nCode == 2 || nCode == 3) return 6;
      if (nCode == 1 || nCode == 4) return 7;
      return nCode;
  }
}

const char16_t* KeyCountLabel(int nLayout, int nVariant) {
  static const char16_t* const kUs[] = {u"87KEY", u"84KEY", u"86KEY"};
  static const char16_t* const kOther[] = {u"88KEY", u"85KEY", u"87KEY"};
  const int v = std::clamp(nVariant, 0, 2);
  return nLayout == kLayoutUs ? kUs[v] : kOther[v];
}

// Both pictures take the current code and repaint.
void ApplyPictureCode(CBraksoWareDlg& dlg) {
  if (g_pAssignWnd) g_pAssignWnd->SetLayout(dlg.m_nPictureCode);
  SetFrontLedLayout(dlg.m_nPictureCode);
  if (g_pAssignWnd && g_pAssignWnd->GetSafeHwnd()) g_pAssignWnd->Invalidate(FALSE);
  if (g_pFrontLed && g_pFrontLed->GetSafeHwnd()) g_pFrontLed->Invalidate(FALSE);
  if (dlg.GetSafeHwnd()) dlg.Invalidate(FALSE);
}

// The three layout buttons: nLayout's lit and disabled, the other two unlit and enabled, so
// that every layout can be reached from every other.
void StyleLayoutButtons(CBraksoWareDlg& dlg, int nLayout) {
  CGdipButton* apButtons[3] = {&dlg.m_btnUs, &dlg.m_btnUk, &dlg.m_btnKr};
  for (int i = 0; i < 3; ++i) {
    CGdipButton& button = *apButtons[i];
    if (!button.GetSafeHwnd()) continue;
    button.SetToggle(i == nLayout ? TRUE : FALSE, i == nLayout ? kCaptionWhite : kLayoutUnlit);
    button.EnableWindow(i == nLayout ? FALSE : TRUE);
  }
}

// US, UK and KR alike: asked first, then the keyboard's layout, the buttons, the picture and
// (through the posted key-count command) the key-count label.
void ChangeLayout(CBraksoWareDlg& dlg, int nLayout) {
  if (AfxMessageBox(LoadText(IDS_LAYOUT_QUESTION), MB_YESNO) != IDYES) return;
  // KR also resets the keyboard's assignments, lighting and macros first (with its own question
  // unless the table read from the keyboard was invalid).
  if (nLayout == kLayoutKr) dlg.OnBnClickedReset();
  StyleLayoutButtons(dlg, nLayout);
  dlg.m_nLayout = nLayout;
  SetLayout(dlg.m_DeviceUpdate, static_cast<BYTE>(nLayout));
  Sleep(kLayoutPauseMs);
  dlg.m_nPictureCode = PictureCodeOf(nLayout, dlg.m_nSizeVariant);
  restyle::ReloadKeyboardPictures();
  ApplyPictureCode(dlg);
  // The key-count command runs after this handler and sets the label for the new layout.
  dlg.PostMessage(WM_COMMAND, kKeyCountCommands[std::clamp(dlg.m_nSizeVariant, 0, 2)], 0);
}

void ChooseKeyCount(CBraksoWareDlg& dlg, int nVariant) {
  dlg.m_nSizeVariant = nVariant;
  const int nCode = PictureAfterKeyCount(dlg.m_nPictureCode, nVariant);
  if (nCode != dlg.m_nPictureCode) {
    dlg.m_nPictureCode = nCode;
    restyle::ReloadKeyboardPictures();
  }
  if (dlg.m_btnKeyValue.GetSafeHwnd()) {
    CRect rc;
    dlg.m_btnKeyValue.GetClientRect(&rc);
    dlg.m_btnKeyValue.SetLabel(CString(KeyCountLabel(dlg.m_nLayout, nVariant)), rc, dlg.m_lfCaption, kCentredLine,
                               kLayoutUnlit);
  }
  ApplyPictureCode(dlg);
}

// Tracks a builder's menu under the button.
void TrackUnder(CBraksoWareDlg& dlg, CGdipButton& button, CMenuXP* pBar) {
  if (!pBar) return;
  CRect rc;
  button.GetWindowRect(&rc);
  TrackBuiltPopupMenu(pBar, &dlg, rc.left, rc.bottom);
}

// ---- Knob -------------------------------------------------------------------------------------

void ChooseKnobFunction(CBraksoWareDlg& dlg, int n) {
  // 1.
  dlg.m_nKnobFunction = static_cast<BYTE>(n);
  SetKnob(dlg.m_DeviceUpdate, static_cast<BYTE>(n));
  // 2. The WHEEL button names it.
  restyle::StyleWheel(dlg);
  // 3. The table and its knob records come back from the keyboard.
  dlg.ReadRemapTable();
  // 4.
  g_Settings.Patch([n](SettingsImage& rec) { rec.byKnobFunction = static_cast<BYTE>(n); });
  dlg.SaveProfile(dlg.m_nCurProfile);
  if (dlg.GetSafeHwnd()) dlg.Invalidate(FALSE);
}

}  // namespace

void CBraksoWareDlg::OnBnClickedUs() { ChangeLayout(*this, kLayoutUs); }

void CBraksoWareDlg::OnBnClickedUk() { ChangeLayout(*this, kLayoutUk); }

void CBraksoWareDlg::OnBnClickedKr() { ChangeLayout(*this, kLayoutKr); }

void CBraksoWareDlg::OnBnClickedWindowsKey() {
  if (m_nSizeVariant == 1) {
    m_nSizeVariant = 0;
    const int nCode = m_nPictureCode == 4 ? 1 : (m_nPictureCode == 3 || m_nPictureCode == 5) ? 0 : m_nPictureCode;
    if (nCode != m_nPictureCode) {
      m_nPictureCode = nCode;
      restyle::ReloadKeyboardPictures();
    }
  }
  ApplyPictureCode(*this);
  if (m_btnWindowsKey.GetSafeHwnd()) m_btnWindowsKey.SetToggle(m_nSizeVariant != 0 ? TRUE : FALSE, kCaptionWhite);
}

void CBraksoWareDlg::OnBnClickedKeyValue() { TrackUnder(*this, m_btnKeyValue, BuildKeyCountMenu()); }

void CBraksoWareDlg::OnMenuKeyValue87() { ChooseKeyCount(*this, 0); }

void CBraksoWareDlg::OnMenuKeyValue84() { ChooseKeyCount(*this, 1); }

void CBraksoWareDlg::OnMenuKeyValue86() { ChooseKeyCount(*this, 2); }

void CBraksoWareDlg::OnBnClickedWheel() { TrackUnder(*this, m_btnWheel, BuildWheelMenu()); }

void CBraksoWareDlg::OnKnobVolume() { ChooseKnobFunction(*this, 0); }

void CBraksoWareDlg::OnKnobPrevNext() { ChooseKnobFunction(*this, 1); }

void CBraksoWareDlg::OnKnobMonitor() { ChooseKnobFunction(*this, 2); }

void CBraksoWareDlg::OnKnobKeyboard() { ChooseKnobFunction(*this, 3); }

void CBraksoWareDlg::OnKnobScroll() { ChooseKnobFunction(*this, 4); }

void CBraksoWareDlg::OnBnClickedKnobButton(UINT nID) {
  if (nID < IDC_KNOB_VOLUME || nID > IDC_KNOB_SCROLL) return;
  palette::LightKnob(*this, nID);
  ChooseKnobFunction(*this, static_cast<int>(nID - IDC_KNOB_VOLUME));
}

void CBraksoWareDlg::OnBnClickedRate1000() { ChangePollingRate(*this, 0); }

void CBraksoWareDlg::OnBnClickedRate2000() { ChangePollingRate(*this, 1); }

void CBraksoWareDlg::OnBnClickedRate4000() { ChangePollingRate(*this, 2); }

void CBraksoWareDlg::OnBnClickedRate8000() { ChangePollingRate(*this, 3); }
