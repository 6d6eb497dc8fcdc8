#pragma once
// Framing of the virtual HID bus: every message on a collection socket is
// `u8 kind, u16 length (little-endian), payload`. Kind 1 is an output report (host to device),
// kind 2 an input report (device to host); the payload is the report id followed by the data.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tv::emu {

enum class FrameKind : uint8_t { OutputReport = 1, InputReport = 2 };

inline constexpr size_t kFrameHeaderSize = 3;

std::vector<uint8_t> EncodeFrame(FrameKind kind, std::span<const uint8_t> payload);

struct FrameEvent {
  uint8_t kind = 0;
  uint16_t length = 0;           // length field as received
  bool oversized = false;        // longer than the reader's limit: payload skipped, not kept
  std::vector<uint8_t> payload;  // empty when oversized
};

// Incremental decoder for one connection. Bytes come from an untrusted peer: a frame longer
// than maxPayload is skipped as it streams by (never buffered) and reported as oversized.
class FrameReader {
 public:
  explicit FrameReader(size_t maxPayload) : m_maxPayload(maxPayload) {}
  void Feed(std::span<const uint8_t> bytes, std::vector<FrameEvent>& events);

 private:
  size_t m_maxPayload;
  uint8_t m_header[kFrameHeaderSize] = {};
  size_t m_headerFill = 0;
  FrameEvent m_current;
  size_t m_remaining = 0;  // payload bytes still expected for m_current
  bool m_inPayload = false;
};

}  // namespace tv::emu
