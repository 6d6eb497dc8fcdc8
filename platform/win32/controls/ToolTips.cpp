// The "tooltips_class32" window: tools, relayed mouse messages, the waiting and showing timers
// and the painting of the tip.
#include "platform/win32/controls/ToolTips.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/win32/controls/Controls.h"
#include "platform/win32/files/Resources.h"
#include "platform/win32/gdi/WinGdi.h"

namespace tv::win {
namespace {

constexpr UINT_PTR kShowTimer = 1;   // the mouse rested long enough: show
constexpr UINT_PTR kPopTimer = 2;    // shown long enough: hide
constexpr UINT_PTR kLeaveTimer = 3;  // watches the cursor leave the tool
constexpr UINT kLeaveCheckMs = 100;
constexpr int kPadX = 6;
constexpr int kPadY = 3;
constexpr int kCursorDrop = 20;  // the tip sits this far below the pointer

struct Tool {
  UINT flags = 0;
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  RECT rect{};
  HINSTANCE hinst = nullptr;
  bool callback = false;
  std::u16string text;
  LPARAM lParam = 0;
};

struct TipState {
  std::vector<Tool> tools;
  bool active = true;
  COLORREF back = kControlFace;
  COLORREF text = kControlText;
  int initial = -1, autopop = -1, reshow = -1;  // -1: derived from the double-click time
  int maxWidth = -1;
  int current = -1;         // the tool under the mouse, -1 for none
  bool shown = false;
  bool suppressed = false;  // clicked: no tip until the mouse goes to another tool
  bool wasShown = false;    // a tip showed for the previous tool: the next one waits less
  POINT cursor{};           // where the mouse was last seen (screen)
  POINT watched{};          // the cursor position the leave check saw last
};

std::map<HWND, TipState>& States() {
  static std::map<HWND, TipState> states;
  return states;
}

TipState* StateOf(HWND hwnd) {
  auto it = States().find(hwnd);
  return it == States().end() ? nullptr : &it->second;
}

// ---- watching tool windows (TTF_SUBCLASS) ----
struct Watched {
  WNDPROC previous = nullptr;
  std::vector<HWND> tips;
};

std::map<HWND, Watched>& WatchedWindows() {
  static std::map<HWND, Watched> watched;
  return watched;
}

HWND ToolWindow(const Tool& t) { return (t.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t.id) : t.hwnd; }

LRESULT WatchProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto it = WatchedWindows().find(hwnd);
  if (it == WatchedWindows().end()) return DefWindowProcW(hwnd, message, wParam, lParam);
  const WNDPROC previous = it->second.previous;
  if ((message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_MOUSELEAVE) {
    MSG msg{hwnd, message, wParam, lParam, 0, {}};
    GetCursorPos(&msg.pt);
    const std::vector<HWND> tips = it->second.tips;
    for (HWND tip : tips) SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
  }
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    WatchedWindows().erase(hwnd);
  }
  return CallWindowProcW(previous, hwnd, message, wParam, lParam);
}

void Watch(HWND tip, HWND window) {
  if (!IsWindow(window)) return;
  auto& w = WatchedWindows()[window];
  if (!w.previous) {
    w.previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchProc));
  }
  if (std::find(w.tips.begin(), w.tips.end(), tip) == w.tips.end()) w.tips.push_back(tip);
}

void Unwatch(HWND tip, HWND window) {
  auto it = WatchedWindows().find(window);
  if (it == WatchedWindows().end()) return;
  auto& tips = it->second.tips;
  tips.erase(std::remove(tips.begin(), tips.end(), tip), tips.end());
  if (!tips.empty()) return;
  // Only a procedure that is still ours is put back; one installed over it keeps calling ours.
  if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)) == &WatchProc) {
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.previous));
    WatchedWindows().erase(it);
  }
}

