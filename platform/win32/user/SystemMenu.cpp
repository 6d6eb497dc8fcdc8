// The window menu of top-level windows (GetSystemMenu) and its Alt+Space popup.
#include "platform/win32/user/Menus.h"
#include "platform/internal/win32/user/WindowRecord.h"

using tv::win::FindWindowRecord;
using tv::win::OnUiThread;
using tv::win::WindowRecord;

namespace {

// The items a new window menu holds; the minimise item only with a minimise box.
HMENU NewSystemMenu(DWORD style) {
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, SC_MOVE, u"&Move");
  if (style & WS_MINIMIZEBOX) AppendMenuW(menu, MF_STRING, SC_MINIMIZE, u"Mi&nimize");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, SC_CLOSE, u"&Close\tAlt+F4");
  return menu;
}

}  // namespace

HMENU GetSystemMenu(HWND hwnd, BOOL bRevert) {
  return OnUiThread([&]() -> HMENU {
    WindowRecord* rec = FindWindowRecord(hwnd);
    if (!rec || rec->parent || !(rec->style & WS_SYSMENU)) return nullptr;
    if (bRevert) {
      if (rec->systemMenu) DestroyMenu(rec->systemMenu);
      rec->systemMenu = nullptr;
      return nullptr;
    }
    if (!rec->systemMenu) rec->systemMenu = NewSystemMenu(rec->style);
    return rec->systemMenu;
  });
}

void TrackSystemMenu(HWND hwnd) {
  OnUiThread([&] {
    WindowRecord* rec = FindWindowRecord(hwnd);
    if (!rec) return;
    const HWND top = rec->TopLevel()->handle;
    const HMENU menu = GetSystemMenu(top, FALSE);
    if (!menu) return;
    RECT r{};
    GetWindowRect(top, &r);
    const UINT chosen = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, r.left,
                                                         r.top, 0, top, nullptr));
    if (chosen && IsWindow(top)) PostMessageW(top, WM_SYSCOMMAND, chosen, 0);
  });
}
