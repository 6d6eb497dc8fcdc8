#include "platform/mfc/CWaitCursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <functional>

namespace {

std::atomic<int> g_active{0};

// Qt's cursor belongs to the GUI thread; other threads hand the change over to it.
void OnGuiThread(std::function<void()> fn) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!qobject_cast<QGuiApplication*>(app)) return;
  if (QThread::currentThread() == app->thread()) fn();
  else QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

}  // namespace

CWaitCursor::CWaitCursor() {
  ++g_active;
  OnGuiThread([] { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); });
}

CWaitCursor::~CWaitCursor() {
  --g_active;
  OnGuiThread([] { QGuiApplication::restoreOverrideCursor(); });
}

void CWaitCursor::Restore() {
  OnGuiThread([] { QGuiApplication::changeOverrideCursor(QCursor(Qt::WaitCursor)); });
}

int CWaitCursor::ActiveCount() { return g_active.load(); }
