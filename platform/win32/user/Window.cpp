// The window model: handles, classes, creation and destruction, and the parent and owner
// tree (WindowState.cpp and WindowGeometry.cpp hold the rest).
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

#include <malloc.h>

#include "platform/win32/user/WinUser.h"
#include "platform/win32/user/Menus.h"
#include "platform/win32/user/Registrations.h"
#include "platform/internal/win32/user/WindowRecord.h"
#include "platform/internal/win32/user/WindowTable.h"
#include "platform/internal/win32/user/WindowWidget.h"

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

void DestroyRecursive(WindowRecord* rec);

}  // namespace

std::vector<WindowRecord*>& TopLevels() {
  static std::vector<WindowRecord*> list;  // z-order of top-level windows, bottom first
  return list;
}

std::u16string StringOf(LPCWSTR s) {
  if (!s) return {};
  if (IS_INTRESOURCE(s)) return u"#" + std::u16string(u"atom");
  return std::u16string(s);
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

namespace {

// A new record with its class's procedure, styles, cursor and background, entered in the
// window table under a fresh handle.
WindowRecord* NewWindowRecord(LPCWSTR className) {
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
  return rec;
}

void AttachChild(WindowRecord* rec, WindowRecord* parent, HMENU menuOrId) {
  rec->parent = parent;
  rec->id = static_cast<UINT>(reinterpret_cast<UINT_PTR>(menuOrId));
  parent->children.insert(parent->children.begin(), rec);  // new children go to the bottom
  rec->widget = new WindowWidget(rec, parent->widget);
  rec->widget->setAttribute(Qt::WA_TransparentForMouseEvents);
  SyncChildStacking(parent);
}

void AttachTopLevel(WindowRecord* rec, WindowRecord* owner, DWORD exStyle) {
  if (owner) {
    rec->owner = owner->TopLevel();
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

// WM_NCCREATE and WM_CREATE; false (the window destroyed or gone) when creation failed.
bool SendCreationMessages(HWND h, CREATESTRUCTW& cs) {
  if (!SendMessageW(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    DestroyWindow(h);
    return false;
  }
  if (FindWindowRecord(h) && SendMessageW(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(h);
    return false;
  }
  return FindWindowRecord(h) != nullptr;
}

}  // namespace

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
  WindowRecord* rec = NewWindowRecord(className);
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
  if (style & WS_CHILD) AttachChild(rec, parent, menuOrId);
  else AttachTopLevel(rec, parent, exStyle);
  if (style & WS_DISABLED) rec->widget->setEnabled(false);
  ApplyGeometry(rec);
  HWND h = rec->handle;
  if (g_creationHook && *g_creationHook) (*g_creationHook)(h);

  CREATESTRUCTW cs{param, instance, menuOrId, parentHwnd, cy, cx, y, x, static_cast<LONG>(style),
                   windowName, className, exStyle};
  if (!SendCreationMessages(h, cs)) return nullptr;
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
    // A closed window or dialog leaves holes in the heap (its surfaces, pictures and controls):
    // once it is gone, the pages no longer in use go back to the system.
    if (!parent) tv::platform::PostToUiThread([] { ::malloc_trim(0); });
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
    if (windowName && RemoteWindows().find) return RemoteWindows().find(windowName);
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
