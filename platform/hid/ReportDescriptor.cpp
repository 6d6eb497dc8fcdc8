#include "platform/hid/ReportDescriptor.h"

#include <algorithm>
#include <map>

namespace tv::hid {

namespace {

// Item types and tags of the short items that matter here.
constexpr int kTypeMain = 0;
constexpr int kTypeGlobal = 1;
constexpr int kTypeLocal = 2;

constexpr int kMainInput = 0x8;
constexpr int kMainOutput = 0x9;
constexpr int kMainCollection = 0xA;
constexpr int kMainFeature = 0xB;
constexpr int kMainEndCollection = 0xC;

constexpr int kGlobalUsagePage = 0x0;
constexpr int kGlobalReportSize = 0x7;
constexpr int kGlobalReportId = 0x8;
constexpr int kGlobalReportCount = 0x9;
constexpr int kGlobalPush = 0xA;
constexpr int kGlobalPop = 0xB;

constexpr int kLocalUsage = 0x0;

constexpr std::uint8_t kLongItemPrefix = 0xFE;

struct Globals {
  std::uint32_t usagePage = 0;
  std::uint32_t reportSize = 0;
  std::uint32_t reportCount = 0;
  std::uint8_t reportId = 0;
};

enum ReportKind { kInput = 0, kOutput = 1, kFeature = 2 };

struct Building {
  TopLevelCollection tlc;
  // Bits per (kind, report id).
  std::map<std::pair<int, std::uint8_t>, std::uint64_t> bits;
};

std::uint16_t ByteLength(std::uint64_t bits) {
  std::uint64_t bytes = (bits + 7) / 8 + 1;
  return static_cast<std::uint16_t>(std::min<std::uint64_t>(bytes, 0xFFFF));
}

}  // namespace

std::optional<std::vector<TopLevelCollection>> ParseReportDescriptor(
    std::span<const std::uint8_t> d) {
  std::vector<Building> tlcs;
  std::vector<Globals> stack;
  Globals g;
  std::vector<std::uint32_t> usages;  // local usages since the last main item
  int depth = 0;
  bool numbered = false;

  std::size_t i = 0;
  while (i < d.size()) {
    const std::uint8_t prefix = d[i];
    if (prefix == kLongItemPrefix) {
      if (i + 1 >= d.size()) return std::nullopt;
      const std::size_t len = d[i + 1];
      if (i + 3 + len > d.size()) return std::nullopt;
      i += 3 + len;
      continue;
    }
    const int sizeCode = prefix & 0x3;
    const std::size_t size = sizeCode == 3 ? 4 : static_cast<std::size_t>(sizeCode);
    const int type = (prefix >> 2) & 0x3;
    const int tag = (prefix >> 4) & 0xF;
    if (i + 1 + size > d.size()) return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t b = 0; b < size; ++b) value |= static_cast<std::uint32_t>(d[i + 1 + b]) << (8 * b);
    i += 1 + size;

    if (type == kTypeMain) {
      switch (tag) {
        case kMainCollection:
          if (depth == 0) {
            Building b;
            const std::uint32_t usage = usages.empty() ? 0 : usages.front();
            // A four-byte usage carries its own page in the high half.
            b.tlc.usagePage = static_cast<std::uint16_t>(usage > 0xFFFF ? usage >> 16 : g.usagePage);
            b.tlc.usage = static_cast<std::uint16_t>(usage & 0xFFFF);
            tlcs.push_back(std::move(b));
          }
          ++depth;
          break;
        case kMainEndCollection:
          if (depth == 0) return std::nullopt;
          --depth;
          break;
        case kMainInput:
        case kMainOutput:
        case kMainFeature:
          if (depth > 0 && !tlcs.empty()) {
            const int kind = tag == kMainInput ? kInput : tag == kMainOutput ? kOutput : kFeature;
            tlcs.back().bits[{kind, g.reportId}] +=
                static_cast<std::uint64_t>(g.reportSize) * g.reportCount;
          }
          break;
        default:
          break;
      }
      usages.clear();
    } else if (type == kTypeGlobal) {
      switch (tag) {
        case kGlobalUsagePage: g.usagePage = value; break;
        case kGlobalReportSize: g.reportSize = value; break;
        case kGlobalReportCount: g.reportCount = value; break;
        case kGlobalReportId:
          g.reportId = static_cast<std::uint8_t>(value);
          numbered = true;
          break;
        case kGlobalPush: stack.push_back(g); break;
        case kGlobalPop:
          if (stack.empty()) return std::nullopt;
          g = stack.back();
          stack.pop_back();
          break;
        default: break;
      }
    } else if (type == kTypeLocal) {
      if (tag == kLocalUsage) usages.push_back(size == 4 ? value : (value & 0xFFFF));
    }
  }
  if (depth != 0) return std::nullopt;

  std::vector<TopLevelCollection> out;
  for (Building& b : tlcs) {
    for (const auto& [key, bits] : b.bits) {
      const auto [kind, id] = key;
      if (bits == 0) continue;
      std::uint16_t& len = kind == kInput    ? b.tlc.inputReportLength
                           : kind == kOutput ? b.tlc.outputReportLength
                                             : b.tlc.featureReportLength;
      len = std::max(len, ByteLength(bits));
      if (kind == kInput && numbered) b.tlc.inputReportIds.push_back(id);
    }
    out.push_back(std::move(b.tlc));
  }
  return out;
}

}  // namespace tv::hid