// ---- the tools ----
int FindTool(const TipState& s, HWND hwnd, UINT_PTR id, UINT flags) {
  for (size_t i = 0; i < s.tools.size(); ++i) {
    const Tool& t = s.tools[i];
    if (t.hwnd == hwnd && t.id == id && ((t.flags ^ flags) & TTF_IDISHWND) == 0) return static_cast<int>(i);
  }
  // A caller that leaves out TTF_IDISHWND still finds a window tool by its window.
  for (size_t i = 0; i < s.tools.size(); ++i) {
    const Tool& t = s.tools[i];
    if (t.hwnd == hwnd && t.id == id) return static_cast<int>(i);
  }
  return -1;
}

int FindTool(const TipState& s, const TOOLINFOW* ti) { return ti ? FindTool(s, ti->hwnd, ti->uId, ti->uFlags) : -1; }

void SetToolText(Tool& t, const TOOLINFOW& ti) {
  t.hinst = ti.hinst;
  t.callback = ti.lpszText == LPSTR_TEXTCALLBACKW;
  t.text.clear();
  if (t.callback || !ti.lpszText) return;
  const auto value = reinterpret_cast<UINT_PTR>(ti.lpszText);
  if (value < 0x10000) {  // a string resource id
    std::u16string_view s;
    if (tv::platform::FindString(static_cast<UINT>(value), s)) t.text.assign(s);
    return;
  }
  t.text = ti.lpszText;
}

