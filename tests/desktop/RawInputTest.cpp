#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/input-event-codes.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/XvfbServer.h"
#include "platform/desktop/RawInput.h"

using namespace tv::desktop;

namespace {

TEST(RawKeyTable, TranslatesLikeWindowsReportsTheKeys) {
  struct Row {
    unsigned evdev;
    USHORT vkey;
    USHORT make;
    USHORT flags;
  } rows[] = {
      {KEY_ESC, 0x1B, 0x01, 0},           {KEY_A, 'A', 0x1E, 0},
      {KEY_Z, 'Z', 0x2C, 0},              {KEY_0, '0', 0x0B, 0},
      {KEY_ENTER, 0x0D, 0x1C, 0},         {KEY_KPENTER, 0x0D, 0x1C, RI_KEY_E0},
      {KEY_LEFTSHIFT, 0x10, 0x2A, 0},     {KEY_RIGHTSHIFT, 0x10, 0x36, 0},
      {KEY_LEFTCTRL, 0x11, 0x1D, 0},      {KEY_RIGHTCTRL, 0x11, 0x1D, RI_KEY_E0},
      {KEY_LEFTALT, 0x12, 0x38, 0},       {KEY_RIGHTALT, 0x12, 0x38, RI_KEY_E0},
      {KEY_PAUSE, 0x13, 0x1D, RI_KEY_E1}, {KEY_SYSRQ, 0x2C, 0x37, RI_KEY_E0},
      {KEY_INSERT, 0x2D, 0x52, RI_KEY_E0}, {KEY_DELETE, 0x2E, 0x53, RI_KEY_E0},
      {KEY_HOME, 0x24, 0x47, RI_KEY_E0},  {KEY_PAGEDOWN, 0x22, 0x51, RI_KEY_E0},
      {KEY_UP, 0x26, 0x48, RI_KEY_E0},    {KEY_LEFT, 0x25, 0x4B, RI_KEY_E0},
      {KEY_KP0, 0x60, 0x52, 0},           {KEY_KP7, 0x67, 0x47, 0},
      {KEY_KPDOT, 0x6E, 0x53, 0},         {KEY_KPSLASH, 0x6F, 0x35, RI_KEY_E0},
      {KEY_KPASTERISK, 0x6A, 0x37, 0},    {KEY_KPMINUS, 0x6D, 0x4A, 0},
      {KEY_KPPLUS, 0x6B, 0x4E, 0},        {KEY_NUMLOCK, 0x90, 0x45, 0},
      {KEY_HANGEUL, 0x15, 0x72, 0},       {KEY_HANJA, 0x19, 0x71, 0},
      {KEY_102ND, 0xE2, 0x56, 0},         {KEY_GRAVE, 0xC0, 0x29, 0},
      {KEY_BACKSLASH, 0xDC, 0x2B, 0},     {KEY_SEMICOLON, 0xBA, 0x27, 0},
      {KEY_F1, 0x70, 0x3B, 0},            {KEY_F12, 0x7B, 0x58, 0},
      {KEY_LEFTMETA, 0x5B, 0x5B, RI_KEY_E0}, {KEY_COMPOSE, 0x5D, 0x5D, RI_KEY_E0},
      {KEY_MUTE, 0xAD, 0x20, RI_KEY_E0},  {KEY_PLAYPAUSE, 0xB3, 0x22, RI_KEY_E0},
  };
  for (const auto& row : rows) {
    const auto key = TranslateEvdevKey(row.evdev);
    ASSERT_TRUE(key) << row.evdev;
    EXPECT_EQ(key->vkey, row.vkey) << row.evdev;
    EXPECT_EQ(key->makeCode, row.make) << row.evdev;
    EXPECT_EQ(key->flags, row.flags) << row.evdev;
  }
  EXPECT_FALSE(TranslateEvdevKey(KEY_POWER));
}

TEST(RawKeyTable, CoversAFullSizeKeyboardOnceEach) {
  size_t n = 0;
  const RawKeyMapping* table = RawKeyTable(&n);
  std::set<unsigned> evdev;
  std::set<std::pair<USHORT, USHORT>> scan;
  for (size_t k = 0; k < n; ++k) {
    EXPECT_TRUE(evdev.insert(table[k].evdev).second) << "evdev twice: " << table[k].evdev;
    EXPECT_TRUE(scan.insert({table[k].makeCode, table[k].flags}).second) << "make code twice: " << table[k].makeCode;
    EXPECT_NE(table[k].vkey, 0);
  }
  // The 104 ANSI keys, the ISO key and the two Korean keys are all there.
  for (unsigned code = KEY_ESC; code <= KEY_KPDOT; ++code) EXPECT_TRUE(TranslateEvdevKey(code)) << code;
  for (unsigned code : {KEY_102ND, KEY_F11, KEY_F12, KEY_KPENTER, KEY_RIGHTCTRL, KEY_KPSLASH, KEY_SYSRQ, KEY_RIGHTALT,
                        KEY_HOME, KEY_UP, KEY_PAGEUP, KEY_LEFT, KEY_RIGHT, KEY_END, KEY_DOWN, KEY_PAGEDOWN, KEY_INSERT,
                        KEY_DELETE, KEY_PAUSE, KEY_LEFTMETA, KEY_RIGHTMETA, KEY_COMPOSE, KEY_HANGEUL, KEY_HANJA})
    EXPECT_TRUE(TranslateEvdevKey(code)) << code;
}

TEST(RawRecords, KeyAndMouseRecords) {
  auto down = MakeKeyboardRecord(KEY_RIGHTCTRL, true);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->header.dwType, static_cast<DWORD>(RIM_TYPEKEYBOARD));
  EXPECT_EQ(down->data.keyboard.Flags, RI_KEY_E0 | RI_KEY_MAKE);
  EXPECT_EQ(down->data.keyboard.Message, static_cast<UINT>(WM_KEYDOWN));
  auto up = MakeKeyboardRecord(KEY_LEFTALT, false);
  EXPECT_EQ(up->data.keyboard.Flags, RI_KEY_BREAK);
  EXPECT_EQ(up->data.keyboard.Message, static_cast<UINT>(WM_SYSKEYUP));

