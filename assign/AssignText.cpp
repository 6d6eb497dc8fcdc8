#include "assign/AssignText.h"
#include "res/ResourceIds.h"

#include <array>

namespace {

struct RowKey {
  BYTE byMask;
  BYTE byByte;
  int nPicker;
};

// Keys by LED row (mask) and column (byte), each named by its picker-order legend. Bits held
// by the modifiers are not listed: they are named first.
constexpr RowKey kRowKeys[] = {
    {0x01, 1, 0},   {0x01, 2, 1},   {0x01, 3, 2},   {0x01, 4, 3},   {0x01, 5, 4},   {0x01, 6, 5},   {0x01, 7, 6},
    {0x01, 8, 7},   {0x01, 9, 8},   {0x01, 10, 9},  {0x01, 11, 10}, {0x01, 12, 11}, {0x01, 13, 12}, {0x01, 14, 13},
    {0x01, 15, 14},
    {0x02, 2, 16},  {0x02, 3, 17},  {0x02, 4, 18},  {0x02, 5, 19},  {0x02, 6, 20},  {0x02, 7, 21},  {0x02, 8, 22},
    {0x02, 9, 23},  {0x02, 10, 24}, {0x02, 11, 25}, {0x02, 12, 26}, {0x02, 13, 27}, {0x02, 14, 28},
    {0x04, 2, 37},  {0x04, 3, 38},  {0x04, 4, 39},  {0x04, 5, 40},  {0x04, 6, 41},  {0x04, 7, 42},  {0x04, 8, 43},
    {0x04, 9, 44},  {0x04, 10, 45}, {0x04, 11, 46}, {0x04, 12, 47}, {0x04, 13, 48}, {0x04, 14, 49}, {0x04, 15, 50},
    {0x08, 2, 58},  {0x08, 3, 59},  {0x08, 4, 60},  {0x08, 5, 61},  {0x08, 6, 62},  {0x08, 7, 63},  {0x08, 8, 64},
    {0x08, 9, 65},  {0x08, 10, 66}, {0x08, 11, 67}, {0x08, 12, 68}, {0x08, 13, 69}, {0x08, 15, 70},
    {0x10, 3, 75},  {0x10, 4, 76},  {0x10, 5, 77},  {0x10, 6, 78},  {0x10, 7, 79},  {0x10, 8, 80},  {0x10, 9, 81},
    {0x10, 10, 82}, {0x10, 11, 83}, {0x10, 12, 84}, {0x10, 13, 85},
    {0x20, 5, 87},  {0x20, 6, 88},  {0x20, 7, 71},  {0x20, 8, 72},  {0x20, 9, 73},  {0x20, 12, 98}, {0x20, 13, 100},
    {0x20, 14, 102}, {0x20, 15, 104},
    {0x40, 2, 93},  {0x40, 4, 95},  {0x40, 5, 51},  {0x40, 6, 52},  {0x40, 7, 53},  {0x40, 8, 54},  {0x40, 9, 55},
    {0x40, 13, 101}, {0x40, 14, 103}, {0x40, 15, 91},
    {0x80, 3, 29},  {0x80, 4, 30},  {0x80, 5, 31},  {0x80, 6, 32},  {0x80, 7, 33},  {0x80, 8, 34},  {0x80, 9, 35},
    {0x80, 10, 36}, {0x80, 11, 56}, {0x80, 12, 57}, {0x80, 13, 90}, {0x80, 14, 89}, {0x80, 15, 15},
};

constexpr std::size_t kModifierCount = 7;
constexpr std::size_t kMouseCount = 5;
constexpr std::size_t kNameCount = kModifierCount + kMouseCount + std::size(kRowKeys);

std::array<TargetBitName, kNameCount> BuildNames() {
  std::array<TargetBitName, kNameCount> names{};
  std::size_t n = 0;
  // Modifiers: FN, left Shift, right Shift, left Ctrl, right Ctrl, left Alt, right Alt.
  constexpr TargetBitName kModifiers[kModifierCount] = {
      {11, 0x40, 97, 96}, {2, 0x10, 74, 74}, {15, 0x10, 86, 85}, {2, 0x20, 92, 91},
      {12, 0x40, 99, 98}, {3, 0x20, 94, 93}, {11, 0x20, 96, 95}};
  for (const TargetBitName& m : kModifiers) names[n++] = m;
  // Mouse, byte 0.
  constexpr TargetBitName kMouse[kMouseCount] = {
      {0, REMAP_MOUSE_WHEEL_UP, PICKER_WHEEL_UP, -1},     {0, REMAP_MOUSE_WHEEL_DOWN, PICKER_WHEEL_DOWN, -1},
      {0, REMAP_MOUSE_LEFT, PICKER_MOUSE_LEFT, -1},       {0, REMAP_MOUSE_MIDDLE, PICKER_MOUSE_MIDDLE, -1},
      {0, REMAP_MOUSE_RIGHT, PICKER_MOUSE_RIGHT, -1}};
  for (const TargetBitName& m : kMouse) names[n++] = m;
  for (const RowKey& r : kRowKeys) names[n++] = {r.byByte, r.byMask, r.nPicker, RemapTargetBitKey(r.byByte, r.byMask)};
  return names;
}

const std::array<TargetBitName, kNameCount> kNames = BuildNames();

// Palette buttons of the multimedia functions.
constexpr unsigned kBtnCalculator = 1111, kBtnMute = 1112, kBtnVolumeUp = 1113, kBtnVolumeDown = 1114,
                   kBtnPrevious = 1115, kBtnPlay = 1130, kBtnNext = 1129;

constexpr MultimediaName kMultimedia[] = {
    {2, 0x01, u"Mute", 0, kBtnMute},
    {3, 0x01, u"Volume Down", 0, kBtnVolumeDown},
    {4, 0x01, u"Volume Up", 0, kBtnVolumeUp},
    {5, 0x01, u"", 0, 0},
    {6, 0x01, u"Prev", 0, kBtnPrevious},
    {7, 0x01, u"Play/Pause", 0, kBtnPlay},
    {8, 0x01, u"Next", 0, kBtnNext},
    {10, 0x01, u"Monitor Brightness -", 0, 0},
    {11, 0x01, u"Monitor Brightness +", 0, 0},
    {2, 0x04, u"Calculator", IDS_CALCULATOR, kBtnCalculator},
    {5, 0x10, u"Cut", 0, 0},
    {6, 0x10, u"Copy", 0, 0},
    {7, 0x10, u"Paste", 0, 0},
    {13, 0x04, u"ZoomIn", 0, 0},
    {14, 0x04, u"ZoomOut", 0, 0},
};

// Knob buttons.
constexpr unsigned kKnobPrevNext = 1139, kKnobMonitor = 1140, kKnobKeyboard = 1141, kKnobScroll = 1142;

constexpr KnobRule kKnobRules[] = {
    {2, 0x20, 13, 0x02, false, u"Zoom Out", 0},
    {0, REMAP_MOUSE_WHEEL_DOWN, 0, 0, false, u"Scroll", kKnobScroll},
    {1, 0x01, 0, 0, true, u"", 0},
    {2, 0x01, 0, 0, true, u"Mute", 0},
    {3, 0x01, 0, 0, true, u"Volume Up", 0},
    {4, 0x01, 0, 0, true, u"Volume Down", 0},
    {5, 0x01, 0, 0, true, u"", 0},
    {6, 0x01, 0, 0, true, u"PrevNext", kKnobPrevNext},
    {7, 0x01, 0, 0, true, u"Play/Pause", 0},
    {8, 0x01, 0, 0, true, u"Next", 0},
    {9, 0x01, 0, 0, true, u"", 0},
    {10, 0x01, 0, 0, true, u"Monitor Brightness", kKnobMonitor},
    {11, 0x01, 0, 0, true, u"Monitor Brightness +", 0},
    {12, 0x01, 0, 0, true, u"", 0},
    {13, 0x01, 0, 0, true, u"", 0},
    {5, 0x20, 0, 0, true, u"Keyboard Brightness +", 0},
    {13, 0x40, 0, 0, true, u"Keyboard Brightness", kKnobKeyboard},
};

}  // namespace

