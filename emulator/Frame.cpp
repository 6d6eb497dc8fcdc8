#include "emulator/Frame.h"

#include <algorithm>

namespace tv::emu {

std::vector<uint8_t> EncodeFrame(FrameKind kind, std::span<const uint8_t> payload) {
  const size_t length = std::min<size_t>(payload.size(), 0xFFFF);
  std::vector<uint8_t> frame;
  frame.reserve(kFrameHeaderSize + length);
  frame.push_back(static_cast<uint8_t>(kind));
  frame.push_back(static_cast<uint8_t>(length));
  frame.push_back(static_cast<uint8_t>(length >> 8));
  frame.insert(frame.end(), payload.begin(), payload.begin() + static_cast<ptrdiff_t>(length));
  return frame;
}

void FrameReader::Feed(std::span<const uint8_t> bytes, std::vector<FrameEvent>& events) {
  size_t i = 0;
  while (i < bytes.size()) {
    if (!m_inPayload) {
      m_header[m_headerFill++] = bytes[i++];
      if (m_headerFill < kFrameHeaderSize) continue;
      m_headerFill = 0;
      m_current = FrameEvent{};
      m_current.kind = m_header[0];
      m_current.length = static_cast<uint16_t>(m_header[1] | m_header[2] << 8);
      m_current.oversized = m_current.length > m_maxPayload;
      m_remaining = m_current.length;
      if (!m_current.oversized) m_current.payload.reserve(m_remaining);
      m_inPayload = true;
      if (m_remaining == 0) {
        events.push_back(std::move(m_current));
        m_current = FrameEvent{};
        m_inPayload = false;
        continue;
      }
    }
    const size_t take = std::min(m_remaining, bytes.size() - i);
    if (!m_current.oversized) {
      m_current.payload.insert(m_current.payload.end(), bytes.begin() + static_cast<ptrdiff_t>(i),
                               bytes.begin() + static_cast<ptrdiff_t>(i + take));
    }
    i += take;
    m_remaining -= take;
    if (m_remaining == 0) {
      events.push_back(std::move(m_current));
      m_current = FrameEvent{};
      m_inPayload = false;
    }
  }
}

}  // namespace tv::emu
