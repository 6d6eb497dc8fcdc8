#include "keys/KeyCodeTable.h"

namespace {

struct KeyCodeRow {
  WORD usVKey;
  WORD usScanCode;
  BYTE ucHidUsage;
  const char16_t* pszName;
  const char16_t* pszDesc;
};

// Rows 0-17: Backspace to Delete by virtual-key code; 18-27 digits; 28-53 letters; 54-56 the
// Windows and Application keys; 57-66 keypad digits; 67-71 keypad * - + / . ; 72 keypad Enter;
// 73-84 F1-F12; 85, 86 Num Lock and Scroll Lock; 87-93 the modifiers; 94-104 punctuation;
// 105 the ISO key between left Shift and Z.
//
// Codes that differ from the usual ones are kept as they are: macros stored in profiles and on
// the keyboard carry them. The left modifiers have the generic virtual-key codes (VK_SHIFT,
// VK_CONTROL, VK_MENU); right Ctrl is 0x19 and right Alt 0x15; right Ctrl, right Alt, both
// Windows keys, Application/right Menu and keypad slash have no 0xE0 prefix; Pause is 0x1D (the
// byte after E1 in E1 1D 45) and Print Screen 0xE037 (the end of E0 2A E0 37). Usage 0x32 has no
// row. The arrow names are U+2190 left, U+2191 up, U+2192 right, U+2193 down.
constexpr KeyCodeRow kKeyCodeRows[KEY_CODE_TABLE_ROWS] = {
    {0x08, 0x0E, 0x2A, u"Backspace", u"BACKSPACE KEY"},  // 0
    {0x09, 0x0F, 0x2B, u"Tab", u"TAB KEY"},  // 1
    {0x0D, 0x1C, 0x28, u"Enter", u"ENTER KEY"},  // 2
    {0x13, 0x1D, 0x48, u"Pause", u"PAUSE KEY"},  // 3
    {0x14, 0x3A, 0x39, u"CapsLock", u"CAPS LOCK KEY"},  // 4
    {0x1B, 0x01, 0x29, u"ESC", u"ESC KEY"},  // 5
    {0x20, 0x39, 0x2C, u"SpaceBar", u"SPACEBAR"},  // 6
    {0x21, 0xE049, 0x4B, u"PageUp", u"PAGE UP KEY"},  // 7
    {0x22, 0xE051, 0x4E, u"PageDown", u"PAGE DOWN KEY"},  // 8
    {0x23, 0xE04F, 0x4D, u"End", u"END KEY"},  // 9
    {0x24, 0xE047, 0x4A, u"Home", u"HOME KEY"},  // 10
    {0x25, 0xE04B, 0x50, u"\u2190", u"LEFT ARROW KEY"},  // 11
    {0x26, 0xE048, 0x52, u"\u2191", u"UP ARROW KEY"},  // 12
    {0x27, 0xE04D, 0x4F, u"\u2192", u"RIGHT ARROW KEY"},  // 13
    {0x28, 0xE050, 0x51, u"\u2193", u"DOWN ARROW KEY"},  // 14
    {0x2C, 0xE037, 0x46, u"PrintScreen", u"PRINT SCREEN KEY"},  // 15
    {0x2D, 0xE052, 0x49, u"Insert", u"INS KEY"},  // 16
    {0x2E, 0xE053, 0x4C, u"Delete", u"DEL KEY"},  // 17
    {0x30, 0x0B, 0x27, u"0", u"0 KEY"},  // 18
    {0x31, 0x02, 0x1E, u"1", u"1 KEY"},  // 19
    {0x32, 0x03, 0x1F, u"2", u"2 KEY"},  // 20
    {0x33, 0x04, 0x20, u"3", u"3 KEY"},  // 21
    {0x34, 0x05, 0x21, u"4", u"4 KEY"},  // 22
    {0x35, 0x06, 0x22, u"5", u"5 KEY"},  // 23
    {0x36, 0x07, 0x23, u"6", u"6 KEY"},  // 24
    {0x37, 0x08, 0x24, u"7", u"7 KEY"},  // 25
    {0x38, 0x09, 0x25, u"8", u"8 KEY"},  // 26
    {0x39, 0x0A, 0x26, u"9", u"9 KEY"},  // 27
    {0x41, 0x1E, 0x04, u"A", u"A KEY"},  // 28
    {0x42, 0x30, 0x05, u"B", u"B KEY"},  // 29
    {0x43, 0x2E, 0x06, u"C", u"C KEY"},  // 30
    {0x44, 0x20, 0x07, u"D", u"D KEY"},  // 31
    {0x45, 0x12, 0x08, u"E", u"E KEY"},  // 32
    {0x46, 0x21, 0x09, u"F", u"F KEY"},  // 33
    {0x47, 0x22, 0x0A, u"G", u"G KEY"},  // 34
    {0x48, 0x23, 0x0B, u"H", u"H KEY"},  // 35
    {0x49, 0x17, 0x0C, u"I", u"I KEY"},  // 36
    {0x4A, 0x24, 0x0D, u"J", u"J KEY"},  // 37
    {0x4B, 0x25, 0x0E, u"K", u"K KEY"},  // 38
    {0x4C, 0x26, 0x0F, u"L", u"L KEY"},  // 39
    {0x4D, 0x32, 0x10, u"M", u"M KEY"},  // 40
    {0x4E, 0x31, 0x11, u"N", u"N KEY"},  // 41
    {0x4F, 0x18, 0x12, u"O", u"O KEY"},  // 42
    {0x50, 0x19, 0x13, u"P", u"P KEY"},  // 43
    {0x51, 0x10, 0x14, u"Q", u"Q KEY"},  // 44
    {0x52, 0x13, 0x15, u"R", u"R KEY"},  // 45
    {0x53, 0x1F, 0x16, u"S", u"S KEY"},  // 46
    {0x54, 0x14, 0x17, u"T", u"T KEY"},  // 47
    {0x55, 0x16, 0x18, u"U", u"U KEY"},  // 48
    {0x56, 0x2F, 0x19, u"V", u"V KEY"},  // 49
    {0x57, 0x11, 0x1A, u"W", u"W KEY"},  // 50
    {0x58, 0x2D, 0x1B, u"X", u"X KEY"},  // 51
    {0x59, 0x15, 0x1C, u"Y", u"Y KEY"},  // 52
    {0x5A, 0x2C, 0x1D, u"Z", u"Z KEY"},  // 53
    {0x5B, 0x5B, 0xE3, u"LeftWin", u"Left Windows KEY"},  // 54
    {0x5C, 0x5C, 0xE7, u"RightWin", u"Right Windows KEY"},  // 55
    {0x5D, 0x5D, 0x65, u"APP", u"Applications KEY"},  // 56
    {0x60, 0x52, 0x62, u"Num0", u"NUMPAD 0 KEY"},  // 57
    {0x61, 0x4F, 0x59, u"Num1", u"NUMPAD 1 KEY"},  // 58
    {0x62, 0x50, 0x5A, u"Num2", u"NUMPAD 2 KEY"},  // 59
    {0x63, 0x51, 0x5B, u"Num3", u"NUMPAD 3 KEY"},  // 60
    {0x64, 0x4B, 0x5C, u"Num4", u"NUMPAD 4 KEY"},  // 61
    {0x65, 0x4C, 0x5D, u"Num5", u"NUMPAD 5 KEY"},  // 62
    {0x66, 0x4D, 0x5E, u"Num6", u"NUMPAD 6 KEY"},  // 63
    {0x67, 0x47, 0x5F, u"Num7", u"NUMPAD 7 KEY"},  // 64
    {0x68, 0x48, 0x60, u"Num8", u"NUMPAD 8 KEY"},  // 65
    {0x69, 0x49, 0x61, u"Num9", u"NUMPAD 9 KEY"},  // 66
    {0x6A, 0x37, 0x55, u"*", u"Multiply KEY"},  // 67
    {0x6D, 0x4A, 0x56, u"-", u"Minus KEY"},  // 68
    {0x6B, 0x4E, 0x57, u"+", u"Add KEY"},  // 69
    {0x6F, 0x35, 0x54, u"/", u"Divide KEY"},  // 70
    {0x6E, 0x53, 0x63, u".", u"Num ."},  // 71
    {0x0D, 0xE01C, 0x58, u"NumEnter", u"Num ENTER KEY"},  // 72
    {0x70, 0x3B, 0x3A, u"F1", u"F1 KEY"},  // 73
    {0x71, 0x3C, 0x3B, u"F2", u"F2 KEY"},  // 74
    {0x72, 0x3D, 0x3C, u"F3", u"F3 KEY"},  // 75
    {0x73, 0x3E, 0x3D, u"F4", u"F4 KEY"},  // 76
    {0x74, 0x3F, 0x3E, u"F5", u"F5 KEY"},  // 77
    {0x75, 0x40, 0x3F, u"F6", u"F6 KEY"},  // 78
    {0x76, 0x41, 0x40, u"F7", u"F7 KEY"},  // 79
    {0x77, 0x42, 0x41, u"F8", u"F8 KEY"},  // 80
    {0x78, 0x43, 0x42, u"F9", u"F9 KEY"},  // 81
    {0x79, 0x44, 0x43, u"F10", u"F10 KEY"},  // 82
    {0x7A, 0x57, 0x44, u"F11", u"F11 KEY"},  // 83
    {0x7B, 0x58, 0x45, u"F12", u"F12 KEY"},  // 84
    {0x90, 0x45, 0x53, u"NumLk", u"NUM LOCK KEY"},  // 85
    {0x91, 0x46, 0x47, u"ScrLk", u"SCROLL LOCK KEY"},  // 86
    {0x10, 0x2A, 0xE1, u"LeftShift", u"Left SHIFT KEY"},  // 87
    {0x10, 0x36, 0xE5, u"RightShift", u"Right SHIFT KEY"},  // 88
    {0x11, 0x1D, 0xE0, u"LeftCtrl", u"Left CONTROL KEY"},  // 89
    {0x19, 0x1D, 0xE4, u"RightCtrl", u"Right CONTROL KEY"},  // 90
    {0x5D, 0x5D, 0x65, u"RightMenu", u"Right MENU KEY"},  // 91
    {0x12, 0x38, 0xE2, u"LeftAlt", u"Left ALT KEY"},  // 92
    {0x15, 0x38, 0xE6, u"RightAlt", u"Right ALT KEY"},  // 93
    {0xBA, 0x27, 0x33, u";", u"; KEY"},  // 94
    {0xBB, 0x0D, 0x2E, u"=", u"= KEY"},  // 95
    {0xBC, 0x33, 0x36, u",", u", KEY"},  // 96
    {0xBD, 0x0C, 0x2D, u"-", u"- KEY"},  // 97
    {0xBE, 0x34, 0x37, u".", u". KEY"},  // 98
    {0xBF, 0x35, 0x38, u"/", u"/ KEY"},  // 99
    {0xC0, 0x29, 0x35, u"`", u"` KEY"},  // 100
    {0xDB, 0x1A, 0x2F, u"[", u"[ KEY"},  // 101
    {0xDC, 0x2B, 0x31, u"\\", u"\\ KEY"},  // 102
    {0xDD, 0x1B, 0x30, u"]", u"] KEY"},  // 103
    {0xDE, 0x28, 0x34, u"'", u"' KEY"},  // 104
    {0xE2, 0x56, 0x64, u"\\", u"\\ eu KEY"},  // 105
};

// Every row is written out: a missing row would be all zero, and usage 0 must never match.
constexpr bool EveryRowWritten() {
  for (const KeyCodeRow& row : kKeyCodeRows)
    if (row.ucHidUsage == 0 || row.pszName == nullptr || row.pszDesc == nullptr) return false;
  return true;
}
static_assert(EveryRowWritten());

}  // namespace

constinit CKeyCodeTable g_KeyCodeTable;

const KeyCodeInfo& EmptyKeyCodeInfo() {
  static const KeyCodeInfo s_empty{0, 0, 0, CString(), CString()};
  return s_empty;
}

void CKeyCodeTable::Fill() {
  Release();
  m_pRows = new KeyCodeInfo[kSize];
  for (int i = 0; i < kSize; ++i) {
    const KeyCodeRow& row = kKeyCodeRows[i];
    m_pRows[i].usVKey = row.usVKey;
    m_pRows[i].usScanCode = row.usScanCode;
    m_pRows[i].ucHidUsage = row.ucHidUsage;
    m_pRows[i].strName = row.pszName;
    m_pRows[i].strDesc = row.pszDesc;
  }
}

void CKeyCodeTable::Release() {
  delete[] m_pRows;
  m_pRows = nullptr;
}
