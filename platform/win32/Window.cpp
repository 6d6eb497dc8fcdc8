// The window model: handles, classes, creation and destruction, the parent and owner tree,
// styles, visibility, text and geometry.
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QEventLoop>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/desktop/InstanceChannel.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/Controls.h"
#include "platform/win32/Menus.h"
#include "platform/internal/win32/WindowRecord.h"
#include "platform/internal/win32/WindowWidget.h"

namespace tv::win {
namespace {

struct ClassInfo {
  std::u16string name;
  WNDCLASSW wc{};
};

std::mutex g_tableMutex;
std::unordered_map<HWND, WindowRecord*>& Table() {
  static std::unordered_map<HWND, WindowRecord*> table;
  return table;
}
std::vector<WindowRecord*>& TopLevels() {
  static std::vector<WindowRecord*> list;  // z-order of top-level windows, bottom first
  return list;
}
std::uintptr_t g_nextHandle = 0x10000;

std::u16string Lower(std::u16string_view s) {
  std::u16string out(s);
  for (auto& c : out)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return out;
}

std::map<std::u16string, ClassInfo>& Classes() {
  static std::map<std::u16string, ClassInfo> classes;
  return classes;
}

std::u16string StringOf(LPCWSTR s) {
  if (!s) return {};
  if (IS_INTRESOURCE(s)) return u"#" + std::u16string(u"atom");
  return std::u16string(s);
}

thread_local std::function<void(HWND)>* g_creationHook = nullptr;

void SendSizeAndMove(WindowRecord* rec) {
  HWND h = rec->handle;
  SendMessageW(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rec->rect.width(), rec->rect.height()));
  if (FindWindowRecord(h))
    SendMessageW(h, WM_MOVE, 0, MAKELPARAM(rec->rect.x(), rec->rect.y()));
}

Qt::WindowFlags TopLevelFlags(const WindowRecord* rec) {
  Qt::WindowFlags flags = Qt::Window;
  if ((rec->style & WS_CAPTION) != WS_CAPTION) flags |= Qt::FramelessWindowHint;
  if (rec->exStyle & WS_EX_TOOLWINDOW) flags = (flags & ~Qt::Window) | Qt::Tool;
  if (rec->topmost) flags |= Qt::WindowStaysOnTopHint;
  // A window that never takes the focus (a drop-down list): placed exactly, left alone by the WM.
  if (rec->exStyle & WS_EX_NOACTIVATE) flags |= Qt::WindowDoesNotAcceptFocus | Qt::BypassWindowManagerHint;
  return flags;
}

void ApplyGeometry(WindowRecord* rec) {
  if (!rec->widget) return;
  rec->widget->applyingGeometry = true;
  rec->widget->setGeometry(rec->rect);
  rec->widget->applyingGeometry = false;
}

void UpdateTopLevelFlags(WindowRecord* rec) {
  if (rec->parent || !rec->widget) return;
  Qt::WindowFlags flags = TopLevelFlags(rec);
  if (rec->widget->windowFlags() == flags) return;
  const bool shown = rec->widget->isVisible();
  rec->widget->setWindowFlags(flags);  // hides the widget
  ApplyGeometry(rec);
  if (shown) rec->widget->show();
}

void InvalidateInParent(WindowRecord* rec, const QRect& area) {
  if (rec->parent) {
    RECT r{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
    InvalidateRect(rec->parent->handle, &r, TRUE);
  }
}

void DestroyRecursive(WindowRecord* rec);

}  // namespace

WindowRecord* FindWindowRecord(HWND hwnd) {
  if (!hwnd) return nullptr;
  std::lock_guard lock(g_tableMutex);
  auto it = Table().find(hwnd);
  return it == Table().end() ? nullptr : it->second;
}

std::vector<WindowRecord*> TopLevelWindows() { return TopLevels(); }

void SetCreationHook(std::function<void(HWND)>* hook) { g_creationHook = hook; }

WindowRecord* ChildAt(WindowRecord* rec, QPoint p) {
  for (auto it = rec->children.rbegin(); it != rec->children.rend(); ++it) {
    WindowRecord* c = *it;
    if (!c->Visible() || !c->rect.contains(p)) continue;
    if (c->hasWindowRegion && !c->windowRegion.contains(p - c->rect.topLeft())) continue;
    return ChildAt(c, p - c->rect.topLeft());
  }
  return rec;
}

// The offscreen platform has no stacking of top-level windows (and says so on every call).
bool WindowManagerStacks() { return QGuiApplication::platformName() != QLatin1String("offscreen"); }

void RaiseTopLevel(WindowRecord* rec) {
  auto& list = TopLevels();
  list.erase(std::remove(list.begin(), list.end(), rec), list.end());
  list.push_back(rec);
  std::stable_partition(list.begin(), list.end(), [](WindowRecord* r) { return !r->topmost; });
  if (rec->widget && rec->widget->isVisible() && WindowManagerStacks()) rec->widget->raise();
}

// Qt's stacking of child widgets follows the record's order (bottom first).
void SyncChildStacking(WindowRecord* parent) {
  for (WindowRecord* c : parent->children)
    if (c->widget) c->widget->raise();
}

}  // namespace tv::win

