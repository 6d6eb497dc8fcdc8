// Renders a window offscreen as it would appear (whether shown or not): for tests and the
// screenshot tool, so that windows can be looked at without a display. Colour-keyed windows
// come out with their key-coloured pixels transparent.
#pragma once

#include <QImage>

#include <string>

#include "platform/win32/kernel/WinTypes.h"

namespace tv::platform {

QImage CaptureWindowImage(HWND hwnd);
bool SaveWindowPng(HWND hwnd, const std::string& path);

}  // namespace tv::platform
