// Shows a borderless, colour-keyed skinned window on the X server named by DISPLAY, grabs the
// screen and checks what is really shown there: the window's own pixels where it paints, the
// desktop through its colour-keyed hole. Exit code 0 when everything is as expected.
// Usage: tv_xvfb_window_helper <png to write>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

#include "platform/mfc/CWnd.h"

namespace {

constexpr COLORREF kBack = RGB(0x1D, 0x19, 0x1A);
constexpr COLORREF kAccent = RGB(0xE0, 0x60, 0x10);
constexpr int kX = 60, kY = 50, kW = 240, kH = 160;

class SkinnedWindow : public CWnd {
 public:
  afx_msg BOOL OnEraseBkgnd(CDC* pDC) {
    pDC->FillSolidRect(0, 0, kW, kH, kBack);
    pDC->FillSolidRect(20, 20, 80, 40, kAccent);
    pDC->FillSolidRect(kW - 60, kH - 60, 40, 40, RGB(0, 0, 0));  // a hole through the colour key
    return TRUE;
  }
  afx_msg LRESULT OnNcHitTest(CPoint) { return HTCAPTION; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SkinnedWindow, CWnd)
  ON_WM_ERASEBKGND()
  ON_WM_NCHITTEST()
END_MESSAGE_MAP()

// A plain light window underneath, so that what shows through the hole is recognisable.
class Backdrop : public CWnd {
 public:
  afx_msg BOOL OnEraseBkgnd(CDC* pDC) {
    pDC->FillSolidRect(0, 0, 800, 600, RGB(0xC8, 0xD0, 0xD8));
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Backdrop, CWnd)
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

QRgb Rgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  QApplication app(argc, argv);
  Backdrop backdrop;
  if (!backdrop.CreateEx(0, nullptr, u"backdrop", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0)) return 2;
  backdrop.UpdateWindow();
  SkinnedWindow w;
  if (!w.CreateEx(WS_EX_LAYERED, nullptr, u"Tandrel Vrel", WS_POPUP, CRect(kX, kY, kX + kW, kY + kH), nullptr, 0))
    return 2;
  w.SetLayeredWindowAttributes(RGB(0, 0, 0), 255, LWA_COLORKEY);
  w.ShowWindow(SW_SHOW);
  w.UpdateWindow();

  // Wait (bounded) until the server shows the window's pixels.
  QImage shot;
  QElapsedTimer timer;
  timer.start();
  bool shown = false;
  while (timer.elapsed() < 20000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    if (shot.pixel(kX + 5, kY + 5) == Rgb(kBack) && shot.pixel(kX + 40, kY + 30) == Rgb(kAccent) &&
        shot.pixel(kX + kW - 40, kY + kH - 40) == qRgb(0xC8, 0xD0, 0xD8)) {
      shown = true;
      break;
    }
  }
  if (argc > 1) shot.save(QString::fromLocal8Bit(argv[1]));
  if (!shown) {
    std::fprintf(stderr, "the window's pixels and its transparent hole never appeared on the screen\n");
    return 1;
  }
  // Borderless: the window's first pixel is its own, at the position it was given.
  if (shot.pixel(kX, kY) != Rgb(kBack) || shot.pixel(kX - 1, kY) == Rgb(kBack)) {
    std::fprintf(stderr, "the window is not where it was placed, or has a frame\n");
    return 1;
  }
  // The colour-keyed hole showed the window below (checked above); the black stays only there.
  for (int y = kY + 5; y < kY + kH - 5; y += 7)
    for (int x = kX + 5; x < kX + kW - 5; x += 7)
      if (shot.pixel(x, y) == qRgb(0, 0, 0)) {
        std::fprintf(stderr, "a black pixel of the window is on the screen at %d, %d\n", x, y);
        return 1;
      }
  w.DestroyWindow();
  return 0;
}
