// CBraksoWareDlg, keyboard options: layout, key count and knob function.
#include "mainwindow/BraksoWareDlg.h"

#include <algorithm>
#include <iterator>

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
#include "ui/CustomMessageBox.h"
#include "ui/FailureMessage.h"

namespace {

constexpr COLORREF kCaptionWhite = RGB(0xFF, 0xFF, 0xFF);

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
