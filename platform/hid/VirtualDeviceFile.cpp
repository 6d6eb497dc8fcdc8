#include "platform/hid/VirtualDeviceFile.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <map>

#include "platform/hid/InterfacePath.h"

namespace tv::hid {

namespace {

bool ReadU16(const QJsonObject& o, const char* key, bool required, std::uint16_t* out,
             std::string* error) {
  const QJsonValue v = o.value(QLatin1String(key));
  if (v.isUndefined()) {
    if (required) *error = std::string("missing \"") + key + "\"";
    return !required;
  }
  const double d = v.toDouble(-1);
  if (!v.isDouble() || d < 0 || d > 0xFFFF || d != static_cast<double>(static_cast<int>(d))) {
    *error = std::string("\"") + key + "\" is not a number from 0 to 65535";
    return false;
  }
  *out = static_cast<std::uint16_t>(d);
  return true;
}

bool PlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace

std::optional<std::vector<HidCollection>> ParseVirtualDeviceFile(std::span<const std::uint8_t> json,
                                                                 const std::string& folder,
                                                                 std::string* error) {
  std::string scratch;
  if (!error) error = &scratch;
  QJsonParseError parseError;
  const QJsonDocument doc = QJsonDocument::fromJson(
      QByteArray(reinterpret_cast<const char*>(json.data()), static_cast<qsizetype>(json.size())),
      &parseError);
  if (doc.isNull() || !doc.isObject()) {
    *error = "not a JSON object";
    return std::nullopt;
  }
  const QJsonObject root = doc.object();
  HidCollection device;
  device.provider = Provider::kVirtual;
  device.deviceKey = folder;
  if (!ReadU16(root, "vendor_id", true, &device.vendorId, error) ||
      !ReadU16(root, "product_id", true, &device.productId, error) ||
      !ReadU16(root, "release", false, &device.release, error))
    return std::nullopt;
  device.product = root.value(QLatin1String("product")).toString().toStdString();

  const QJsonValue list = root.value(QLatin1String("collections"));
  if (!list.isArray() || list.toArray().isEmpty()) {
    *error = "\"collections\" is not a non-empty list";
    return std::nullopt;
  }
  std::vector<HidCollection> out;
  std::map<int, int> perInterface;
  for (const QJsonValue& entry : list.toArray()) {
    if (!entry.isObject()) {
      *error = "a collection is not an object";
      return std::nullopt;
    }
    const QJsonObject o = entry.toObject();
    HidCollection c = device;
    std::uint16_t iface = 0, number = 0;
    if (!ReadU16(o, "interface", true, &iface, error) ||
        !ReadU16(o, "collection", true, &number, error) ||
        !ReadU16(o, "usage_page", true, &c.usagePage, error) ||
        !ReadU16(o, "usage", true, &c.usage, error) ||
        !ReadU16(o, "input_report_length", true, &c.inputReportLength, error) ||
        !ReadU16(o, "output_report_length", true, &c.outputReportLength, error) ||
        !ReadU16(o, "feature_report_length", false, &c.featureReportLength, error))
      return std::nullopt;
    if (iface > 0xFF || number > 0xFF) {
      *error = "\"interface\" and \"collection\" must be below 256";
      return std::nullopt;
    }
    const std::string socket = o.value(QLatin1String("socket")).toString().toStdString();
    if (!PlainFileName(socket)) {
      *error = "\"socket\" must name a file in the device's folder";
      return std::nullopt;
    }
    c.interfaceNumber = iface;
    c.collectionNumber = number;
    c.ordinal = static_cast<int>(out.size());
    c.endpoint = folder + "/" + socket;
    ++perInterface[iface];
    out.push_back(std::move(c));
  }
  std::map<std::pair<int, int>, int> seen;
  for (const HidCollection& c : out) {
    if (perInterface[c.interfaceNumber] > 1 && c.collectionNumber == 0) {
      *error = "collections of an interface with several must be numbered from 1";
      return std::nullopt;
    }
    if (seen[{c.interfaceNumber, c.collectionNumber}]++ > 0) {
      *error = "two collections with the same interface and number";
      return std::nullopt;
    }
  }
  for (HidCollection& c : out) {
    // Windows names the collection only when its interface has more than one.
    if (perInterface[c.interfaceNumber] == 1) c.collectionNumber = 0;
    c.path = FormatInterfacePath(c, folder);
  }
  return out;
}

}  // namespace tv::hid
