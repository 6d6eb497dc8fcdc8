#include "emulator/Collections.h"

#include <cstdio>

namespace tv::emu {

namespace {

constexpr uint16_t kGenericDesktop = 0x01;
constexpr uint16_t kConsumer = 0x0C;
constexpr uint16_t kVendorPage = 0xFF00;
constexpr uint16_t kVendorPage2 = 0xFF01;
constexpr uint16_t kKeyboard = 0x06;
constexpr uint16_t kMouse = 0x02;
constexpr uint16_t kConsumerControl = 0x01;
constexpr uint16_t kSystemControl = 0x80;
constexpr uint16_t kVendorReport = 65;  // report id + 64 bytes

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
      out += buffer;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

}  // namespace

std::string CollectionInfo::SocketName() const {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "mi%02d-col%02d.sock", interfaceNumber, collectionNumber);
  return buffer;
}

std::string CollectionInfo::Name() const {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "MI_%02d&COL%02d", interfaceNumber, collectionNumber);
  return buffer;
}

const std::vector<CollectionInfo>& ApplicationCollections() {
  static const std::vector<CollectionInfo> collections = {
      {0, 1, kGenericDesktop, kKeyboard, 9, 2, false},           // boot keyboard
      {1, 1, kGenericDesktop, kKeyboard, 17, 2, false},          // n-key rollover keyboard
      {1, 2, kGenericDesktop, kMouse, 8, 0, false},              // mouse functions of keys
      {1, 3, kConsumer, kConsumerControl, 3, 0, false},          // multimedia keys
      {1, 4, kGenericDesktop, kSystemControl, 2, 0, false},      // power / sleep
      {2, 1, kVendorPage, 0x01, kVendorReport, kVendorReport, false},
      {2, 2, kVendorPage2, 0x01, kVendorReport, kVendorReport, false},
      {3, 1, kVendorPage, 0x00, kVendorReport, kVendorReport, true},  // command channel
  };
  return collections;
}

const std::vector<CollectionInfo>& BootLoaderCollections() {
  static const std::vector<CollectionInfo> collections = {
      {0, 1, kVendorPage, 0x00, kVendorReport, kVendorReport, true},
  };
  return collections;
}

std::string DeviceJson(uint16_t vendorId, uint16_t productId, uint16_t release,
                       const std::string& product, const std::vector<CollectionInfo>& collections) {
  std::string json = "{\"vendor_id\":" + std::to_string(vendorId) +
                     ",\"product_id\":" + std::to_string(productId) +
                     ",\"release\":" + std::to_string(release) +
                     ",\"product\":" + JsonString(product) + ",\"collections\":[";
  for (size_t i = 0; i < collections.size(); ++i) {
    const CollectionInfo& c = collections[i];
    if (i) json += ",";
    json += "{\"interface\":" + std::to_string(c.interfaceNumber) +
            ",\"collection\":" + std::to_string(c.collectionNumber) +
            ",\"usage_page\":" + std::to_string(c.usagePage) +
            ",\"usage\":" + std::to_string(c.usage) +
            ",\"input_report_length\":" + std::to_string(c.inputReportLength) +
            ",\"output_report_length\":" + std::to_string(c.outputReportLength) +
            ",\"socket\":" + JsonString(c.SocketName()) + "}";
  }
  return json + "]}\n";
}

}  // namespace tv::emu
