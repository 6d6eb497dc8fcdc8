// Message maps, reflection, default processing, posted and sent messages across threads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "UiTestSupport.h"
#include "platform/mfc/CWnd.h"

namespace {

using tv::test::PumpUntil;

const UINT kRegistered = RegisterWindowMessageW(u"TV_TEST_REGISTERED");
constexpr UINT kPrivate = WM_USER + 42;

// A control that takes its own BN_CLICKED (and still lets the parent see it) and its own
// notifications.
class ReflectingChild : public CWnd {
 public:
  int clicks = 0;
  int notifies = 0;
  BOOL OnClicked() {
    ++clicks;
    return FALSE;  // the parent still receives it
  }
  void OnReflectedNotify(NMHDR*, LRESULT* result) {
    ++notifies;
    *result = 77;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ReflectingChild, CWnd)
  ON_CONTROL_REFLECT_EX(BN_CLICKED, &ReflectingChild::OnClicked)
  ON_NOTIFY_REFLECT(1234, &ReflectingChild::OnReflectedNotify)
END_MESSAGE_MAP()

class BaseWindow : public CWnd {
 public:
  std::vector<std::string> log;
  void OnCommandSeven() { log.push_back("base:7"); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BaseWindow, CWnd)
  ON_COMMAND(7, &BaseWindow::OnCommandSeven)
END_MESSAGE_MAP()

class TestWindow : public BaseWindow {
 public:
  std::vector<UINT> rangeIds;
  int clicked = 0;
  int notified = 0;
  int sizeCx = 0;
  std::thread::id handlerThread;
  LRESULT OnPrivate(WPARAM wParam, LPARAM lParam) {
    handlerThread = std::this_thread::get_id();
    log.push_back("private:" + std::to_string(wParam));
    return static_cast<LRESULT>(wParam + static_cast<WPARAM>(lParam));
  }
  LRESULT OnRegistered(WPARAM wParam, LPARAM) {
    log.push_back("registered:" + std::to_string(wParam));
    return 5;
  }
  void OnRange(UINT id) { rangeIds.push_back(id); }
  void OnChildClicked() { ++clicked; }
  void OnChildNotify(NMHDR*, LRESULT* result) {
    ++notified;
    *result = 1;
  }
  afx_msg void OnSize(UINT, int cx, int) { sizeCx = cx; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestWindow, BaseWindow)
  ON_MESSAGE(kPrivate, &TestWindow::OnPrivate)
  ON_REGISTERED_MESSAGE(kRegistered, &TestWindow::OnRegistered)
  ON_COMMAND_RANGE(100, 110, &TestWindow::OnRange)
  ON_BN_CLICKED(500, &TestWindow::OnChildClicked)
  ON_NOTIFY(5678, 501, &TestWindow::OnChildNotify)
  ON_WM_SIZE()
END_MESSAGE_MAP()

struct Windows {
  TestWindow top;
  ReflectingChild child;
  CWnd plain;
  Windows() {
    EXPECT_TRUE(top.CreateEx(0, nullptr, u"Top", WS_POPUP, CRect(10, 10, 210, 110), nullptr, 0));
    EXPECT_TRUE(child.Create(nullptr, u"child", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), &top, 500));
    EXPECT_TRUE(plain.Create(nullptr, u"plain", WS_CHILD | WS_VISIBLE, CRect(20, 0, 40, 20), &top, 501));
  }
};

TEST(MessageMap, RoutesMessagesCommandsAndNotificationsToTheirHandlers) {
  Windows w;
  EXPECT_EQ(w.top.SendMessage(kPrivate, 3, 4), 7);
  EXPECT_EQ(w.top.SendMessage(kRegistered, 9, 0), 5);
  w.top.SendMessage(WM_COMMAND, MAKEWPARAM(7, 0), 0);  // from the base class's map
  w.top.SendMessage(WM_COMMAND, MAKEWPARAM(105, 0), 0);
  w.top.SendMessage(WM_COMMAND, MAKEWPARAM(111, 0), 0);  // outside the range: nothing
  EXPECT_EQ(w.top.log, (std::vector<std::string>{"private:3", "registered:9", "base:7"}));
  EXPECT_EQ(w.top.rangeIds, std::vector<UINT>{105});

  // Reflection: the child sees its click first, the parent too (the _EX handler returned FALSE).
  w.top.SendMessage(WM_COMMAND, MAKEWPARAM(500, BN_CLICKED), reinterpret_cast<LPARAM>(w.child.m_hWnd));
  EXPECT_EQ(w.child.clicks, 1);
  EXPECT_EQ(w.top.clicked, 1);
  // A reflected notification handled by the child does not reach the parent's map.
  NMHDR reflected{w.child.m_hWnd, 500, 1234};
  EXPECT_EQ(w.top.SendMessage(WM_NOTIFY, 500, reinterpret_cast<LPARAM>(&reflected)), 77);
  EXPECT_EQ(w.child.notifies, 1);
  NMHDR plain{w.plain.m_hWnd, 501, 5678};
  EXPECT_EQ(w.top.SendMessage(WM_NOTIFY, 501, reinterpret_cast<LPARAM>(&plain)), 1);
  EXPECT_EQ(w.top.notified, 1);

  // Unhandled messages get the default processing.
  w.top.SetWindowText(u"Renamed");
  CString text;
  w.top.GetWindowText(text);
  EXPECT_EQ(text, CString(u"Renamed"));
  w.top.SetWindowPos(nullptr, 0, 0, 321, 50, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(w.top.sizeCx, 321);
}

TEST(MessageMap, TreeIdsStylesAndGeometry) {
  Windows w;
  EXPECT_EQ(w.top.GetDlgItem(500), &w.child);
  EXPECT_EQ(w.child.GetDlgCtrlID(), 500);
  EXPECT_EQ(w.child.GetParent(), &w.top);
  EXPECT_EQ(GetDlgItem(w.top.m_hWnd, 999), nullptr);

  EXPECT_TRUE(w.child.ModifyStyle(0, WS_TABSTOP));
  EXPECT_FALSE(w.child.ModifyStyle(0, WS_TABSTOP));  // nothing changed
  EXPECT_TRUE(w.child.GetStyle() & WS_TABSTOP);
  EXPECT_TRUE(w.top.ModifyStyleEx(0, WS_EX_LAYERED));
  EXPECT_TRUE(w.top.GetExStyle() & WS_EX_LAYERED);

  // Visibility includes the parents.
  EXPECT_FALSE(w.child.IsWindowVisible());
  w.top.ShowWindow(SW_SHOW);
  EXPECT_TRUE(w.child.IsWindowVisible());
  w.child.EnableWindow(FALSE);
  EXPECT_FALSE(w.child.IsWindowEnabled());

  w.child.MoveWindow(30, 40, 20, 10);
  CRect r;
  w.child.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(40, 50, 60, 60));  // the parent sits at (10, 10) on the screen
  CPoint p(45, 55);
  w.child.ScreenToClient(&p);
  EXPECT_EQ(p, CPoint(5, 5));
  EXPECT_EQ(WindowFromPoint(POINT{45, 55}), w.child.m_hWnd);
  EXPECT_EQ(WindowFromPoint(POINT{15, 95}), w.top.m_hWnd);

  // Z-order after a sibling: the plain window goes just below the child.
  w.plain.SetWindowPos(&w.child, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(w.child.m_hWnd, GW_HWNDNEXT), w.plain.m_hWnd);

  HWND child = w.child.m_hWnd;
  w.top.DestroyWindow();
  EXPECT_FALSE(IsWindow(child));
  EXPECT_EQ(w.child.m_hWnd, nullptr);  // detached as its window died
}

TEST(MessageThreads, WorkerSendWaitsForTheUiThreadAndPostsArriveInOrder) {
  Windows w;
  std::atomic<LRESULT> sent{-1};
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) w.top.PostMessage(kPrivate, static_cast<WPARAM>(i), 0);
    sent = w.top.SendMessage(kPrivate, 40, 2);
  });
  ASSERT_TRUE(PumpUntil([&] { return sent == 42; }));
  worker.join();
  EXPECT_EQ(w.top.handlerThread, std::this_thread::get_id());
  // The sent message may overtake the posted ones, but the posted ones keep their order.
  tv::test::PumpPending();
  std::vector<std::string> posted;
  for (auto& s : w.top.log)
    if (s != "private:40") posted.push_back(s);
  EXPECT_EQ(posted, (std::vector<std::string>{"private:0", "private:1", "private:2"}));

  // A call made for a worker runs on the UI thread.
  std::atomic<bool> ran{false};
  std::thread::id where;
  std::thread caller([&] {
    tv::platform::RunOnUiThread([&] { where = std::this_thread::get_id(); });
    ran = true;
  });
  ASSERT_TRUE(PumpUntil([&] { return ran.load(); }));
  caller.join();
  EXPECT_EQ(where, std::this_thread::get_id());

  // Messages to a window that is gone: posting fails, sending answers 0.
  HWND gone = w.top.m_hWnd;
  w.top.DestroyWindow();
  EXPECT_FALSE(PostMessageW(gone, kPrivate, 0, 0));
  std::thread late([&] { sent = SendMessageW(gone, kPrivate, 1, 1); });
  late.join();
  EXPECT_EQ(sent, 0);
}

}  // namespace
