// Fuzz target: the settings store file (registry.ini) as the store reads it at every change. A
// text it reads is written back by the store in its own form; that text reads back to the same
// keys, values, types and data, and writing it again gives the same text.
#include <string_view>

#include "FuzzTarget.h"
#include "platform/win32/files/RegistryText.h"

namespace {

bool SameKeys(const tv::registry::KeyMap& a, const tv::registry::KeyMap& b) {
  if (a.size() != b.size()) return false;
  for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
    if (ia->first != ib->first || ia->second.strPath != ib->second.strPath) return false;
    const auto& va = ia->second.values;
    const auto& vb = ib->second.values;
    if (va.size() != vb.size()) return false;
    for (std::size_t i = 0; i < va.size(); ++i)
      if (va[i].strName != vb[i].strName || va[i].dwType != vb[i].dwType || va[i].data != vb[i].data) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  if (nSize > 1 << 20) return -1;
  const std::string_view text(reinterpret_cast<const char*>(pData), nSize);
  tv::registry::KeyMap keys;
  if (!tv::registry::ParseRegistryText(text, keys)) return 0;
  const std::string written = tv::registry::WriteRegistryText(keys);
  tv::registry::KeyMap again;
  FUZZ_CHECK(tv::registry::ParseRegistryText(written, again));
  FUZZ_CHECK(SameKeys(keys, again));
  FUZZ_CHECK(tv::registry::WriteRegistryText(again) == written);
  return 0;
}
