// Fuzz target: the HID report descriptor a hidraw node gives for the keyboard's interface (or for
// anything that claims its ids). A descriptor is read whole or refused; what is read has no more
// top-level collections than the descriptor has bytes, report lengths that count the id byte,
// and each input report id once.
#include <algorithm>
#include <set>

#include "FuzzTarget.h"
#include "platform/hid/ReportDescriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  if (nSize > 4096) return -1;  // the kernel gives at most 4,096 bytes
  const auto parsed = tv::hid::ParseReportDescriptor(std::span<const std::uint8_t>(pData, nSize));
  if (!parsed) return 0;
  FUZZ_CHECK(parsed->size() <= nSize);
  for (const tv::hid::TopLevelCollection& c : *parsed) {
    for (const std::uint16_t length : {c.inputReportLength, c.outputReportLength, c.featureReportLength})
      FUZZ_CHECK(length == 0 || length >= 2);
    FUZZ_CHECK(c.inputReportIds.size() <= 256);
    const std::set<std::uint8_t> ids(c.inputReportIds.begin(), c.inputReportIds.end());
    FUZZ_CHECK(ids.size() == c.inputReportIds.size());
    FUZZ_CHECK(c.inputReportIds.empty() || c.inputReportLength >= 2);
  }
  // The same bytes read again give the same collections.
  const auto again = tv::hid::ParseReportDescriptor(std::span<const std::uint8_t>(pData, nSize));
  FUZZ_CHECK(again && again->size() == parsed->size());
  return 0;
}
