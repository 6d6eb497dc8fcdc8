// Drawing tests: a memory DC with its own bitmap to draw on and read back.
#pragma once

#include "platform/mfc/CDC.h"

namespace tv::test {

// The dark background a surface starts with.
inline constexpr COLORREF kSurfaceBack = RGB(0x1A, 0x19, 0x1D);

// A memory DC with its own bitmap of w x h, filled with back.
struct MemSurface {
  CDC dc;
  CBitmap bitmap;
  CBitmap* old = nullptr;
  MemSurface(int w, int h, COLORREF back = kSurfaceBack) {
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateCompatibleBitmap(&dc, w, h);
    old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, w, h, back);
  }
  ~MemSurface() { dc.SelectObject(old); }
};

}  // namespace tv::test
