#include "UiToolkitSupport.h"

#include <cstdlib>
#include <filesystem>

#include "platform/internal/win32/user/WindowCapture.h"

namespace tv::test {

BEGIN_MESSAGE_MAP(HostWindow, CWnd)
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL HostWindow::CreateHost(int cx, int cy) {
  return CreateEx(0, nullptr, u"host", WS_POPUP, CRect(0, 0, cx, cy), nullptr, 0);
}

BOOL HostWindow::OnEraseBkgnd(CDC* pDC) {
  CRect rc;
  GetClientRect(&rc);
  pDC->FillSolidRect(&rc, kHostBack);
  return TRUE;
}

std::string SaveScreenshot(HWND hwnd, const std::string& name) {
  const char* dir = std::getenv("TV_TEST_ARTIFACTS");
  if (!dir || !*dir) return {};
  std::filesystem::create_directories(dir);
  const std::string path = std::string(dir) + "/" + name + ".png";
  return tv::platform::SaveWindowPng(hwnd, path) ? path : std::string();
}

}  // namespace tv::test
