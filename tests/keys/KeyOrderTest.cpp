#include "keys/KeyOrder.h"

#include <gtest/gtest.h>

#include <set>

TEST(KeyOrder, DeviceAndPickerSlotsOfNamedKeys) {
  struct Case {
    const char* key;
    int nDevice;
    int nPicker;
  };
  const Case cases[] = {
      {"Esc", 0, 0},
      {"Num Lock", 33, 33},
      {"left Shift", 74, 74},
      {"ISO key", 104, 75},
      {"Z", 75, 76},
      {"right Shift", 85, 86},
      {"Up arrow", 86, 87},
      {"keypad Enter", 90, 91},
      {"Space", 94, 95},
      {"key right of right Alt", 96, 97},
      {"right Ctrl", 98, 99},
      {"keypad full stop", 103, 104},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(DeviceToPickerIndex(c.nDevice), c.nPicker);
    EXPECT_EQ(PickerToDeviceIndex(c.nPicker), c.nDevice);
  }
}

TEST(KeyOrder, DeviceAndPickerOrdersHoldTheSameKeys) {
  std::set<int> pickerSlots;
  for (int nDevice = 0; nDevice < KEY_DEVICE_COUNT - 1; ++nDevice) {
    const int nPicker = DeviceToPickerIndex(nDevice);
    ASSERT_GE(nPicker, 0) << nDevice;
    ASSERT_LT(nPicker, KEY_PICKER_KEY_COUNT) << nDevice;
    EXPECT_EQ(PickerToDeviceIndex(nPicker), nDevice);
    pickerSlots.insert(nPicker);
  }
  EXPECT_EQ(pickerSlots.size(), static_cast<size_t>(KEY_PICKER_KEY_COUNT));

  // The knob has no picker slot; the mouse entries and indices outside have no device slot.
  EXPECT_EQ(DeviceToPickerIndex(KEY_DEVICE_KNOB), -1);
  for (int nPicker : {KEY_PICKER_MOUSE_LEFT, KEY_PICKER_MOUSE_MIDDLE, KEY_PICKER_MOUSE_RIGHT,
                      KEY_PICKER_WHEEL_UP, KEY_PICKER_WHEEL_DOWN, -1, KEY_PICKER_COUNT, 1000})
    EXPECT_EQ(PickerToDeviceIndex(nPicker), -1) << nPicker;
  for (int nDevice : {-1, KEY_DEVICE_COUNT, 1000}) EXPECT_EQ(DeviceToPickerIndex(nDevice), -1) << nDevice;
}

TEST(KeyOrder, CompactSlotsMapOntoDeviceSlots) {
  struct Case {
    int nCompact;
    int nDevice84;
    int nDevice86;
  };
  const Case cases[] = {
      {0, 0, 0},       {32, 32, 32},    // Esc .. Page Up
      {33, 37, 37},    {46, 50, 50},    {49, 53, 53},  // Tab, backslash, Page Down
      {50, 58, 58},    {62, 70, 70},    // Caps Lock .. Enter
      {63, 74, 74},    {75, 86, 86},    // left Shift .. Up arrow
      {76, 91, 91},    {79, 94, 94},    // left Ctrl .. Space
      {80, -1, -1},                     // never a key
      {81, 96, 95},                     // Fn on the 84-key layouts, right Alt on the 86-key ones
      {82, -1, 96},                     // Fn on the 86-key layouts only
      {83, 98, 98},    {84, 99, 99},    {86, 101, 101},
      {87, 104, 104},                   // ISO key
      {88, -1, -1},    {105, -1, -1},   {-1, -1, -1},   {106, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nCompact);
    EXPECT_EQ(CompactToDeviceIndex(c.nCompact, CompactLayout::Keys84), c.nDevice84);
    EXPECT_EQ(CompactToDeviceIndex(c.nCompact, CompactLayout::Keys86), c.nDevice86);
    if (c.nDevice84 >= 0) {
      EXPECT_EQ(DeviceToCompactIndex(c.nDevice84, CompactLayout::Keys84), c.nCompact);
    }
    if (c.nDevice86 >= 0) {
      EXPECT_EQ(DeviceToCompactIndex(c.nDevice86, CompactLayout::Keys86), c.nCompact);
    }
  }
  // Keys the compact keyboards lack: the keypad, Num Lock, Application, the knob.
  for (int nDevice : {33, 36, 54, 57, 71, 87, 90, 97, 102, 103, KEY_DEVICE_KNOB}) {
    EXPECT_EQ(DeviceToCompactIndex(nDevice, CompactLayout::Keys84), -1) << nDevice;
    EXPECT_EQ(DeviceToCompactIndex(nDevice, CompactLayout::Keys86), -1) << nDevice;
  }
  EXPECT_EQ(DeviceToCompactIndex(95, CompactLayout::Keys84), -1);  // no right Alt

  // Every slot from 88 on is empty, and no two slots name the same key.
  for (CompactLayout layout : {CompactLayout::Keys84, CompactLayout::Keys86}) {
    std::set<int> devices;
    int nMapped = 0;
    for (int nCompact = 0; nCompact < KEY_COMPACT_COUNT; ++nCompact) {
      const int nDevice = CompactToDeviceIndex(nCompact, layout);
      if (nDevice < 0) continue;
      EXPECT_LT(nCompact, KEY_COMPACT_IN_USE);
      devices.insert(nDevice);
      ++nMapped;
    }
    EXPECT_EQ(devices.size(), static_cast<size_t>(nMapped));
    EXPECT_EQ(nMapped, layout == CompactLayout::Keys84 ? 86 : 87);
  }
}