// The tool under a relayed mouse message, -1 for none.
int HitTool(const TipState& s, const MSG& msg) {
  POINT pt{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
  if (msg.message == WM_MOUSEWHEEL) ScreenToClient(msg.hwnd, &pt);
  for (size_t i = 0; i < s.tools.size(); ++i) {
    const Tool& t = s.tools[i];
    HWND window = ToolWindow(t);
    if (!window || (msg.hwnd != window && !IsChild(window, msg.hwnd))) continue;
    POINT p = pt;
    if (msg.hwnd != window) MapWindowPoints(msg.hwnd, window, &p, 1);
    RECT area = t.rect;
    if (t.flags & TTF_IDISHWND) GetClientRect(window, &area);
    if (PtInRect(&area, p)) return static_cast<int>(i);
  }
  return -1;
}

// The tool's area on the screen.
RECT ToolScreenRect(const Tool& t) {
  HWND window = ToolWindow(t);
  RECT r = t.rect;
  if (t.flags & TTF_IDISHWND) GetClientRect(window, &r);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

int Delay(const TipState& s, int kind) {
  const int base = static_cast<int>(GetDoubleClickTime());
  switch (kind) {
    case TTDT_INITIAL:
      return s.initial >= 0 ? s.initial : base;
    case TTDT_AUTOPOP:
      return s.autopop >= 0 ? s.autopop : base * 10;
    case TTDT_RESHOW:
      return s.reshow >= 0 ? s.reshow : base / 5;
    default:
      return 0;
  }
}

std::u16string ToolText(HWND tip, Tool& t) {
  if (!t.callback) return t.text;
  NMTTDISPINFOW info{};
  info.hdr.hwndFrom = tip;
  info.hdr.idFrom = t.id;
  info.hdr.code = TTN_GETDISPINFOW;
  info.uFlags = t.flags;
  info.lParam = t.lParam;
  HWND window = t.hwnd;
  SendMessageW(window, WM_NOTIFY, static_cast<WPARAM>(t.id), reinterpret_cast<LPARAM>(&info));
  std::u16string text;
  if (info.lpszText == nullptr || info.lpszText == LPSTR_TEXTCALLBACKW) {
    info.szText[79] = 0;
    text = info.szText;
  } else if (reinterpret_cast<UINT_PTR>(info.lpszText) < 0x10000) {
    std::u16string_view s;
    if (tv::platform::FindString(static_cast<UINT>(reinterpret_cast<UINT_PTR>(info.lpszText)), s)) text.assign(s);
  } else {
    text = info.lpszText;
  }
  if (info.uFlags & TTF_DI_SETITEM) {
    t.text = text;
    t.callback = false;
  }
  return text;
}

UINT TextFormat(HWND tip, const TipState& s) {
  UINT format = DT_LEFT | DT_EXPANDTABS;
  if (GetWindowLongW(tip, GWL_STYLE) & TTS_NOPREFIX) format |= DT_NOPREFIX;
  if (s.maxWidth > 0) format |= DT_WORDBREAK;
  return format;
}

void KillAll(HWND tip) {
  KillTimer(tip, kShowTimer);
  KillTimer(tip, kPopTimer);
  KillTimer(tip, kLeaveTimer);
}

void Hide(HWND tip, TipState& s) {
  KillTimer(tip, kShowTimer);
  KillTimer(tip, kPopTimer);
  if (!s.shown) return;
  s.shown = false;
  ShowWindow(tip, SW_HIDE);
  SetWindowTextW(tip, u"");
  if (s.current >= 0 && s.current < static_cast<int>(s.tools.size())) {
    const Tool& t = s.tools[static_cast<size_t>(s.current)];
    NMHDR hdr{tip, t.id, TTN_POP};
    SendMessageW(t.hwnd, WM_NOTIFY, static_cast<WPARAM>(t.id), reinterpret_cast<LPARAM>(&hdr));
  }
}

// Forgets the tool under the mouse: hides and stops every timer.
void Leave(HWND tip, TipState& s) {
  Hide(tip, s);
  KillAll(tip);
  s.current = -1;
  s.suppressed = false;
  s.wasShown = false;
}

// Sizes, places and shows the tip of the current tool (stays hidden for an empty text).
void Show(HWND tip, TipState& s) {
  KillTimer(tip, kShowTimer);
  if (s.current < 0 || s.current >= static_cast<int>(s.tools.size()) || !s.active) return;
  Tool& tool = s.tools[static_cast<size_t>(s.current)];
  const std::u16string text = ToolText(tip, tool);
  // The callback may have removed tools or the tip itself.
  if (!IsWindow(tip) || StateOf(tip) != &s || s.current < 0 || s.current >= static_cast<int>(s.tools.size())) return;
  if (text.empty()) {
    Hide(tip, s);
    return;
  }
  HDC dc = GetDC(nullptr);
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(tip));
  RECT r{0, 0, s.maxWidth > 0 ? s.maxWidth : 4000, 0};
  DrawTextW(dc, text.c_str(), -1, &r, TextFormat(tip, s) | DT_CALCRECT);
  SelectObject(dc, oldFont);
  ReleaseDC(nullptr, dc);
  const int cx = (r.right - r.left) + 2 * kPadX + 2;
  const int cy = (r.bottom - r.top) + 2 * kPadY + 2;
  int x = s.cursor.x;
  int y = s.cursor.y + kCursorDrop;
  const Tool& t = s.tools[static_cast<size_t>(s.current)];
  if (t.flags & TTF_CENTERTIP) {
    const RECT area = ToolScreenRect(t);
    x = (area.left + area.right - cx) / 2;
    y = area.bottom + 2;
  }
  SetWindowTextW(tip, text.c_str());
  SetWindowPos(tip, HWND_TOPMOST, x, y, cx, cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(tip, nullptr, TRUE);
  const bool wasShown = s.shown;
  s.shown = true;
  s.wasShown = true;
  SetTimer(tip, kPopTimer, static_cast<UINT>(std::max(Delay(s, TTDT_AUTOPOP), 1)), nullptr);
  if (!wasShown) {
    NMHDR hdr{tip, t.id, TTN_SHOW};
    SendMessageW(t.hwnd, WM_NOTIFY, static_cast<WPARAM>(t.id), reinterpret_cast<LPARAM>(&hdr));
  }
}

void StartWaiting(HWND tip, TipState& s) {
  const int delay = s.wasShown ? Delay(s, TTDT_RESHOW) : Delay(s, TTDT_INITIAL);
  if (delay <= 0) {
    Show(tip, s);
    return;
  }
  SetTimer(tip, kShowTimer, static_cast<UINT>(delay), nullptr);
}

void Relay(HWND tip, TipState& s, const MSG& msg) {
  if (!s.active) return;
  const UINT m = msg.message;
  if (m == WM_MOUSELEAVE) {
    if (s.current >= 0 && ToolWindow(s.tools[static_cast<size_t>(s.current)]) == msg.hwnd) Leave(tip, s);
    return;
  }
  if (m < WM_MOUSEFIRST || m > WM_MOUSELAST) return;
  const int hit = HitTool(s, msg);
  if (m != WM_MOUSEWHEEL) {
    POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    ClientToScreen(msg.hwnd, &p);
    s.cursor = p;
  }
  GetCursorPos(&s.watched);
  if (m != WM_MOUSEMOVE) {  // a click or the wheel ends the tip for this tool
    Hide(tip, s);
    KillTimer(tip, kShowTimer);
    s.current = hit;
    s.suppressed = hit >= 0;
    if (hit >= 0) SetTimer(tip, kLeaveTimer, kLeaveCheckMs, nullptr);
    return;
  }
  if (hit == s.current) return;  // still resting over the same tool (or over none)
  const bool wasShown = s.shown;
  Hide(tip, s);
  s.current = hit;
  s.suppressed = false;
  if (hit < 0) {
    Leave(tip, s);
    return;
  }
  s.wasShown = wasShown;
  SetTimer(tip, kLeaveTimer, kLeaveCheckMs, nullptr);
  StartWaiting(tip, s);
}

// The relayed messages stop once the pointer is off the tool's window: the leave check hides
// the tip when the cursor has moved and is no longer over the tool.
void CheckLeave(HWND tip, TipState& s) {
  if (s.current < 0 || s.current >= static_cast<int>(s.tools.size())) {
    Leave(tip, s);
    return;
  }
  POINT now{};
  GetCursorPos(&now);
  if (now.x == s.watched.x && now.y == s.watched.y) return;
  s.watched = now;
  const RECT area = ToolScreenRect(s.tools[static_cast<size_t>(s.current)]);
  if (!PtInRect(&area, now)) Leave(tip, s);
}

void RemoveTool(HWND tip, TipState& s, int index) {
  if (index < 0) return;
  if (index == s.current) Leave(tip, s);
  const Tool removed = s.tools[static_cast<size_t>(index)];
  s.tools.erase(s.tools.begin() + index);
  if (s.current > index) --s.current;
  if (removed.flags & TTF_SUBCLASS) {
    const bool stillWatched = std::any_of(s.tools.begin(), s.tools.end(), [&](const Tool& t) {
      return (t.flags & TTF_SUBCLASS) && ToolWindow(t) == ToolWindow(removed);
    });
    if (!stillWatched) Unwatch(tip, ToolWindow(removed));
  }
}

COLORREF Blend(COLORREF a, COLORREF b, int bWeight /* of 4 */) {
  auto mix = [&](int x, int y) { return static_cast<BYTE>((x * (4 - bWeight) + y * bWeight) / 4); };
  return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
}

void Paint(HWND tip, TipState& s) {
  const PaintScope paint(tip);
  HDC dc = paint.dc();
  RECT rc = paint.Client();
  HBRUSH back = CreateSolidBrush(s.back);
  FillRect(dc, &rc, back);
  DeleteObject(back);
  // The frame leans towards the text colour: visible on any background.
  HBRUSH frame = CreateSolidBrush(s.back == kControlFace ? kControlBorder : Blend(s.back, s.text, 1));
  FrameRect(dc, &rc, frame);
  DeleteObject(frame);
  std::u16string text(static_cast<size_t>(GetWindowTextLengthW(tip)), u'\0');
  GetWindowTextW(tip, text.data(), static_cast<int>(text.size()) + 1);
  RECT tr{rc.left + 1 + kPadX, rc.top + 1 + kPadY, rc.right - 1 - kPadX, rc.bottom - 1 - kPadY};
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, s.text);
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(tip));
  DrawTextW(dc, text.c_str(), -1, &tr, TextFormat(tip, s));
  SelectObject(dc, oldFont);
}

