// Window hooks: the chain of WH_CALLWNDPROC procedures of the UI thread around every sent
// message, newest first, each passing the message on; posted messages and other threads'
// hooks stay out of it.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "UiTestSupport.h"
#include "platform/win32/user/Hooks.h"
#include "platform/win32/kernel/Threads.h"

namespace {

constexpr UINT kProbe = WM_USER + 77;

std::vector<std::string> g_log;
std::vector<CWPSTRUCT> g_seen;
std::vector<WPARAM> g_sentByThread;
HHOOK g_first = nullptr;
HHOOK g_second = nullptr;

LRESULT FirstHook(int code, WPARAM wParam, LPARAM lParam) {
  const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && cwp->message == kProbe) {
    g_log.push_back("first");
    g_seen.push_back(*cwp);
    g_sentByThread.push_back(wParam);
  }
  return CallNextHookEx(g_first, code, wParam, lParam);
}

LRESULT SecondHook(int code, WPARAM wParam, LPARAM lParam) {
  const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && cwp->message == kProbe) g_log.push_back("second");
  return CallNextHookEx(g_second, code, wParam, lParam);
}

LRESULT ProbeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kProbe) {
    g_log.push_back("window");
    return 42;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND CreateProbeWindow() {
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = ProbeProc;
    wc.lpszClassName = u"HookProbe";
    return RegisterClassW(&wc) != 0;
  }();
  EXPECT_TRUE(registered);
  return CreateWindowExW(0, u"HookProbe", u"probe", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
}

void Reset() {
  g_log.clear();
  g_seen.clear();
  g_sentByThread.clear();
}

TEST(Hooks, ChainRunsNewestFirstBeforeTheWindowOnSentMessagesOnly) {
  HWND w = CreateProbeWindow();
  ASSERT_NE(w, nullptr);
  g_first = SetWindowsHookExW(WH_CALLWNDPROC, FirstHook, nullptr, GetCurrentThreadId());
  g_second = SetWindowsHookExW(WH_CALLWNDPROC, SecondHook, nullptr, GetCurrentThreadId());
  ASSERT_NE(g_first, nullptr);
  ASSERT_NE(g_second, nullptr);

  Reset();
  EXPECT_EQ(SendMessageW(w, kProbe, 5, 6), 42);
  EXPECT_EQ(g_log, (std::vector<std::string>{"second", "first", "window"}));
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].hwnd, w);
  EXPECT_EQ(g_seen[0].wParam, 5u);
  EXPECT_EQ(g_seen[0].lParam, 6);
  EXPECT_NE(g_sentByThread[0], 0u);

  Reset();
  PostMessageW(w, kProbe, 1, 2);
  tv::test::PumpUntil([] { return !g_log.empty(); });
  EXPECT_EQ(g_log, (std::vector<std::string>{"window"}));

  // Sent from another thread: the hooks run on the UI thread and are told so.
  Reset();
  std::atomic<bool> done{false};
  std::thread worker([&] {
    SendMessageW(w, kProbe, 7, 8);
    done = true;
  });
  tv::test::PumpUntil([&] { return done.load(); });
  worker.join();
  EXPECT_EQ(g_log, (std::vector<std::string>{"second", "first", "window"}));
  ASSERT_EQ(g_sentByThread.size(), 1u);
  EXPECT_EQ(g_sentByThread[0], 0u);

  ASSERT_TRUE(UnhookWindowsHookEx(g_second));
  Reset();
  SendMessageW(w, kProbe, 0, 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"first", "window"}));
  EXPECT_FALSE(UnhookWindowsHookEx(g_second));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HOOK_HANDLE));
  ASSERT_TRUE(UnhookWindowsHookEx(g_first));
  Reset();
  SendMessageW(w, kProbe, 0, 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"window"}));
  DestroyWindow(w);
}

TEST(Hooks, OtherThreadsHooksDoNotSeeTheUiThreadsMessages) {
  DWORD otherThread = 0;
  std::thread([&] { otherThread = GetCurrentThreadId(); }).join();
  ASSERT_NE(otherThread, GetCurrentThreadId());
  g_first = SetWindowsHookExW(WH_CALLWNDPROC, FirstHook, nullptr, otherThread);
  ASSERT_NE(g_first, nullptr);
  HWND w = CreateProbeWindow();
  Reset();
  EXPECT_EQ(SendMessageW(w, kProbe, 0, 0), 42);
  EXPECT_EQ(g_log, (std::vector<std::string>{"window"}));
  EXPECT_TRUE(UnhookWindowsHookEx(g_first));
  DestroyWindow(w);
}

TEST(Hooks, RefusesWhatItDoesNotOffer) {
  struct Case {
    const char* name;
    int kind;
    HOOKPROC proc;
    DWORD thread;
  };
  const Case cases[] = {
      {"another kind of hook", 3, FirstHook, GetCurrentThreadId()},
      {"no procedure", WH_CALLWNDPROC, nullptr, GetCurrentThreadId()},
      {"a global hook", WH_CALLWNDPROC, FirstHook, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SetWindowsHookExW(c.kind, c.proc, nullptr, c.thread), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  EXPECT_FALSE(UnhookWindowsHookEx(nullptr));
}

}  // namespace
