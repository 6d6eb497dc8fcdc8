// Painting: erase before paint, parent before children into one backing store, window DCs,
// invalidation from other threads, colour-key masks and rendering windows to images.
#include <QImage>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "UiTestSupport.h"
#include "platform/mfc/CWnd.h"
#include "platform/internal/win32/user/WindowCapture.h"
#include "platform/internal/win32/user/WindowRecord.h"
#include "platform/internal/win32/user/WindowWidget.h"

namespace {

using tv::test::PumpUntil;

constexpr COLORREF kBack = RGB(0x1D, 0x19, 0x1A);
constexpr COLORREF kAccent = RGB(0xE0, 0x60, 0x10);

std::vector<std::string> g_order;

class Parent : public CWnd {
 public:
  int paints = 0;
  afx_msg BOOL OnEraseBkgnd(CDC* pDC) {
    g_order.push_back("parent:erase");
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, kBack);
    return TRUE;
  }
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    g_order.push_back("parent:paint");
    ++paints;
    dc.FillSolidRect(0, 0, 200, 10, kAccent);  // a stripe along the top, under the child too
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Parent, CWnd)
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
END_MESSAGE_MAP()

// Draws a frame and keeps the parent's pixels it found under itself.
class Child : public CWnd {
 public:
  COLORREF underTopLeft = CLR_INVALID;
  COLORREF underMiddle = CLR_INVALID;
  afx_msg BOOL OnEraseBkgnd(CDC*) {
    g_order.push_back("child:erase");
    return TRUE;  // draws nothing: the parent's pixels stay under it
  }
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    g_order.push_back("child:paint");
    underTopLeft = dc.GetPixel(0, 0);
    underMiddle = dc.GetPixel(10, 15);
    CRect rc;
    GetClientRect(&rc);
    CBrush white(RGB(255, 255, 255));
    dc.FrameRect(&rc, &white);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Child, CWnd)
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
END_MESSAGE_MAP()

QRgb Rgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

TEST(Painting, ParentErasesAndPaintsBeforeChildrenWhichSeeItsPixels) {
  g_order.clear();
  Parent parent;
  Child child;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, u"p", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
  ASSERT_TRUE(child.Create(nullptr, u"c", WS_CHILD | WS_VISIBLE, CRect(50, 5, 90, 35), &parent, 1));
  parent.ShowWindow(SW_SHOW);
  ASSERT_TRUE(PumpUntil([&] { return child.underMiddle != CLR_INVALID; }));
  EXPECT_EQ(g_order, (std::vector<std::string>{"parent:erase", "parent:paint", "child:erase", "child:paint"}));
  EXPECT_EQ(child.underTopLeft, kAccent);  // the stripe the parent drew under the child
  EXPECT_EQ(child.underMiddle, kBack);

  // The window's own DC reads what was painted.
  CSize shownText;
  {
    CClientDC dc(&parent);
    shownText = dc.GetTextExtent(CString(u"Record"));
    EXPECT_EQ(dc.GetPixel(10, 50), kBack);
    EXPECT_EQ(dc.GetPixel(50, 5), RGB(255, 255, 255));  // the child's frame
  }
  QImage shot = tv::platform::CaptureWindowImage(parent.m_hWnd);
  ASSERT_EQ(shot.size(), QSize(200, 100));
  EXPECT_EQ(shot.pixel(10, 50), Rgb(kBack));
  EXPECT_EQ(shot.pixel(10, 5), Rgb(kAccent));
  EXPECT_EQ(shot.pixel(50, 20), qRgb(255, 255, 255));

  // Invalidating only the child repaints only the child.
  g_order.clear();
  child.Invalidate(FALSE);
  child.UpdateWindow();
  EXPECT_EQ(g_order, std::vector<std::string>{"child:paint"});

  // Invalidating the parent from a worker repaints it, and the children over it, on the UI thread.
  g_order.clear();
  const int before = parent.paints;
  std::thread([&] { parent.Invalidate(); }).join();
  ASSERT_TRUE(PumpUntil([&] { return parent.paints > before && g_order.size() >= 4; }));
  EXPECT_EQ(g_order.front(), "parent:erase");
  EXPECT_EQ(g_order.back(), "child:paint");

  // A hidden window paints nothing until shown again.
  parent.ShowWindow(SW_HIDE);
  g_order.clear();
  parent.Invalidate();
  tv::test::PumpPending();
  EXPECT_TRUE(g_order.empty());

  // Hidden, it keeps no pixels, also once its DC measured text as the shown window's did;
  // shown again, it is painted whole, its children too.
  EXPECT_TRUE(tv::win::FindWindowRecord(parent.m_hWnd)->backing.isNull());
  {
    CClientDC dc(&parent);
    EXPECT_EQ(dc.GetTextExtent(CString(u"Record")), shownText);
    dc.FillSolidRect(0, 0, 200, 100, kAccent);
  }
  EXPECT_TRUE(tv::win::FindWindowRecord(parent.m_hWnd)->backing.isNull());
  parent.ShowWindow(SW_SHOW);
  ASSERT_TRUE(PumpUntil([&] { return g_order.size() >= 4; }));
  const QImage& backing = tv::win::FindWindowRecord(parent.m_hWnd)->backing;
  ASSERT_EQ(backing.size(), QSize(200, 100));
  EXPECT_EQ(backing.pixel(10, 50), Rgb(kBack));
  EXPECT_EQ(backing.pixel(10, 5), Rgb(kAccent));
  EXPECT_EQ(backing.pixel(50, 20), qRgb(255, 255, 255));
}

