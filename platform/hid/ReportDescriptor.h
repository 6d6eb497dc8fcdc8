// Reading a HID report descriptor for what the HID class interfaces report per top-level
// collection: its usage page and usage, its report lengths and its input report ids. A
// hidraw node carries all collections of one USB interface; the bus splits it into one
// interface per collection, as Windows does.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tv::hid {

struct TopLevelCollection {
  std::uint16_t usagePage = 0;
  std::uint16_t usage = 0;
  // Longest report of each kind in bytes, plus one byte for the report id (also when the
  // reports are not numbered), as HidP_GetCaps counts them; 0 when there is none.
  std::uint16_t inputReportLength = 0;
  std::uint16_t outputReportLength = 0;
  std::uint16_t featureReportLength = 0;
  // Ids of the collection's input reports; empty when the descriptor numbers no report.
  std::vector<std::uint8_t> inputReportIds;
};

// The top-level collections in descriptor order, or nothing when the descriptor is
// malformed (a truncated item, an unbalanced collection, a Pop without a Push).
std::optional<std::vector<TopLevelCollection>> ParseReportDescriptor(
    std::span<const std::uint8_t> descriptor);

}  // namespace tv::hid
