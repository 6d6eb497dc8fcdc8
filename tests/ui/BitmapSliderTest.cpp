// The bitmap slider on the trackbar of its owner: pixel and position, keys, the mouse and what
// the owner is told, an empty range, and what it paints.
#include <QImage>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "UiTestSupport.h"
#include "UiToolkitSupport.h"
#include "platform/win32/controls/CommonControls.h"
#include "platform/internal/win32/user/WindowCapture.h"
#include "ui/BitmapSlider.h"

namespace {

using tv::test::MouseEvent;
using tv::test::PumpPending;

constexpr UINT kId = 1011;
constexpr int kLeft = 20;  // the slider's place in the owner
constexpr int kTop = 20;

struct Told {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Told&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Told& t) {
  return os << "{0x" << std::hex << t.message << std::dec << ", " << t.wParam << ", " << t.lParam << "}";
}

// The owner: a dark window that records what its slider tells it.
class Owner : public tv::test::HostWindow {
 public:
  std::vector<Told> told;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_HSCROLL || message == WM_BITMAPSLIDER_MOVING || message == WM_BITMAPSLIDER_MOVED)
      told.push_back(Told{message, message == WM_HSCROLL ? LOWORD(wParam) : wParam, lParam});
    return HostWindow::WindowProc(message, wParam, lParam);
  }
  // End-of-change notices (WM_HSCROLL with SB_ENDSCROLL, which TB_ENDTRACK equals).
  int Ends() const {
    int n = 0;
    for (const Told& t : told) n += t.message == WM_HSCROLL && t.wParam == SB_ENDSCROLL;
    return n;
  }
  std::vector<Told> Of(UINT message) const {
    std::vector<Told> out;
    for (const Told& t : told)
      if (t.message == message) out.push_back(t);
    return out;
  }
};

class BitmapSliderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner.CreateHost(230, 80));
    // The owner's template declares a horizontal trackbar without ticks; the slider takes it over.
    ASSERT_NE(CreateWindowExW(0, TRACKBAR_CLASSW, u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_HORZ | TBS_NOTICKS,
                              kLeft, kTop, 190, 40, owner.m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kId)),
                              nullptr, nullptr),
              nullptr);
    ASSERT_TRUE(slider.SubclassDlgItem(kId, &owner));
    slider.SetRange(0, 32);
    slider.SetPageSize(1);
    slider.SetPos(0);
    ASSERT_TRUE(slider.LoadChannelImages());
    ASSERT_TRUE(slider.LoadThumbImages());
    owner.ShowWindow(SW_SHOW);
    owner.UpdateWindow();
  }
  void TearDown() override { owner.DestroyWindow(); }

  void Mouse(QEvent::Type type, int x, int y = 20) {
    MouseEvent(owner.m_hWnd, type, QPoint(kLeft + x, kTop + y), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton);
  }
  QImage Shot() {
    slider.Invalidate();
    owner.UpdateWindow();
    return tv::platform::CaptureWindowImage(owner.m_hWnd);
  }

  Owner owner;
  CBitmapSlider slider;
};

TEST_F(BitmapSliderTest, PixelsAndPositions) {
  EXPECT_EQ(slider.m_nChannelWidth, 190);
  EXPECT_EQ(slider.m_nChannelHeight, 40);
  EXPECT_EQ(slider.m_nThumbWidth, 16);
  struct Case {
    int min, max;
    int pos, pixel;      // PosToPixel(pos) == pixel
    int x, posOfX;       // PixelToPos(x) == posOfX
  };
  const Case cases[] = {
      {0, 32, 0, 8, 8, 0},        // the ends of the run
      {0, 32, 32, 182, 182, 32},
      {0, 32, 16, 95, 100, 16},   // trunc(174 * 16 / 32) and trunc(92 / 174 * 32)
      {0, 32, 1, 13, 13, 0},      // 5.4 pixels a step: truncated
      {0, 32, 31, 176, 0, 0},     // left of the run: the minimum
      {0, 32, 31, 176, 300, 32},  // right of it: the maximum
      {0, 7, 3, 82, 95, 3},
      {-10, 10, 0, 95, 95, 0},
      {-10, 10, -10, 8, 9, -9},   // truncated toward zero
      {5, 5, 5, 8, 120, 5},       // an empty range: the start, the one position
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " pos " << c.pos << " x " << c.x);
    slider.SetRange(c.min, c.max);
    EXPECT_EQ(slider.PosToPixel(c.pos), c.pixel);
    EXPECT_EQ(slider.PixelToPos(c.x), c.posOfX);
  }
}