// ---------------------------------------------------------------- messages

void Destroy(HWND tip, TipState& s) {
  KillAll(tip);
  while (!s.tools.empty()) RemoveTool(tip, s, static_cast<int>(s.tools.size()) - 1);
  States().erase(tip);
}

void OnTimer(HWND tip, TipState& s, WPARAM id) {
  if (id == kShowTimer) {
    if (!s.suppressed) Show(tip, s);
  } else if (id == kPopTimer) {
    Hide(tip, s);
  } else if (id == kLeaveTimer) {
    CheckLeave(tip, s);
  }
}

LRESULT AddTool(HWND tip, TipState& s, const TOOLINFOW* ti) {
  if (!ti) return FALSE;
  Tool t;
  t.flags = ti->uFlags;
  t.hwnd = ti->hwnd;
  t.id = ti->uId;
  t.rect = ti->rect;
  t.lParam = ti->lParam;
  SetToolText(t, *ti);
  if (int existing = FindTool(s, ti); existing >= 0) RemoveTool(tip, s, existing);
  s.tools.push_back(t);
  if (t.flags & TTF_SUBCLASS) Watch(tip, ToolWindow(t));
  return TRUE;
}

void UpdateTipText(HWND tip, TipState& s, const TOOLINFOW* ti) {
  const int i = FindTool(s, ti);
  if (i < 0) return;
  SetToolText(s.tools[static_cast<size_t>(i)], *ti);
  if (s.shown && i == s.current) Show(tip, s);  // the shown tip takes the new text at once
}

