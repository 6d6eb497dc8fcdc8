// What several flows put on the software keyboard or read from the user's files.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "emulator/Protocol.h"
#include "emulator/StateFile.h"
#include "protocol/MacroFlashImage.h"

namespace tv::e2e {

// Puts one macro, "Hello" (A down, A up), committed in the keyboard's macro block.
inline void PutHelloMacro(emu::DeviceState& state) {
  DeviceMacro macro;
  std::strncpy(macro.szName, "Hello", sizeof(macro.szName));
  DeviceMacroEvent down;
  down.wCode = DEVMACRO_KEY_STATE;
  down.dwDelay = 30;
  down.abyData[1] = 0x04;  // A
  DeviceMacroEvent up;
  up.wCode = DEVMACRO_KEY_STATE;
  up.dwDelay = 30;
  macro.vecEvents = {down, up};
  macro.wEventCount = 2;
  std::vector<BYTE> image(MACRO_BLOCK_SIZE, 0xFF), area(MACRO_BLOCK_SIZE, 0xFF);
  DWORD dwSize = 0;
  if (BuildMacroImage({macro}, image.data(), dwSize)) CopyMacroImageToArea(image.data(), area.data());
  state.dataFlash.Poke(emu::kMacroBlockAddress - emu::kDataFlashBase, std::vector<uint8_t>(area.begin(), area.end()));
}

// A .mac file of these macros, each a name and its items {type, data1, data2, data3}.
inline std::vector<uint8_t> MacFileOf(
    const std::vector<std::pair<std::u16string, std::vector<std::array<int32_t, 4>>>>& macros) {
  std::vector<uint8_t> b;
  auto le32 = [&b](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  le32(static_cast<uint32_t>(macros.size()));
  for (const auto& [name, items] : macros) {
    std::vector<uint8_t> field(512, 0);
    std::memcpy(field.data(), name.data(), name.size() * 2);
    b.insert(b.end(), field.begin(), field.end());
    le32(0x71);
    le32(0x72);
    for (int i = 2; i < 9; ++i) le32(0);
    le32(0x10424);
    le32(static_cast<uint32_t>(items.size()));
    for (const auto& item : items)
      for (int32_t v : item) le32(static_cast<uint32_t>(v));
  }
  return b;
}

// The macro names in a .mac file, in order (nothing when it cannot be read).
inline std::vector<std::u16string> MacFileNames(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::u16string> names;
  if (b.size() < 4) return names;
  auto le32 = [&](std::size_t o) { return static_cast<uint32_t>(b[o] | b[o + 1] << 8 | b[o + 2] << 16 | b[o + 3] << 24); };
  std::size_t o = 4;
  for (uint32_t n = le32(0); n > 0 && o + 556 <= b.size(); --n) {
    std::u16string name;
    for (std::size_t i = 0; i < 512; i += 2) {
      const char16_t c = static_cast<char16_t>(b[o + i] | b[o + i + 1] << 8);
      if (!c) break;
      name += c;
    }
    names.push_back(name);
    o += 556 + 16 * static_cast<std::size_t>(le32(o + 552));
  }
  return names;
}

}  // namespace tv::e2e
