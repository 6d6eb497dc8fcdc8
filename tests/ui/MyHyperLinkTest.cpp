// The hyperlink: its colours through hover and click, and what a click opens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <QImage>
#include <QPainter>

#include "UiTestSupport.h"
#include "platform/win32/kernel/Clock.h"
#include "platform/internal/win32/user/WindowCapture.h"
#include "UiToolkitSupport.h"
#include "ui/MyHyperLink.h"

namespace {

using tv::test::PumpPending;
using tv::test::PumpUntil;

class HyperLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.CreateHost(260, 40));
    // The link takes over a static text, as in a dialog.
    HWND statik = ::CreateWindowExW(0, u"Static", u"www.tandrel-vrel.example", WS_CHILD | WS_VISIBLE, 10, 8, 240, 24,
                                    host.m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(1050)), nullptr, nullptr);
    ASSERT_TRUE(link.SubclassWindow(statik));
    link.m_crLink = RGB(0xE4, 0xE4, 0xE4);
    link.m_crHover = RGB(0xE8, 0x26, 0x2B);
    link.m_crVisited = RGB(0x9A, 0x9A, 0x9A);
    // The desktop opener is replaced by a script that writes down what it was given.
    dir = std::filesystem::temp_directory_path() / ("tv-link-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    record = dir / "opened.txt";
    opener = dir / "opener.sh";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << (dir / "tmp").string() << "' && mv '"
                          << (dir / "tmp").string() << "' '" << record.string() << "'\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    setenv("TANDREL_VREL_OPENER", opener.c_str(), 1);
    host.ShowWindow(SW_SHOW);
    host.UpdateWindow();
  }
  void TearDown() override {
    unsetenv("TANDREL_VREL_OPENER");
    std::filesystem::remove_all(dir);
  }

  tv::test::HostWindow host;
  CMyHyperLink link;
  std::filesystem::path dir, record, opener;
};

TEST_F(HyperLinkTest, ColoursFollowHoverAndClickAndAClickOpensTheAddress) {
  EXPECT_EQ(link.m_hLinkCursor, LoadCursorW(nullptr, IDC_HAND));
  EXPECT_TRUE(link.GetStyle() & 0x0100);  // reports clicks
  EXPECT_EQ(link.CurrentTextColor(), link.m_crLink);
  tv::test::SaveScreenshot(host.m_hWnd, "ui_hyperlink");

  link.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(20, 10));
  EXPECT_TRUE(link.m_bOver);
  EXPECT_EQ(link.CurrentTextColor(), link.m_crHover);
  EXPECT_EQ(GetCapture(), link.m_hWnd);
  tv::test::SaveScreenshot(host.m_hWnd, "ui_hyperlink_hover");
  link.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(20, 100));  // left the link
  EXPECT_FALSE(link.m_bOver);
  EXPECT_EQ(link.CurrentTextColor(), link.m_crLink);

  link.m_strURL = u"https://www.tandrel-vrel.example/download?a=1&b=2";
  link.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
  EXPECT_TRUE(link.m_bVisited);
  ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(record); }));
  std::ifstream in(record);
  std::string opened((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(opened, "https://www.tandrel-vrel.example/download?a=1&b=2");  // one argument, as given

  // Visited wins over hover.
  link.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(20, 10));
  EXPECT_EQ(link.CurrentTextColor(), link.m_crVisited);
}

TEST_F(HyperLinkTest, AnEmptyAddressOpensNothing) {
  link.m_strURL.Empty();
  link.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
  // The same click with an address does open: once its record appears, the empty one has had
  // every chance to write its own first.
  EXPECT_FALSE(link.m_bVisited);
  link.m_strURL = u"https://second.example/";
  link.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
  ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(record); }));
  std::ifstream in(record);
  std::string opened((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(opened, "https://second.example/");
}

// The link's tool tip: the owner switches it on with a text and colours; a pointer resting on
// the link shows it after the initial delay, leaving the link hides it.
class HyperLinkTipTest : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(host.CreateHost(520, 110));
    HWND statik = ::CreateWindowExW(0, u"Static", u"For more information on the keyboard, click here.", WS_CHILD | WS_VISIBLE,
                                    16, 12, 380, 24, host.m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(1148)),
                                    nullptr, nullptr);
    ASSERT_TRUE(link.SubclassWindow(statik));
    link.m_crLink = RGB(0xFF, 0xFF, 0xFF);
    link.m_crHover = RGB(0xFA, 0xFA, 0xFA);
    link.m_crVisited = RGB(0xFF, 0xFF, 0xFF);
    host.ShowWindow(SW_SHOW);
    host.UpdateWindow();
  }
  bool TipShown() const { return IsWindowVisible(link.m_ToolTip.m_hWnd) != FALSE; }
  CString TipText() const {
    CString s;
    link.m_ToolTip.GetWindowText(s);
    return s;
  }
  // The pointer moves over the host (client coordinates) as real input.
  void MoveTo(int x, int y) { tv::test::MouseEvent(host.m_hWnd, QEvent::MouseMove, QPoint(x, y)); }

  tv::platform::ScopedVirtualClock clock{7'000'000, false};
  tv::test::HostWindow host;
  CMyHyperLink link;
};

