// The UI thread's message queue (platform-internal). Posted messages, messages sent from other
// threads and calls marshalled to the UI thread are Qt events for one dispatcher object that
// lives on the UI thread, so they are delivered by whatever Qt event loop runs there: the
// application's, a modal dialog's or a menu's nested loop.
#pragma once

#include <QObject>

#include <functional>

#include "platform/win32/user/WinUser.h"

namespace tv::win {

class MessageQueue : public QObject {
 public:
  static MessageQueue& Instance();  // created on first use, on the UI thread

  void Post(const MSG& msg, bool lowPriority = false);
  void Call(std::function<void()> fn, bool wait);
  // Runs fn on the UI thread after the messages queued so far (paints, timers).
  void CallLater(std::function<void()> fn);
  // Runs the calls queued so far (not the queued window messages); used when the event loop
  // has ended and the windows destroyed last still wait for their records to be freed.
  void RunQueuedCalls();

  // The hook through which every queued or input message passes before it is dispatched
  // (the MFC layer installs its PreTranslateMessage walk). Returns true when consumed.
  using PreTranslateHook = bool (*)(MSG* msg);
  static void SetPreTranslateHook(PreTranslateHook hook);
  static PreTranslateHook GetPreTranslateHook();

 protected:
  bool event(QEvent* e) override;

 private:
  MessageQueue() = default;
};

}  // namespace tv::win
