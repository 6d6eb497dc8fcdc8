// CBraksoWareDlg, per-key colours: selection, upload, read-back and the colour pickers.
// Handlers still to be built have PendingHandler() as their whole body.
#include "app/BraksoWareDlg.h"

#include <cstring>

#include "app/MainWindowGlobals.h"
#include "app/PendingHandler.h"
#include "assign/AssignWnd.h"
#include "device/CommandPacket.h"
#include "lighting/FrontLed.h"
#include "lighting/KeyColorTransfer.h"
#include "platform/mfc/CMessageBoxDialog.h"
#include "platform/win32/CommonControls.h"
#include "platform/win32/WinUser.h"
#include "profiles/SettingsImages.h"

namespace {

constexpr COLORREF kCaptionWhite = RGB(0xFF, 0xFF, 0xFF);
constexpr int kCaptionIndent = 20;
constexpr int kProgressDone = 100;

// Runs a window change on the UI thread: at once when called there, else queued to it. A
// queued change finds the window again by its handle, so a window destroyed in between is left
// alone.
template <class Change>
void OnUiThread(CBraksoWareDlg* pDlg, Change change) {
  if (tv::platform::IsUiThread()) {
    change(*pDlg);
    return;
  }
  const HWND hWnd = pDlg->GetSafeHwnd();
  tv::platform::PostToUiThread([hWnd, change] {
    if (g_pMainDlg && hWnd && g_pMainDlg->GetSafeHwnd() == hWnd) change(*g_pMainDlg);
  });
}

void Repaint(CWnd* pWnd) {
  if (pWnd && pWnd->GetSafeHwnd()) pWnd->InvalidateRect(nullptr, FALSE);
}

}  // namespace

void CBraksoWareDlg::SetSelectedKeysColor(COLORREF) { PendingHandler(); }

void CBraksoWareDlg::UploadKeyColors() {
  // 1. The working colours into the record, saved.
  g_Settings.Write(SETTINGS_OFS_KEY_COLORS, g_clrKeyColors, sizeof g_clrKeyColors);
  SaveProfile(m_nCurProfile);

  // 2-3. The keyboard's part: one fill for a 105-key selection, else batches of 15 and the mask.
  const std::vector<unsigned int> vecKeys = g_vecSelectedKeys;
  COLORREF aColors[KEY_COLOR_COUNT];
  std::memcpy(aColors, g_clrKeyColors, sizeof aColors);
  BYTE abyMask[LED_KEY_MASK_SIZE];
  LedColor16 wLast = m_wLastColor16;
  const BOOL bFill = UploadKeyColorSequence(m_DeviceUpdate, vecKeys, aColors, abyMask, wLast);
  m_wLastColor16 = wLast;
  std::memcpy(g_abyLedKeyMask, abyMask, sizeof g_abyLedKeyMask);
  if (!bFill) {
    OnUiThread(this, [](CBraksoWareDlg& dlg) {
      if (!dlg.m_btnPreSetMode.GetSafeHwnd()) return;
      CRect rc;
      dlg.m_btnPreSetMode.GetClientRect(&rc);
      rc.left += kCaptionIndent;
      dlg.m_btnPreSetMode.SetLabel(u"STATIC PRESET", rc, dlg.m_lfCaption, DT_VCENTER | DT_SINGLELINE, kCaptionWhite);
      dlg.m_btnPreSetMode.SetToggle(FALSE, kCaptionWhite);
    });
  }

  // 4. On the mask layer the keyboard shows the key mask.
  if (m_bMaskLayer) {
    const CommandPacket mask = MakeCommand(VCMD_LED_MODE, LEDMODE_KEY_MASK, 0);
    m_DeviceUpdate.SendCommand(mask.data());
    g_Settings.Patch([](SettingsImage& rec) {
      rec.byEffectKind = 4;
      rec.byEffectMode = 0;
    });
    SaveProfile(m_nCurProfile);
  }

  // 5. The picker and, on the colour layer, the effect buttons: static key colours.
  OnUiThread(this, [](CBraksoWareDlg& dlg) {
    Repaint(g_pFrontLed);
    if (dlg.m_bMaskLayer) return;
    if (dlg.m_btnWave.GetSafeHwnd()) {
      dlg.m_btnWave.SetToggle(FALSE, kCaptionWhite);
      dlg.m_btnWave.EnableWindow(TRUE);
    }
    if (dlg.m_btnKeyLed.GetSafeHwnd()) {
      dlg.m_btnKeyLed.SetToggle(TRUE, kCaptionWhite);
      dlg.m_btnKeyLed.EnableWindow(FALSE);
    }
    if (dlg.m_btnKeyMask.GetSafeHwnd()) {
      dlg.m_btnKeyMask.SetToggle(FALSE, kCaptionWhite);
      dlg.m_btnKeyMask.EnableWindow(TRUE);
    }
  });

  // 6. With the LEDs off, the on/off state goes to the keyboard again a second later.
  if (!m_bLedOn) {
    OnUiThread(this, [](CBraksoWareDlg& dlg) {
      if (dlg.GetSafeHwnd() && !dlg.SetTimer(IDT_LED_ONOFF, 1000, nullptr))
        AfxMessageBox(u"ERROR: Failed to set timer!");
    });
  }
}

