#include "platform/hid/InterfacePath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "platform/hid/HidrawProvider.h"
#include "platform/hid/VirtualDeviceFile.h"

namespace tv::hid {
namespace {

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  return s;
}

// The eight interfaces the device code recognises by these substrings of the upper-cased path.
const char* const kPatterns[] = {
    "VID_5E3B&PID_A417&MI_00",       "VID_5E3B&PID_A417&MI_01&COL01",
    "VID_5E3B&PID_A417&MI_01&COL02", "VID_5E3B&PID_A417&MI_01&COL03",
    "VID_5E3B&PID_A417&MI_01&COL04", "VID_5E3B&PID_A417&MI_02&COL01",
    "VID_5E3B&PID_A417&MI_02&COL02", "VID_5E3B&PID_A417&MI_03"};

const char kKeyboardJson[] =
    R"({"vendor_id":24123,"product_id":42007,"release":256,"product":"Tandrel Vrel","collections":[
    {"interface":0,"collection":1,"usage_page":1,"usage":6,"input_report_length":9,"output_report_length":2,"socket":"mi00.sock"},
    {"interface":1,"collection":1,"usage_page":1,"usage":2,"input_report_length":8,"output_report_length":0,"socket":"mi01-col01.sock"},
    {"interface":1,"collection":2,"usage_page":12,"usage":1,"input_report_length":3,"output_report_length":0,"socket":"mi01-col02.sock"},
    {"interface":1,"collection":3,"usage_page":1,"usage":128,"input_report_length":2,"output_report_length":0,"socket":"mi01-col03.sock"},
    {"interface":1,"collection":4,"usage_page":65280,"usage":1,"input_report_length":65,"output_report_length":0,"socket":"mi01-col04.sock"},
    {"interface":2,"collection":1,"usage_page":1,"usage":6,"input_report_length":17,"output_report_length":0,"socket":"mi02-col01.sock"},
    {"interface":2,"collection":2,"usage_page":65281,"usage":1,"input_report_length":65,"output_report_length":0,"socket":"mi02-col02.sock"},
    {"interface":3,"collection":1,"usage_page":65280,"usage":0,"input_report_length":65,"output_report_length":65,"socket":"mi03-col01.sock"}]})";

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(InterfacePath, KeyboardPathsMatchTheirPatternsAndNoOther) {
  std::string error;
  auto collections = ParseVirtualDeviceFile(Bytes(kKeyboardJson), "/run/bus/kbd", &error);
  ASSERT_TRUE(collections) << error;
  ASSERT_EQ(collections->size(), 8u);
  for (std::size_t i = 0; i < 8; ++i) {
    const std::string path = Upper((*collections)[i].path);
    for (std::size_t p = 0; p < 8; ++p)
      EXPECT_EQ(path.find(kPatterns[p]) != std::string::npos, p == i) << path << " " << kPatterns[p];
    EXPECT_EQ(path.rfind("\\\\?\\HID#", 0), 0u) << path;
    EXPECT_NE(path.find("#{4D1E55B2-F16F-11CF-88CB-001111000030}"), std::string::npos);
  }
  // The boot loader is recognised by its ids alone.
  HidCollection loader;
  loader.vendorId = 0x5E3B;
  loader.productId = 0x6D58;
  EXPECT_NE(Upper(FormatInterfacePath(loader, "x")).find("VID_5E3B&PID_6D58"), std::string::npos);
}

TEST(InterfacePath, SamePlaceSamePathAndPathsCompareWithoutCase) {
  HidCollection c;
  c.vendorId = 0x5E3B;
  c.productId = 0xA417;
  c.interfaceNumber = 3;
  const std::string a = FormatInterfacePath(c, "/bus/kbd");
  EXPECT_EQ(a, FormatInterfacePath(c, "/bus/kbd"));
  EXPECT_NE(a, FormatInterfacePath(c, "/bus/other"));
  c.provider = Provider::kHidraw;
  EXPECT_NE(a, FormatInterfacePath(c, "/bus/kbd"));
  EXPECT_TRUE(SameInterfacePath(a, Upper(a)));
  EXPECT_FALSE(SameInterfacePath(a, a.substr(1)));
  EXPECT_EQ(NarrowPath(WidenPath(a)), a);
  EXPECT_EQ(NarrowPath(u"a\u00e9b"), "a?b");
}

TEST(InterfacePath, HidrawNodeSplitsIntoNumberedCollections) {
  HidrawNodeInfo node{"/dev/hidraw3", "/sys/x/hidraw3", "/devices/usb1/1-2", 0x5E3B, 0xA417,
                      0x0100, 1, "Tandrel Vrel"};
  // Two collections: consumer (id 2) and a vendor one (id 0x25), both 8 bits.
  const std::vector<std::uint8_t> d = {0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x02, 0x75, 0x08,
                                       0x95, 0x01, 0x81, 0x00, 0xC0, 0x06, 0x00, 0xFF, 0x09, 0x01,
                                       0xA1, 0x01, 0x85, 0x25, 0x81, 0x02, 0xC0};
  auto c = HidrawCollections(node, d);
  ASSERT_TRUE(c);
  ASSERT_EQ(c->size(), 2u);
  EXPECT_NE(Upper((*c)[0].path).find("VID_5E3B&PID_A417&MI_01&COL01"), std::string::npos);
  EXPECT_NE(Upper((*c)[1].path).find("VID_5E3B&PID_A417&MI_01&COL02"), std::string::npos);
  EXPECT_TRUE((*c)[1].sharedNode);
  EXPECT_EQ((*c)[1].inputReportIds, (std::vector<std::uint8_t>{0x25}));
  EXPECT_EQ((*c)[1].endpoint, "/dev/hidraw3");
  EXPECT_EQ((*c)[1].release, 0x0100);
  EXPECT_FALSE(HidrawCollections(node, std::vector<std::uint8_t>{0xC0}));
}

}  // namespace
}  // namespace tv::hid
