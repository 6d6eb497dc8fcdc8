#include "platform/hid/VirtualFrame.h"

namespace tv::hid {

std::optional<std::vector<std::uint8_t>> EncodeFrame(std::uint8_t kind,
                                                     std::span<const std::uint8_t> payload) {
  if (payload.size() > kFrameMaxPayload) return std::nullopt;
  std::vector<std::uint8_t> out;
  out.reserve(kFrameHeaderSize + payload.size());
  out.push_back(kind);
  out.push_back(static_cast<std::uint8_t>(payload.size() & 0xFF));
  out.push_back(static_cast<std::uint8_t>(payload.size() >> 8));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

void FrameDecoder::Feed(std::span<const std::uint8_t> bytes) {
  // Drop what has been consumed before growing, so the buffer stays small.
  if (start_ > 0 && start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  } else if (start_ > 4096) {
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
    start_ = 0;
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

std::optional<Frame> FrameDecoder::Next() {
  if (Buffered() < kFrameHeaderSize) return std::nullopt;
  const std::uint8_t* p = buffer_.data() + start_;
  const std::size_t length = p[1] | (static_cast<std::size_t>(p[2]) << 8);
  if (Buffered() < kFrameHeaderSize + length) return std::nullopt;
  Frame f;
  f.kind = p[0];
  f.payload.assign(p + kFrameHeaderSize, p + kFrameHeaderSize + length);
  start_ += kFrameHeaderSize + length;
  return f;
}

}  // namespace tv::hid
