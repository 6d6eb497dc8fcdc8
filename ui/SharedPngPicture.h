// A decoded PNG resource shared by every window that shows it: the pages of the main window
// and of its settings window are drawn on the same few backgrounds, each 1 to 1.6 MiB decoded.
#pragma once

#include <memory>

#include "platform/gdiplus/GdiPlus.h"

// PNG resource nPngId decoded; the same picture for every holder while any holds it, decoded
// again once all have let it go. Empty when it is missing or cannot be decoded. Holders only read
// it (an HBITMAP made from it shares its pixels until someone draws on that HBITMAP).
std::shared_ptr<Gdiplus::Bitmap> SharedPngPicture(UINT nPngId);
