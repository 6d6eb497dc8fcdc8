#include "platform/hid/VirtualFrame.h"

#include <gtest/gtest.h>

namespace tv::hid {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(VirtualFrame, EncodesKindLittleEndianLengthAndPayload) {
  struct Case {
    std::uint8_t kind;
    Bytes payload;
    Bytes frame;
  } cases[] = {
      {kFrameOutputReport, {0x00, 0xF0}, {0x01, 0x02, 0x00, 0x00, 0xF0}},
      {kFrameInputReport, {}, {0x02, 0x00, 0x00}},
      {kFrameInputReport, Bytes(0x141, 0xAB), [] {
         Bytes f{0x02, 0x41, 0x01};
         f.insert(f.end(), 0x141, 0xAB);
         return f;
       }()},
  };
  for (const Case& c : cases) {
    auto f = EncodeFrame(c.kind, c.payload);
    ASSERT_TRUE(f);
    EXPECT_EQ(*f, c.frame);
    FrameDecoder d;
    d.Feed(c.frame);
    auto back = d.Next();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->kind, c.kind);
    EXPECT_EQ(back->payload, c.payload);
    EXPECT_FALSE(d.Next());
  }
  EXPECT_FALSE(EncodeFrame(kFrameOutputReport, Bytes(0x10000)));
}

TEST(VirtualFrame, DecoderJoinsPiecesAndSplitsRuns) {
  Bytes stream;
  for (std::uint8_t i = 0; i < 50; ++i) {
    Bytes payload(i % 7, i);
    Bytes f = *EncodeFrame(kFrameInputReport, payload);
    stream.insert(stream.end(), f.begin(), f.end());
  }
  // Byte by byte, then all at once: the same frames.
  for (std::size_t piece : {std::size_t{1}, stream.size()}) {
    FrameDecoder d;
    std::vector<Frame> frames;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      d.Feed(std::span(stream).subspan(at, std::min(piece, stream.size() - at)));
      while (auto f = d.Next()) frames.push_back(*f);
    }
    ASSERT_EQ(frames.size(), 50u);
    for (std::uint8_t i = 0; i < 50; ++i) EXPECT_EQ(frames[i].payload, Bytes(i % 7, i));
    EXPECT_EQ(d.Buffered(), 0u);
  }
  // A header that promises more than has come stays buffered.
  FrameDecoder d;
  d.Feed(Bytes{0x02, 0x05, 0x00, 0x01});
  EXPECT_FALSE(d.Next());
  EXPECT_EQ(d.Buffered(), 4u);
}

}  // namespace
}  // namespace tv::hid
