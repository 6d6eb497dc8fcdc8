#include "keys/KeyLabels.h"

#include <cstddef>

// The legends, slot by slot. Non-ASCII legends are the arrow keys: U+25B2 up, U+25C0 left,
// U+25BC down, U+25B6 right.
namespace {

// Device order; picture codes 0, 1, 2 and above 7 of the key-assignment page.
constexpr const char16_t* kLegendsFull[106] = {
    // 0-15
    u"ESC", u"F1", u"F2", u"F3", u"F4", u"F5", u"F6", u"F7", u"F8", u"F9", u"F10", u"F11",
    u"F12", u"PrtSc", u"ScrLk", u"PB",
    // 16-36
    u"`", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"0", u"-",
    u"=", u"Back", u"Ins", u"Home", u"PgUp", u"NumLk", u"/", u"*", u"-",
    // 37-57
    u"Tab", u"Q", u"W", u"E", u"R", u"T", u"Y", u"U", u"I", u"O", u"P", u"[",
    u"]", u"\\", u"Del", u"End", u"PgDn", u"7", u"8", u"9", u"+",
    // 58-73
    u"Caps", u"A", u"S", u"D", u"F", u"G", u"H", u"J", u"K", u"L", u";", u"'",
    u"Enter", u"4", u"5", u"6",
    // 74-90
    u"Shift", u"Z", u"X", u"C", u"V", u"B", u"N", u"M", u",", u".", u"/", u"Shift",
    u"\u25B2", u"1", u"2", u"3", u"Enter",
    // 91-103
    u"Ctrl", u"Win", u"Alt", u"Space", u"Alt", u"Fn", u"App", u"Ctrl", u"\u25C0", u"\u25BC", u"\u25B6", u"0",
    u"Del",
    // 104
    u"\\",
    // 105
    u"Volume",
};

// Compact order; picture codes 3, 4, 5.
constexpr const char16_t* kLegends84[106] = {
    // 0-32
    u"ESC", u"F1", u"F2", u"F3", u"F4", u"F5", u"F6", u"F7", u"F8", u"F9", u"F10", u"F11",
    u"F12", u"PrtSc", u"ScrLk", u"PB", u"`", u"1", u"2", u"3", u"4", u"5", u"6", u"7",
    u"8", u"9", u"0", u"-", u"=", u"Back", u"Ins", u"Home", u"PgUp",
    // 33-49
    u"Tab", u"Q", u"W", u"E", u"R", u"T", u"Y", u"U", u"I", u"O", u"P", u"[",
    u"]", u"\\", u"Del", u"End", u"PgDn",
    // 50-62
    u"Caps", u"A", u"S", u"D", u"F", u"G", u"H", u"J", u"K", u"L", u";", u"'",
    u"Enter",
    // 63-75
    u"Shift", u"Z", u"X", u"C", u"V", u"B", u"N", u"M", u",", u".", u"/", u"Shift",
    u"\u25B2",
    // 76-87
    u"Ctrl", u"Win", u"Alt", u"Space", u"", u"Fn", u"", u"Ctrl", u"\u25C0", u"\u25BC", u"\u25B6", u"\\",
    // 88-105
    u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"",
    u"", u"", u"", u"", u"", u"",
};

// Compact order; picture codes 6, 7.
constexpr const char16_t* kLegends86[106] = {
    // 0-32
    u"ESC", u"F1", u"F2", u"F3", u"F4", u"F5", u"F6", u"F7", u"F8", u"F9", u"F10", u"F11",
    u"F12", u"PrtSc", u"ScrLk", u"PB", u"`", u"1", u"2", u"3", u"4", u"5", u"6", u"7",
    u"8", u"9", u"0", u"-", u"=", u"Back", u"Ins", u"Home", u"PgUp",
    // 33-49
    u"Tab", u"Q", u"W", u"E", u"R", u"T", u"Y", u"U", u"I", u"O", u"P", u"[",
    u"]", u"\\", u"Del", u"End", u"PgDn",
    // 50-62
    u"Caps", u"A", u"S", u"D", u"F", u"G", u"H", u"J", u"K", u"L", u";", u"'",
    u"Enter",
    // 63-75
    u"Shift", u"Z", u"X", u"C", u"V", u"B", u"N", u"M", u",", u".", u"/", u"Shift",
    u"\u25B2",
    // 76-87
    u"Ctrl", u"Win", u"Alt", u"Space", u"", u"Alt", u"Fn", u"Ctrl", u"\u25C0", u"\u25BC", u"\u25B6", u"\\",
    // 88-105
    u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"",
    u"", u"", u"", u"", u"", u"",
};

// Device order; key picture of the lighting page.
constexpr const char16_t* kLegendsColor[106] = {
    // 0-15
    u"ESC", u"F1", u"F2", u"F3", u"F4", u"F5", u"F6", u"F7", u"F8", u"F9", u"F10", u"F11",
    u"F12", u"PrtSc", u"ScrLk", u"PB",
    // 16-36
    u"`", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"0", u"-",
    u"=", u"Back", u"Ins", u"Home", u"PgUp", u"NumLock", u"/", u"*", u"-",
    // 37-57
    u"Tab", u"Q", u"W", u"E", u"R", u"T", u"Y", u"U", u"I", u"O", u"P", u"[",
    u"]", u"\\", u"Del", u"End", u"PgDn", u"7", u"8", u"9", u"+",
    // 58-73
    u"Caps", u"A", u"S", u"D", u"F", u"G", u"H", u"J", u"K", u"L", u";", u"'",
    u"Enter", u"4", u"5", u"6",
    // 74-90
    u"Shift", u"Z", u"X", u"C", u"V", u"B", u"N", u"M", u",", u".", u"/", u"Shift",
    u"\u25B2", u"1", u"2", u"3", u"Enter",
    // 91-103
    u"Ctrl", u"Win", u"Alt", u"Space", u"Alt", u"FN", u"App", u"Ctrl", u"\u25C0", u"\u25BC", u"\u25B6", u"0",
    u"Del",
    // 104
    u"\\",
    // 105
    u"",
};

// Device order without the knob; key-combination picker.
constexpr const char16_t* kLegendsSelect[105] = {
    // 0-15
    u"ESC", u"F1", u"F2", u"F3", u"F4", u"F5", u"F6", u"F7", u"F8", u"F9", u"F10", u"F11",
    u"F12", u"PrtSc", u"ScrLk", u"PB",
    // 16-36
    u"`", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"0", u"-",
    u"=", u"Back", u"Ins", u"Home", u"PgUp", u"NumLock", u"/", u"*", u"-",
    // 37-57
    u"Tab", u"Q", u"W", u"E", u"R", u"T", u"Y", u"U", u"I", u"O", u"P", u"[",
    u"]", u"\\", u"Del", u"End", u"PgDn", u"7", u"8", u"9", u"+",
    // 58-73
    u"Caps", u"A", u"S", u"D", u"F", u"G", u"H", u"J", u"K", u"L", u";", u"'",
    u"Enter", u"4", u"5", u"6",
    // 74-90
    u"Shift", u"Z", u"X", u"C", u"V", u"B", u"N", u"M", u",", u".", u"/", u"Shift",
    u"\u25B2", u"1", u"2", u"3", u"Enter",
    // 91-103
    u"Ctrl", u"Win", u"Alt", u"Space", u"Alt", u"Fn", u"App", u"Ctrl", u"\u25C0", u"\u25BC", u"\u25B6", u"0",
    u"Del",
    // 104
    u"\\",
};

// Picker order without the mouse; on-screen key picker of the macro editor.
constexpr const char16_t* kLegendsUs[105] = {
    // 0-15
    u"ESC", u"F1", u"F2", u"F3", u"F4", u"F5", u"F6", u"F7", u"F8", u"F9", u"F10", u"F11",
    u"F12", u"PS", u"ScrLck", u"Pause",
    // 16-36
    u"`", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"0", u"-",
    u"=", u"Back", u"INS", u"HOME", u"PGUP", u"NUM", u"/", u"*", u"-",
    // 37-57
    u"Tab", u"Q", u"W", u"E", u"R", u"T", u"Y", u"U", u"I", u"O", u"P", u"[",
    u"]", u"\\", u"Del", u"End", u"PGDN", u"7", u"8", u"9", u"+",
    // 58-73
    u"CapsLock", u"A", u"S", u"D", u"F", u"G", u"H", u"J", u"K", u"L", u";", u"'",
    u"Enter", u"4", u"5", u"6",
    // 74-91
    u"Shift", u"<", u"Z", u"X", u"C", u"V", u"B", u"N", u"M", u",", u".", u"/",
    u"Shift", u"\u25B2", u"1", u"2", u"3", u"Enter",
    // 92-104
    u"Ctrl", u"Win", u"Alt", u"Space", u"Alt", u"Win", u"App", u"Ctrl", u"\u25C0", u"\u25BC", u"\u25B6", u"0",
    u"DEL",
};

// Picker order; key names of the assignment texts.
constexpr const char16_t* kLegendsUsMouse[110] = {
    // 0-15
    u"ESC", u"F1", u"F2", u"F3", u"F4", u"F5", u"F6", u"F7", u"F8", u"F9", u"F10", u"F11",
    u"F12", u"PS", u"SLk", u"BK",
    // 16-36
    u"`", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"0", u"-",
    u"=", u"Back", u"Ins", u"Hom", u"PU", u"Num", u"/", u"*", u"-",
    // 37-57
    u"Tab", u"Q", u"W", u"E", u"R", u"T", u"Y", u"U", u"I", u"O", u"P", u"[",
    u"]", u"\\", u"Del", u"End", u"PD", u"7", u"8", u"9", u"+",
    // 58-73
    u"Caps", u"A", u"S", u"D", u"F", u"G", u"H", u"J", u"K", u"L", u";", u"'",
    u"Enter", u"4", u"5", u"6",
    // 74-91
    u"Shift", u"<", u"Z", u"X", u"C", u"V", u"B", u"N", u"M", u",", u".", u"/",
    u"Shift", u"\u25B2", u"1", u"2", u"3", u"Num Enter",
    // 92-104
    u"Ctrl", u"Win", u"Alt", u"Space", u"Alt", u"FN", u"App", u"Ctrl", u"\u25C0", u"\u25BC", u"\u25B6", u"0",
    u"DEL",
    // 105-109
    u"M-L", u"M-M", u"M-R", u"Scroll Up", u"Scroll Down",
};

// An array written with fewer legends than slots would leave null slots: every slot must be
// written out, the empty legend included.
template <std::size_t N>
constexpr bool EverySlotWritten(const char16_t* const (&apsz)[N]) {
  for (const char16_t* psz : apsz)
    if (psz == nullptr) return false;
  return true;
}
static_assert(EverySlotWritten(kLegendsFull) && EverySlotWritten(kLegends84) && EverySlotWritten(kLegends86) &&
              EverySlotWritten(kLegendsColor) && EverySlotWritten(kLegendsSelect) && EverySlotWritten(kLegendsUs) &&
              EverySlotWritten(kLegendsUsMouse));

}  // namespace

constinit CKeyLegendTable<KEY_DEVICE_COUNT> g_KeyLabelsFull{kLegendsFull};
constinit CKeyLegendTable<KEY_COMPACT_COUNT> g_KeyLabels84{kLegends84};
constinit CKeyLegendTable<KEY_COMPACT_COUNT> g_KeyLabels86{kLegends86};
constinit CKeyLegendTable<KEY_DEVICE_COUNT> g_KeyLabelsColor{kLegendsColor};
constinit CKeyLegendTable<KEY_DEVICE_COUNT - 1> g_KeyLabelsSelect{kLegendsSelect};
constinit CKeyLegendTable<KEY_PICKER_KEY_COUNT> g_KeyLabelsUs{kLegendsUs};
constinit CKeyLegendTable<KEY_PICKER_COUNT> g_KeyLabelsUsMouse{kLegendsUsMouse};

const CString& EmptyKeyLegend() {
  static const CString s_strEmpty;
  return s_strEmpty;
}
