// Painting helpers for window procedures: one WM_PAINT as a scope, and the paint messages a
// window that fills its whole client answers alike.
#pragma once

#include <optional>

#include "platform/win32/user/WinUser.h"

namespace tv::win {

// One WM_PAINT of a window: BeginPaint when made, EndPaint when it goes out of scope (on
// every way out of the paint).
class PaintScope {
 public:
  explicit PaintScope(HWND hwnd) : m_hwnd(hwnd), m_dc(BeginPaint(hwnd, &m_ps)) {}
  ~PaintScope() { EndPaint(m_hwnd, &m_ps); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;

  HDC dc() const { return m_dc; }
  // The window's client rectangle.
  RECT Client() const {
    RECT rc;
    GetClientRect(m_hwnd, &rc);
    return rc;
  }

 private:
  HWND m_hwnd;
  PAINTSTRUCT m_ps{};
  HDC m_dc;
};

// The paint messages every control answers alike: WM_ERASEBKGND erases nothing (the paint
// fills the whole client) and WM_PAINT calls paint(). Other messages: nullopt.
template <class Paint>
std::optional<LRESULT> HandleControlPaint(UINT message, Paint&& paint) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      paint();
      return 0;
    default:
      return std::nullopt;
  }
}

}  // namespace tv::win