LRESULT GetToolInfo(const TipState& s, TOOLINFOW* ti) {
  const int i = FindTool(s, ti);
  if (i < 0) return FALSE;
  const Tool& t = s.tools[static_cast<size_t>(i)];
  ti->uFlags = t.flags;
  ti->rect = t.rect;
  ti->hinst = t.hinst;
  ti->lParam = t.lParam;
  if (t.callback) ti->lpszText = LPSTR_TEXTCALLBACKW;
  return TRUE;
}

LRESULT GetText(const TipState& s, WPARAM wParam, TOOLINFOW* ti) {
  const int i = FindTool(s, ti);
  if (!ti || !ti->lpszText || ti->lpszText == LPSTR_TEXTCALLBACKW) return 0;
  const size_t room = wParam ? static_cast<size_t>(wParam) : 80;  // 0: the classic 80 characters
  const std::u16string text = i >= 0 ? s.tools[static_cast<size_t>(i)].text : std::u16string();
  const size_t n = std::min(text.size(), room - 1);
  std::copy_n(text.data(), n, ti->lpszText);
  ti->lpszText[n] = 0;
  return static_cast<LRESULT>(n);
}

void SetDelayTime(TipState& s, int which, int value) {
  switch (which) {
    case TTDT_AUTOMATIC:
      if (value < 0) {
        s.initial = s.autopop = s.reshow = -1;
      } else {
        s.initial = value;
        s.autopop = value * 10;
        s.reshow = value / 5;
      }
      break;
    case TTDT_INITIAL:
      s.initial = value < 0 ? -1 : value;
      break;
    case TTDT_AUTOPOP:
      s.autopop = value < 0 ? -1 : value;
      break;
    case TTDT_RESHOW:
      s.reshow = value < 0 ? -1 : value;
      break;
    default:
      break;
  }
}

void SetColor(HWND tip, COLORREF& field, WPARAM wParam) {
  field = static_cast<COLORREF>(wParam);
  InvalidateRect(tip, nullptr, TRUE);
}

