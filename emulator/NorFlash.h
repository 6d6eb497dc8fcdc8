#pragma once
// One flash area of the software keyboard with NOR semantics: erased bytes read 0xFF, a write
// can only clear bits. Offsets are relative to the start of the area; callers map the wire
// addresses (see Protocol.h) and check bounds with Contains() first.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tv::emu {

inline constexpr uint8_t kErasedByte = 0xFF;

struct NorWriteResult {
  size_t violations = 0;       // bytes written over programmed (not erased) bytes
  uint32_t firstViolation = 0; // offset of the first of them (valid when violations > 0)
};

class NorFlash {
 public:
  explicit NorFlash(size_t size) : m_bytes(size, kErasedByte) {}

  size_t Size() const { return m_bytes.size(); }
  // True when [offset, offset + length) lies inside the area and length is not 0.
  bool Contains(uint64_t offset, uint64_t length) const {
    return length != 0 && offset < m_bytes.size() && length <= m_bytes.size() - offset;
  }

  void Erase(uint32_t offset, uint32_t length);
  // Programs the bytes. A byte that is not erased (not 0xFF) and is programmed again with a
  // value other than 0xFF counts as a violation; the cell keeps old AND new, as NOR flash does.
  NorWriteResult Write(uint32_t offset, std::span<const uint8_t> data);
  std::span<const uint8_t> Read(uint32_t offset, uint32_t length) const {
    return std::span<const uint8_t>(m_bytes).subspan(offset, length);
  }
  // Sets bytes directly, ignoring NOR rules (factory contents, test set-up).
  void Poke(uint32_t offset, std::span<const uint8_t> data);
  void EraseAll() { std::fill(m_bytes.begin(), m_bytes.end(), kErasedByte); }
  const std::vector<uint8_t>& Bytes() const { return m_bytes; }

 private:
  std::vector<uint8_t> m_bytes;
};

}  // namespace tv::emu
