#include "emulator/NorFlash.h"

#include <algorithm>

namespace tv::emu {

void NorFlash::Erase(uint32_t offset, uint32_t length) {
  if (!Contains(offset, length)) return;
  std::fill_n(m_bytes.begin() + offset, length, kErasedByte);
}

NorWriteResult NorFlash::Write(uint32_t offset, std::span<const uint8_t> data) {
  NorWriteResult result;
  if (!Contains(offset, data.size())) return result;
  for (size_t i = 0; i < data.size(); ++i) {
    uint8_t& cell = m_bytes[offset + i];
    if (cell != kErasedByte && data[i] != kErasedByte) {
      if (result.violations == 0) result.firstViolation = static_cast<uint32_t>(offset + i);
      ++result.violations;
    }
    cell = static_cast<uint8_t>(cell & data[i]);
  }
  return result;
}

void NorFlash::Poke(uint32_t offset, std::span<const uint8_t> data) {
  if (!Contains(offset, data.size())) return;
  std::copy(data.begin(), data.end(), m_bytes.begin() + offset);
}

}  // namespace tv::emu
