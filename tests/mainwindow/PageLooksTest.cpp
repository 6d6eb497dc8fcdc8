// How the main window looks where a person would take a control or a text at its word: buttons
// that do nothing without the keyboard look greyed, and the key-assignment hints show only over
// the page they describe. Each look is saved as a picture in the test artifacts.
#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

#include "MainWindowPagesFixture.h"
#include "UiToolkitSupport.h"
#include "platform/internal/win32/user/WindowCapture.h"

namespace {

using tv::test::PumpPending;

// Window pixels: the buttons that need the keyboard, the hint lines of the key-assignment page.
struct Place {
  const char* name;
  QRect rc;
};
constexpr Place kKeyboardButtons[] = {
    {"KEY ASSIGNMENT", {30, 428, 284, 46}}, {"LED COLOR", {30, 474, 284, 46}}, {"MACRO", {30, 520, 284, 46}},
    {"SETTING", {30, 566, 284, 46}},        {"Reset", {73, 800, 198, 50}},     {"Add", {274, 90, 30, 20}}};
constexpr QRect kPollingButtonPlace{30, 381, 284, 47};
constexpr QRect kSelectKeyLine{404, 429, 980, 22};
constexpr QRect kAssignHintLines{345, 448, 682, 78};
// In the polling page: its Default button.
constexpr QRect kPollingDefault{1009, 295, 111, 35};

int Brightest(const QImage& image, const QRect& area) {
  int best = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      best = std::max({best, qRed(p), qGreen(p), qBlue(p)});
    }
  return best;
}

int Count(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& pred) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) n += pred(image.pixel(x, y)) ? 1 : 0;
  return n;
}

bool IsHintOrange(QRgb p) { return qRed(p) > 0xC0 && qGreen(p) > 0x40 && qGreen(p) < 0xA0 && qBlue(p) < 0x50; }
bool IsWhite(QRgb p) { return qRed(p) > 0xD0 && qGreen(p) > 0xD0 && qBlue(p) > 0xD0; }

class PageLooksTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    m_pDlg->SetWindowPos(nullptr, 0, 0, 1500, 960, SWP_NOZORDER | SWP_NOACTIVATE);
    m_pDlg->ShowWindow(SW_SHOW);
  }
  // What the window shows now, saved as name.
  QImage Shot(const char* name) {
    PumpPending();
    m_pDlg->UpdateWindow();
    tv::test::SaveScreenshot(m_pDlg->m_hWnd, name);
    return tv::platform::CaptureWindowImage(m_pDlg->m_hWnd);
  }
  // The polling page's four rate rows and its Default button, in window pixels.
  std::vector<Place> PollingPagePlaces() const {
    CRect page;
    g_pPollingrateDlg->GetWindowRect(&page);
    m_pDlg->ScreenToClient(&page);
    const RECT& first = g_rcPollingRows[0];
    const RECT& last = g_rcPollingRows[POLLING_ROW_COUNT - 1];
    return {{"rate rows", QRect(page.left + first.left, page.top + first.top, first.right - first.left,
                                last.bottom - first.top)},
            {"polling Default", kPollingDefault.translated(page.left, page.top)}};
  }
};

// The keyboard leaves while the polling page is shown (the connection disables the controls and
// shows the page): the four other page buttons, Reset, Add, the rate rows and Default do nothing
// now and look greyed; the shown page's button keeps its selected look. When the keyboard is back
// they look as before.
TEST_F(PageLooksTest, WithoutTheKeyboardItsButtonsAndRateRowsLookGreyedUntilItIsBack) {
  Connect(true);
  Click(IDC_PAGE_POLLING);
  const QImage connected = Shot("keyboard_there_polling_page");
  ASSERT_FALSE(connected.isNull());
  std::vector<Place> places(std::begin(kKeyboardButtons), std::end(kKeyboardButtons));
  for (const Place& p : PollingPagePlaces()) places.push_back(p);

  Connect(false);
  m_pDlg->PostMessage(WM_COMMAND, IDC_PAGE_POLLING, 0);
  PumpPending();
  const QImage away = Shot("keyboard_away_polling_page");
  for (const Place& p : places) {
    const int nThere = Brightest(connected, p.rc), nAway = Brightest(away, p.rc);
    EXPECT_LT(nAway * 10, nThere * 7) << p.name << " looks as with the keyboard: " << nAway << " vs " << nThere;
  }
  EXPECT_EQ(away.copy(kPollingButtonPlace), connected.copy(kPollingButtonPlace)) << "the shown page's button changed";

  Connect(true);
  Click(IDC_PAGE_POLLING);
  const QImage back = Shot("keyboard_back_polling_page");
  for (const Place& p : places) EXPECT_EQ(back.copy(p.rc), connected.copy(p.rc)) << p.name;
}

// Before any page is shown (a start with the keyboard in its boot loader, or without it) the
// lower panel is empty: no assignment hint stands over it. The key-assignment page shows them.
TEST_F(PageLooksTest, TheAssignmentHintsShowOnlyWithTheAssignmentPage) {
  const QImage empty = Shot("no_page_shown");
  ASSERT_FALSE(empty.isNull());
  EXPECT_EQ(Count(empty, kAssignHintLines, IsHintOrange), 0);
  EXPECT_EQ(Count(empty, kSelectKeyLine, IsWhite), 0);

  Click(IDC_PAGE_ASSIGN);
  const QImage assign = Shot("assignment_page_hints");
  EXPECT_GT(Count(assign, kAssignHintLines, IsHintOrange), 100) << "the hints are gone from their page";
  EXPECT_GT(Count(assign, kSelectKeyLine, IsWhite), 50) << "the select-a-key line is gone from its page";

  // Another page hides them again.
  Click(IDC_PAGE_MACRO);
  const QImage macro = Shot("macro_page");
  EXPECT_EQ(Count(macro, kAssignHintLines, IsHintOrange), 0);
}

}  // namespace
