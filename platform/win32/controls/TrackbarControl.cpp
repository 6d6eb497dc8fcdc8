// The "msctls_trackbar32" class: a channel with a thumb over a range of positions, moved by the
// mouse and the navigation keys, telling its parent through WM_HSCROLL / WM_VSCROLL.
#include <algorithm>
#include <cstdint>
#include <map>

#include "platform/win32/controls/CommonControls.h"
#include "platform/win32/controls/Controls.h"

namespace tv::win {
namespace {

constexpr UINT_PTR kPageTimer = 1;
constexpr UINT kPageDelayMs = 400;   // first repeat of a held press on the channel
constexpr UINT kPageRepeatMs = 100;  // the repeats after it
constexpr int kThumbBreadth = 10;    // along the channel
constexpr int kThumbLength = 20;     // across it (less in a small control)
constexpr int kTicLength = 4;

enum class Track { kNone, kThumb, kPage };

struct TrackbarState {
  LONG min = 0;
  LONG max = 100;
  LONG pos = 0;
  LONG line = 1;
  LONG page = 20;
  bool pageSet = false;  // TBM_SETPAGESIZE chose the page; else a fifth of the range
  LONG ticFreq = 1;
  Track track = Track::kNone;
  int grab = 0;          // cursor minus thumb centre along the channel, while dragging
  int pageCode = TB_PAGEDOWN;
  int cursor = 0;        // along the channel, while paging
  bool hot = false;
  bool focus = false;
};

std::map<HWND, TrackbarState>& States() {
  static std::map<HWND, TrackbarState> states;
  return states;
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }
bool Vertical(HWND hwnd) { return (StyleOf(hwnd) & TBS_VERT) != 0; }
void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

LONG Clamp(const TrackbarState& s, LONG pos) { return std::max(s.min, std::min(pos, std::max(s.min, s.max))); }

void DefaultPage(TrackbarState& s) {
  if (!s.pageSet) s.page = std::max<LONG>(1, (s.max - s.min) / 5);
}

// Geometry along (a) and across (b) the channel, in client coordinates.
struct Layout {
  int start = 0;   // first pixel of the thumb centre's run
  int span = 0;    // pixels from the first to the last centre
  int across = 0;  // centre of the channel across it
  int length = 0;  // thumb length across the channel
  int extent = 0;  // client size across the channel
};

Layout LayoutOf(HWND hwnd) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  const bool vert = Vertical(hwnd);
  const int along = vert ? rc.bottom : rc.right;
  const int extent = vert ? rc.right : rc.bottom;
  const DWORD style = StyleOf(hwnd);
  const bool ticks = (style & TBS_AUTOTICKS) && !(style & TBS_NOTICKS);
  Layout l;
  l.start = kThumbBreadth / 2 + 2;
  l.span = std::max(0, along - 2 * l.start - 1);
  l.extent = extent;
  l.length = std::max(6, std::min(kThumbLength, extent - 4 - (ticks ? kTicLength + 2 : 0)));
  l.across = extent / 2;
  if (ticks && !(style & TBS_BOTH)) l.across += (style & TBS_TOP) ? (kTicLength + 2) / 2 : -(kTicLength + 2) / 2;
  return l;
}

int PosToPixel(const TrackbarState& s, const Layout& l, LONG pos) {
  if (s.max <= s.min) return l.start;
  const int64_t d = static_cast<int64_t>(Clamp(s, pos) - s.min) * l.span;
  return l.start + static_cast<int>((d + (s.max - s.min) / 2) / (s.max - s.min));
}

LONG PixelToPos(const TrackbarState& s, const Layout& l, int px) {
  if (s.max <= s.min || l.span <= 0) return s.min;
  const int64_t d = static_cast<int64_t>(std::clamp(px - l.start, 0, l.span)) * (s.max - s.min);
  return Clamp(s, s.min + static_cast<LONG>((d + l.span / 2) / l.span));
}

RECT Oriented(bool vert, int a0, int b0, int a1, int b1) {
  return vert ? RECT{b0, a0, b1, a1} : RECT{a0, b0, a1, b1};
}

RECT ThumbRect(HWND hwnd, const TrackbarState& s) {
  const Layout l = LayoutOf(hwnd);
  const int c = PosToPixel(s, l, s.pos);
  return Oriented(Vertical(hwnd), c - kThumbBreadth / 2, l.across - l.length / 2, c - kThumbBreadth / 2 + kThumbBreadth,
                  l.across - l.length / 2 + l.length);
}

RECT ChannelRect(HWND hwnd) {
  const Layout l = LayoutOf(hwnd);
  return Oriented(Vertical(hwnd), l.start - 2, l.across - 2, l.start + l.span + 3, l.across + 2);
}

int Along(HWND hwnd, LPARAM lParam) { return Vertical(hwnd) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam); }

