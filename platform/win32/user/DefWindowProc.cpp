// The default window procedure, the dialog manager's default procedure and its keyboard
// handling (IsDialogMessage), EndDialog and tab order.
#include <QEventLoop>

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/win32/user/Menus.h"
#include "platform/win32/user/WinUser.h"
#include "platform/internal/win32/user/WindowRecord.h"
#include "platform/internal/win32/user/WindowWidget.h"

namespace tv::win {
void StartSystemMove(WindowRecord* top);
}

using namespace tv::win;

namespace {

// The window's text, font and icons.
std::optional<LRESULT> DefTextFontAndIcons(WindowRecord* rec, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT: {
      auto* text = reinterpret_cast<LPCWSTR>(lParam);
      rec->text = text ? std::u16string(text) : std::u16string();
      if (!rec->parent && rec->widget)
        rec->widget->setWindowTitle(QString::fromUtf16(rec->text.data(), static_cast<qsizetype>(rec->text.size())));
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<LPWSTR>(lParam);
      int count = static_cast<int>(wParam);
      if (!buffer || count <= 0) return 0;
      int n = std::min<int>(static_cast<int>(rec->text.size()), count - 1);
      std::memcpy(buffer, rec->text.data(), static_cast<size_t>(n) * sizeof(WCHAR));
      buffer[n] = 0;
      return n;
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(rec->text.size());
    case WM_SETFONT:
      rec->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(rec->font);
    case WM_SETICON: {
      int which = wParam == ICON_BIG ? 1 : 0;
      HICON old = rec->icons[which];
      rec->icons[which] = reinterpret_cast<HICON>(lParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON:
      return reinterpret_cast<LRESULT>(rec->icons[wParam == ICON_BIG ? 1 : 0]);
    default:
      return std::nullopt;
  }
}

void DefSysCommand(WindowRecord* rec, HWND hwnd, WPARAM wParam, LPARAM lParam) {
  switch (wParam & 0xFFF0u) {
    case SC_CLOSE:
      SendMessageW(hwnd, WM_CLOSE, 0, 0);
      break;
    case SC_MINIMIZE:
      ShowWindow(hwnd, SW_MINIMIZE);
      break;
    case SC_RESTORE:
      ShowWindow(hwnd, SW_RESTORE);
      break;
    case SC_MAXIMIZE:
      ShowWindow(hwnd, SW_SHOWMAXIMIZED);
      break;
    case SC_MOVE:
      StartSystemMove(rec->TopLevel());
      break;
    case SC_KEYMENU:
      if (lParam == ' ') TrackSystemMenu(hwnd);
      break;
    default:
      break;
  }
}

// Painting, closing, the window menu's commands and showing.
std::optional<LRESULT> DefPaintAndCommands(WindowRecord* rec, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: {
      if (!rec->classBackground) return 0;
      RECT r{0, 0, rec->rect.width(), rec->rect.height()};
      FillRect(reinterpret_cast<HDC>(wParam), &r, rec->classBackground);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      DefSysCommand(rec, hwnd, wParam, lParam);
      return 0;
    case WM_SHOWWINDOW:
      // A show request from elsewhere (lParam names the reason) shows or hides an owned
      // top-level window; ShowWindow's own notification (lParam 0) changes nothing.
      if (lParam != 0 && !rec->parent && rec->owner) ShowWindow(hwnd, wParam ? SW_SHOWNA : SW_HIDE);
      return 0;
    default:
      return std::nullopt;
  }
}

// The cursor, hit testing, the mouse and the system keys.
std::optional<LRESULT> DefMouseAndKeys(WindowRecord* rec, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETCURSOR: {
      if (rec->parent && SendMessageW(rec->parent->handle, WM_SETCURSOR, wParam, lParam)) return TRUE;
      if (!(rec = FindWindowRecord(hwnd))) return FALSE;
      if (static_cast<SHORT>(LOWORD(lParam)) == HTCLIENT) SetCursor(rec->classCursor);
      return FALSE;
    }
    case WM_NCHITTEST: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ScreenToClient(hwnd, &p);
      return rec->ClientRect().contains(QPoint(p.x, p.y)) ? HTCLIENT : HTNOWHERE;
    }
    case WM_NCLBUTTONDOWN:
      if (wParam == HTCAPTION) StartSystemMove(rec->TopLevel());
      return 0;
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4) PostMessageW(rec->TopLevel()->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
      // Alt+Space: the window menu.
      if (wParam == VK_SPACE) SendMessageW(rec->TopLevel()->handle, WM_SYSCOMMAND, SC_KEYMENU, ' ');
      return 0;
    case WM_MOUSEWHEEL:
    case WM_CONTEXTMENU:
      if (rec->parent) return SendMessageW(rec->parent->handle, message, wParam, lParam);
      return 0;
    case WM_MOUSEACTIVATE:
      return 1;  // MA_ACTIVATE
    default:
      return std::nullopt;
  }
}

// The system colours for a control that asks its parent (WM_CTLCOLOR...).
std::optional<LRESULT> DefControlColors(UINT message, WPARAM wParam) {
  switch (message) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORSCROLLBAR:
      SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_3DFACE));
      SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_3DFACE));
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
      SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    default:
      return std::nullopt;
  }
}

}  // namespace

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowRecord* rec = FindWindowRecord(hwnd);
  if (!rec) return 0;
  if (message == WM_NCCREATE || message == WM_DEVICECHANGE) return TRUE;
  if (auto result = DefTextFontAndIcons(rec, hwnd, message, wParam, lParam)) return *result;
  if (auto result = DefPaintAndCommands(rec, hwnd, message, wParam, lParam)) return *result;
  if (auto result = DefMouseAndKeys(rec, hwnd, message, wParam, lParam)) return *result;
  if (auto result = DefControlColors(message, wParam)) return *result;
  return 0;  // WM_QUERYDRAGICON and the rest
}

