// The calls the application makes once at start-up: the common-control classes, a copy of the
// standard dialog class under its own name, and the per-thread component start-up.
#include <gtest/gtest.h>

#include <thread>

#include "UiTestSupport.h"
#include "platform/mfc/AfxRegisterClass.h"
#include "platform/win32/kernel/ComInit.h"
#include "platform/win32/controls/CommonControls.h"

namespace {

TEST(StartupCalls, CommonControlsStartOnlyWithAWellFormedRequest) {
  EXPECT_FALSE(InitCommonControlsEx(nullptr));
  const INITCOMMONCONTROLSEX wrongSize{4, ICC_WIN95_CLASSES};
  EXPECT_FALSE(InitCommonControlsEx(&wrongSize));
  const INITCOMMONCONTROLSEX icc{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  EXPECT_EQ(sizeof(INITCOMMONCONTROLSEX), 8u);
  EXPECT_EQ(ICC_WIN95_CLASSES, 0xFFu);
  EXPECT_TRUE(InitCommonControlsEx(&icc));
  EXPECT_TRUE(InitCommonControlsEx(&icc));  // again: nothing changes
  for (LPCWSTR name : {u"msctls_trackbar32", u"msctls_progress32", u"SysListView32", u"tooltips_class32", u"Button",
                       u"#32770"}) {
    WNDCLASSW wc{};
    EXPECT_TRUE(GetClassInfoW(nullptr, name, &wc));
  }
}

TEST(StartupCalls, TheDialogClassCanBeCopiedUnderTheProgramsName) {
  WNDCLASSW wc{};
  ASSERT_TRUE(GetClassInfoW(nullptr, u"#32770", &wc));  // before any dialog exists
  EXPECT_EQ(wc.lpfnWndProc, &DefDlgProcW);
  wc.lpszClassName = u"Startup Calls Dialog";
  EXPECT_TRUE(AfxRegisterClass(&wc));
  EXPECT_TRUE(AfxRegisterClass(&wc));  // a class that exists is accepted

  WNDCLASSW copy{};
  ASSERT_TRUE(GetClassInfoW(nullptr, u"Startup Calls Dialog", &copy));
  EXPECT_EQ(copy.lpfnWndProc, &DefDlgProcW);
  EXPECT_FALSE(AfxRegisterClass(nullptr));

  HWND hwnd = CreateWindowExW(0, u"Startup Calls Dialog", u"Tandrel Vrel", WS_POPUP, 0, 0, 100, 80, nullptr, nullptr,
                              nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_TRUE(FindWindowW(nullptr, u"Tandrel Vrel") == hwnd);
  DestroyWindow(hwnd);
}

TEST(StartupCalls, ComponentStartUpIsCountedPerThread) {
  EXPECT_EQ(CoInitialize(reinterpret_cast<LPVOID>(1)), E_INVALIDARG);
  EXPECT_EQ(CoInitializeCount(), 0);
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  EXPECT_EQ(CoInitializeCount(), 2);

  HRESULT other = E_INVALIDARG;
  std::thread([&] {
    other = CoInitialize(nullptr);
    CoUninitialize();
  }).join();
  EXPECT_EQ(other, S_OK);  // another thread starts its own count

  CoUninitialize();
  CoUninitialize();
  CoUninitialize();  // one too many changes nothing
  EXPECT_EQ(CoInitializeCount(), 0);
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  CoUninitialize();
}

}  // namespace