void Notify(HWND hwnd, int code, LONG pos = 0) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  const WORD high = (code == TB_THUMBTRACK || code == TB_THUMBPOSITION) ? static_cast<WORD>(pos & 0xFFFF) : 0;
  SendMessageW(parent, Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, high), reinterpret_cast<LPARAM>(hwnd));
}

void MoveTo(HWND hwnd, TrackbarState& s, LONG pos) {
  pos = Clamp(s, pos);
  if (pos == s.pos) return;
  s.pos = pos;
  Redraw(hwnd);
}

// One page toward the cursor; false once the thumb has reached it.
bool PageStep(HWND hwnd, TrackbarState& s) {
  const LONG target = PixelToPos(s, LayoutOf(hwnd), s.cursor);
  if (s.pageCode == TB_PAGEUP ? s.pos <= target : s.pos >= target) return false;
  MoveTo(hwnd, s, s.pageCode == TB_PAGEUP ? std::max(target, s.pos - s.page) : std::min(target, s.pos + s.page));
  Notify(hwnd, s.pageCode);
  return true;
}

// The key's scroll code and new position; false for other keys.
bool KeyMove(const TrackbarState& s, WPARAM key, int* code, LONG* pos) {
  switch (key) {
    case VK_LEFT:
    case VK_UP: *code = TB_LINEUP; *pos = s.pos - s.line; return true;
    case VK_RIGHT:
    case VK_DOWN: *code = TB_LINEDOWN; *pos = s.pos + s.line; return true;
    case VK_PRIOR: *code = TB_PAGEUP; *pos = s.pos - s.page; return true;
    case VK_NEXT: *code = TB_PAGEDOWN; *pos = s.pos + s.page; return true;
    case VK_HOME: *code = TB_TOP; *pos = s.min; return true;
    case VK_END: *code = TB_BOTTOM; *pos = s.max; return true;
    default: return false;
  }
}

void Paint(HWND hwnd) {
  const PaintScope paint(hwnd);
  HDC dc = paint.dc();
  RECT rc = paint.Client();
  FillRect(dc, &rc, QueryControlColors(hwnd, dc, WM_CTLCOLORSTATIC));
  const auto& s = States()[hwnd];
  const bool vert = Vertical(hwnd);
  const bool enabled = IsWindowEnabled(hwnd);
  const DWORD style = StyleOf(hwnd);
  const Layout l = LayoutOf(hwnd);
  const int centre = PosToPixel(s, l, s.pos);

  // The channel, lit from its start to the thumb.
  const RECT channel = ChannelRect(hwnd);
  FillRounded(dc, channel, kControlField, kControlBorder, 4);
  const RECT lit = Oriented(vert, l.start - 2, l.across - 2, centre + 1, l.across + 2);
  if (centre > l.start - 2) FillRounded(dc, lit, enabled ? kControlAccent : kControlBorder, enabled ? kControlAccent : kControlBorder, 4);

  // Tic marks at every ticFreq positions and at both ends.
  if ((style & TBS_AUTOTICKS) && !(style & TBS_NOTICKS) && s.max > s.min) {
    HBRUSH tic = CreateSolidBrush(kControlBorder);
    const bool before = (style & (TBS_TOP | TBS_BOTH)) != 0;
    const bool after = !(style & TBS_TOP) || (style & TBS_BOTH);
    const LONG freq = std::max<LONG>(1, s.ticFreq);
    for (LONG p = s.min;; p += freq) {
      if (p > s.max) p = s.max;
      const int a = PosToPixel(s, l, p);
      if (before) {
        const int b = l.across - l.length / 2 - 2;
        RECT r = Oriented(vert, a, b - kTicLength, a + 1, b);
        FillRect(dc, &r, tic);
      }
      if (after) {
        const int b = l.across - l.length / 2 + l.length + 2;
        RECT r = Oriented(vert, a, b, a + 1, b + kTicLength);
        FillRect(dc, &r, tic);
      }
      if (p == s.max) break;
    }
    DeleteObject(tic);
  }

  if (!(style & TBS_NOTHUMB)) {
    COLORREF face = RGB(0xC8, 0xC2, 0xC4);
    if (!enabled) face = kControlBorder;
    else if (s.track == Track::kThumb) face = RGB(0xFF, 0xFF, 0xFF);
    else if (s.hot) face = RGB(0xF0, 0xEC, 0xED);
    const COLORREF edge = enabled && (s.focus || s.track == Track::kThumb) ? kControlAccent : kControlFacePressed;
    FillRounded(dc, ThumbRect(hwnd, s), face, edge, 5);
  }
}

