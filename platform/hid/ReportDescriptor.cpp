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

// One short item: its type, tag, size and (little-endian) data.
struct Item {
  int type = 0;
  int tag = 0;
  std::size_t size = 0;
  std::uint32_t value = 0;
};

// Reads the item at i and moves i past it. A long item comes back with type -1; nullopt when
// the item runs past the end.
std::optional<Item> NextItem(std::span<const std::uint8_t> d, std::size_t& i) {
  const std::uint8_t prefix = d[i];
  if (prefix == kLongItemPrefix) {
    if (i + 1 >= d.size()) return std::nullopt;
    const std::size_t len = d[i + 1];
    if (i + 3 + len > d.size()) return std::nullopt;
    i += 3 + len;
    return Item{-1, 0, 0, 0};
  }
  Item item;
  const int sizeCode = prefix & 0x3;
  item.size = sizeCode == 3 ? 4 : static_cast<std::size_t>(sizeCode);
  item.type = (prefix >> 2) & 0x3;
  item.tag = (prefix >> 4) & 0xF;
  if (i + 1 + item.size > d.size()) return std::nullopt;
  for (std::size_t b = 0; b < item.size; ++b) item.value |= static_cast<std::uint32_t>(d[i + 1 + b]) << (8 * b);
  i += 1 + item.size;
  return item;
}

// What the parser keeps between items.
struct ParseState {
  std::vector<Building> tlcs;
  std::vector<Globals> stack;
  Globals g;
  std::vector<std::uint32_t> usages;  // local usages since the last main item
  int depth = 0;
  bool numbered = false;
};

bool ApplyMainItem(ParseState& s, int tag) {
  switch (tag) {
    case kMainCollection:
      if (s.depth == 0) {
        Building b;
        const std::uint32_t usage = s.usages.empty() ? 0 : s.usages.front();
        // A four-byte usage carries its own page in the high half.
        b.tlc.usagePage = static_cast<std::uint16_t>(usage > 0xFFFF ? usage >> 16 : s.g.usagePage);
        b.tlc.usage = static_cast<std::uint16_t>(usage & 0xFFFF);
        s.tlcs.push_back(std::move(b));
      }
      ++s.depth;
      break;
    case kMainEndCollection:
      if (s.depth == 0) return false;
      --s.depth;
      break;
    case kMainInput:
    case kMainOutput:
    case kMainFeature:
      if (s.depth > 0 && !s.tlcs.empty()) {
        const int kind = tag == kMainInput ? kInput : tag == kMainOutput ? kOutput : kFeature;
        s.tlcs.back().bits[{kind, s.g.reportId}] += static_cast<std::uint64_t>(s.g.reportSize) * s.g.reportCount;
      }
      break;
    default:
      break;
  }
  s.usages.clear();
  return true;
}

bool ApplyGlobalItem(ParseState& s, int tag, std::uint32_t value) {
  switch (tag) {
    case kGlobalUsagePage: s.g.usagePage = value; break;
    case kGlobalReportSize: s.g.reportSize = value; break;
    case kGlobalReportCount: s.g.reportCount = value; break;
    case kGlobalReportId:
      s.g.reportId = static_cast<std::uint8_t>(value);
      s.numbered = true;
      break;
    case kGlobalPush: s.stack.push_back(s.g); break;
    case kGlobalPop:
      if (s.stack.empty()) return false;
      s.g = s.stack.back();
      s.stack.pop_back();
      break;
    default: break;
  }
  return true;
}

// The collections with their report lengths (the longest report of each kind, plus the id
// byte) and, when the reports are numbered, their input report ids.
std::vector<TopLevelCollection> Finish(ParseState& s) {
  std::vector<TopLevelCollection> out;
  for (Building& b : s.tlcs) {
    for (const auto& [key, bits] : b.bits) {
      const auto [kind, id] = key;
      if (bits == 0) continue;
      std::uint16_t& len = kind == kInput    ? b.tlc.inputReportLength
                           : kind == kOutput ? b.tlc.outputReportLength
                                             : b.tlc.featureReportLength;
      len = std::max(len, ByteLength(bits));
      if (kind == kInput && s.numbered) b.tlc.inputReportIds.push_back(id);
    }
    out.push_back(std::move(b.tlc));
  }
  return out;
}

}  // namespace

std::optional<std::vector<TopLevelCollection>> ParseReportDescriptor(
    std::span<const std::uint8_t> d) {
  ParseState s;
  std::size_t i = 0;
  while (i < d.size()) {
    const std::optional<Item> item = NextItem(d, i);
    if (!item) return std::nullopt;
    if (item->type == kTypeMain) {
      if (!ApplyMainItem(s, item->tag)) return std::nullopt;
    } else if (item->type == kTypeGlobal) {
      if (!ApplyGlobalItem(s, item->tag, item->value)) return std::nullopt;
    } else if (item->type == kTypeLocal) {
      if (item->tag == kLocalUsage) s.usages.push_back(item->size == 4 ? item->value : (item->value & 0xFFFF));
    }
  }
  if (s.depth != 0) return std::nullopt;
  return Finish(s);
}

}  // namespace tv::hid
