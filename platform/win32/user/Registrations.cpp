#include "platform/win32/user/Registrations.h"

#include <array>

#include "platform/win32/user/InputMethod.h"

namespace tv::win {
namespace {

// Written before main by the registrations, read afterwards: plain data, zero before any
// static initialiser runs.
std::array<QueueStartHandler, 4> g_queueStartHandlers{};
RemoteWindowHandlers g_remoteWindows;
OwnWindowInputHandlers g_ownWindowInput;
ControlClassRegistrar g_controlClassRegistrar = nullptr;
CompositionHandlers g_composition;

}  // namespace

void AddQueueStartHandler(QueueStartHandler handler) {
  for (QueueStartHandler& slot : g_queueStartHandlers) {
    if (!slot) {
      slot = handler;
      return;
    }
  }
}

void RunQueueStartHandlers() {
  for (QueueStartHandler handler : g_queueStartHandlers)
    if (handler) handler();
}

void SetRemoteWindowHandlers(RemoteWindowHandlers handlers) { g_remoteWindows = handlers; }
const RemoteWindowHandlers& RemoteWindows() { return g_remoteWindows; }

void SetOwnWindowInputHandlers(OwnWindowInputHandlers handlers) { g_ownWindowInput = handlers; }
const OwnWindowInputHandlers& OwnWindowInput() { return g_ownWindowInput; }

void SetControlClassRegistrar(ControlClassRegistrar registrar) { g_controlClassRegistrar = registrar; }
void RegisterControlClasses() {
  if (g_controlClassRegistrar) g_controlClassRegistrar();
}

void SetCompositionHandlers(CompositionHandlers handlers) { g_composition = handlers; }

bool AcceptsComposition(HWND hwnd) { return g_composition.accepts && g_composition.accepts(hwnd); }

void SetComposition(HWND edit, const std::u16string& text, int cursor) {
  if (g_composition.set) g_composition.set(edit, text, cursor);
}

bool CompositionCaretRect(HWND edit, RECT* rect) {
  return g_composition.caretRect && g_composition.caretRect(edit, rect);
}

}  // namespace tv::win

namespace tv::win {

bool CompositionTakesDigitsOnly(HWND edit) { return g_composition.digitsOnly && g_composition.digitsOnly(edit); }

}  // namespace tv::win
