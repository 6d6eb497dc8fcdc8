// Rendered images: none yet.
#include "res/ResourceData.h"

namespace tv::res {

std::span<const ImageEntry> PngImages() { return {}; }
std::span<const ImageEntry> IconImages() { return {}; }

}  // namespace tv::res
