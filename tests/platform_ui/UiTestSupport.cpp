#include "UiTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/internal/win32/user/WindowCapture.h"
#include "platform/internal/win32/user/WindowRecord.h"
#include "platform/internal/win32/user/WindowWidget.h"
#include "platform/win32/kernel/WorkerThreads.h"

namespace tv::test {
namespace {

class UiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "platform-ui-tests";
    static char* argv[] = {name, nullptr};
    m_app = std::make_unique<QApplication>(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
  }
  void TearDown() override {
    PumpPending();
    m_app.reset();
  }

 private:
  std::unique_ptr<QApplication> m_app;
};

[[maybe_unused]] auto* const g_environment = ::testing::AddGlobalTestEnvironment(new UiEnvironment);

// Each test starts as inside a running program. A test before it in the same process may have
// ended a set of process-wide objects, which closes the process to new worker threads as the
// program's exit does; the next set of process-wide objects would open it again, but a test
// that uses windows and workers without building that set would find it closed.
class RunningProgram : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override { ReopenWorkerRegistry(); }
};

[[maybe_unused]] auto* const g_runningProgram = [] {
  auto* listener = new RunningProgram;
  ::testing::UnitTest::GetInstance()->listeners().Append(listener);
  return listener;
}();

QWidget* WidgetOf(HWND top) {
  tv::win::WindowRecord* rec = tv::win::FindWindowRecord(top);
  return rec ? rec->widget : nullptr;
}

}  // namespace

bool PumpUntil(const std::function<bool()>& pred, int boundMs) {
  QElapsedTimer timer;
  timer.start();
  while (!pred()) {
    if (timer.elapsed() > boundMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

void PumpPending() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

void MouseEvent(HWND top, QEvent::Type type, QPoint p, Qt::MouseButton button, unsigned long timestampMs) {
  QWidget* w = WidgetOf(top);
  ASSERT_NE(w, nullptr);
  RECT r{};
  GetWindowRect(top, &r);
  const QPointF global(r.left + p.x(), r.top + p.y());
  Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : button;
  if (type == QEvent::MouseMove) button = Qt::NoButton;
  QMouseEvent e(type, QPointF(p), global, button, buttons, Qt::NoModifier);
  e.setTimestamp(timestampMs);
  QCoreApplication::sendEvent(w, &e);
}

void Click(HWND top, QPoint p, unsigned long timestampMs) {
  MouseEvent(top, QEvent::MouseButtonPress, p, Qt::LeftButton, timestampMs);
  MouseEvent(top, QEvent::MouseButtonRelease, p, Qt::LeftButton, timestampMs + 1);
}

void Key(HWND top, int qtKey, const QString& text, Qt::KeyboardModifiers modifiers) {
  QWidget* w = WidgetOf(top);
  ASSERT_NE(w, nullptr);
  QKeyEvent down(QEvent::KeyPress, qtKey, modifiers, text);
  QCoreApplication::sendEvent(w, &down);
  QKeyEvent up(QEvent::KeyRelease, qtKey, modifiers, text);
  QCoreApplication::sendEvent(w, &up);
}

void Type(HWND top, const QString& text) {
  for (QChar c : text) {
    // Qt's key codes of printable ASCII are the upper-case characters themselves.
    const int qtKey = c.toUpper().unicode();
    const Qt::KeyboardModifiers modifiers = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
    Key(top, qtKey, QString(c), modifiers);
  }
}

HIMAGELIST MakeItemGlyphs() {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 64, 16);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, 64, 16};
  HBRUSH magenta = CreateSolidBrush(RGB(0xFF, 0x00, 0xFF));
  FillRect(dc, &all, magenta);
  DeleteObject(magenta);
  const COLORREF colours[4] = {RGB(0x4C, 0xC2, 0x6A), RGB(0xD8, 0xD2, 0xD4), RGB(0x5A, 0xA8, 0xE8), RGB(0xE8, 0xA8, 0x3A)};
  for (int i = 0; i < 4; ++i) {
    HBRUSH brush = CreateSolidBrush(colours[i]);
    HPEN pen = CreatePen(PS_SOLID, 1, colours[i]);
    HGDIOBJ ob = SelectObject(dc, brush);
    HGDIOBJ op = SelectObject(dc, pen);
    const int x = i * 16;
    if (i == 0) {
      POINT tri[3] = {{x + 4, 3}, {x + 13, 8}, {x + 4, 13}};
      Polygon(dc, tri, 3);
    } else if (i == 1) {
      RoundRect(dc, x + 2, 3, x + 14, 13, 4, 4);
    } else if (i == 2) {
      Ellipse(dc, x + 4, 1, x + 12, 15);
    } else {
      Ellipse(dc, x + 2, 2, x + 14, 14);
      HPEN hand = CreatePen(PS_SOLID, 2, RGB(0x1D, 0x19, 0x1A));
      SelectObject(dc, hand);
      MoveToEx(dc, x + 8, 8, nullptr);
      LineTo(dc, x + 8, 4);
      MoveToEx(dc, x + 8, 8, nullptr);
      LineTo(dc, x + 11, 8);
      SelectObject(dc, pen);
      DeleteObject(hand);
    }
    SelectObject(dc, ob);
    SelectObject(dc, op);
    DeleteObject(brush);
    DeleteObject(pen);
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 0);
  ImageList_AddMasked(list, bitmap, RGB(0xFF, 0x00, 0xFF));
  DeleteObject(bitmap);
  return list;
}

int FirstLightRow(HWND hwnd, int x0, int x1) {
  const QImage image = tv::platform::CaptureWindowImage(hwnd);
  for (int y = 0; y < std::min(60, image.height()); ++y)
    for (int x = std::max(0, x0); x < std::min(x1, image.width()); ++x) {
      const QRgb p = image.pixel(x, y);
      if (qRed(p) > 0xC8 && qGreen(p) > 0xC8 && qBlue(p) > 0xC8) return y;
    }
  return -1;
}

}  // namespace tv::test
