#include "platform/hid/ReportDescriptor.h"

#include <gtest/gtest.h>

#include <vector>

namespace tv::hid {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Vendor collection with 64-byte input and output reports and no report ids.
const Bytes kVendor = {0x06, 0x00, 0xFF, 0x09, 0x00, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00,
                       0x75, 0x08, 0x95, 0x40, 0x09, 0x00, 0x81, 0x02, 0x09, 0x00, 0x91, 0x02,
                       0xC0};

// Consumer control (id 2, 16 bits), system control (id 3, 8 bits) and a vendor collection
// (ids 0x25 and 0xF0 in, 0x06 feature), as one interface.
const Bytes kThreeCollections = {
    0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x02, 0x75, 0x10, 0x95, 0x01, 0x81, 0x00, 0xC0,
    0x05, 0x01, 0x09, 0x80, 0xA1, 0x01, 0x85, 0x03, 0x75, 0x08, 0x95, 0x01, 0x81, 0x00, 0xC0,
    0x06, 0x01, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x25, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02,
    0x85, 0xF0, 0x95, 0x03, 0x81, 0x02, 0x85, 0x06, 0x95, 0x07, 0xB1, 0x02, 0xC0};

TEST(ReportDescriptor, ReadsUsagesAndReportLengthsPerTopLevelCollection) {
  auto one = ParseReportDescriptor(kVendor);
  ASSERT_TRUE(one);
  ASSERT_EQ(one->size(), 1u);
  EXPECT_EQ((*one)[0].usagePage, 0xFF00);
  EXPECT_EQ((*one)[0].usage, 0);
  EXPECT_EQ((*one)[0].inputReportLength, 65);
  EXPECT_EQ((*one)[0].outputReportLength, 65);
  EXPECT_EQ((*one)[0].featureReportLength, 0);
  EXPECT_TRUE((*one)[0].inputReportIds.empty());

  auto three = ParseReportDescriptor(kThreeCollections);
  ASSERT_TRUE(three);
  ASSERT_EQ(three->size(), 3u);
  EXPECT_EQ((*three)[0].usagePage, 0x0C);
  EXPECT_EQ((*three)[0].usage, 0x01);
  EXPECT_EQ((*three)[0].inputReportLength, 3);
  EXPECT_EQ((*three)[0].inputReportIds, (std::vector<std::uint8_t>{0x02}));
  EXPECT_EQ((*three)[1].usagePage, 0x01);
  EXPECT_EQ((*three)[1].usage, 0x80);
  EXPECT_EQ((*three)[1].inputReportIds, (std::vector<std::uint8_t>{0x03}));
  EXPECT_EQ((*three)[2].usagePage, 0xFF01);
  // The longest input report (0xF0: three bytes) plus the id byte.
  EXPECT_EQ((*three)[2].inputReportLength, 4);
  EXPECT_EQ((*three)[2].featureReportLength, 8);
  EXPECT_EQ((*three)[2].outputReportLength, 0);
  EXPECT_EQ((*three)[2].inputReportIds, (std::vector<std::uint8_t>{0x25, 0xF0}));
}

TEST(ReportDescriptor, ExtendedUsagesPushPopAndLongItems) {
  const Bytes d = {
      0xFE, 0x02, 0x10, 0xAA, 0xBB,              // a long item, skipped
      0x05, 0x01, 0xA4,                          // page 1, push
      0x05, 0x0C, 0xB4,                          // page 0x0C, pop: back to page 1
      0x0B, 0x06, 0x00, 0x01, 0xFF,              // usage 0xFF01:0006 (page in the high half)
      0xA1, 0x01, 0x75, 0x01, 0x95, 0x0C, 0x81, 0x02, 0xC0};
  auto r = ParseReportDescriptor(d);
  ASSERT_TRUE(r);
  ASSERT_EQ(r->size(), 1u);
  EXPECT_EQ((*r)[0].usagePage, 0xFF01);
  EXPECT_EQ((*r)[0].usage, 0x0006);
  EXPECT_EQ((*r)[0].inputReportLength, 3);  // 12 bits in two bytes, plus the id byte

  const Bytes plain = {0x05, 0x01, 0xA4, 0x05, 0x0C, 0xB4, 0x09, 0x06, 0xA1, 0x01, 0xC0};
  auto p = ParseReportDescriptor(plain);
  ASSERT_TRUE(p);
  EXPECT_EQ((*p)[0].usagePage, 0x01);
  EXPECT_EQ((*p)[0].usage, 0x06);
}

TEST(ReportDescriptor, RefusesMalformedDescriptors) {
  const std::vector<Bytes> bad = {
      {0x06, 0x00},                    // truncated item
      {0xC0},                          // end without a collection
      {0x09, 0x00, 0xA1, 0x01},        // collection never ended
      {0xB4},                          // pop without push
      {0xFE, 0x05, 0x10, 0x01},        // truncated long item
      {0xFE},                          // long item without its size
  };
  for (const Bytes& d : bad) EXPECT_FALSE(ParseReportDescriptor(d)) << testing::PrintToString(d);
  auto empty = ParseReportDescriptor(Bytes{});
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
}

}  // namespace
}  // namespace tv::hid