// A control that redraws itself at once (a progress bar moving, say) paints itself only: what
// else waits to be painted in its window waits for the next pass, and a hidden one paints nothing.
TEST(Painting, UpdateNowOfAChildPaintsThatChildOnly) {
  g_order.clear();
  Parent parent;
  Child child;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, u"p", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
  ASSERT_TRUE(child.Create(nullptr, u"c", WS_CHILD | WS_VISIBLE, CRect(50, 5, 90, 35), &parent, 1));
  parent.ShowWindow(SW_SHOW);
  ASSERT_TRUE(PumpUntil([&] { return child.underMiddle != CLR_INVALID; }));

  const UINT kNow = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;
  g_order.clear();
  parent.Invalidate();
  child.RedrawWindow(nullptr, nullptr, kNow);
  EXPECT_EQ(g_order, (std::vector<std::string>{"child:erase", "child:paint"}));
  // The parent's update is still pending and comes with the next pass, the child over it again.
  g_order.clear();
  ASSERT_TRUE(PumpUntil([&] { return g_order.size() >= 4; }));
  EXPECT_EQ(g_order.front(), "parent:erase");
  EXPECT_EQ(g_order.back(), "child:paint");
  {
    CClientDC dc(&parent);
    EXPECT_EQ(dc.GetPixel(50, 5), RGB(255, 255, 255));  // the child's frame over the parent's stripe
  }

  // Hidden: nothing is painted at once, not even the parent's pending update.
  child.ShowWindow(SW_HIDE);
  tv::test::PumpPending();
  g_order.clear();
  parent.Invalidate();
  child.RedrawWindow(nullptr, nullptr, kNow);
  EXPECT_TRUE(g_order.empty());
  ASSERT_TRUE(PumpUntil([&] { return !g_order.empty(); }));
  EXPECT_EQ(g_order, (std::vector<std::string>{"parent:erase", "parent:paint"}));
}

class KeyedWindow : public CWnd {
 public:
  afx_msg BOOL OnEraseBkgnd(CDC* pDC) {
    pDC->FillSolidRect(0, 0, 100, 100, RGB(0, 0, 0));
    pDC->FillSolidRect(20, 20, 40, 30, kAccent);
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(KeyedWindow, CWnd)
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

TEST(Painting, ColourKeyedWindowShowsOnlyItsNonKeyPixels) {
  KeyedWindow w;
  ASSERT_TRUE(w.CreateEx(WS_EX_LAYERED, nullptr, u"k", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
  ASSERT_TRUE(w.SetLayeredWindowAttributes(RGB(0, 0, 0), 255, LWA_COLORKEY));
  w.ShowWindow(SW_SHOW);
  w.UpdateWindow();
  QRegion mask = tv::win::FindWindowRecord(w.m_hWnd)->shape;
  EXPECT_TRUE(mask.contains(QPoint(30, 30)));
  EXPECT_FALSE(mask.contains(QPoint(5, 5)));
  EXPECT_FALSE(mask.contains(QPoint(70, 30)));
  QImage shot = tv::platform::CaptureWindowImage(w.m_hWnd);
  EXPECT_EQ(qAlpha(shot.pixel(5, 5)), 0);
  EXPECT_EQ(shot.pixel(30, 30), Rgb(kAccent));
  // Transparent pixels belong to what is below.
  EXPECT_EQ(WindowFromPoint(POINT{30, 30}), w.m_hWnd);
  EXPECT_NE(WindowFromPoint(POINT{5, 5}), w.m_hWnd);
}

}  // namespace