// At once, for the tool under the mouse, else the first tool, at the cursor.
void PopUp(HWND tip, TipState& s) {
  if (s.tools.empty() || !s.active) return;
  if (s.current < 0) s.current = 0;
  GetCursorPos(&s.cursor);
  s.watched = s.cursor;
  s.suppressed = false;
  SetTimer(tip, kLeaveTimer, kLeaveCheckMs, nullptr);
  Show(tip, s);
}

// The TTM_ messages that answer or change a tool.
LRESULT ToolMessage(HWND hwnd, TipState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case TTM_ADDTOOLW:
      return AddTool(hwnd, s, reinterpret_cast<const TOOLINFOW*>(lParam));
    case TTM_DELTOOLW:
      RemoveTool(hwnd, s, FindTool(s, reinterpret_cast<const TOOLINFOW*>(lParam)));
      return 0;
    case TTM_NEWTOOLRECTW: {
      const auto* ti = reinterpret_cast<const TOOLINFOW*>(lParam);
      if (int i = FindTool(s, ti); i >= 0) s.tools[static_cast<size_t>(i)].rect = ti->rect;
      return 0;
    }
    case TTM_UPDATETIPTEXTW:
      UpdateTipText(hwnd, s, reinterpret_cast<const TOOLINFOW*>(lParam));
      return 0;
    case TTM_GETTOOLINFOW:
      return GetToolInfo(s, reinterpret_cast<TOOLINFOW*>(lParam));
    case TTM_GETTEXTW:
      return GetText(s, wParam, reinterpret_cast<TOOLINFOW*>(lParam));
    case TTM_GETTOOLCOUNT:
      return static_cast<LRESULT>(s.tools.size());
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

LRESULT ToolTipWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    States()[hwnd] = TipState{};
    return 0;
  }
  TipState* s = StateOf(hwnd);
  if (!s) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (auto r = HandleControlPaint(message, [&] { Paint(hwnd, *s); })) return *r;
  switch (message) {
    case WM_NCDESTROY:
      Destroy(hwnd, *s);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
      return 3;  // MA_NOACTIVATE: a click never activates the tip
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      Leave(hwnd, *s);  // the pointer reached the tip itself
      return 0;
    case WM_TIMER:
      OnTimer(hwnd, *s, wParam);
      return 0;
    case TTM_ACTIVATE:
      s->active = wParam != 0;
      if (!s->active) Leave(hwnd, *s);
      return 0;
    case TTM_RELAYEVENT:
      if (const auto* msg = reinterpret_cast<const MSG*>(lParam)) Relay(hwnd, *s, *msg);
      return 0;
    case TTM_SETTIPBKCOLOR:
      SetColor(hwnd, s->back, wParam);
      return 0;
    case TTM_SETTIPTEXTCOLOR:
      SetColor(hwnd, s->text, wParam);
      return 0;
    case TTM_GETTIPBKCOLOR:
      return static_cast<LRESULT>(s->back);
    case TTM_GETTIPTEXTCOLOR:
      return static_cast<LRESULT>(s->text);
    case TTM_SETDELAYTIME:
      SetDelayTime(*s, static_cast<int>(wParam), static_cast<int>(static_cast<short>(LOWORD(lParam))));
      return 0;
    case TTM_GETDELAYTIME:
      return Delay(*s, static_cast<int>(wParam) == TTDT_AUTOMATIC ? TTDT_INITIAL : static_cast<int>(wParam));
    case TTM_SETMAXTIPWIDTH: {
      const int old = s->maxWidth;
      s->maxWidth = static_cast<int>(lParam);
      if (s->shown) Show(hwnd, *s);
      return old;
    }
    case TTM_GETMAXTIPWIDTH:
      return s->maxWidth;
    case TTM_POP:
      Hide(hwnd, *s);
      s->suppressed = s->current >= 0;
      return 0;
    case TTM_UPDATE:
      if (s->shown) Show(hwnd, *s);
      return 0;
    case TTM_POPUP:
      PopUp(hwnd, *s);
      return 0;
    default:
      return ToolMessage(hwnd, *s, message, wParam, lParam);
  }
}

}  // namespace tv::win
