// The "msctls_progress32" class: a bar filled in proportion to its position within its range.
#include <algorithm>
#include <cstdint>
#include <map>

#include "platform/win32/controls/CommonControls.h"
#include "platform/win32/controls/Controls.h"

namespace tv::win {
namespace {

struct ProgressState {
  int min = 0;
  int max = 100;
  int pos = 0;
  int step = 10;
  COLORREF bar = CLR_DEFAULT;
  COLORREF back = CLR_DEFAULT;
};

std::map<HWND, ProgressState>& States() {
  static std::map<HWND, ProgressState> states;
  return states;
}

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

LRESULT PackRange(const ProgressState& s) {
  return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(s.min & 0xFFFF), static_cast<WORD>(s.max & 0xFFFF)));
}

// Stores a new position within the range; answers the previous one.
LRESULT SetPos(HWND hwnd, ProgressState& s, int64_t pos) {
  const int old = s.pos;
  pos = std::min<int64_t>(std::max<int64_t>(pos, s.min), std::max(s.min, s.max));
  s.pos = static_cast<int>(pos);
  if (s.pos != old) Redraw(hwnd);
  return old;
}

void Paint(HWND hwnd) {
  const PaintScope paint(hwnd);
  HDC dc = paint.dc();
  RECT rc = paint.Client();
  const auto& s = States()[hwnd];
  const bool enabled = IsWindowEnabled(hwnd);
  HBRUSH back = CreateSolidBrush(s.back == CLR_DEFAULT ? kControlField : s.back);
  FillRect(dc, &rc, back);
  DeleteObject(back);
  if (s.max > s.min) {
    const double f = static_cast<double>(s.pos - s.min) / (static_cast<double>(s.max) - s.min);
    RECT filled = rc;
    if (GetWindowLongW(hwnd, GWL_STYLE) & PBS_VERTICAL)
      filled.top = rc.bottom - static_cast<int>((rc.bottom - rc.top) * f);
    else
      filled.right = rc.left + static_cast<int>((rc.right - rc.left) * f);
    HBRUSH bar = CreateSolidBrush(!enabled ? kControlBorder : s.bar == CLR_DEFAULT ? kControlAccent : s.bar);
    FillRect(dc, &filled, bar);
    DeleteObject(bar);
  }
  HBRUSH edge = CreateSolidBrush(kControlBorder);
  FrameRect(dc, &rc, edge);
  DeleteObject(edge);
}

}  // namespace

LRESULT ProgressWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto r = HandleControlMessage(States(), hwnd, message, wParam, lParam, [&] { Paint(hwnd); }))
    return *r;
  switch (message) {
    case WM_ENABLE:
      Redraw(hwnd);
      return 0;
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
      auto& s = States()[hwnd];
      const LRESULT old = PackRange(s);
      if (message == PBM_SETRANGE) {
        s.min = LOWORD(lParam);
        s.max = HIWORD(lParam);
      } else {
        s.min = static_cast<int>(wParam);
        s.max = static_cast<int>(lParam);
      }
      SetPos(hwnd, s, s.pos);
      Redraw(hwnd);
      return old;
    }
    case PBM_GETRANGE: {
      const auto& s = States()[hwnd];
      if (auto* range = reinterpret_cast<PBRANGE*>(lParam)) *range = PBRANGE{s.min, s.max};
      return wParam ? s.min : s.max;
    }
    case PBM_SETPOS:
      return SetPos(hwnd, States()[hwnd], static_cast<int>(wParam));
    case PBM_DELTAPOS: {
      auto& s = States()[hwnd];
      return SetPos(hwnd, s, static_cast<int64_t>(s.pos) + static_cast<int>(wParam));
    }
    case PBM_GETPOS:
      return States()[hwnd].pos;
    case PBM_SETSTEP: {
      auto& s = States()[hwnd];
      const int old = s.step;
      s.step = static_cast<int>(wParam);
      return old;
    }
    case PBM_STEPIT: {
      auto& s = States()[hwnd];
      int64_t n = static_cast<int64_t>(s.pos) + s.step;
      if (n < s.min) n = s.max - (s.min - n);
      if (n > s.max) n = s.min + (n - s.max);
      return SetPos(hwnd, s, n);
    }
    case PBM_SETBARCOLOR:
    case PBM_SETBKCOLOR: {
      auto& s = States()[hwnd];
      COLORREF& colour = message == PBM_SETBARCOLOR ? s.bar : s.back;
      const COLORREF old = colour;
      colour = static_cast<COLORREF>(lParam);
      Redraw(hwnd);
      return static_cast<LRESULT>(old);
    }
    case PBM_GETBARCOLOR:
      return static_cast<LRESULT>(States()[hwnd].bar);
    case PBM_GETBKCOLOR:
      return static_cast<LRESULT>(States()[hwnd].back);
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace tv::win
