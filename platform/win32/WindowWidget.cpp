#include "platform/win32/WindowWidget.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include "platform/win32/WindowRecord.h"

namespace tv::win {

void HandleMouseEvent(WindowRecord* top, QMouseEvent* e);
void HandleWheelEvent(WindowRecord* top, QWheelEvent* e);
void HandleLeaveEvent(WindowRecord* top);
void HandleKeyEvent(WindowRecord* top, QKeyEvent* e);
void HandleActivation(WindowRecord* top, bool active);
void NoteIconic(WindowRecord* rec, bool iconic);
void SetCursorWidget(QWidget* widget);

WindowWidget::WindowWidget(WindowRecord* record, QWidget* parent) : QWidget(parent), m_record(record) {
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
  if (!parent) setAttribute(Qt::WA_OpaquePaintEvent);
}

WindowWidget::~WindowWidget() = default;

bool WindowWidget::event(QEvent* e) {
  if (!m_record || m_record->parent) return QWidget::event(e);
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      SetCursorWidget(this);
      HandleMouseEvent(m_record, static_cast<QMouseEvent*>(e));
      return true;
    case QEvent::Wheel:
      HandleWheelEvent(m_record, static_cast<QWheelEvent*>(e));
      return true;
    case QEvent::Leave:
      HandleLeaveEvent(m_record);
      return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      HandleKeyEvent(m_record, static_cast<QKeyEvent*>(e));
      return true;
    case QEvent::ShortcutOverride:
      e->accept();  // every key reaches the window as a key message
      return true;
    case QEvent::WindowActivate:
      HandleActivation(m_record, true);
      return QWidget::event(e);
    default:
      return QWidget::event(e);
  }
}

bool WindowWidget::focusNextPrevChild(bool) { return false; }

void WindowWidget::paintEvent(QPaintEvent* e) {
  if (!m_record || m_record->parent || m_record->backing.isNull()) return;
  QPainter p(this);
  for (const QRect& r : e->region()) p.drawImage(r, m_record->backing, r);
}

void WindowWidget::closeEvent(QCloseEvent* e) {
  e->ignore();
  if (m_record && !m_record->parent) PostMessageW(m_record->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void WindowWidget::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  if (!m_record || m_record->parent || applyingGeometry) return;
  const QPoint p = geometry().topLeft();
  if (p == m_record->rect.topLeft()) return;
  m_record->rect.moveTo(p);
  SendMessageW(m_record->handle, WM_MOVE, 0, MAKELPARAM(static_cast<SHORT>(p.x()), static_cast<SHORT>(p.y())));
}

void WindowWidget::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (!m_record || m_record->parent || applyingGeometry) return;
  const QSize s = size();
  if (s == m_record->rect.size()) return;
  m_record->rect.setSize(s);
  ResizeBacking(m_record);
  HWND h = m_record->handle;
  SendMessageW(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(s.width(), s.height()));
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void WindowWidget::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (!m_record || m_record->parent || e->type() != QEvent::WindowStateChange) return;
  const bool minimized = isMinimized();
  if (minimized != m_record->iconic) NoteIconic(m_record, minimized);
}

}  // namespace tv::win