using namespace tv::win;

// ---------------------------------------------------------------- classes

ATOM RegisterClassW(const WNDCLASSW* wc) {
  if (!wc || !wc->lpszClassName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard lock(g_tableMutex);
  auto key = Lower(wc->lpszClassName);
  if (Classes().count(key)) {
    SetLastError(1410);  // ERROR_CLASS_ALREADY_EXISTS
    return 0;
  }
  ClassInfo info{std::u16string(wc->lpszClassName), *wc};
  Classes()[key] = info;
  return static_cast<ATOM>(0xC000 + Classes().size());
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
  if (!className) return FALSE;
  std::lock_guard lock(g_tableMutex);
  return Classes().erase(Lower(className)) ? TRUE : FALSE;
}

BOOL GetClassInfoW(HINSTANCE, LPCWSTR className, WNDCLASSW* wc) {
  if (!className || !wc) return FALSE;
  RegisterControlClasses();
  std::lock_guard lock(g_tableMutex);
  auto it = Classes().find(Lower(className));
  if (it == Classes().end()) return FALSE;
  *wc = it->second.wc;
  return TRUE;
}

int GetClassNameW(HWND hwnd, LPWSTR buffer, int count) {
  WindowRecord* rec = FindWindowRecord(hwnd);
  if (!rec || !buffer || count <= 0) return 0;
  int n = std::min<int>(static_cast<int>(rec->className.size()), count - 1);
  std::memcpy(buffer, rec->className.data(), static_cast<size_t>(n) * sizeof(WCHAR));
  buffer[n] = 0;
  return n;
}

// ---------------------------------------------------------------- creation

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int cx,
                     int cy, HWND parentHwnd, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
  if (!tv::platform::IsUiThread()) {
    HWND result = nullptr;
    auto* hook = g_creationHook;
    tv::platform::RunOnUiThread([&] {
      auto* saved = g_creationHook;
      g_creationHook = hook;
      result = CreateWindowExW(exStyle, className, windowName, style, x, y, cx, cy, parentHwnd, menuOrId,
                               instance, param);
      g_creationHook = saved;
    });
    return result;
  }
  EnsureDispatcher();
  RegisterControlClasses();
  WindowRecord* parent = FindWindowRecord(parentHwnd);
  if ((style & WS_CHILD) && !parent) {
    SetLastError(1406);  // ERROR_TLW_WITH_WSCHILD
    return nullptr;
  }
  auto* rec = new WindowRecord;
  rec->className = StringOf(className);
  {
    std::lock_guard lock(g_tableMutex);
    auto it = Classes().find(Lower(rec->className));
    if (it != Classes().end()) {
      rec->proc = it->second.wc.lpfnWndProc;
      rec->classStyle = it->second.wc.style;
      rec->classCursor = it->second.wc.hCursor;
      rec->classBackground = it->second.wc.hbrBackground;
      rec->className = it->second.name;
    }
    rec->handle = reinterpret_cast<HWND>(g_nextHandle);
    g_nextHandle += 4;
    Table()[rec->handle] = rec;
  }
  if (!rec->proc) rec->proc = DefWindowProcW;
  if (!rec->classCursor) rec->classCursor = LoadCursorW(nullptr, IDC_ARROW);
  rec->style = style & ~WS_VISIBLE;
  rec->exStyle = exStyle;
  rec->text = windowName ? std::u16string(windowName) : std::u16string();
  constexpr int kUseDefault = static_cast<int>(0x80000000u);
  if (x == kUseDefault) x = y = 0;
  if (cx == kUseDefault) {
    cx = 400;
    cy = 300;
  }
  rec->rect = QRect(x, y, std::max(cx, 0), std::max(cy, 0));
  if (style & WS_CHILD) {
    rec->parent = parent;
    rec->id = static_cast<UINT>(reinterpret_cast<UINT_PTR>(menuOrId));
    parent->children.insert(parent->children.begin(), rec);  // new children go to the bottom
    rec->widget = new WindowWidget(rec, parent->widget);
    rec->widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    SyncChildStacking(parent);
  } else {
    if (parent) {
      rec->owner = parent->TopLevel();
      rec->owner->ownedWindows.push_back(rec);
    }
    rec->topmost = (exStyle & WS_EX_TOPMOST) != 0;
    rec->widget = new WindowWidget(rec, nullptr);
    rec->widget->setWindowFlags(TopLevelFlags(rec));
    rec->widget->setWindowTitle(QString::fromUtf16(rec->text.data(), static_cast<qsizetype>(rec->text.size())));
    rec->widget->setFocusPolicy(Qt::StrongFocus);
    if (exStyle & WS_EX_NOACTIVATE) rec->widget->setAttribute(Qt::WA_ShowWithoutActivating);
    rec->widget->setMouseTracking(true);
    TopLevels().push_back(rec);
    RaiseTopLevel(rec);
    NoteTopLevelSize(rec);
  }
  if (style & WS_DISABLED) rec->widget->setEnabled(false);
  ApplyGeometry(rec);
  HWND h = rec->handle;
  if (g_creationHook && *g_creationHook) (*g_creationHook)(h);

  CREATESTRUCTW cs{param, instance, menuOrId, parentHwnd, cy, cx, y, x, static_cast<LONG>(style),
                   windowName, className, exStyle};
  if (!SendMessageW(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    DestroyWindow(h);
    return nullptr;
  }
  if (FindWindowRecord(h) && SendMessageW(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(h);
    return nullptr;
  }
  if (!FindWindowRecord(h)) return nullptr;
  SendSizeAndMove(rec);
  if (FindWindowRecord(h) && (style & WS_VISIBLE)) ShowWindow(h, SW_SHOW);
  return FindWindowRecord(h) ? h : nullptr;
}

namespace tv::win {
namespace {

void DestroyRecursive(WindowRecord* rec) {
  HWND h = rec->handle;
  rec->destroying = true;
  // Owned windows go first.
  while (!rec->ownedWindows.empty()) {
    WindowRecord* owned = rec->ownedWindows.back();
    if (owned->destroying) {
      rec->ownedWindows.pop_back();
      continue;
    }
    DestroyWindow(owned->handle);
  }
  KillWindowTimers(h);
  ForgetInputState(rec);
  SendMessageW(h, WM_DESTROY, 0, 0);
  std::vector<WindowRecord*> children = rec->children;
  for (WindowRecord* c : children)
    if (!c->destroying) DestroyRecursive(c);
  SendMessageW(h, WM_NCDESTROY, 0, 0);
  KillWindowTimers(h);
  ForgetInputState(rec);
  {
    std::lock_guard lock(g_tableMutex);
    Table().erase(h);
  }
}

void DetachWidgets(WindowRecord* rec) {
  for (WindowRecord* c : rec->children) DetachWidgets(c);
  if (rec->widget) rec->widget->Detach();
  rec->widget = nullptr;
}

void FreeRecord(WindowRecord* rec) {
  for (WindowRecord* c : rec->children) FreeRecord(c);
  if (rec->systemMenu) DestroyMenu(rec->systemMenu);
  delete rec;
}

}  // namespace
}  // namespace tv::win

BOOL DestroyWindow(HWND hwnd) {
  return OnUiThread([&]() -> BOOL {
    WindowRecord* rec = FindWindowRecord(hwnd);
    if (!rec) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    if (rec->destroying) return TRUE;
    if (rec->modalLoop) rec->modalLoop->exit(0);
    const bool wasVisible = rec->ReallyVisible();
    const QRect area = rec->rect;
    WindowRecord* parent = rec->parent;
    WindowRecord* owner = rec->owner;
    if (!parent && rec->widget) rec->widget->hide();
    DestroyRecursive(rec);
    if (rec->widget) {
      QWidget* w = rec->widget;
      DetachWidgets(rec);
      w->hide();
      w->deleteLater();
    }
    if (parent) {
      auto& sib = parent->children;
      sib.erase(std::remove(sib.begin(), sib.end(), rec), sib.end());
      if (wasVisible && FindWindowRecord(parent->handle)) InvalidateInParent(rec, area);
    } else {
      auto& list = TopLevels();
      list.erase(std::remove(list.begin(), list.end(), rec), list.end());
      if (owner) {
        auto& o = owner->ownedWindows;
        o.erase(std::remove(o.begin(), o.end(), rec), o.end());
      }
    }
    // Records stay allocated until control returns to the event loop, so that code that is
    // still inside one of the window's handlers can finish safely.
    tv::platform::PostToUiThread([rec] { FreeRecord(rec); });
    return TRUE;
  });
}

// ---------------------------------------------------------------- tree

BOOL IsWindow(HWND hwnd) { return FindWindowRecord(hwnd) ? TRUE : FALSE; }

HWND GetParent(HWND hwnd) {
  return OnUiThread([&]() -> HWND {
    WindowRecord* rec = FindWindowRecord(hwnd);
    if (!rec) return nullptr;
    if (rec->parent) return rec->parent->handle;
    return rec->owner ? rec->owner->handle : nullptr;
  });
}

HWND SetParent(HWND child, HWND newParent) {
  return OnUiThread([&]() -> HWND {
    WindowRecord* rec = FindWindowRecord(child);
    WindowRecord* np = FindWindowRecord(newParent);
    if (!rec || !rec->parent || !np) return nullptr;
    WindowRecord* old = rec->parent;
    auto& sib = old->children;
    sib.erase(std::remove(sib.begin(), sib.end(), rec), sib.end());
    rec->parent = np;
    np->children.push_back(rec);
    rec->widget->setParent(np->widget);
    ApplyGeometry(rec);
    if (rec->Visible()) rec->widget->show();
    SyncChildStacking(np);
    InvalidateRect(old->handle, nullptr, TRUE);
    InvalidateRect(child, nullptr, TRUE);
    return old->handle;
  });
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  return OnUiThread([&]() -> HWND {
    WindowRecord* rec = FindWindowRecord(hwnd);
    if (!rec) return nullptr;
    switch (flags) {
      case GA_PARENT:
        return rec->parent ? rec->parent->handle : nullptr;
      case GA_ROOT:
        return rec->TopLevel()->handle;
      default: {
        WindowRecord* r = rec->TopLevel();
        while (r->owner) r = r->owner;
        return r->handle;
      }
    }
  });
}

HWND GetWindow(HWND hwnd, UINT cmd) {
  return OnUiThread([&]() -> HWND {
    WindowRecord* rec = FindWindowRecord(hwnd);
    if (!rec) return nullptr;
    if (cmd == GW_OWNER) return rec->owner ? rec->owner->handle : nullptr;
    if (cmd == GW_CHILD) return rec->children.empty() ? nullptr : rec->children.back()->handle;
    // Siblings, listed from the top of the z-order.
    std::vector<WindowRecord*> sib;
    if (rec->parent)
      sib.assign(rec->parent->children.rbegin(), rec->parent->children.rend());
    else
      sib.assign(TopLevels().rbegin(), TopLevels().rend());
    auto it = std::find(sib.begin(), sib.end(), rec);
    switch (cmd) {
      case GW_HWNDFIRST:
        return sib.front()->handle;
      case GW_HWNDLAST:
        return sib.back()->handle;
      case GW_HWNDNEXT:
        return (it != sib.end() && it + 1 != sib.end()) ? (*(it + 1))->handle : nullptr;
      case GW_HWNDPREV:
        return (it != sib.end() && it != sib.begin()) ? (*(it - 1))->handle : nullptr;
      default:
        return nullptr;
    }
  });
}

HWND GetTopWindow(HWND hwnd) {
  if (!hwnd) {
    return OnUiThread([]() -> HWND { return TopLevels().empty() ? nullptr : TopLevels().back()->handle; });
  }
  return GetWindow(hwnd, GW_CHILD);
}

BOOL IsChild(HWND parent, HWND hwnd) {
  return OnUiThread([&]() -> BOOL {
    WindowRecord* rec = FindWindowRecord(hwnd);
    for (WindowRecord* r = rec ? rec->parent : nullptr; r; r = r->parent)
      if (r->handle == parent) return TRUE;
    return FALSE;
  });
}

HWND GetDlgItem(HWND dialog, int id) {
  return OnUiThread([&]() -> HWND {
    WindowRecord* rec = FindWindowRecord(dialog);
    if (!rec) return nullptr;
    for (auto it = rec->children.rbegin(); it != rec->children.rend(); ++it)
      if (static_cast<int>((*it)->id) == id) return (*it)->handle;
    return nullptr;
  });
}

int GetDlgCtrlID(HWND hwnd) {
  WindowRecord* rec = FindWindowRecord(hwnd);
  return rec && rec->parent ? static_cast<int>(rec->id) : 0;
}

HWND GetDesktopWindow() { return nullptr; }

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  return OnUiThread([&]() -> HWND {
    for (auto it = TopLevels().rbegin(); it != TopLevels().rend(); ++it) {
      WindowRecord* r = *it;
      if (className && !IS_INTRESOURCE(className) && Lower(r->className) != Lower(className)) continue;
      if (windowName && r->text != windowName) continue;
      return r->handle;
    }
    // Another copy of the program may have it.
    if (windowName) return tv::desktop::FindRemoteWindow(windowName);
    return nullptr;
  });
}

BOOL EnumChildWindows(HWND parent, BOOL (*proc)(HWND, LPARAM), LPARAM lParam) {
  return OnUiThread([&]() -> BOOL {
    WindowRecord* rec = FindWindowRecord(parent);
    if (!rec || !proc) return FALSE;
    std::vector<HWND> all;
    std::function<void(WindowRecord*)> walk = [&](WindowRecord* r) {
      for (auto it = r->children.rbegin(); it != r->children.rend(); ++it) {
        all.push_back((*it)->handle);
        walk(*it);
      }
    };
    walk(rec);
    for (HWND h : all)
      if (IsWindow(h) && !proc(h, lParam)) break;
    return TRUE;
  });
}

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

// ---------------------------------------------------------------- geometry

namespace {

// A child goes below the given sibling, to the bottom, or (HWND_TOP, HWND_TOPMOST) to the top.
void RestackChild(WindowRecord* rec, HWND insertAfter, UINT flags) {
  auto& sib = rec->parent->children;
  WindowRecord* after = FindWindowRecord(insertAfter);
  sib.erase(std::remove(sib.begin(), sib.end(), rec), sib.end());
  if (insertAfter == HWND_BOTTOM) {
    sib.insert(sib.begin(), rec);
  } else if (after && after->parent == rec->parent) {
    auto it = std::find(sib.begin(), sib.end(), after);
    sib.insert(it, rec);  // just below the given sibling
  } else {
    sib.push_back(rec);  // HWND_TOP, HWND_TOPMOST
  }
  SyncChildStacking(rec->parent);
  if (!(flags & SWP_NOREDRAW)) RedrawWindow(rec->handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// HWND_TOPMOST and HWND_NOTOPMOST set or clear a top-level window's top-most flag; true when it changed.
bool ChangeTopmost(WindowRecord* rec, HWND insertAfter) {
  if (insertAfter == HWND_TOPMOST && !rec->topmost) {
    rec->topmost = true;
    rec->exStyle |= WS_EX_TOPMOST;
  } else if (insertAfter == HWND_NOTOPMOST && rec->topmost) {
    rec->topmost = false;
    rec->exStyle &= ~WS_EX_TOPMOST;
  } else {
    return false;
  }
  UpdateTopLevelFlags(rec);
  return true;
}

// A top-level window goes below the others, top-most ones staying above.
void LowerTopLevel(WindowRecord* rec) {
  auto& list = TopLevels();
  list.erase(std::remove(list.begin(), list.end(), rec), list.end());
  list.insert(list.begin(), rec);
  std::stable_partition(list.begin(), list.end(), [](WindowRecord* w) { return !w->topmost; });
  if (rec->widget->isVisible() && WindowManagerStacks()) rec->widget->lower();
}

void RestackTopLevel(WindowRecord* rec, HWND insertAfter) {
  const bool flagsChanged = ChangeTopmost(rec, insertAfter);
  if (insertAfter == HWND_BOTTOM) {
    LowerTopLevel(rec);
  } else if (insertAfter != HWND_NOTOPMOST || flagsChanged) {
    RaiseTopLevel(rec);
  }
}

// The window takes its new rectangle, hears WM_MOVE and WM_SIZE as they apply, and is redrawn.
void ApplyNewRect(WindowRecord* rec, const QRect& old, const QRect& r, UINT flags) {
  HWND hwnd = rec->handle;
  rec->rect = r;
  ApplyGeometry(rec);
  if (!rec->parent) NoteTopLevelSize(rec);
  if (r.topLeft() != old.topLeft()) SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(r.x(), r.y()));
  if ((rec = FindWindowRecord(hwnd)) && r.size() != old.size())
    SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.width(), r.height()));
  if ((rec = FindWindowRecord(hwnd)) && !(flags & SWP_NOREDRAW) && rec->Visible()) {
    if (rec->parent) InvalidateInParent(rec, old);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
}

}  // namespace

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  return OnUiThread([&]() -> BOOL {
    WindowRecord* rec = FindWindowRecord(hwnd);
    if (!rec) return FALSE;
    const QRect old = rec->rect;
    QRect r = old;
    if (!(flags & SWP_NOMOVE)) r.moveTo(x, y);
    if (!(flags & SWP_NOSIZE)) r.setSize(QSize(std::max(cx, 0), std::max(cy, 0)));
    if (!(flags & SWP_NOZORDER)) {
      if (rec->parent)
        RestackChild(rec, insertAfter, flags);
      else
        RestackTopLevel(rec, insertAfter);
    }
    if (r != old) ApplyNewRect(rec, old, r, flags);
    if (!FindWindowRecord(hwnd)) return TRUE;
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, SW_SHOWNA);
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    return TRUE;
  });
}

BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : SWP_NOREDRAW));
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  if (!rect) return FALSE;
  return OnUiThread([&]() -> BOOL {
    WindowRecord* rec = FindWindowRecord(hwnd);
    if (!rec) return FALSE;
    *rect = RECT{0, 0, rec->rect.width(), rec->rect.height()};
    return TRUE;
  });
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  if (!rect) return FALSE;
  return OnUiThread([&]() -> BOOL {
    WindowRecord* rec = FindWindowRecord(hwnd);
    if (!rec) return FALSE;
    QPoint o = rec->ScreenOrigin();
    *rect = RECT{o.x(), o.y(), o.x() + rec->rect.width(), o.y() + rec->rect.height()};
    return TRUE;
  });
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
  if (!point) return FALSE;
  return OnUiThread([&]() -> BOOL {
    WindowRecord* rec = FindWindowRecord(hwnd);
    if (!rec) return FALSE;
    QPoint o = rec->ScreenOrigin();
    point->x += o.x();
    point->y += o.y();
    return TRUE;
  });
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
  if (!point) return FALSE;
  return OnUiThread([&]() -> BOOL {
    WindowRecord* rec = FindWindowRecord(hwnd);
    if (!rec) return FALSE;
    QPoint o = rec->ScreenOrigin();
    point->x -= o.x();
    point->y -= o.y();
    return TRUE;
  });
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  return OnUiThread([&]() -> int {
    QPoint a(0, 0), b(0, 0);
    if (WindowRecord* r = FindWindowRecord(from)) a = r->ScreenOrigin();
    if (WindowRecord* r = FindWindowRecord(to)) b = r->ScreenOrigin();
    QPoint d = a - b;
    for (UINT i = 0; i < count; ++i) {
      points[i].x += d.x();
      points[i].y += d.y();
    }
    return MAKELONG(static_cast<WORD>(static_cast<SHORT>(d.x())), static_cast<WORD>(static_cast<SHORT>(d.y())));
  });
}

