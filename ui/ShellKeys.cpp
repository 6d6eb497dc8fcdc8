#include "ui/ShellKeys.h"

ShellKeyFilter FilterShellKeys(CWnd* pWnd, MSG* pMsg) {
  constexpr WPARAM kEsc = 0x1B, kLeftWin = 0x5B, kRightWin = 0x5C, kSpace = 0x20, kEnter = 0x0D;
  constexpr WPARAM kF1 = 0x70, kF4 = 0x73, kAlt = 0x12;
  const UINT msg = pMsg->message;
  const WPARAM vk = pMsg->wParam;
  if (msg == WM_KEYDOWN && (vk == kEsc || vk == kLeftWin || vk == kRightWin || vk == kSpace || vk == kEnter)) {
    pMsg->wParam = 0;
    return ShellKeyFilter::Translate;
  }
  if ((msg == WM_KEYDOWN || msg == WM_KEYUP) && vk == kF1) {
    pMsg->wParam = 0;
    return ShellKeyFilter::PassOn;
  }
  if (msg == WM_SYSKEYDOWN && vk == kF4) return ShellKeyFilter::Drop;
  if ((msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) && vk == kAlt) {
    pMsg->wParam = 0;
    if (pWnd) pWnd->SetFocus();
    return ShellKeyFilter::PassOn;
  }
  return ShellKeyFilter::Translate;
}

PageKey NeutralisePageKeys(MSG* pMsg) {
  if (!pMsg || (pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN)) return PageKey::Other;
  PageKey key = PageKey::Other;
  switch (pMsg->wParam) {
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_SPACE:
    case VK_LWIN:
    case VK_RWIN: key = PageKey::Neutralised; break;
    case VK_F1: key = PageKey::F1; break;
    case VK_MENU: key = PageKey::Alt; break;
    default: return PageKey::Other;
  }
  pMsg->wParam = 0;
  return key;
}

BOOL FilterNameDialogKeys(MSG* pMsg, HWND hEdit) {
  constexpr WPARAM kEsc = 0x1B, kSpace = 0x20;
  const UINT msg = pMsg->message;
  const bool bSpace = pMsg->wParam == kSpace && (msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_CHAR);
  if (bSpace && hEdit && pMsg->hwnd == hEdit) {
    if (msg == WM_KEYDOWN) ::TranslateMessage(pMsg);
    ::DispatchMessageW(pMsg);
    return TRUE;
  }
  if (msg == WM_KEYDOWN && (pMsg->wParam == kEsc || pMsg->wParam == kSpace)) pMsg->wParam = 0;
  return FALSE;
}