// ---------------------------------------------------------------- dialogs

namespace tv::win {

namespace {

bool Tabbable(WindowRecord* r) {
  return (r->style & WS_TABSTOP) && r->Visible() && !(r->style & WS_DISABLED);
}

// The dialog's controls in tab order (top of the z-order first).
std::vector<WindowRecord*> TabOrder(WindowRecord* dialog) {
  return std::vector<WindowRecord*>(dialog->children.rbegin(), dialog->children.rend());
}

WindowRecord* DirectChildOf(WindowRecord* dialog, WindowRecord* r) {
  while (r && r->parent != dialog) r = r->parent;
  return r;
}

void ClickCommand(HWND dialog, int id) {
  HWND ctl = GetDlgItem(dialog, id);
  if (ctl && !IsWindowEnabled(ctl)) return;
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(ctl));
}

}  // namespace

LRESULT DefDialogProc(WindowRecord* rec, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = rec->handle;
  switch (message) {
    case WM_CLOSE:
      ClickCommand(hwnd, IDCANCEL);
      return 0;
    case WM_ERASEBKGND: {
      auto brush = reinterpret_cast<HBRUSH>(
          SendMessageW(hwnd, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(hwnd)));
      if (!(rec = FindWindowRecord(hwnd))) return 1;
      if (!brush) brush = GetSysColorBrush(COLOR_3DFACE);
      RECT r{0, 0, rec->rect.width(), rec->rect.height()};
      FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
      return 1;
    }
    case DM_GETDEFID:
      return MAKELONG(static_cast<WORD>(rec->defaultId), DC_HASDEFID);
    case DM_SETDEFID:
      rec->defaultId = static_cast<UINT>(wParam);
      return TRUE;
    case WM_SETFOCUS:
      for (WindowRecord* c : TabOrder(rec))
        if (Tabbable(c)) {
          SetFocus(c->handle);
          break;
        }
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace tv::win

LRESULT DefDlgProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowRecord* rec = FindWindowRecord(hwnd);
  return rec ? DefDialogProc(rec, message, wParam, lParam) : 0;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  return OnUiThread([&]() -> HWND {
    WindowRecord* dlg = FindWindowRecord(dialog);
    if (!dlg) return nullptr;
    auto order = TabOrder(dlg);
    if (order.empty()) return nullptr;
    if (previous) std::reverse(order.begin(), order.end());
    WindowRecord* current = DirectChildOf(dlg, FindWindowRecord(control));
    auto it = std::find(order.begin(), order.end(), current);
    size_t start = it == order.end() ? order.size() - 1 : static_cast<size_t>(it - order.begin());
    for (size_t i = 1; i <= order.size(); ++i) {
      WindowRecord* c = order[(start + i) % order.size()];
      if (Tabbable(c)) return c->handle;
    }
    return nullptr;
  });
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  return OnUiThread([&]() -> HWND {
    WindowRecord* dlg = FindWindowRecord(dialog);
    WindowRecord* current = dlg ? DirectChildOf(dlg, FindWindowRecord(control)) : nullptr;
    if (!current) return nullptr;
    auto order = TabOrder(dlg);
    auto it = std::find(order.begin(), order.end(), current);
    // The group runs from the nearest WS_GROUP control at or before this one to the next one.
    size_t i = static_cast<size_t>(it - order.begin());
    size_t first = i;
    while (first > 0 && !(order[first]->style & WS_GROUP)) --first;
    size_t last = i + 1;
    while (last < order.size() && !(order[last]->style & WS_GROUP)) ++last;
    std::vector<WindowRecord*> group(order.begin() + static_cast<long>(first), order.begin() + static_cast<long>(last));
    if (previous) std::reverse(group.begin(), group.end());
    auto pos = std::find(group.begin(), group.end(), current);
    size_t start = static_cast<size_t>(pos - group.begin());
    for (size_t k = 1; k <= group.size(); ++k) {
      WindowRecord* c = group[(start + k) % group.size()];
      if (c->Visible() && !(c->style & WS_DISABLED)) return c->handle;
    }
    return control;
  });
}

BOOL IsDialogMessageW(HWND dialog, LPMSG msg) {
  if (!msg || !dialog) return FALSE;
  WindowRecord* dlg = FindWindowRecord(dialog);
  if (!dlg || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) return FALSE;
  if (msg->message != WM_KEYDOWN) return FALSE;
  HWND target = msg->hwnd;
  const UINT code =
      static_cast<UINT>(SendMessageW(target, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)));
  if (code & DLGC_WANTALLKEYS) return FALSE;
  switch (msg->wParam) {
    case VK_TAB: {
      if (code & DLGC_WANTTAB) return FALSE;
      const bool back = GetKeyState(VK_SHIFT) < 0;
      if (HWND next = GetNextDlgTabItem(dialog, GetFocus(), back ? TRUE : FALSE)) SetFocus(next);
      return TRUE;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      if (code & DLGC_WANTARROWS) return FALSE;
      const bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
      HWND focus = GetFocus();
      if (focus && focus != dialog) {
        HWND next = GetNextDlgGroupItem(dialog, focus, back ? TRUE : FALSE);
        if (next && next != focus) SetFocus(next);
      }
      return TRUE;
    }
    case VK_RETURN: {
      HWND focus = GetFocus();
      if (focus && focus != dialog && IsChild(dialog, focus)) {
        const UINT fc = static_cast<UINT>(SendMessageW(focus, WM_GETDLGCODE, 0, 0));
        if (fc & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
          ClickCommand(dialog, GetDlgCtrlID(focus));
          return TRUE;
        }
      }
      const LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
      ClickCommand(dialog, HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK);
      return TRUE;
    }
    case VK_ESCAPE:
      ClickCommand(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  return OnUiThread([&]() -> BOOL {
    WindowRecord* rec = FindWindowRecord(dialog);
    if (!rec) return FALSE;
    rec->dialogResult = result;
    rec->dialogEnded = true;
    if (rec->modal) {
      // The window disappears at once; the modal loop returns when control gets back to it.
      ShowWindow(dialog, SW_HIDE);
      if ((rec = FindWindowRecord(dialog)) && rec->modalLoop) rec->modalLoop->exit(0);
    } else {
      ShowWindow(dialog, SW_HIDE);
    }
    return TRUE;
  });
}

namespace tv::win {

INT_PTR RunModalLoop(HWND dialog) {
  WindowRecord* rec = FindWindowRecord(dialog);
  if (!rec) return -1;
  rec->modal = true;
  HWND owner = rec->owner ? rec->owner->handle : nullptr;
  const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  if ((rec = FindWindowRecord(dialog)) && !rec->dialogEnded) {
    // As on Windows, a dialog may refuse to be shown when its modal loop starts by clearing
    // SWP_SHOWWINDOW in WM_WINDOWPOSCHANGING (a program that starts hidden in the tray).
    WINDOWPOS pos{};
    pos.hwnd = dialog;
    pos.flags = SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
    SendMessageW(dialog, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if ((pos.flags & SWP_SHOWWINDOW) && IsWindow(dialog)) {
      ShowWindow(dialog, SW_SHOW);
      SetForegroundWindow(dialog);
    }
  }
  INT_PTR result = -1;
  rec = FindWindowRecord(dialog);
  if (rec && !rec->dialogEnded && !QuitPosted()) {
    QEventLoop loop;
    rec->modalLoop = &loop;
    tv::platform::NestedLoopScope nested;
    loop.exec(QEventLoop::AllEvents);
    if ((rec = FindWindowRecord(dialog))) rec->modalLoop = nullptr;
  }
  if ((rec = FindWindowRecord(dialog))) {
    result = rec->dialogEnded ? rec->dialogResult : -1;
    rec->modal = false;
  }
  if (ownerWasEnabled && IsWindow(owner)) {
    EnableWindow(owner, TRUE);
    if (IsWindow(dialog) && GetForegroundWindow() == dialog) SetForegroundWindow(owner);
  }
  return result;
}

}  // namespace tv::win
