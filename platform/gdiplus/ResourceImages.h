// Bitmaps of the program's PNG resources, each resource decoded once: every bitmap made from
// the same resource shares its pixels until one of them is drawn on (then that one copies them
// first). A decoded picture stays while a bitmap made from it lives; of the pictures no bitmap
// holds any more, the most recently released are kept up to a small number of bytes: the icons
// drawn at every paint stay decoded, a window's background does not outlive its windows.
// A decode of a resource started ahead (ImagePrefetch.h) is taken rather than decoded again.
#pragma once

#include <cstddef>

#include "platform/gdiplus/GdiPlus.h"
#include "platform/win32/kernel/WinTypes.h"

namespace tv::platform {

// A new bitmap of PNG resource `id` (the caller deletes it); nullptr when there is no such
// resource or its bytes do not decode.
Gdiplus::Bitmap* NewBitmapOfPngResource(UINT id);

// What the decoded pictures take: all of them, and those no bitmap holds.
struct PngResourceCacheUse {
  std::size_t pictures = 0;
  std::size_t bytes = 0;
  std::size_t unheldBytes = 0;
  std::size_t decodes = 0;  // decodes since the program started
};
PngResourceCacheUse PngResourceCacheFigures();

// At most this many bytes of decoded pictures that no bitmap holds stay kept.
constexpr std::size_t kUnheldPngResourceBytes = std::size_t{256} * 1024;

}  // namespace tv::platform
