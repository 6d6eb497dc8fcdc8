// The window model's per-window values: window longs and properties, visibility, the
// enabled and iconic states and the window text.
#include <QGuiApplication>
#include <QWindow>

#include <algorithm>
#include <cstring>

#include "platform/win32/user/WinUser.h"
#include "platform/internal/win32/user/WindowRecord.h"
#include "platform/internal/win32/user/WindowTable.h"
#include "platform/internal/win32/user/WindowWidget.h"

using namespace tv::win;

// ---------------------------------------------------------------- longs and properties

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
  return OnUiThread([&]() -> LONG_PTR {
    WindowRecord* rec = FindWindowRecord(hwnd);
    if (!rec) return 0;
    switch (index) {
      case GWL_STYLE:
        return static_cast<LONG_PTR>(rec->style);
      case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(rec->exStyle);
      case GWLP_ID:
        return static_cast<LONG_PTR>(rec->id);
      case GWLP_USERDATA:
        return rec->userData;
      case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(rec->proc);
      case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(rec->parent ? rec->parent->handle
                                                      : (rec->owner ? rec->owner->handle : nullptr));
      case DWLP_MSGRESULT:
        return rec->msgResult;
      default:
        return 0;
    }
  });
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  return OnUiThread([&]() -> LONG_PTR {
    WindowRecord* rec = FindWindowRecord(hwnd);
    if (!rec) return 0;
    LONG_PTR old = 0;
    switch (index) {
      case GWL_STYLE:
      case GWL_EXSTYLE: {
        const bool isStyle = index == GWL_STYLE;
        DWORD& field = isStyle ? rec->style : rec->exStyle;
        STYLESTRUCT ss{field, static_cast<DWORD>(value)};
        old = static_cast<LONG_PTR>(field);
        SendMessageW(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
        if (!FindWindowRecord(hwnd)) return old;
        DWORD newValue = ss.styleNew;
        if (isStyle) {
          const bool wasVisible = (field & WS_VISIBLE) != 0;
          const bool wasDisabled = (field & WS_DISABLED) != 0;
          field = newValue;
          if (wasVisible != ((newValue & WS_VISIBLE) != 0)) {
            field ^= WS_VISIBLE;  // let ShowWindow make the change with its side effects
            ShowWindow(hwnd, wasVisible ? SW_HIDE : SW_SHOWNA);
          }
          if (wasDisabled != ((newValue & WS_DISABLED) != 0) && rec->widget)
            rec->widget->setEnabled((newValue & WS_DISABLED) == 0);
          UpdateTopLevelFlags(rec);
        } else {
          field = newValue;
          rec->topmost = (newValue & WS_EX_TOPMOST) != 0;
          if (!(newValue & WS_EX_LAYERED) && rec->colorKeyed) {
            rec->colorKeyed = false;
            ApplyWindowMask(rec);
          }
          UpdateTopLevelFlags(rec);
        }
        SendMessageW(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
        return old;
      }
      case GWLP_ID:
        old = static_cast<LONG_PTR>(rec->id);
        rec->id = static_cast<UINT>(value);
        return old;
      case GWLP_USERDATA:
        old = rec->userData;
        rec->userData = value;
        return old;
      case GWLP_WNDPROC:
        old = reinterpret_cast<LONG_PTR>(rec->proc);
        rec->proc = reinterpret_cast<WNDPROC>(value);
        return old;
      case DWLP_MSGRESULT:
        old = rec->msgResult;
        rec->msgResult = value;
        return old;
      default:
        return 0;
    }
  });
}

LONG GetWindowLongW(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtrW(hwnd, index)); }
LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
  LONG_PTR v = (index == GWL_STYLE || index == GWL_EXSTYLE) ? static_cast<LONG_PTR>(static_cast<DWORD>(value))
                                                              : static_cast<LONG_PTR>(value);
  return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, v));
}

BOOL SetPropW(HWND hwnd, LPCWSTR name, HANDLE data) {
  return OnUiThread([&]() -> BOOL {
    WindowRecord* rec = FindWindowRecord(hwnd);
    if (!rec || !name) return FALSE;
    rec->props[StringOf(name)] = data;
    return TRUE;
  });
}
HANDLE GetPropW(HWND hwnd, LPCWSTR name) {
  return OnUiThread([&]() -> HANDLE {
    WindowRecord* rec = FindWindowRecord(hwnd);
    if (!rec || !name) return nullptr;
    auto it = rec->props.find(StringOf(name));
    return it == rec->props.end() ? nullptr : it->second;
  });
}
HANDLE RemovePropW(HWND hwnd, LPCWSTR name) {
  return OnUiThread([&]() -> HANDLE {
    WindowRecord* rec = FindWindowRecord(hwnd);
    if (!rec || !name) return nullptr;
    auto it = rec->props.find(StringOf(name));
    if (it == rec->props.end()) return nullptr;
    HANDLE h = it->second;
    rec->props.erase(it);
    return h;
  });
}

// ---------------------------------------------------------------- visibility and state

