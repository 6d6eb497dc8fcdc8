// Binary resources: the two boot-loader images of the type "LDROM".
//
// The keyboard maker's boot-loader images are not available to this project. In their place
// stand placeholder images of the documented sizes: they begin with kLdromPlaceholderMarker
// and the resource number, followed by a fixed pseudo-random fill. They let the boot-loader
// refresh run against the emulator; a real keyboard must never receive them (see README).
#include <array>
#include <cstdint>

#include "res/ResourceData.h"
#include "res/ResourceIds.h"

namespace tv::res {
namespace {

template <std::size_t N>
constexpr std::array<std::uint8_t, N> MakePlaceholder(UINT id) {
  std::array<std::uint8_t, N> image{};
  std::size_t at = 0;
  for (const char* p = kLdromPlaceholderMarker; *p; ++p) image[at++] = static_cast<std::uint8_t>(*p);
  image[at++] = static_cast<std::uint8_t>(id & 0xFF);
  image[at++] = static_cast<std::uint8_t>(id >> 8);
  std::uint32_t state = 0x9E3779B9u ^ id;  // xorshift32: the same bytes in every build
  for (; at < N; ++at) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    image[at] = static_cast<std::uint8_t>(state >> 24);
  }
  return image;
}

constexpr auto kLdrom328 = MakePlaceholder<3896>(IDR_LDROM_328);
constexpr auto kLdrom432 = MakePlaceholder<3856>(IDR_LDROM_432);

constexpr std::array kBinaries = std::to_array<BinaryEntry>({
    {kLdromResourceType, IDR_LDROM_328, kLdrom328},
    {kLdromResourceType, IDR_LDROM_432, kLdrom432},
});

}  // namespace

std::span<const BinaryEntry> BinaryResources() { return kBinaries; }

}  // namespace tv::res
