#include "platform/hid/VirtualDeviceFile.h"

#include <gtest/gtest.h>

namespace tv::hid {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

std::string Collection(const std::string& fields) {
  return R"({"interface":3,"collection":1,"usage_page":65280,"usage":0,)"
         R"("input_report_length":65,"output_report_length":65,)" +
         fields + "}";
}

std::string Device(const std::string& collections, const std::string& ids =
                                                        R"("vendor_id":24123,"product_id":42007)") {
  return "{" + ids + R"(,"release":256,"product":"K","collections":[)" + collections + "]}";
}

TEST(VirtualDeviceFile, ReadsIdsAndCollections) {
  std::string error;
  auto c = ParseVirtualDeviceFile(Bytes(Device(Collection(R"("socket":"mi03.sock")"))), "/bus/k",
                                  &error);
  ASSERT_TRUE(c) << error;
  ASSERT_EQ(c->size(), 1u);
  const HidCollection& v = (*c)[0];
  EXPECT_EQ(v.vendorId, 0x5E3B);
  EXPECT_EQ(v.productId, 0xA417);
  EXPECT_EQ(v.release, 0x100);
  EXPECT_EQ(v.product, "K");
  EXPECT_EQ(v.usagePage, 0xFF00);
  EXPECT_EQ(v.usage, 0);
  EXPECT_EQ(v.inputReportLength, 65);
  EXPECT_EQ(v.outputReportLength, 65);
  EXPECT_EQ(v.interfaceNumber, 3);
  EXPECT_EQ(v.collectionNumber, 0);  // alone in its interface
  EXPECT_EQ(v.endpoint, "/bus/k/mi03.sock");
  EXPECT_EQ(v.deviceKey, "/bus/k");
  EXPECT_EQ(v.provider, Provider::kVirtual);
  EXPECT_NE(v.path.find("vid_5e3b&pid_a417&mi_03#"), std::string::npos) << v.path;
}

TEST(VirtualDeviceFile, RefusesWhatCannotDescribeADevice) {
  const std::string ok = Collection(R"("socket":"a.sock")");
  struct Case {
    const char* why;
    std::string json;
  } cases[] = {
      {"not JSON", "{"},
      {"not an object", "[1]"},
      {"no vendor id", Device(ok, R"("product_id":1)")},
      {"vendor id too large", Device(ok, R"("vendor_id":70000,"product_id":1)")},
      {"vendor id not whole", Device(ok, R"("vendor_id":1.5,"product_id":1)")},
      {"vendor id a string", Device(ok, R"("vendor_id":"1","product_id":1)")},
      {"no collections", Device("")},
      {"collection not an object", Device("3")},
      {"socket outside the folder", Device(Collection(R"("socket":"../x.sock")"))},
      {"socket in a sub-folder", Device(Collection(R"("socket":"a/x.sock")"))},
      {"no socket", Device(Collection(R"("x":1)"))},
      {"missing usage", Device(R"({"interface":3,"collection":1,"usage_page":1,)"
                               R"("input_report_length":65,"output_report_length":65,"socket":"a"})")},
      {"same collection twice", Device(ok + "," + Collection(R"("socket":"b.sock")"))},
      {"unnumbered collections of one interface",
       Device(R"({"interface":1,"collection":0,"usage_page":1,"usage":2,"input_report_length":8,)"
              R"("output_report_length":0,"socket":"a"},)"
              R"({"interface":1,"collection":0,"usage_page":1,"usage":3,"input_report_length":8,)"
              R"("output_report_length":0,"socket":"b"})")},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseVirtualDeviceFile(Bytes(c.json), "/bus/k", &error)) << c.why;
    EXPECT_FALSE(error.empty()) << c.why;
  }
}

}  // namespace
}  // namespace tv::hid