TEST_F(BitmapSliderTest, SetPosKeepsWithinTheRangeAndTellsNobody) {
  const struct {
    int min, max, set, pos;
  } cases[] = {{0, 32, 40, 32}, {0, 32, -3, 0}, {0, 32, 17, 17}, {5, 5, 9, 5}, {5, 5, 0, 5}};
  for (const auto& c : cases) {
    slider.SetRange(c.min, c.max);
    slider.SetPos(c.set);
    EXPECT_EQ(slider.GetPos(), c.pos) << c.set;
  }
  PumpPending();
  EXPECT_TRUE(owner.told.empty());
}

TEST_F(BitmapSliderTest, KeysMoveByLinePageAndEndsAndTellTheOwner) {
  struct Case {
    WPARAM key;
    int start, pos;
  };
  const Case cases[] = {
      {VK_LEFT, 10, 9},   {VK_UP, 10, 9},     {VK_RIGHT, 10, 11}, {VK_DOWN, 10, 11}, {VK_PRIOR, 10, 0},
      {VK_NEXT, 10, 30},  {VK_NEXT, 20, 32},  {VK_HOME, 10, 0},   {VK_END, 10, 32},  {VK_LEFT, 0, 0},
      {VK_RIGHT, 32, 32},
  };
  slider.SetPageSize(20);
  slider.SetFocus();
  EXPECT_EQ(slider.SendMessage(WM_GETDLGCODE), static_cast<LRESULT>(DLGC_WANTALLKEYS));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << " from " << c.start);
    slider.SetPos(c.start);
    owner.told.clear();
    slider.SendMessage(WM_KEYDOWN, c.key, 0);
    EXPECT_EQ(slider.GetPos(), c.pos);
    slider.SendMessage(WM_KEYUP, c.key, 0);
    PumpPending();
    // Moved, whether or not the position changed; the release ends the change once.
    EXPECT_EQ(owner.Of(WM_BITMAPSLIDER_MOVED), (std::vector<Told>{{WM_BITMAPSLIDER_MOVED, kId, c.pos}}));
    EXPECT_EQ(owner.Ends(), 1);
  }
  // A key typed on the focused slider takes the same way.
  slider.SetPos(10);
  owner.told.clear();
  tv::test::Key(owner.m_hWnd, Qt::Key_Right);
  PumpPending();
  EXPECT_EQ(slider.GetPos(), 11);
  EXPECT_EQ(owner.Of(WM_BITMAPSLIDER_MOVED), (std::vector<Told>{{WM_BITMAPSLIDER_MOVED, kId, 11}}));
  EXPECT_EQ(owner.Ends(), 1);

  // Other keys only go on to the trackbar.
  owner.told.clear();
  slider.SendMessage(WM_KEYDOWN, 'A', 0);
  slider.SendMessage(WM_KEYUP, 'A', 0);
  PumpPending();
  EXPECT_TRUE(owner.told.empty());
  EXPECT_EQ(slider.GetPos(), 11);
}

TEST_F(BitmapSliderTest, ADragTellsEachNewPixelAndEndsOnce) {
  slider.SetPos(16);  // thumb centre at 95
  // A press 3 pixels right of the centre keeps the grip: the thumb does not jump.
  Mouse(QEvent::MouseButtonPress, 98);
  EXPECT_TRUE(slider.m_bDragging);
  EXPECT_EQ(slider.m_nGrabOffset, 3);
  EXPECT_EQ(slider.GetPos(), 16);
  Mouse(QEvent::MouseMove, 98, 30);  // the thumb's own pixel: nothing
  Mouse(QEvent::MouseMove, 103);      // centre to 100: a new pixel, the same position
  Mouse(QEvent::MouseMove, 123);  // centre 120: trunc(112 / 174 * 32) = 20
  EXPECT_EQ(slider.GetPos(), 20);
  const QImage hot = Shot();
  tv::test::SaveScreenshot(owner.m_hWnd, "ui_bitmap_slider_dragging");
  Mouse(QEvent::MouseButtonRelease, 123);
  PumpPending();
  EXPECT_FALSE(slider.m_bDragging);
  EXPECT_EQ(owner.Of(WM_BITMAPSLIDER_MOVING), (std::vector<Told>{{WM_BITMAPSLIDER_MOVING, kId, 16},
                                                                 {WM_BITMAPSLIDER_MOVING, kId, 20}}));
  // One end notice, carrying the position and the slider's handle.
  ASSERT_EQ(owner.Ends(), 1);
  EXPECT_EQ(owner.Of(WM_HSCROLL).back().lParam, reinterpret_cast<LPARAM>(slider.m_hWnd));

  // The active thumb (larger, glowing) shows only during the drag.
  const QImage idle = Shot();
  EXPECT_NE(hot.copy(kLeft + 120 - 12, kTop + 8, 24, 24), idle.copy(kLeft + 120 - 12, kTop + 8, 24, 24));

  // A press beside the thumb moves the centre under the cursor at once; dragging past the end
  // pins it at the maximum.
  owner.told.clear();
  Mouse(QEvent::MouseButtonPress, 40);
  EXPECT_EQ(slider.m_nGrabOffset, 0);
  EXPECT_EQ(slider.GetPos(), 5);  // trunc(32 / 174 * 32)
  Mouse(QEvent::MouseMove, 400);
  EXPECT_EQ(slider.GetPos(), 32);
  Mouse(QEvent::MouseMove, -40);
  EXPECT_EQ(slider.GetPos(), 0);
  Mouse(QEvent::MouseButtonRelease, -40);
  PumpPending();
  EXPECT_EQ(owner.Of(WM_BITMAPSLIDER_MOVING).size(), 3u);
  EXPECT_EQ(owner.Ends(), 1);
}