  struct Button {
    unsigned x;
    bool pressed;
    USHORT flags;
    SHORT data;
  } buttons[] = {
      {1, true, RI_MOUSE_LEFT_BUTTON_DOWN, 0},   {1, false, RI_MOUSE_LEFT_BUTTON_UP, 0},
      {2, true, RI_MOUSE_MIDDLE_BUTTON_DOWN, 0}, {3, false, RI_MOUSE_RIGHT_BUTTON_UP, 0},
      {4, true, RI_MOUSE_WHEEL, 120},            {5, true, RI_MOUSE_WHEEL, -120},
      {8, true, RI_MOUSE_BUTTON_4_DOWN, 0},      {9, false, RI_MOUSE_BUTTON_5_UP, 0},
  };
  for (const auto& b : buttons) {
    const auto r = MakeMouseButtonRecord(b.x, b.pressed);
    ASSERT_TRUE(r) << b.x;
    EXPECT_EQ(r->data.mouse.usButtonFlags, b.flags) << b.x;
    EXPECT_EQ(static_cast<SHORT>(r->data.mouse.usButtonData), b.data) << b.x;
  }
  EXPECT_FALSE(MakeMouseButtonRecord(4, false));  // wheel releases carry nothing
  EXPECT_FALSE(MakeMouseButtonRecord(12, true));
  const RAWINPUT move = MakeMouseMoveRecord(-3, 7);
  EXPECT_EQ(move.data.mouse.lLastX, -3);
  EXPECT_EQ(move.data.mouse.lLastY, 7);
}

// Collects WM_INPUT posts and reads each record back, as a window would.
class RawSink : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRawInput();
    SetRawInputPoster([this](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
      RAWINPUT r{};
      UINT size = sizeof r;
      ASSERT_EQ(msg, static_cast<UINT>(WM_INPUT));
      ASSERT_EQ(wp, static_cast<WPARAM>(RIM_INPUTSINK));
      ASSERT_EQ(GetRawInputData(reinterpret_cast<HRAWINPUT>(lp), RID_INPUT, &r, &size, sizeof(RAWINPUTHEADER)), sizeof r);
      std::lock_guard lock(m_mutex);
      m_got.emplace_back(hwnd, r);
      m_cv.notify_all();
    });
  }
  void TearDown() override {
    ResetRawInput();
    SetRawInputPoster(nullptr);
  }
  void Register(HWND hwnd, USHORT usage, DWORD flags = RIDEV_INPUTSINK) {
    RAWINPUTDEVICE d{1, usage, flags, flags & RIDEV_REMOVE ? nullptr : hwnd};
    ASSERT_TRUE(RegisterRawInputDevices(&d, 1, sizeof d));
  }
  std::vector<std::pair<HWND, RAWINPUT>> WaitFor(size_t n, int ms = 3000) {
    std::unique_lock lock(m_mutex);
    m_cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_got.size() >= n; });
    return m_got;
  }
  std::mutex m_mutex;
  std::condition_variable m_cv;
  std::vector<std::pair<HWND, RAWINPUT>> m_got;
  HWND launcher = reinterpret_cast<HWND>(0x1000);
};

