#include "keys/KeyOrder.h"

namespace {

// Device slots of the keys right of Space in the device order.
constexpr int kDeviceRightAlt = 95;
constexpr int kDeviceFn = 96;
constexpr int kDeviceRightCtrl = 98;

// One run of consecutive compact slots that map onto consecutive device slots.
struct CompactRun {
  int nFirstCompact;
  int nLastCompact;
  int nFirstDevice;
};

constexpr CompactRun kCompactRuns[] = {
    {0, 32, 0},     // Esc .. Page Up
    {33, 49, 37},   // Tab .. Page Down
    {50, 62, 58},   // Caps Lock .. Enter
    {63, 75, 74},   // left Shift .. Up arrow
    {76, 79, 91},   // left Ctrl, left Windows, left Alt, Space
    {83, 83, kDeviceRightCtrl},
    {84, 86, 99},   // Left, Down, Right arrow
    {KEY_COMPACT_ISO, KEY_COMPACT_ISO, KEY_DEVICE_ISO},
};

}  // namespace

int DeviceToPickerIndex(int nDeviceIndex) {
  if (nDeviceIndex < 0 || nDeviceIndex >= KEY_DEVICE_COUNT) return -1;
  if (nDeviceIndex == KEY_DEVICE_KNOB) return -1;
  if (nDeviceIndex == KEY_DEVICE_ISO) return KEY_PICKER_ISO;
  if (nDeviceIndex <= KEY_DEVICE_LEFT_SHIFT) return nDeviceIndex;
  return nDeviceIndex + 1;  // Z .. keypad full stop move up by one behind the ISO key
}

int PickerToDeviceIndex(int nPickerIndex) {
  if (nPickerIndex < 0 || nPickerIndex >= KEY_PICKER_KEY_COUNT) return -1;  // also the mouse entries
  if (nPickerIndex == KEY_PICKER_ISO) return KEY_DEVICE_ISO;
  if (nPickerIndex < KEY_PICKER_ISO) return nPickerIndex;
  return nPickerIndex - 1;
}

int CompactToDeviceIndex(int nCompactIndex, CompactLayout layout) {
  if (nCompactIndex == KEY_COMPACT_RIGHT_OF_SPACE_1)
    return layout == CompactLayout::Keys84 ? kDeviceFn : kDeviceRightAlt;
  if (nCompactIndex == KEY_COMPACT_RIGHT_OF_SPACE_2)
    return layout == CompactLayout::Keys84 ? -1 : kDeviceFn;
  for (const CompactRun& run : kCompactRuns) {
    if (nCompactIndex >= run.nFirstCompact && nCompactIndex <= run.nLastCompact)
      return run.nFirstDevice + (nCompactIndex - run.nFirstCompact);
  }
  return -1;
}

int DeviceToCompactIndex(int nDeviceIndex, CompactLayout layout) {
  if (nDeviceIndex < 0 || nDeviceIndex >= KEY_DEVICE_COUNT) return -1;
  for (int nCompact = 0; nCompact < KEY_COMPACT_COUNT; ++nCompact) {
    if (CompactToDeviceIndex(nCompact, layout) == nDeviceIndex) return nCompact;
  }
  return -1;
}