TEST_F(BitmapSliderTest, ReleaseWithoutPressStillEndsAndMovesWithoutDragSayNothing) {
  slider.SetPos(7);
  Mouse(QEvent::MouseMove, 150);
  PumpPending();
  EXPECT_TRUE(owner.told.empty());
  EXPECT_EQ(slider.GetPos(), 7);
  slider.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(60, 20));
  PumpPending();
  EXPECT_EQ(owner.told, (std::vector<Told>{{WM_HSCROLL, SB_ENDSCROLL, reinterpret_cast<LPARAM>(slider.m_hWnd)}}));
}

TEST_F(BitmapSliderTest, AnEmptyRangeShowsTheThumbAtTheStart) {
  slider.SetRange(4, 4);
  slider.SetPos(4);
  const QImage shot = Shot();  // paints without dividing by zero
  // The white thumb at the start of the channel, the channel beyond it not lit.
  EXPECT_GT(qGray(shot.pixel(kLeft + 8, kTop + 16)), 200);
  EXPECT_LT(qGray(shot.pixel(kLeft + 150, kTop + 20)), 120);
  // Dragging and keys keep the one position.
  Mouse(QEvent::MouseButtonPress, 100);
  Mouse(QEvent::MouseMove, 150);
  Mouse(QEvent::MouseButtonRelease, 150);
  slider.SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(slider.GetPos(), 4);
}

TEST_F(BitmapSliderTest, PaintsTheActiveChannelLeftOfTheThumb) {
  const struct {
    int pos;
    const char* name;
  } shots[] = {{0, "ui_bitmap_slider_min"}, {16, "ui_bitmap_slider_half"}, {32, "ui_bitmap_slider_max"}};
  for (const auto& s : shots) {
    slider.SetPos(s.pos);
    const QImage shot = Shot();
    tv::test::SaveScreenshot(owner.m_hWnd, s.name);
    const int px = slider.PosToPixel(s.pos);
    const QRgb thumb = shot.pixel(kLeft + px, kTop + 16);  // the disc above its centre dot
    EXPECT_GT(qGray(thumb), 200) << s.name;
    // Orange left of the thumb, the grey track right of it.
    if (px > 20) {
      const QRgb lit = shot.pixel(kLeft + px - 14, kTop + 20);
      EXPECT_GT(qRed(lit), qBlue(lit) + 60) << s.name;
    }
    if (px < 170) {
      const QRgb dark = shot.pixel(kLeft + px + 14, kTop + 20);
      EXPECT_LT(qAbs(qRed(dark) - qBlue(dark)), 30) << s.name;
    }
  }
}

// The profile writer moves the slider from its own thread while the UI thread runs; the thumb
// shows at the new place after the UI thread repaints, and the owner is told nothing.
TEST_F(BitmapSliderTest, AWorkerMovesTheThumbAndTheUiThreadRepaints) {
  std::thread writer([this] {
    for (int pos = 0; pos <= 24; ++pos) slider.SetPos(pos);
  });
  writer.join();
  EXPECT_EQ(slider.GetPos(), 24);
  PumpPending();
  owner.UpdateWindow();
  const QImage shot = tv::platform::CaptureWindowImage(owner.m_hWnd);
  EXPECT_GT(qGray(shot.pixel(kLeft + slider.PosToPixel(24), kTop + 16)), 200);
  EXPECT_TRUE(owner.told.empty());
}

}  // namespace