TEST_F(HyperLinkTipTest, TheOwnersTipShowsWhileThePointerRestsOnTheLink) {
  ASSERT_TRUE(link.m_ToolTip.m_hWnd);
  EXPECT_EQ(link.m_ToolTip.GetToolCount(), 1);
  EXPECT_FALSE(link.m_bToolTip);
  // Without a text the tool shows nothing.
  MoveTo(40, 20);
  clock->Advance(link.m_ToolTip.GetDelayTime(TTDT_INITIAL));
  PumpPending();
  EXPECT_FALSE(TipShown());
  MoveTo(40, 80);  // off the link
  PumpPending();

  // The owner's settings.
  link.m_bToolTip = true;
  link.m_ToolTip.UpdateTipText(u"For more information on the keyboard, click here.", &link, CMyHyperLink::kToolId);
  link.m_ToolTip.SetTipBkColor(RGB(0, 0, 0));
  link.m_ToolTip.SetTipTextColor(RGB(0, 0xFF, 0));

  struct Step {
    const char* what;
    QPoint at;
    int advanceMs;
    bool shown;
  };
  const int initial = link.m_ToolTip.GetDelayTime(TTDT_INITIAL);
  const Step steps[] = {
      {"onto the link", {40, 20}, 0, false},
      {"resting, not long enough", {40, 20}, initial - 1, false},
      {"resting long enough", {40, 20}, 1, true},
      {"moving on the link", {60, 22}, 0, true},
      {"off the link", {60, 90}, 0, false},
      {"resting off the link", {60, 90}, initial * 2, false},
      {"back on the link", {50, 20}, initial, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    MoveTo(s.at.x(), s.at.y());
    if (s.advanceMs) clock->Advance(static_cast<std::uint64_t>(s.advanceMs));
    if (s.shown) {
      ASSERT_TRUE(PumpUntil([&] { return TipShown(); }));
      EXPECT_EQ(TipText(), CString(u"For more information on the keyboard, click here."));
    } else {
      PumpPending();
      EXPECT_FALSE(TipShown());
    }
  }
  EXPECT_EQ(link.m_ToolTip.GetTipBkColor(), RGB(0, 0, 0));
  EXPECT_EQ(link.m_ToolTip.GetTipTextColor(), RGB(0, 0xFF, 0));

  // The host with the tip over it, as the user sees them.
  host.UpdateWindow();
  QImage shot = tv::platform::CaptureWindowImage(host.m_hWnd);
  const QImage tipImage = tv::platform::CaptureWindowImage(link.m_ToolTip.m_hWnd);
  ASSERT_FALSE(shot.isNull());
  ASSERT_FALSE(tipImage.isNull());
  CRect hostRect, tipRect;
  host.GetWindowRect(&hostRect);
  link.m_ToolTip.GetWindowRect(&tipRect);
  EXPECT_GE(tipRect.top, hostRect.top + 20 + 12);  // below the pointer on the link
  {
    QPainter painter(&shot);
    painter.drawImage(QPoint(tipRect.left - hostRect.left, tipRect.top - hostRect.top), tipImage);
  }
  if (const char* dir = std::getenv("TV_TEST_ARTIFACTS"); dir && *dir) {
    std::filesystem::create_directories(dir);
    shot.save(QString::fromStdString(std::string(dir) + "/ui_hyperlink_tooltip.png"));
  }

  // A click on the link ends the tip.
  link.m_strURL.Empty();
  tv::test::Click(host.m_hWnd, QPoint(50, 20));
  ASSERT_TRUE(PumpUntil([&] { return !TipShown(); }));
}

}  // namespace
