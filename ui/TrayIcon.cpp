#include "ui/TrayIcon.h"

#include <algorithm>
#include <string>

#include "platform/win32/user/WinUser.h"

NOTIFYICONDATAW g_TrayIconData{};

namespace {

template <size_t N>
void CopyField(WCHAR (&field)[N], const CString& str) {
  const std::u16string text(static_cast<LPCWSTR>(str));
  const size_t n = std::min(text.size(), N - 1);
  std::copy_n(text.data(), n, field);
  field[n] = 0;
}

}  // namespace

void ModifyTrayIcon(std::function<void(NOTIFYICONDATAW&)> fnChange) {
  tv::platform::PostToUiThread([fnChange = std::move(fnChange)] {
    if (!g_TrayIconData.hWnd) return;  // no icon (before the launcher starts or after it ends)
    // A balloon is shown by the change that asks for it, never again by a later change.
    g_TrayIconData.uFlags &= ~NIF_INFO;
    fnChange(g_TrayIconData);
    Shell_NotifyIconW(NIM_MODIFY, &g_TrayIconData);
  });
}

void ShowTrayBalloon(const CString& strTitle, const CString& strText, DWORD dwInfoFlags, UINT uTimeoutMs) {
  ModifyTrayIcon([strTitle, strText, dwInfoFlags, uTimeoutMs](NOTIFYICONDATAW& nid) {
    nid.uFlags |= NIF_INFO;
    CopyField(nid.szInfoTitle, strTitle);
    CopyField(nid.szInfo, strText);
    nid.uTimeout = uTimeoutMs;
    nid.dwInfoFlags = dwInfoFlags;
  });
}

void SetTrayIcon(HICON hIcon) {
  ModifyTrayIcon([hIcon](NOTIFYICONDATAW& nid) {
    nid.uFlags |= NIF_ICON;
    nid.hIcon = hIcon;
  });
}