TEST_F(RawSink, RecordsGoToTheRegisteredWindowOfTheirKind) {
  Register(launcher, 6);
  DeliverRawInput(*MakeKeyboardRecord(KEY_A, true));
  DeliverRawInput(MakeMouseMoveRecord(1, 1));  // no mouse registration yet
  Register(launcher, 2);
  DeliverRawInput(*MakeMouseButtonRecord(1, true));
  const auto got = WaitFor(2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].first, launcher);
  EXPECT_EQ(got[0].second.data.keyboard.VKey, 'A');
  EXPECT_EQ(got[1].second.data.mouse.usButtonFlags, RI_MOUSE_LEFT_BUTTON_DOWN);
}

TEST_F(RawSink, RemovedRegistrationReceivesNothing) {
  Register(launcher, 6);
  Register(launcher, 6, RIDEV_REMOVE);
  DeliverRawInput(*MakeKeyboardRecord(KEY_A, true));
  EXPECT_TRUE(WaitFor(1, 50).empty());
}

TEST_F(RawSink, OwnWindowInputWithoutX11) {
  ::unsetenv("DISPLAY");
  Register(launcher, 6);
  Register(launcher, 2);
  ASSERT_FALSE(IsSystemWideCaptureActive());
  FeedOwnWindowKey(KEY_KPENTER + 8, true);
  FeedOwnWindowKey(0, true);  // no scan code: nothing
  FeedOwnWindowButton(9, false);
  FeedOwnWindowButton(4, true);  // wheel buttons come as wheel turns
  FeedOwnWindowWheel(-240);
  FeedOwnWindowMove(0, 0);
  FeedOwnWindowMove(5, -2);
  const auto got = WaitFor(4);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].second.data.keyboard.VKey, 0x0D);
  EXPECT_EQ(got[0].second.data.keyboard.Flags, RI_KEY_E0);
  EXPECT_EQ(got[1].second.data.mouse.usButtonFlags, RI_MOUSE_BUTTON_5_UP);
  EXPECT_EQ(got[2].second.data.mouse.usButtonFlags, RI_MOUSE_WHEEL);
  EXPECT_EQ(static_cast<SHORT>(got[2].second.data.mouse.usButtonData), -240);
  EXPECT_EQ(got[3].second.data.mouse.lLastX, 5);
}

TEST(RawInputData, RejectsUnknownHandlesAndSmallBuffers) {
  RAWINPUT r{};
  UINT size = sizeof r;
  EXPECT_EQ(GetRawInputData(reinterpret_cast<HRAWINPUT>(0xDEAD), RID_INPUT, &r, &size, sizeof(RAWINPUTHEADER)), static_cast<UINT>(-1));
  RAWINPUTDEVICE bad{1, 6, 0, nullptr};
  EXPECT_FALSE(RegisterRawInputDevices(&bad, 1, 3));
}

// Under a real X server (Xvfb), keys typed anywhere reach the registered window.
TEST_F(RawSink, SystemWideKeysUnderXvfb) {
  if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") != 0) GTEST_SKIP() << "Xvfb or xdotool missing";
  tv::test::XvfbServer xvfb;
  ASSERT_FALSE(xvfb.Display().empty()) << "Xvfb did not start";
  ::setenv("DISPLAY", xvfb.Display().c_str(), 1);
  struct Unset {
    ~Unset() {
      ResetRawInput();
      ::unsetenv("DISPLAY");
    }
  } unset;

  // Once the registration returns, the capture's selection is in effect on the server.
  Register(launcher, 6);
  ASSERT_TRUE(IsSystemWideCaptureActive());
  ASSERT_EQ(std::system("xdotool key b"), 0);
  const auto got = WaitFor(2, 60000);
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got[0].second.data.keyboard.VKey, 'B');
  EXPECT_EQ(got[0].second.data.keyboard.MakeCode, 0x30);
  EXPECT_EQ(got[0].second.data.keyboard.Flags, RI_KEY_MAKE);
  EXPECT_EQ(got[1].second.data.keyboard.VKey, 'B');
  EXPECT_EQ(got[1].second.data.keyboard.Flags, RI_KEY_BREAK);
}

}  // namespace
