// The controls' registrations with the window layer, made at start: the standard control
// classes (looked up by CreateWindowExW and GetClassInfoW) and the edit's input-method side.
#include "platform/win32/controls/Controls.h"
#include "platform/win32/user/Registrations.h"

// Kept in every program by `platform` (platform/CMakeLists.txt), though nothing calls it.
extern "C" void tv_platform_control_handlers() {}

namespace tv::win {
namespace {

const bool g_registered = [] {
  SetControlClassRegistrar(RegisterStandardControlClasses);
  SetCompositionHandlers({EditAcceptsComposition, EditSetComposition, EditCompositionCaretRect, EditTakesDigitsOnly});
  return true;
}();

}  // namespace
}  // namespace tv::win
