// Input methods (composing Hangul, kana, pinyin... before the text is committed) for the
// window layer. The top-level widget enables Qt's input method while the focus window takes
// text (an edit that is not read-only), turns each committed string into WM_CHAR messages to
// the focus window, one per UTF-16 unit, and shows the string being composed in the edit,
// underlined at its caret; the caret rectangle it reports places the input method's window.
#pragma once

#include <string>

#include "platform/win32/user/WinUser.h"

namespace tv::win {

// Whether a window takes input-method text (an enabled "Edit" that is not read-only).
bool AcceptsComposition(HWND hwnd);
// The string being composed, shown at the edit's caret (empty: none), and the cursor in it.
void SetComposition(HWND edit, const std::u16string& text, int cursor);
// The caret of an edit (with what is being composed), in its client coordinates.
bool CompositionCaretRect(HWND edit, RECT* rect);
// Whether the edit takes digits only (the input method is told so).
bool CompositionTakesDigitsOnly(HWND edit);
// The focus moved or the caret did: tells Qt's input method.
void UpdateInputMethod();

}  // namespace tv::win