namespace {

void SetShown(WindowRecord* rec, bool show) {
  HWND h = rec->handle;
  SendMessageW(h, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  rec = FindWindowRecord(h);
  if (!rec) return;
  if (show) {
    rec->style |= WS_VISIBLE;
    if (rec->parent) {
      rec->widget->show();
      RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    } else {
      RaiseTopLevel(rec);
      RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
      // An owned window stays above its owner; one with WS_EX_APPWINDOW is an application
      // window of its own (its own taskbar entry), which must stay reachable while its owner
      // is hidden, so it is not made transient for it.
      const bool transient = rec->owner && rec->owner->widget && !(rec->exStyle & WS_EX_APPWINDOW);
      if (transient && rec->widget->windowHandle() == nullptr) rec->widget->winId();
      if (transient && rec->widget->windowHandle()) {
        rec->owner->widget->winId();
        rec->widget->windowHandle()->setTransientParent(rec->owner->widget->windowHandle());
      }
      if (rec->iconic)
        rec->widget->showMinimized();
      else
        rec->widget->show();
    }
  } else {
    rec->style &= ~WS_VISIBLE;
    rec->widget->hide();
    if (!rec->parent) ReleaseBacking(rec);
    ForgetInputState(rec);
    if (rec->parent) InvalidateInParent(rec, rec->rect);
  }
}

void SetIconic(WindowRecord* rec, bool iconic) {
  if (rec->parent || rec->iconic == iconic) return;
  rec->iconic = iconic;
  HWND h = rec->handle;
  if (iconic) {
    rec->style |= WS_MINIMIZE;
    for (WindowRecord* owned : std::vector<WindowRecord*>(rec->ownedWindows)) {
      if (owned->Visible()) {
        HWND oh = owned->handle;
        ShowWindow(oh, SW_HIDE);
        if (WindowRecord* o = FindWindowRecord(oh)) o->hiddenWithOwner = true;
      }
    }
    rec = FindWindowRecord(h);
    if (!rec) return;
    if (rec->widget && rec->Visible() && !rec->widget->isMinimized()) rec->widget->showMinimized();
    SendMessageW(h, WM_SIZE, SIZE_MINIMIZED, 0);
  } else {
    rec->style &= ~WS_MINIMIZE;
    if (rec->widget && rec->Visible() && rec->widget->isMinimized()) rec->widget->showNormal();
    for (WindowRecord* owned : std::vector<WindowRecord*>(rec->ownedWindows)) {
      if (owned->hiddenWithOwner) {
        owned->hiddenWithOwner = false;
        ShowWindow(owned->handle, SW_SHOWNA);
      }
    }
    rec = FindWindowRecord(h);
    if (rec) {
      SendMessageW(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rec->rect.width(), rec->rect.height()));
      RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
  }
}

}  // namespace

namespace tv::win {
// The window manager minimised or restored a window.
void NoteIconic(WindowRecord* rec, bool iconic) { SetIconic(rec, iconic); }
}  // namespace tv::win

BOOL ShowWindow(HWND hwnd, int cmd) {
  return OnUiThread([&]() -> BOOL {
    WindowRecord* rec = FindWindowRecord(hwnd);
    if (!rec) return FALSE;
    const BOOL wasVisible = rec->Visible() ? TRUE : FALSE;
    switch (cmd) {
      case SW_HIDE:
        rec->hiddenWithOwner = false;
        if (wasVisible) SetShown(rec, false);
        break;
      case SW_MINIMIZE:
      case SW_SHOWMINIMIZED:
      case SW_SHOWMINNOACTIVE:
        if (!wasVisible) SetShown(rec, true);
        if ((rec = FindWindowRecord(hwnd))) SetIconic(rec, true);
        break;
      case SW_RESTORE:
      case SW_SHOWNORMAL:
      case SW_SHOWDEFAULT:
      case SW_SHOWMAXIMIZED:
        if (!wasVisible) SetShown(rec, true);
        if ((rec = FindWindowRecord(hwnd))) SetIconic(rec, false);
        if (cmd != SW_SHOWNA && (rec = FindWindowRecord(hwnd)) && !rec->parent) RaiseTopLevel(rec);
        break;
      default:  // SW_SHOW, SW_SHOWNA, SW_SHOWNOACTIVATE
        if (!wasVisible) SetShown(rec, true);
        break;
    }
    return wasVisible;
  });
}

BOOL IsWindowVisible(HWND hwnd) {
  return OnUiThread([&]() -> BOOL {
    WindowRecord* rec = FindWindowRecord(hwnd);
    return rec && rec->ReallyVisible() ? TRUE : FALSE;
  });
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  return OnUiThread([&]() -> BOOL {
    WindowRecord* rec = FindWindowRecord(hwnd);
    if (!rec) return FALSE;
    const BOOL wasDisabled = (rec->style & WS_DISABLED) ? TRUE : FALSE;
    if (static_cast<bool>(wasDisabled) == !enable) return wasDisabled;
    if (enable)
      rec->style &= ~WS_DISABLED;
    else
      rec->style |= WS_DISABLED;
    rec->widget->setEnabled(enable != FALSE);
    if (!enable) ForgetInputState(rec);
    SendMessageW(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
  });
}

BOOL IsWindowEnabled(HWND hwnd) {
  return OnUiThread([&]() -> BOOL {
    WindowRecord* rec = FindWindowRecord(hwnd);
    return rec && !(rec->style & WS_DISABLED) ? TRUE : FALSE;
  });
}

BOOL IsIconic(HWND hwnd) {
  return OnUiThread([&]() -> BOOL {
    WindowRecord* rec = FindWindowRecord(hwnd);
    return rec && rec->iconic ? TRUE : FALSE;
  });
}

BOOL IsZoomed(HWND) { return FALSE; }

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  if (!IsWindow(hwnd)) return FALSE;
  return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")) ? TRUE : FALSE;
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int count) {
  if (!buffer || count <= 0) return 0;
  buffer[0] = 0;
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND hwnd) { return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) { return SetWindowTextW(GetDlgItem(dialog, id), text); }
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int count) {
  return static_cast<UINT>(GetWindowTextW(GetDlgItem(dialog, id), buffer, count));
}
