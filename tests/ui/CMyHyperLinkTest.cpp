// The hyperlink: its colours through hover and click, and what a click opens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "UiTestSupport.h"
#include "UiToolkitSupport.h"
#include "ui/CMyHyperLink.h"

namespace {

using tv::test::PumpUntil;

class HyperLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.CreateHost(260, 40));
    ASSERT_TRUE(link.Create(nullptr, u"www.tandrel-vrel.example", WS_CHILD | WS_VISIBLE, CRect(10, 8, 250, 32),
                            &host, 1050));
    link.PreSubclassWindow();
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

}  // namespace