HWND WindowFromPoint(POINT p) {
  return OnUiThread([&]() -> HWND {
    const QPoint sp(p.x, p.y);
    for (auto it = TopLevels().rbegin(); it != TopLevels().rend(); ++it) {
      WindowRecord* r = *it;
      if (!r->Visible() || r->iconic || !r->rect.contains(sp)) continue;
      QPoint local = sp - r->rect.topLeft();
      if (r->hasWindowRegion && !r->windowRegion.contains(local)) continue;
      if (!r->shape.isEmpty() && !r->shape.contains(local)) continue;
      return ChildAt(r, local)->handle;
    }
    return nullptr;
  });
}

HWND ChildWindowFromPoint(HWND parent, POINT p) {
  return OnUiThread([&]() -> HWND {
    WindowRecord* rec = FindWindowRecord(parent);
    if (!rec) return nullptr;
    QPoint q(p.x, p.y);
    if (!rec->ClientRect().contains(q)) return nullptr;
    for (auto it = rec->children.rbegin(); it != rec->children.rend(); ++it)
      if ((*it)->rect.contains(q)) return (*it)->handle;
    return parent;
  });
}

BOOL BringWindowToTop(HWND hwnd) {
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags) {
  return OnUiThread([&]() -> BOOL {
    WindowRecord* rec = FindWindowRecord(hwnd);
    if (!rec || rec->parent || !(rec->exStyle & WS_EX_LAYERED)) return FALSE;
    rec->colorKeyed = (flags & LWA_COLORKEY) != 0;
    rec->keyShape = QRegion();  // scanned again in full
    rec->colorKey = key;
    rec->alpha = (flags & LWA_ALPHA) ? alpha : 255;
    rec->widget->setWindowOpacity(rec->alpha / 255.0);
    ApplyWindowMask(rec);
    return TRUE;
  });
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
  return OnUiThread([&]() -> BOOL {
    WindowRecord* rec = FindWindowRecord(hwnd);
    if (!rec || !(rec->exStyle & WS_EX_LAYERED)) return FALSE;
    if (key) *key = rec->colorKey;
    if (alpha) *alpha = rec->alpha;
    if (flags) *flags = (rec->colorKeyed ? LWA_COLORKEY : 0u) | (rec->alpha != 255 ? LWA_ALPHA : 0u);
    return TRUE;
  });
}
