// Lookups over the compiled-in resource tables of res/.
#include "platform/win32/files/Resources.h"

#include <algorithm>

#include "res/ResourceData.h"

namespace tv::platform {
namespace {

// Tables are sorted by id (tests check it), so a binary search finds the first entry.
template <typename Entry>
auto LowerBound(std::span<const Entry> table, UINT id) {
  return std::lower_bound(table.begin(), table.end(), id, [](const Entry& e, UINT v) { return e.id < v; });
}

template <typename Entry>
const Entry* FindById(std::span<const Entry> table, UINT id) {
  auto it = LowerBound(table, id);
  return (it != table.end() && it->id == id) ? &*it : nullptr;
}

char16_t AsciiUpper(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c; }

bool SameType(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return AsciiUpper(x) == AsciiUpper(y); });
}

}  // namespace

const DialogTemplate* FindDialogTemplate(UINT id) { return FindById(res::DialogTemplates(), id); }

const MenuTemplate* FindMenuTemplate(UINT id) { return FindById(res::MenuTemplates(), id); }

std::span<const std::uint8_t> FindPngResource(UINT id) {
  const res::ImageEntry* e = FindById(res::PngImages(), id);
  return e ? e->png : std::span<const std::uint8_t>();
}

std::vector<std::span<const std::uint8_t>> FindIconImages(UINT id) {
  std::vector<std::span<const std::uint8_t>> sizes;
  const auto table = res::IconImages();
  for (auto it = LowerBound(table, id); it != table.end() && it->id == id; ++it) sizes.push_back(it->png);
  return sizes;
}

std::span<const std::uint8_t> FindIconResource(UINT id) {
  auto sizes = FindIconImages(id);
  return sizes.empty() ? std::span<const std::uint8_t>() : sizes.back();
}

std::span<const std::uint8_t> FindBinaryResource(std::u16string_view type, UINT id) {
  for (const res::BinaryEntry& e : res::BinaryResources())
    if (e.id == id && SameType(e.type, type)) return e.bytes;
  return {};
}

bool FindString(UINT id, std::u16string_view& text) {
  const res::StringEntry* e = FindById(res::StringTable(), id);
  if (!e || e->text.empty()) return false;
  text = e->text;
  return true;
}

}  // namespace tv::platform
