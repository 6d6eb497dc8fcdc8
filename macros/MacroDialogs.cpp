#include "macros/MacroDialogs.h"

#include "macros/KeyboardAdd.h"
#include "macros/MacroRec.h"

CMacroRec* g_pMacroRec = nullptr;
CRecStatus* g_pRecStatus = nullptr;
CAddKeyboard* g_pAddKeyboard = nullptr;
CAddMouse* g_pAddMouse = nullptr;
CWnd* g_pRecordOwner = nullptr;
IMacroItemTarget* g_pMacroItemTarget = nullptr;

WORD g_wLastKeyVk = 48;  // the "0" key
WORD g_wLastKeyScan = 11;
int g_nLastKeyAction = 3;
DWORD g_dwLastMouseFlags = 6;  // a left click
POINT g_ptLastMouse{0, 0};
POINT g_ptLastCapture{0, 0};

void ShowMainWindowForRecording(BOOL bShow) {
  CWnd* pPage = g_pRecordOwner;
  if (!pPage || !pPage->m_hWnd) return;
  CWnd* pMain = pPage->GetParent();
  if (bShow) {
    if (pMain && pMain->m_hWnd) {
      pMain->CenterWindow();
      pMain->ShowWindow(SW_SHOW);
    }
    pPage->ShowWindow(SW_SHOW);
  } else {
    // A real hide: the windows leave the screen and the task bar.
    pPage->ShowWindow(SW_HIDE);
    if (pMain && pMain->m_hWnd) pMain->ShowWindow(SW_HIDE);
  }
}

void FillMacroDialogGlobalSlots(CGlobalObjectSlots& slots) {
  slots.Fill(
      GlobalRow::KeyboardAddButtons,
      [] {
        g_KeyboardAddButtons = std::make_unique<KeyboardAddButtonArray>();
        g_KeyboardAddButtonText = std::make_unique<std::array<CString, KEYBOARD_ADD_KEY_COUNT>>();
      },
      [] {
        g_KeyboardAddButtons.reset();
        g_KeyboardAddButtonText.reset();
      });
  slots.Fill(
      GlobalRow::RecorderWorkArrays, [] { std::vector<DWORD>().swap(g_vecRecHeldKeys); },
      [] { std::vector<DWORD>().swap(g_vecRecHeldKeys); });
}
