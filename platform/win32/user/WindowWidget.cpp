#include "platform/internal/win32/user/WindowWidget.h"

#include <QBackingStore>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>

#include "platform/win32/kernel/Clock.h"
#include "platform/win32/user/ControlFont.h"
#include "platform/internal/win32/gdi/GdiQt.h"
#include "platform/internal/win32/gdi/ImageMemory.h"
#include "platform/win32/user/InputMethod.h"
#include "platform/internal/win32/user/WindowRecord.h"

namespace tv::win {

void HandleMouseEvent(WindowRecord* top, QMouseEvent* e);
void HandleWheelEvent(WindowRecord* top, QWheelEvent* e);
void HandleLeaveEvent(WindowRecord* top);
void HandleKeyEvent(WindowRecord* top, QKeyEvent* e);
void HandleActivation(WindowRecord* top, bool active);
void NoteIconic(WindowRecord* rec, bool iconic);
void SetCursorWidget(QWidget* widget);

namespace {

// The focus window when it lies in the top-level window's tree and takes composed text.
HWND CompositionTarget(WindowRecord* top) {
  HWND focus = GetFocus();
  WindowRecord* rec = FindWindowRecord(focus);
  if (!rec || rec->TopLevel() != top || !AcceptsComposition(focus)) return nullptr;
  return focus;
}

// Committed text goes to the focus window as WM_CHAR, one UTF-16 unit at a time (the edit
// joins surrogate halves); the string being composed is shown by the edit.
void HandleInputMethodEvent(WindowRecord* top, QInputMethodEvent* e) {
  HWND target = CompositionTarget(top);
  if (!target) {
    e->ignore();
    return;
  }
  const QString commit = e->commitString();
  for (QChar c : commit) {
    if (GetFocus() != target || !IsWindow(target)) return;
    MSG chr{target, WM_CHAR, static_cast<WPARAM>(c.unicode()), 1, GetTickCount(), POINT{0, 0}};
    PumpMessage(chr);
  }
  if (!IsWindow(target) || GetFocus() != target) return;
  const QString preedit = e->preeditString();
  int cursor = static_cast<int>(preedit.size());
  for (const QInputMethodEvent::Attribute& a : e->attributes())
    if (a.type == QInputMethodEvent::Cursor) cursor = a.start;
  SetComposition(target, std::u16string(reinterpret_cast<const char16_t*>(preedit.utf16()),
                                         static_cast<size_t>(preedit.size())),
                 cursor);
  e->accept();
}

void HandleInputMethodQuery(WindowRecord* top, QInputMethodQueryEvent* e) {
  HWND target = CompositionTarget(top);
  const Qt::InputMethodQueries queries = e->queries();
  if (queries & Qt::ImEnabled) e->setValue(Qt::ImEnabled, target != nullptr);
  if (target && (queries & Qt::ImCursorRectangle)) {
    RECT caret{};
    CompositionCaretRect(target, &caret);
    POINT p{caret.left, caret.top};
    ClientToScreen(target, &p);
    const QPoint local = QPoint(p.x, p.y) - top->rect.topLeft();
    e->setValue(Qt::ImCursorRectangle, QRect(local, QSize(1, caret.bottom - caret.top)));
  }
  if (target && (queries & Qt::ImFont)) e->setValue(Qt::ImFont, tv::gdi::FontOf(ControlFont(target)));
  if (target && (queries & Qt::ImHints)) {
    const bool digits = CompositionTakesDigitsOnly(target);
    e->setValue(Qt::ImHints, static_cast<int>(digits ? Qt::ImhDigitsOnly : Qt::ImhNone));
  }
  e->accept();
}

}  // namespace

void UpdateInputMethod() {
  // The top-level widget of the focus window takes input-method text while that window does.
  static QPointer<QWidget> enabled;
  HWND focus = GetFocus();
  WindowRecord* rec = FindWindowRecord(focus);
  QWidget* widget = rec && AcceptsComposition(focus) ? rec->TopLevel()->widget : nullptr;
  if (enabled && enabled != widget) enabled->setAttribute(Qt::WA_InputMethodEnabled, false);
  if (widget) widget->setAttribute(Qt::WA_InputMethodEnabled, true);
  enabled = widget;
  if (QGuiApplication::instance()) QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImCursorRectangle);
}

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
    case QEvent::InputMethod:
      HandleInputMethodEvent(m_record, static_cast<QInputMethodEvent*>(e));
      return true;
    case QEvent::InputMethodQuery:
      HandleInputMethodQuery(m_record, static_cast<QInputMethodQueryEvent*>(e));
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
  PrefaultStore();
  QPainter p(this);
  for (const QRect& r : e->region()) p.drawImage(r, m_record->backing, r);
}

// The window system's store of a new size is written in full by the first paint: its pages
// are put in place in one go.
void WindowWidget::PrefaultStore() {
  QBackingStore* store = backingStore();
  QPaintDevice* device = store ? store->paintDevice() : nullptr;
  if (!device || device->devType() != QInternal::Image) return;
  const QImage* image = static_cast<const QImage*>(device);
  if (image->constBits() == m_prefaultedStore) return;
  m_prefaultedStore = image->constBits();
  tv::gdi::PrefaultImage(*image);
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
