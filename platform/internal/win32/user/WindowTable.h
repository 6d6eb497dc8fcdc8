// What the window model's files share (Window.cpp, WindowState.cpp, WindowGeometry.cpp): the
// top-level z-order and the helpers that keep a record's widget in step with it.
#pragma once

#include <string>
#include <vector>

#include "platform/internal/win32/user/WindowRecord.h"

namespace tv::win {

// The top-level windows in z-order, bottom first.
std::vector<WindowRecord*>& TopLevels();
// A class or window name as given (an atom comes back as "#atom").
std::u16string StringOf(LPCWSTR s);
// Moves the record's widget to the record's rectangle.
void ApplyGeometry(WindowRecord* rec);
// Gives a top-level widget the window flags of its styles (it is shown again if it was).
void UpdateTopLevelFlags(WindowRecord* rec);
// Invalidates area (in the parent's client coordinates) in the parent.
void InvalidateInParent(WindowRecord* rec, const QRect& area);
void RaiseTopLevel(WindowRecord* rec);
void SyncChildStacking(WindowRecord* parent);

}  // namespace tv::win
