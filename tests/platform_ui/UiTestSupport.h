// Window tests: a QApplication for the whole program (offscreen), waiting on conditions while
// the UI thread's events run, and input delivered the way Qt delivers it to a window.
#pragma once

#include <QEvent>
#include <QPoint>
#include <QString>

#include <functional>

#include "platform/win32/gdi/ImageList.h"
#include "platform/win32/user/WinUser.h"

namespace tv::test {

// Runs the UI thread's events until pred() holds (true) or a generous real-time bound passes.
bool PumpUntil(const std::function<bool()>& pred, int boundMs = 10000);
// Runs whatever is queued now (and what that queues), a few rounds.
void PumpPending();

// Mouse and keyboard input to a top-level window, at a point in its client area.
void MouseEvent(HWND top, QEvent::Type type, QPoint clientPoint, Qt::MouseButton button = Qt::LeftButton,
                unsigned long timestampMs = 0);
void Click(HWND top, QPoint clientPoint, unsigned long timestampMs = 0);
void Key(HWND top, int qtKey, const QString& text = QString(), Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Types ASCII text key by key, as a person does, on that window.
void Type(HWND top, const QString& text);

// The first columns of a table of messages to a control: what the row checks, the message with
// its parameters, and what the control answers. A table adds its own columns after them, the
// state the control is in afterwards:
//   struct Case : tv::test::MessageRow { int min, max; };
struct MessageRow {
  const char* what;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  LRESULT result;
};

// Four 16 x 16 glyphs for list rows (start, key, mouse and delay) in a new image list.
HIMAGELIST MakeItemGlyphs();

// The first row (from the top of the window's client area) that holds a near-white pixel
// between x0 and x1: where a light title begins. -1 when none does in the top 60 rows.
int FirstLightRow(HWND hwnd, int x0, int x1);

}  // namespace tv::test
