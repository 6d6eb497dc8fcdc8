// Where the main window's controls are, for the flows of tests/e2e and the benches that drive
// the program from outside.
#pragma once

#include <cstddef>

namespace tv::e2e {

// Window pixels of the controls (templates 488 and 102, both windows 1,500 x 960).
struct Control {
  int x, y, width, height;
  int CentreX() const { return x + width / 2; }
  int CentreY() const { return y + height / 2; }
};
inline constexpr Control kPagePolling{30, 381, 284, 47};   // 1081
inline constexpr Control kPageAssign{30, 428, 284, 46};    // 1004
inline constexpr Control kPageColor{30, 474, 284, 46};     // 1005
inline constexpr Control kPageMacro{30, 520, 284, 46};     // 1003
inline constexpr Control kPageSetting{30, 566, 284, 46};   // 1080
inline constexpr Control kLowerPanel{335, 530, 1140, 350};  // where the pages show
inline constexpr Control kModelLine{50, 52, 208, 22};       // model name, or "Device Not Connected!"
// The size of a profile file: one settings record.
inline constexpr std::size_t kProfileRecordSize = 69790;

}  // namespace tv::e2e