// ---------------------------------------------------------------- TBM_ messages

void SetRange(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto& s = States()[hwnd];
  if (message == TBM_SETRANGE) {
    s.min = static_cast<SHORT>(LOWORD(lParam));
    s.max = static_cast<SHORT>(HIWORD(lParam));
  } else if (message == TBM_SETRANGEMIN) {
    s.min = static_cast<LONG>(lParam);
  } else {
    s.max = static_cast<LONG>(lParam);
  }
  DefaultPage(s);
  s.pos = Clamp(s, s.pos);
  if (wParam) Redraw(hwnd);
}

// TBM_SETPAGESIZE or TBM_SETLINESIZE; the old size.
LRESULT SetStepSize(HWND hwnd, UINT message, LPARAM lParam) {
  auto& s = States()[hwnd];
  LONG& size = message == TBM_SETPAGESIZE ? s.page : s.line;
  const LONG old = size;
  size = static_cast<LONG>(lParam);
  if (message == TBM_SETPAGESIZE) s.pageSet = true;
  return old;
}

LRESULT NumTics(HWND hwnd) {
  const auto& s = States()[hwnd];
  const DWORD style = StyleOf(hwnd);
  if ((style & TBS_NOTICKS) || !(style & TBS_AUTOTICKS)) return 0;
  if (s.max <= s.min) return 1;
  const LONG freq = std::max<LONG>(1, s.ticFreq);
  return (s.max - s.min + freq - 1) / freq + 1;
}

LRESULT TrackbarMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case TBM_GETPOS:
      return States()[hwnd].pos;
    case TBM_GETRANGEMIN:
      return States()[hwnd].min;
    case TBM_GETRANGEMAX:
      return States()[hwnd].max;
    case TBM_GETPAGESIZE:
      return States()[hwnd].page;
    case TBM_GETLINESIZE:
      return States()[hwnd].line;
    case TBM_SETPOS: {
      auto& s = States()[hwnd];
      s.pos = Clamp(s, static_cast<LONG>(lParam));
      if (wParam) Redraw(hwnd);
      return 0;
    }
    case TBM_SETRANGE:
    case TBM_SETRANGEMIN:
    case TBM_SETRANGEMAX:
      SetRange(hwnd, message, wParam, lParam);
      return 0;
    case TBM_SETPAGESIZE:
    case TBM_SETLINESIZE:
      return SetStepSize(hwnd, message, lParam);
    case TBM_SETTICFREQ:
      States()[hwnd].ticFreq = static_cast<LONG>(wParam);
      Redraw(hwnd);
      return 0;
    case TBM_GETNUMTICS:
      return NumTics(hwnd);
    case TBM_GETTHUMBRECT:
    case TBM_GETCHANNELRECT:
      if (auto* r = reinterpret_cast<RECT*>(lParam))
        *r = message == TBM_GETTHUMBRECT ? ThumbRect(hwnd, States()[hwnd]) : ChannelRect(hwnd);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

// ---------------------------------------------------------------- mouse

