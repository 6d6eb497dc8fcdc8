#include "UiTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/win32/WindowRecord.h"
#include "platform/win32/WindowWidget.h"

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

}  // namespace tv::test