void CBraksoWareDlg::ReadBackKeyColors() {
  // 1. Progress from 0.
  m_nReadBackPercent = 0;
  if (m_progressReadBack.GetSafeHwnd()) m_progressReadBack.SendMessage(PBM_SETPOS, 0);

  // 2. The 106 colours in batches of 15. A batch without an answer keeps its keys' colours.
  COLORREF aColors[KEY_COLOR_COUNT];
  std::memcpy(aColors, g_clrKeyColors, sizeof aColors);
  bool aAnswered[KEY_COLOR_COUNT] = {};
  const int nFailed = ReadKeyColorsInBatches(m_DeviceUpdate, aColors, aAnswered, [this](int nDone) {
    const int nPercent = static_cast<int>(nDone * 100 / static_cast<double>(KEY_COLOR_COUNT));
    if (nPercent == m_nReadBackPercent) return;
    m_nReadBackPercent = nPercent;
    if (m_progressReadBack.GetSafeHwnd()) m_progressReadBack.SendMessage(PBM_SETPOS, static_cast<WPARAM>(nPercent));
  });
  g_Settings.Patch([&](SettingsImage& rec) {
    for (int k = 0; k < KEY_COLOR_COUNT; ++k) {
      if (!aAnswered[k]) continue;
      rec.clrKeys[k] = aColors[k];
      g_clrKeyColors[k] = aColors[k];
    }
  });

  // 3. LEDs off: every key shows black (the record keeps the colours read).
  if (!m_bLedOn) std::memset(g_clrKeyColors, 0, sizeof g_clrKeyColors);

  // 4. Only a read-back that got every batch counts as the keyboard's state: after a failed
  // batch nothing is saved or declared saved.
  if (nFailed == 0) {
    if (m_bCompareColors) {
      m_bCompareColors = 0;
      if (AreKeyColorsDifferent(g_Settings, g_SettingsSaved)) SaveProfile(m_nCurProfile);
    } else {
      g_SettingsSaved.CopyFrom(g_Settings);
    }
  }

  // 5. Repaint; progress to the end.
  Repaint(g_pAssignWnd);
  Repaint(g_pFrontLed);
  if (m_progressReadBack.GetSafeHwnd()) m_progressReadBack.SendMessage(PBM_SETPOS, kProgressDone);
  Repaint(this);
}

void CBraksoWareDlg::OnBnClickedSelectAll() { PendingHandler(); }

LRESULT CBraksoWareDlg::OnColorPickerSelChange(WPARAM, LPARAM) { return PendingHandler<LRESULT>(); }

LRESULT CBraksoWareDlg::OnColorPickerSelEndOk(WPARAM, LPARAM) { return PendingHandler<LRESULT>(); }
