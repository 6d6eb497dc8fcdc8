// The raw-input router: the main window's relay hands every keyboard and mouse record here, and
// the router passes it to the open macro dialog, in the order key item dialog, recorder, mouse
// item dialog. With none of them open, the position hot key inserts the cursor position into the
// current macro of the macro page.
#include "keys/KeyCodeTable.h"
#include "macros/AddKeyboard.h"
#include "macros/AddMouse.h"
#include "macros/AppIni.h"
#include "macros/KeyLookups.h"
#include "macros/MacroDialogs.h"
#include "mainwindow/MacroDlg.h"
#include "macros/MacroRec.h"
#include "macros/RecStatus.h"
#include "platform/win32/user/DisplayMonitors.h"

namespace {

BOOL IsPress(UINT nMessage) { return nMessage == WM_KEYDOWN || nMessage == WM_SYSKEYDOWN; }
BOOL IsRelease(UINT nMessage) { return nMessage == WM_KEYUP || nMessage == WM_SYSKEYUP; }

DWORD CaptureKey() { return g_AppIni ? g_AppIni->KeyMousePosCapture : APPINI_DEFAULT_KEY_CAPTURE; }

// The cursor relative to the virtual screen's origin.
POINT CursorOnVirtualScreen() {
  POINT pt{0, 0};
  GetCursorPos(&pt);
  pt.x -= GetSystemMetrics(SM_XVIRTUALSCREEN);
  pt.y -= GetSystemMetrics(SM_YVIRTUALSCREEN);
  return pt;
}

struct MouseCode {
  USHORT usFlag;
  WORD wCode;
  BOOL bDown;
};
constexpr MouseCode kMouseCodes[] = {
    {RI_MOUSE_LEFT_BUTTON_DOWN, 1, TRUE},   {RI_MOUSE_LEFT_BUTTON_UP, 1, FALSE},
    {RI_MOUSE_RIGHT_BUTTON_DOWN, 2, TRUE},  {RI_MOUSE_RIGHT_BUTTON_UP, 2, FALSE},
    {RI_MOUSE_MIDDLE_BUTTON_DOWN, 4, TRUE}, {RI_MOUSE_MIDDLE_BUTTON_UP, 4, FALSE},
    {RI_MOUSE_BUTTON_4_DOWN, 5, TRUE},      {RI_MOUSE_BUTTON_4_UP, 5, FALSE},
    {RI_MOUSE_BUTTON_5_DOWN, 6, TRUE},      {RI_MOUSE_BUTTON_5_UP, 6, FALSE},
};

// Whether the window under the point is the recorder's START/STOP or the strip's STOP button.
BOOL IsOverStopButton(POINT ptScreen) {
  const HWND hUnder = ::WindowFromPoint(ptScreen);
  if (!hUnder) return FALSE;
  if (g_pMacroRec && g_pMacroRec->m_btnStartStop.m_hWnd == hUnder) return TRUE;
  if (g_pRecStatus && g_pRecStatus->m_btnStop.m_hWnd == hUnder) return TRUE;
  return FALSE;
}

}  // namespace

void DispatchRawKeyboard(const RAWKEYBOARD* pKeyboard) {
  if (!pKeyboard) return;
  const UINT nMsg = pKeyboard->Message;
  if (g_pAddKeyboard) {
    g_pAddKeyboard->OnRawKey(pKeyboard);
    return;
  }
  if (g_pMacroRec) {
    if (!IsPress(nMsg) && !IsRelease(nMsg)) return;
    const UINT nUsage = RecVkToHidUsage(pKeyboard->VKey, pKeyboard->Flags, pKeyboard->MakeCode);
    const int nRow = nUsage ? FindKeyIndexByHidUsage(nUsage) : -1;
    if (nRow < 0) return;  // a key with no row in the key table is not recorded
    CMacroRec::RecEvent ev;
    ev.bKey = TRUE;
    ev.wCode = g_KeyCodeTable[nRow].usVKey;
    ev.wScan = g_KeyCodeTable[nRow].usScanCode;
    ev.bDown = IsPress(nMsg);
    g_pMacroRec->QueueEvent(ev);
    return;
  }
  if (g_pAddMouse) {
    if (IsPress(nMsg) && (pKeyboard->VKey & 0xFF) == CaptureKey()) g_pAddMouse->CapturePosition();
    return;
  }
}

void CMacroDlg::DispatchRawMouse(const RAWMOUSE* pMouse) {
  if (!pMouse || (pMouse->ulExtraInformation & 0x10000)) return;
  POINT ptScreen{0, 0};
  GetCursorPos(&ptScreen);
  const POINT pt = CursorOnVirtualScreen();
  WORD wCode = 0;
  BOOL bDown = FALSE;
  for (const MouseCode& m : kMouseCodes) {
    if (pMouse->usButtonFlags & m.usFlag) {
      wCode = m.wCode;
      bDown = m.bDown;
      break;
    }
  }
  if (!wCode && (pMouse->usButtonFlags & RI_MOUSE_WHEEL)) {
    wCode = static_cast<SHORT>(pMouse->usButtonData) > 0 ? REC_CODE_WHEEL_UP : REC_CODE_WHEEL_DOWN;
    bDown = TRUE;
  }
  const BOOL bMoved = pMouse->lLastX != 0 || pMouse->lLastY != 0;

  if (g_pAddMouse) {
    g_pAddMouse->ShowCursorPosition(pt);
    if (wCode == CaptureKey() && bDown) g_pAddMouse->CapturePosition();
    return;
  }
  if (g_pMacroRec) {
    if (!g_pMacroRec->m_bRecording || IsOverStopButton(ptScreen)) return;
    CMacroRec::RecEvent ev;
    ev.wCode = wCode;
    ev.bDown = bDown;
    ev.bMoved = bMoved;
    ev.wWheelData = pMouse->usButtonData;
    ev.pt = pt;
    g_pMacroRec->QueueEvent(ev);
    return;
  }
  if (wCode == CaptureKey() && bDown && g_pMacroItemTarget) {
    const int nRow = g_pMacroItemTarget->GetInsertIndex();
    if (nRow < 0) return;
    const MacroItem item{MACRO_ITEM_MOUSE, pt.x, pt.y, static_cast<std::int32_t>(MACRO_MOUSE_ABSOLUTE_POS)};
    g_pMacroItemTarget->InsertItem(nRow, &item, FALSE);
  }
}
