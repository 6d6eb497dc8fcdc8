// The frames of the virtual HID bus, in both directions on a collection's socket:
//   u8 kind, u16 length (little-endian), then `length` payload bytes.
// Kind 1 carries an output report (host to device), kind 2 an input report (device to
// host); the payload is the report id followed by the report's data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tv::hid {

constexpr std::uint8_t kFrameOutputReport = 1;
constexpr std::uint8_t kFrameInputReport = 2;
constexpr std::size_t kFrameHeaderSize = 3;
constexpr std::size_t kFrameMaxPayload = 0xFFFF;

struct Frame {
  std::uint8_t kind = 0;
  std::vector<std::uint8_t> payload;
};

// The frame's bytes; nothing when the payload is longer than a frame can carry.
std::optional<std::vector<std::uint8_t>> EncodeFrame(std::uint8_t kind,
                                                     std::span<const std::uint8_t> payload);

// Cuts a byte stream into frames; bytes may arrive in pieces of any size.
class FrameDecoder {
 public:
  void Feed(std::span<const std::uint8_t> bytes);
  // The next complete frame, or nothing until more bytes arrive.
  std::optional<Frame> Next();
  // Bytes received that do not yet form a whole frame.
  std::size_t Buffered() const { return buffer_.size() - start_; }

 private:
  std::vector<std::uint8_t> buffer_;
  std::size_t start_ = 0;
};

}  // namespace tv::hid