// A press on the thumb starts dragging it; elsewhere it pages toward the cursor, repeating.
void OnLButtonDown(HWND hwnd, LPARAM lParam) {
  auto& s = States()[hwnd];
  SetFocus(hwnd);
  SetCapture(hwnd);
  const RECT thumb = ThumbRect(hwnd, s);
  const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  const int along = Along(hwnd, lParam);
  const int centre = PosToPixel(s, LayoutOf(hwnd), s.pos);
  if (PtInRect(&thumb, pt) && !(StyleOf(hwnd) & TBS_NOTHUMB)) {
    s.track = Track::kThumb;
    s.grab = along - centre;
    Redraw(hwnd);
  } else {
    s.track = Track::kPage;
    s.cursor = along;
    s.pageCode = along < centre ? TB_PAGEUP : TB_PAGEDOWN;
    PageStep(hwnd, s);
    SetTimer(hwnd, kPageTimer, kPageDelayMs, nullptr);
  }
}

// The thumb lights while the mouse is over it.
void SetHot(HWND hwnd, TrackbarState& s, bool over) {
  if (over == s.hot) return;
  s.hot = over;
  if (over) {
    TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, hwnd, 0};
    TrackMouseEvent(&tme);
  }
  Redraw(hwnd);
}

void OnMouseMove(HWND hwnd, LPARAM lParam) {
  auto& s = States()[hwnd];
  const RECT thumb = ThumbRect(hwnd, s);
  SetHot(hwnd, s, PtInRect(&thumb, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != 0);
  if (s.track == Track::kPage) s.cursor = Along(hwnd, lParam);
  if (s.track == Track::kThumb) {
    const LONG pos = PixelToPos(s, LayoutOf(hwnd), Along(hwnd, lParam) - s.grab);
    if (pos != s.pos) {
      MoveTo(hwnd, s, pos);
      Notify(hwnd, TB_THUMBTRACK, s.pos);
    }
  }
}

void OnPageTimer(HWND hwnd) {
  auto& s = States()[hwnd];
  if (s.track != Track::kPage || !PageStep(hwnd, s)) KillTimer(hwnd, kPageTimer);
  else SetTimer(hwnd, kPageTimer, kPageRepeatMs, nullptr);
}

// The button came up or the capture went elsewhere: the drag or paging ends.
void EndTrack(HWND hwnd, UINT message) {
  auto it = States().find(hwnd);
  if (it == States().end() || it->second.track == Track::kNone) return;
  auto& s = it->second;
  const Track ended = s.track;
  s.track = Track::kNone;
  KillTimer(hwnd, kPageTimer);
  Redraw(hwnd);
  if (message == WM_LBUTTONUP) ReleaseCapture();
  if (ended == Track::kThumb) Notify(hwnd, TB_THUMBPOSITION, s.pos);
  Notify(hwnd, TB_ENDTRACK);
}

// ---------------------------------------------------------------- keyboard

LRESULT OnKeyDown(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  auto& s = States()[hwnd];
  int code = 0;
  LONG pos = 0;
  if (!KeyMove(s, wParam, &code, &pos)) return DefWindowProcW(hwnd, WM_KEYDOWN, wParam, lParam);
  MoveTo(hwnd, s, pos);
  Notify(hwnd, code);
  return 0;
}

LRESULT OnKeyUp(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  int code = 0;
  LONG pos = 0;
  if (!KeyMove(States()[hwnd], wParam, &code, &pos)) return DefWindowProcW(hwnd, WM_KEYUP, wParam, lParam);
  Notify(hwnd, TB_ENDTRACK);
  return 0;
}

}  // namespace

LRESULT TrackbarWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto r = HandleControlMessage(States(), hwnd, message, wParam, lParam, [&] { Paint(hwnd); }))
    return *r;
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_ENABLE:
      Redraw(hwnd);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      States()[hwnd].focus = message == WM_SETFOCUS;
      Redraw(hwnd);
      return 0;
    case WM_LBUTTONDOWN:
      OnLButtonDown(hwnd, lParam);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(hwnd, lParam);
      return 0;
    case WM_MOUSELEAVE:
      SetHot(hwnd, States()[hwnd], false);
      return 0;
    case WM_TIMER:
      if (wParam == kPageTimer) OnPageTimer(hwnd);
      return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      EndTrack(hwnd, message);
      return 0;
    case WM_KEYDOWN:
      return OnKeyDown(hwnd, wParam, lParam);
    case WM_KEYUP:
      return OnKeyUp(hwnd, wParam, lParam);
    default:
      return TrackbarMessage(hwnd, message, wParam, lParam);
  }
}

}  // namespace tv::win
