// Helpers of the toolkit's window tests: a dark host window to place controls on, and saving
// what a window shows into the test artifact folder.
#pragma once

#include <string>

#include "platform/mfc/CWnd.h"

namespace tv::test {

constexpr COLORREF kHostBack = RGB(0x1A, 0x19, 0x1D);

// A top-level window painting the program's dark background.
class HostWindow : public CWnd {
 public:
  BOOL CreateHost(int cx, int cy);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  DECLARE_MESSAGE_MAP()
};

// Saves the window's image as <artifacts>/<name>.png; returns the path (empty when no folder).
std::string SaveScreenshot(HWND hwnd, const std::string& name);

}  // namespace tv::test
