#include "platform/win32/user/ControlFont.h"

namespace tv::win {

HFONT ControlFont(HWND control) {
  if (auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0))) return font;
  static HFONT shared = CreateFontW(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0,
                                    u"Noto Sans");
  return shared;
}

}  // namespace tv::win
