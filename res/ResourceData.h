// The tables of compiled-in resources. Data only: the platform's lookups
// (platform/win32/files/Resources.h) are the way the rest of the program reads them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/win32/files/Resources.h"

namespace tv::res {

struct StringEntry {
  UINT id;
  std::u16string_view text;
};

// One rendered image: PNG bytes and the size they decode to.
struct ImageEntry {
  UINT id;
  int width;
  int height;
  std::span<const std::uint8_t> png;
};

struct BinaryEntry {
  std::u16string_view type;
  UINT id;
  std::span<const std::uint8_t> bytes;
};

// Each table is sorted by id (icons by id, then width); tests check it.
std::span<const StringEntry> StringTable();                  // English (0x409)
std::span<const platform::DialogTemplate> DialogTemplates();
std::span<const platform::MenuTemplate> MenuTemplates();
std::span<const ImageEntry> PngImages();                     // rendered at build time
std::span<const ImageEntry> IconImages();                    // every size of every icon
std::span<const BinaryEntry> BinaryResources();

}  // namespace tv::res