std::vector<TargetBitName> ListTargetNames(std::span<const BYTE, KEY_REMAP_BITMAP_SIZE> abyTarget) {
  std::vector<TargetBitName> out;
  for (const TargetBitName& n : kNames)
    if (abyTarget[n.byByte] & n.byMask) out.push_back(n);
  return out;
}

std::span<const TargetBitName> AllTargetNames() { return kNames; }

int PickerToDeviceKey(int nPicker) {
  if (nPicker < 0 || nPicker > KEY_INDEX_ISO_EXTRA) return -1;
  if (nPicker < 75) return nPicker;
  if (nPicker == 75) return KEY_INDEX_ISO_EXTRA;
  return nPicker - 1;
}

int DeviceKeyToPicker(int nDeviceKey) {
  if (nDeviceKey < 0 || nDeviceKey > KEY_INDEX_ISO_EXTRA) return -1;
  if (nDeviceKey < 75) return nDeviceKey;
  if (nDeviceKey == KEY_INDEX_ISO_EXTRA) return 75;
  return nDeviceKey + 1;
}

std::span<const MultimediaName> MultimediaNames() { return kMultimedia; }

std::span<const KnobRule> KnobRules() { return kKnobRules; }

std::vector<const KnobRule*> MatchKnobRules(const KnobAssign& knob) {
  std::vector<const KnobRule*> out;
  const bool bFn = (knob.abyTarget[REMAP_TARGET_FN_BYTE] & REMAP_TARGET_FN_MASK) != 0;
  for (const KnobRule& r : kKnobRules) {
    if (r.bNeedsFn && !bFn) continue;
    if (!(knob.abyTarget[r.byByte1] & r.byMask1)) continue;
    if (r.byMask2 && !(knob.abyTarget[r.byByte2] & r.byMask2)) continue;
    out.push_back(&r);
  }
  return out;
}
