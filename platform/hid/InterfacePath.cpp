#include "platform/hid/InterfacePath.h"

#include <cstdio>

namespace tv::hid {

namespace {
constexpr const char* kHidClassGuidText = "{4d1e55b2-f16f-11cf-88cb-001111000030}";

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

std::uint32_t LocationHash(std::string_view key) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : key) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

std::string FormatInterfacePath(const HidCollection& c, std::string_view locationKey) {
  char ids[64];
  if (c.collectionNumber > 0) {
    std::snprintf(ids, sizeof ids, "vid_%04x&pid_%04x&mi_%02x&col%02x", c.vendorId, c.productId,
                  c.interfaceNumber & 0xFF, c.collectionNumber & 0xFF);
  } else {
    std::snprintf(ids, sizeof ids, "vid_%04x&pid_%04x&mi_%02x", c.vendorId, c.productId,
                  c.interfaceNumber & 0xFF);
  }
  char instance[40];
  std::snprintf(instance, sizeof instance, "%c&%08x&0&%04x",
                kProviderPathTag[static_cast<int>(c.provider)],
                static_cast<unsigned>(LocationHash(locationKey)), c.ordinal & 0xFFFF);
  std::string path = "\\\\?\\hid#";
  path += ids;
  path += '#';
  path += instance;
  path += '#';
  path += kHidClassGuidText;
  return path;
}

bool SameInterfacePath(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

std::u16string WidenPath(std::string_view path) {
  std::u16string out;
  out.reserve(path.size());
  for (unsigned char c : path) out.push_back(static_cast<char16_t>(c));
  return out;
}

std::string NarrowPath(std::u16string_view path) {
  std::string out;
  out.reserve(path.size());
  // Interface paths are ASCII; anything else cannot name one of ours.
  for (char16_t c : path) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

}  // namespace tv::hid
