// Dialog templates: every control a window's code binds, with its class, id, place, style and
// text. Positions are pixels; templates first laid out in dialog units ("MS Shell Dlg" 8) are
// converted with Dlu(). Windows that place their controls at run time keep those places here
// too, so a template alone shows the window's layout.
//
// Adding a window: write its items as one constexpr array and add one DialogTemplate row to
// kTemplates, keeping the rows sorted by id.
#include <algorithm>
#include <array>

#include "res/ResourceData.h"
#include "res/ResourceIds.h"
#include "res/TemplateStyles.h"

namespace tv::res {
namespace {

using platform::DialogItem;
using platform::DialogTemplate;

constexpr UINT kStaticId = 0xFFFFFFFFu;  // IDC_STATIC: a control nobody addresses

// Dialog units of "MS Shell Dlg" 8 at 96 dots per inch: 6 x 13 pixel base units.
constexpr int DluX(int v) { return v * 6 / 4; }
constexpr int DluY(int v) { return v * 13 / 8; }

constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kHiddenButton = WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON;

constexpr DialogItem Button(UINT id, int x, int y, int cx, int cy, std::u16string_view text) {
  return {u"Button", id, x, y, cx, cy, kButton, 0, text};
}
constexpr DialogItem HiddenButton(UINT id, int x, int y, int cx, int cy, std::u16string_view text) {
  return {u"Button", id, x, y, cx, cy, kHiddenButton, 0, text};
}
constexpr DialogItem Slider(UINT id, int x, int y) {
  return {u"msctls_trackbar32", id, x, y, 190, 40, WS_CHILD | WS_TABSTOP | TBS_HORZ | TBS_NOTICKS, 0, u""};
}

// 100: the About box.
constexpr std::array kAboutItems = std::to_array<DialogItem>({
    {u"Static", kStaticId, DluX(14), DluY(14), DluX(21), DluY(20), WS_CHILD | WS_VISIBLE | SS_ICON, 0, u"#128"},
    {u"Static", kStaticId, DluX(42), DluY(14), DluX(114), DluY(8), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0,
     u"Tandrel Vrel, Version 1.37"},
    {u"Static", kStaticId, DluX(42), DluY(26), DluX(114), DluY(8), WS_CHILD | WS_VISIBLE | SS_LEFT, 0,
     u"Configuration utility for the QX4410ZT keyboard"},
    {u"Button", 1, DluX(113), DluY(41), DluX(50), DluY(14), WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON,
     0, u"OK"},
});

// 102: the main window. Start-up skins, places and hides these (the skin is 1,500 x 960).
constexpr std::array kMainItems = std::to_array<DialogItem>({
    // Frame.
    Button(2, 1470, 10, 20, 20, u"Close"),
    Button(1103, 1440, 10, 20, 20, u"Min"),
    Button(1132, 10, 10, 20, 20, u"Back"),
    HiddenButton(1, 1344, 825, 111, 35, u"Cancel"),
    HiddenButton(1131, 1344, 825, 111, 35, u"Default"),
    HiddenButton(1037, 1100, 825, 111, 35, u"ResetALL"),
    Button(1009, 73, 800, 198, 50, u"Reset"),
    HiddenButton(1079, 30, 32, 33, 37, u"Home"),
    HiddenButton(1100, 30, 80, 33, 20, u"Language"),
    // Pages and on-board profiles.
    Button(1081, 30, 381, 284, 47, u"POLLING RATE"),
    Button(1004, 30, 428, 284, 46, u"KEY ASSIGNMENT"),
    Button(1005, 30, 474, 284, 46, u"LED COLOR"),
    Button(1003, 30, 520, 284, 46, u"MACRO"),
    Button(1080, 30, 566, 284, 46, u"SETTING"),
    HiddenButton(1000, 32, 580, 83, 31, u"PROFILE 1"),
    HiddenButton(1001, 119, 580, 83, 31, u"PROFILE 2"),
    HiddenButton(1002, 206, 580, 83, 31, u"PROFILE 3"),
    // Profile list and its tools.
    {u"SysListView32", 1136, 40, 120, 263, 135,
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER, 0, u""},
    HiddenButton(1069, 239, 90, 30, 20, u"Del"),
    Button(1068, 274, 90, 30, 20, u"Add"),
    HiddenButton(1071, 338, 90, 30, 20, u"Folder"),
    HiddenButton(1073, 60, 112, 30, 20, u"Copy"),
    HiddenButton(1072, 92, 112, 30, 20, u"Edit"),
    HiddenButton(1067, 124, 112, 30, 20, u"Open"),
    HiddenButton(1070, 60, 134, 30, 20, u"Save"),
    HiddenButton(1074, 92, 134, 30, 20, u"Refresh"),
    HiddenButton(1075, 124, 134, 30, 20, u"All Delete"),
    HiddenButton(1076, 60, 845, 18, 18, u"Macro"),
    // Key assignment: layout, key count, Apply, palette and knob.
    HiddenButton(1025, 442, 52, 73, 18, u"ANSI"),
    HiddenButton(1026, 521, 52, 73, 18, u"ISO"),
    HiddenButton(1027, 600, 52, 73, 18, u"KR"),
    HiddenButton(1044, 600, 52, 73, 18, u"KEY VALUE"),
    HiddenButton(1036, 650, 52, 18, 18, u"Win"),
    HiddenButton(1006, 589, 600, 58, 27, u"Apply"),
    HiddenButton(1107, 355, 560, 240, 40, u"Default"),
    HiddenButton(1106, 355, 600, 240, 40, u"Keyboard"),
    HiddenButton(1108, 355, 640, 240, 40, u"Mouse"),
    HiddenButton(1109, 355, 680, 240, 40, u"Multimedia"),
    HiddenButton(1110, 355, 720, 240, 40, u"Macro"),
    HiddenButton(1121, 615, 560, 190, 40, u"Macro Stop"),
    HiddenButton(1122, 615, 560, 190, 40, u"Macro 1"),
    HiddenButton(1123, 615, 600, 190, 40, u"Macro 2"),
    HiddenButton(1124, 615, 640, 190, 40, u"Macro 3"),
    HiddenButton(1125, 615, 680, 190, 40, u"Macro 4"),
    HiddenButton(1126, 615, 720, 190, 40, u"Macro 5"),
    HiddenButton(1127, 615, 760, 190, 40, u"Macro 6"),
    HiddenButton(1128, 615, 800, 190, 40, u"Macro 7"),
    HiddenButton(1111, 615, 560, 190, 40, u"Calculator"),
    HiddenButton(1112, 615, 600, 190, 40, u"Mute"),
    HiddenButton(1113, 615, 640, 190, 40, u"Volume up"),
    HiddenButton(1114, 615, 680, 190, 40, u"Volume down"),
    HiddenButton(1115, 615, 720, 190, 40, u"Previous"),
    HiddenButton(1130, 615, 760, 190, 40, u"Play"),
    HiddenButton(1129, 615, 800, 190, 40, u"Next"),
    HiddenButton(1116, 615, 560, 190, 40, u"Left"),
    HiddenButton(1117, 615, 600, 190, 40, u"Right"),
    HiddenButton(1118, 615, 640, 190, 40, u"Middle"),
    HiddenButton(1119, 615, 680, 190, 40, u"Scroll up"),
    HiddenButton(1120, 615, 720, 190, 40, u"Scroll down"),
    HiddenButton(1138, 355, 560, 240, 40, u"Volume"),
    HiddenButton(1139, 355, 600, 240, 40, u"Prev / Next"),
    HiddenButton(1140, 355, 640, 240, 40, u"Monitor"),
    HiddenButton(1141, 355, 680, 240, 40, u"Keyboard"),
    HiddenButton(1142, 355, 720, 240, 40, u"Scroll"),
    HiddenButton(1065, 1123, 840, 160, 40, u"WHEEL"),
    // Polling rate.
    HiddenButton(1059, 409, 274, 328, 61, u"1000 Hz"),
    HiddenButton(1060, 409, 385, 328, 61, u"2000 Hz"),
    HiddenButton(1061, 409, 496, 328, 61, u"4000 Hz"),
    HiddenButton(1062, 409, 607, 328, 61, u"8000 Hz"),
    // Lighting.
    HiddenButton(1021, 355, 560, 190, 40, u"ON"),
    HiddenButton(1043, 557, 560, 190, 40, u"SIDE LED"),
    HiddenButton(1016, 783, 560, 170, 40, u"WAVE"),
    HiddenButton(1017, 965, 560, 170, 40, u"KEY LED"),
    HiddenButton(1015, 783, 648, 170, 40, u"KEY TOUCH"),
    HiddenButton(1045, 965, 648, 170, 40, u"PreSetMode"),
    HiddenButton(1020, 783, 735, 170, 40, u"KEY MASK"),
    HiddenButton(1046, 783, 735, 170, 40, u"KEY MASK CLEAR"),
    HiddenButton(1063, 965, 735, 170, 40, u"BREATH ON"),
    HiddenButton(1031, 965, 735, 170, 40, u"BOTTOM LED"),
    HiddenButton(1012, 965, 820, 170, 40, u"Mode"),
    HiddenButton(1018, 817, 176, 119, 31, u"Color"),
    HiddenButton(1019, 936, 176, 119, 31, u"Mask"),
    HiddenButton(1023, 311, 170, 38, 34, u"F"),
    HiddenButton(1024, 349, 170, 38, 34, u"B"),
    HiddenButton(1041, 310, 564, 83, 31, u"Front Led"),
    HiddenButton(1039, 390, 564, 83, 31, u"SYNC ON"),
    HiddenButton(1040, 473, 564, 83, 31, u"SYNC OFF"),
    HiddenButton(1008, 310, 467, 83, 31, u"SelectAll"),
    HiddenButton(1033, 865, 180, 57, 30, u"Check ALL"),
    HiddenButton(1034, 805, 180, 57, 30, u"Set Num"),
    HiddenButton(1035, 745, 180, 57, 30, u"TestStart"),
    HiddenButton(1028, 70, 468, 83, 31, u"Hexagon"),
    HiddenButton(1029, 153, 468, 83, 31, u"Rectangular"),
    HiddenButton(1030, 30, 428, 80, 24, u"Load"),
    Slider(1011, 355, 648),
    Slider(1032, 557, 648),
    Slider(1013, 355, 735),
    Slider(1042, 557, 735),
    Slider(1038, 557, 918),
    {u"msctls_progress32", 1010, 384, 618, 1011, 10, WS_CHILD | PBS_SMOOTH, 0, u""},
    {u"Static", 1007, 1222, 560, 207, 157, WS_CHILD | SS_LEFT, 0, u"ColorTable"},
    // The firmware information reader's line store.
    {u"ListBox", 1014, 1200, 900, 100, 40, WS_CHILD | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 0, u""},
});

// 488: the launcher (skin 1,500 x 960).
constexpr std::array kLauncherItems = std::to_array<DialogItem>({
    Button(1105, 655, 624, 191, 94, u"Start"),
    Button(1079, 30, 32, 33, 37, u"Home"),
    HiddenButton(1145, 750, 140, 360, 380, u"UpdateLog"),
    Button(2, 1470, 10, 20, 20, u"Close"),
    Button(1115, 1440, 10, 20, 20, u"Minimize"),
    {u"Static", 1148, 555, 93, 1401, 24, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOTIFY, 0,
     u"For more information on the QX4410ZT, click here."},
    HiddenButton(1133, 0, 0, 10, 10, u"Close main window"),
});

// 550: the message box; its run time replaces every size and place (background 400 x 210).
constexpr std::array kMessageBoxItems = std::to_array<DialogItem>({
    {u"Button", 1, DluX(198), DluY(155), DluX(50), DluY(14), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0,
     u"OK"},
    {u"Button", 2, DluX(252), DluY(155), DluX(50), DluY(14), kButton, 0, u"Cancel"},
    {u"Edit", 1001, DluX(21), DluY(74), DluX(267), DluY(14),
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_CENTER | ES_AUTOHSCROLL | ES_READONLY, 0, u""},
});

// 158: the firmware update dialog (CUpdate); the buttons stay hidden until it shows them.
constexpr std::array kUpdateItems = std::to_array<DialogItem>({
    {u"Button", 1, 188, 92, 58, 27, kHiddenButton | WS_DISABLED, 0, u"OK"},
    {u"Button", 2, 160, 165, 80, 35, kHiddenButton | WS_DISABLED, 0, u"Cancel"},
    {u"Button", 1095, 24, 150, 50, 20, kHiddenButton | WS_DISABLED, 0, u"OPEN"},
    {u"Button", 4, 80, 150, 50, 20, kHiddenButton | WS_DISABLED, 0, u"START"},
    {u"Button", 5, 300, 150, 50, 20, kHiddenButton | WS_DISABLED, 0, u"DOWNLOAD"},
    {u"msctls_progress32", 1002, 24, 51, 348, 26, WS_CHILD | WS_VISIBLE | WS_BORDER, 0, u""},
    {u"Edit", 1001, 24, 79, 348, 26, WS_CHILD | WS_VISIBLE | WS_BORDER | ES_READONLY | ES_MULTILINE, 0, u""},
});

// 381: the download dialog (CDownloadUpdater); the buttons stay hidden, the counter and the
// bar are placed at run time (background 400 x 210).
constexpr std::array kDownloadUpdaterItems = std::to_array<DialogItem>({
    HiddenButton(1, 290, 150, 80, 35, u"OK"),
    HiddenButton(2, 204, 150, 80, 35, u"Cancel"),
    HiddenButton(3, 20, 150, 80, 35, u"Start"),
    HiddenButton(4, 110, 150, 80, 35, u"Stop"),
    {u"msctls_progress32", 1334, 24, 85, 348, 26, WS_CHILD | WS_VISIBLE | PBS_SMOOTH, 0, u""},
    {u"Static", 1537, 24, 51, 198, 32, WS_CHILD | WS_VISIBLE | SS_LEFT, 0, u""},
});

// 440: the profile name dialog (CProfileEdit); placed and sized at run time.
constexpr std::array kProfileEditItems = std::to_array<DialogItem>({
    {u"Edit", 1068, 30, 76, 340, 40, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, u""},
    {u"ListBox", 1066, 420, 10, 60, 40, WS_CHILD | LBS_NOTIFY | WS_VSCROLL, 0, u""},
    {u"Static", 1070, 420, 60, 60, 20, WS_CHILD, 0, u"\uC774\uB984"},
    {u"Button", 1, 290, 150, 80, 35, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, u"OK"},
    {u"Button", 2, 204, 150, 80, 35, kButton, 0, u"Cancel"},
});

// The main window's child pages: borderless, hidden until a page switch shows them. Their
// pictures and controls are placed at run time.
constexpr DWORD kChildPage = WS_CHILD | DS_CONTROL;

// 463: the polling-rate page.
constexpr std::array kPollingRateItems = std::to_array<DialogItem>({
    HiddenButton(1, 1000, 290, 111, 35, u"Cancel"),
    HiddenButton(1131, 1009, 290, 111, 35, u"Default"),
});

// 849: the COLOR page's key picker (its one button stays hidden).
constexpr std::array kFrontLedItems = std::to_array<DialogItem>({
    HiddenButton(3, 25, 65, 31, 119, u""),
});

// 184: the on-screen keyboard: 110 key buttons in picker key order (their places those of the key
// geometry's on-screen keyboard; the "<" button stays hidden), OK and the close button.
constexpr std::array kKeyboardItems = std::to_array<DialogItem>({
    Button(1000, 20, 20, 40, 40, u""),  // 0 Esc
    Button(1001, 108, 20, 40, 40, u""),  // 1 F1
    Button(1002, 152, 20, 40, 40, u""),  // 2 F2
    Button(1003, 196, 20, 40, 40, u""),  // 3 F3
    Button(1004, 240, 20, 40, 40, u""),  // 4 F4
    Button(1005, 306, 20, 40, 40, u""),  // 5 F5
    Button(1006, 350, 20, 40, 40, u""),  // 6 F6
    Button(1007, 394, 20, 40, 40, u""),  // 7 F7
    Button(1008, 438, 20, 40, 40, u""),  // 8 F8
    Button(1009, 504, 20, 40, 40, u""),  // 9 F9
    Button(1010, 548, 20, 40, 40, u""),  // 10 F10
    Button(1011, 592, 20, 40, 40, u""),  // 11 F11
    Button(1012, 636, 20, 40, 40, u""),  // 12 F12
    Button(1068, 693, 20, 40, 40, u""),  // 13 PrtSc
    Button(1073, 737, 20, 40, 40, u""),  // 14 ScrLk
    Button(1081, 781, 20, 40, 40, u""),  // 15 Pause
    Button(1020, 20, 76, 40, 40, u""),  // 16 `
    Button(1021, 64, 76, 40, 40, u""),  // 17 1
    Button(1022, 108, 76, 40, 40, u""),  // 18 2
    Button(1023, 152, 76, 40, 40, u""),  // 19 3
    Button(1024, 196, 76, 40, 40, u""),  // 20 4
    Button(1025, 240, 76, 40, 40, u""),  // 21 5
    Button(1026, 284, 76, 40, 40, u""),  // 22 6
    Button(1027, 328, 76, 40, 40, u""),  // 23 7
    Button(1028, 372, 76, 40, 40, u""),  // 24 8
    Button(1029, 416, 76, 40, 40, u""),  // 25 9
    Button(1091, 460, 76, 40, 40, u""),  // 26 0
    Button(1031, 504, 76, 40, 40, u""),  // 27 -
    Button(1032, 548, 76, 40, 40, u""),  // 28 =
    Button(1033, 592, 76, 84, 40, u""),  // 29 Backspace
    Button(1013, 693, 76, 40, 40, u""),  // 30 Ins
    Button(1085, 737, 76, 40, 40, u""),  // 31 Home
    Button(1076, 781, 76, 40, 40, u""),  // 32 PgUp
    Button(1082, 841, 76, 40, 40, u""),  // 33 NumLk
    Button(1014, 885, 76, 40, 40, u""),  // 34 kp/
    Button(1096, 929, 76, 40, 40, u""),  // 35 kp*
    Button(1097, 973, 76, 40, 40, u""),  // 36 kp-
    Button(1034, 20, 120, 62, 40, u""),  // 37 Tab
    Button(1035, 86, 120, 40, 40, u""),  // 38 Q
    Button(1036, 130, 120, 40, 40, u""),  // 39 W
    Button(1037, 174, 120, 40, 40, u""),  // 40 E
    Button(1038, 218, 120, 40, 40, u""),  // 41 R
    Button(1039, 262, 120, 40, 40, u""),  // 42 T
    Button(1061, 306, 120, 40, 40, u""),  // 43 Y
    Button(1062, 350, 120, 40, 40, u""),  // 44 U
    Button(1063, 394, 120, 40, 40, u""),  // 45 I
    Button(1055, 438, 120, 40, 40, u""),  // 46 O
    Button(1065, 482, 120, 40, 40, u""),  // 47 P
    Button(1066, 526, 120, 40, 40, u""),  // 48 [
    Button(1067, 570, 120, 40, 40, u""),  // 49 ]
    Button(1059, 614, 120, 62, 40, u""),  // 50 backslash
    Button(1060, 693, 120, 40, 40, u""),  // 51 Del
    Button(1086, 737, 120, 40, 40, u""),  // 52 End
    Button(1075, 781, 120, 40, 40, u""),  // 53 PgDn
    Button(1105, 841, 120, 40, 40, u""),  // 54 kp7
    Button(1106, 885, 120, 40, 40, u""),  // 55 kp8
    Button(1107, 929, 120, 40, 40, u""),  // 56 kp9
    Button(1108, 973, 120, 40, 84, u""),  // 57 kp+
    Button(1040, 20, 164, 73, 40, u""),  // 58 Caps
    Button(1041, 97, 164, 40, 40, u""),  // 59 A
    Button(1042, 141, 164, 40, 40, u""),  // 60 S
    Button(1043, 185, 164, 40, 40, u""),  // 61 D
    Button(1044, 229, 164, 40, 40, u""),  // 62 F
    Button(1045, 273, 164, 40, 40, u""),  // 63 G
    Button(1052, 317, 164, 40, 40, u""),  // 64 H
    Button(1053, 361, 164, 40, 40, u""),  // 65 J
    Button(1054, 405, 164, 40, 40, u""),  // 66 K
    Button(1064, 449, 164, 40, 40, u""),  // 67 L
    Button(1056, 493, 164, 40, 40, u""),  // 68 ;
    Button(1092, 537, 164, 40, 40, u""),  // 69 '
    Button(1058, 581, 164, 95, 40, u""),  // 70 Enter
    Button(1102, 841, 164, 40, 40, u""),  // 71 kp4
    Button(1103, 885, 164, 40, 40, u""),  // 72 kp5
    Button(1104, 929, 164, 40, 40, u""),  // 73 kp6
    Button(1046, 20, 208, 95, 40, u""),  // 74 LShift
    HiddenButton(1057, 0, 0, 40, 40, u""),  // 75 "<", never shown
    Button(1047, 119, 208, 40, 40, u""),  // 76 Z
    Button(1048, 163, 208, 40, 40, u""),  // 77 X
    Button(1049, 207, 208, 40, 40, u""),  // 78 C
    Button(1050, 251, 208, 40, 40, u""),  // 79 V
    Button(1051, 295, 208, 40, 40, u""),  // 80 B
    Button(1069, 339, 208, 40, 40, u""),  // 81 N
    Button(1070, 383, 208, 40, 40, u""),  // 82 M
    Button(1071, 427, 208, 40, 40, u""),  // 83 ,
    Button(1072, 471, 208, 40, 40, u""),  // 84 .
    Button(1093, 515, 208, 40, 40, u""),  // 85 /
    Button(1074, 559, 208, 117, 40, u""),  // 86 RShift
    Button(1087, 737, 208, 40, 40, u""),  // 87 Up
    Button(1099, 841, 208, 40, 40, u""),  // 88 kp1
    Button(1100, 885, 208, 40, 40, u""),  // 89 kp2
    Button(1101, 929, 208, 40, 40, u""),  // 90 kp3
    Button(1109, 973, 208, 40, 84, u""),  // 91 kpEnter
    Button(1077, 20, 252, 51, 40, u""),  // 92 LCtrl
    Button(1078, 75, 252, 51, 40, u""),  // 93 LWin
    Button(1079, 130, 252, 51, 40, u""),  // 94 LAlt
    Button(1080, 185, 252, 271, 40, u""),  // 95 Space
    Button(1094, 460, 252, 51, 40, u""),  // 96 RAlt
    Button(1019, 515, 252, 51, 40, u""),  // 97 Fn
    Button(1083, 570, 252, 51, 40, u""),  // 98 App
    Button(1084, 625, 252, 51, 40, u""),  // 99 RCtrl
    Button(1089, 693, 252, 40, 40, u""),  // 100 Left
    Button(1088, 737, 252, 40, 40, u""),  // 101 Down
    Button(1090, 781, 252, 40, 40, u""),  // 102 Right
    Button(1098, 841, 252, 84, 40, u""),  // 103 kp0
    Button(1110, 929, 252, 40, 40, u""),  // 104 kp.
    Button(1111, 20, 308, 128, 40, u""),  // 105 M-L
    Button(1095, 152, 308, 128, 40, u""),  // 106 M-M
    Button(1112, 284, 308, 128, 40, u""),  // 107 M-R
    Button(1113, 416, 308, 128, 40, u""),  // 108 Scroll Up
    Button(1114, 548, 308, 128, 40, u""),  // 109 Scroll Down
    Button(1, 900, 315, 58, 27, u"OK"),
    Button(2, 1010, 10, 20, 20, u""),
});

// 442: the settings window: the tab column (the pages are created at run time).
constexpr std::array kSettingItems = std::to_array<DialogItem>({
    HiddenButton(1, 1009, 295, 111, 35, u"Cancel"),
    Button(1095, 20, 30, 240, 40, u"PROGRAM SETTING"),
    Button(1083, 20, 70, 240, 40, u"LANGUAGE"),
    Button(1084, 20, 110, 240, 40, u"HOMEPAGE"),
    Button(1085, 20, 150, 240, 40, u"VERSION INFO."),
    Button(5, 20, 190, 240, 40, u"DOWNLOAD"),
    Button(1087, 20, 230, 240, 40, u"FEEDBACK"),
});

// 453: the language page; only English is ever shown.
constexpr std::array kLanguageItems = std::to_array<DialogItem>({
    Button(1088, 0, 30, 240, 40, u"English"),
    HiddenButton(1089, 0, 70, 240, 40, u"Spanish"),
    HiddenButton(1090, 0, 110, 240, 40, u"French"),
    HiddenButton(1094, 0, 150, 240, 40, u"German"),
});

// 454, 456, 457: the link pages: one button and a hyperlink that stays hidden.
constexpr std::array kLinkPageItems = std::to_array<DialogItem>({
    {u"Static", 1089, 202, 165, 328, 31, WS_CHILD | SS_LEFT | SS_NOTIFY, 0, u""},
    Button(1115, 0, 30, 240, 40, u"Link"),
});

// 455: the version page.
constexpr std::array kVersionItems = std::to_array<DialogItem>({
    HiddenButton(1101, 363, 65, 100, 40, u"SW UPDATE"),
    HiddenButton(1102, 363, 195, 100, 40, u"FW UPDATE"),
});

// 468: the program-settings page: two switches (the OFF buttons are never shown).
constexpr std::array kProgramSettingItems = std::to_array<DialogItem>({
    Button(1096, 430, 73, 40, 24, u"ON"),
    HiddenButton(1098, 430, 73, 40, 24, u"OFF"),
    Button(1097, 430, 203, 40, 24, u"ON"),
    HiddenButton(1099, 430, 203, 40, 24, u"OFF"),
    HiddenButton(1, 1009, 295, 111, 35, u"Cancel"),
});


// The macro dialogs: borderless layered windows sized to their pictures at run time. The check
// boxes and radio buttons are PNG push buttons whose state the dialogs keep.
constexpr DWORD kEdit = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kSkinnedModal = DS_SHELLFONT | DS_MODALFRAME | WS_POPUP | WS_SYSMENU;

constexpr DialogItem Edit(UINT id, int x, int y, int cx, int cy, DWORD extra = 0) {
  return {u"Edit", id, x, y, cx, cy, kEdit | extra, 0, u""};
}

// 130: the delay item dialog (picture 400 x 210).
constexpr std::array kAddDelayItems = std::to_array<DialogItem>({
    Edit(1006, 30, 76, 280, 40, ES_NUMBER),
    Button(2, 199, 150, 80, 35, u"Cancel"),
    Button(1, 290, 150, 80, 35, u"OK"),
});

// 131: the mouse item dialog (picture 450 x 660). One row per control, each with its label:
// the button box, the action radios, the delay, Include Position with its two radios, the
// pointer's position now (read-only), the item's position, the screen size, the wheel and its
// directions; ADD, Cancel and OK at the foot.
constexpr std::array kAddMouseItems = std::to_array<DialogItem>({
    {u"ComboBox", 1497, 144, 108, 230, 40, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, u""},
    Button(1017, 144, 159, 16, 16, u""),
    Button(1030, 250, 159, 16, 16, u""),
    Button(1015, 324, 159, 16, 16, u""),
    Edit(1006, 144, 190, 120, 40, ES_NUMBER),
    Button(1499, 144, 264, 18, 18, u""),
    Button(1033, 170, 291, 16, 16, u""),
    Button(1016, 170, 315, 16, 16, u""),
    HiddenButton(1018, 103, 297, 18, 18, u""),
    Edit(1013, 144, 346, 108, 40, ES_READONLY),
    Edit(1014, 266, 346, 108, 40, ES_READONLY),
    Edit(1031, 144, 396, 108, 40),
    Edit(1032, 266, 396, 108, 40),
    Edit(1034, 144, 446, 108, 40, ES_NUMBER),
    Edit(1035, 266, 446, 108, 40, ES_NUMBER),
    Button(1012, 144, 500, 18, 18, u""),
    Button(1037, 144, 533, 16, 16, u""),
    Button(1036, 218, 533, 16, 16, u""),
    Button(1002, 29, 600, 80, 35, u"ADD"),
    Button(2, 249, 600, 80, 35, u"Cancel"),
    Button(1, 340, 600, 80, 35, u"OK"),
    HiddenButton(1040, 0, 0, 10, 10, u"VirtualScreen"),
    HiddenButton(1046, 0, 0, 10, 10, u"SetFocus"),
});

// 274: the recording status strip (picture 312 x 38); OK and Cancel lie outside it.
constexpr std::array kRecStatusItems = std::to_array<DialogItem>({
    {u"Static", 1537, 68, 3, 192, 32, WS_CHILD | WS_VISIBLE | SS_LEFT, 0, u""},
    Button(3, 262, 5, 28, 28, u""),
    HiddenButton(4, 0, 0, 10, 10, u"Start"),
    HiddenButton(5, 0, 0, 10, 10, u"Stop"),
    HiddenButton(1, 400, 0, 50, 20, u"OK"),
    HiddenButton(2, 460, 0, 50, 20, u"Cancel"),
});

// 376: the macro recorder (picture 610 x 600).
constexpr std::array kMacroRecItems = std::to_array<DialogItem>({
    Edit(1021, 260, 78, 230, 40),
    Button(1037, 500, 78, 80, 35, u"Start"),
    Button(1060, 260, 127, 18, 18, u""),
    {u"Static", 1061, 286, 148, 300, 18, WS_CHILD | SS_LEFT, 0, u""},
    Button(1536, 31, 166, 16, 16, u""),
    Button(1537, 31, 192, 16, 16, u""),
    Button(1538, 31, 218, 16, 16, u""),
    Edit(1020, 54, 243, 40, 26, ES_NUMBER),
    Button(1011, 31, 291, 18, 18, u""),
    Button(1012, 31, 318, 18, 18, u""),
    Button(1019, 58, 349, 18, 18, u""),
    Button(1018, 58, 376, 18, 18, u""),
    Button(1015, 31, 420, 18, 18, u""),
    Button(1014, 31, 447, 18, 18, u""),
    Edit(1031, 57, 472, 40, 26, ES_NUMBER),
    HiddenButton(1013, 24, 535, 18, 18, u""),
    {u"Edit", 1032, 48, 562, 68, 22, WS_CHILD | ES_AUTOHSCROLL | ES_NUMBER, 0, u""},
    {u"ListBox", 1004, 260, 167, 320, 330,
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
         LBS_NOINTEGRALHEIGHT,
     0, u""},
    Button(2, 409, 545, 80, 35, u"Cancel"),
    Button(1, 500, 545, 80, 35, u"OK"),
    HiddenButton(1100, 0, 0, 10, 10, u"Key"),
    HiddenButton(1101, 0, 0, 10, 10, u"Mouse"),
});

// 789: the key picker of macro items (picture 758 x 225); its 105 key buttons are placed at
// run time from the picker's key table.
constexpr std::array kKeyboardAddItems = std::to_array<DialogItem>({
    Button(1, 607, 380, 63, 24, u"OK"),
    Button(2, 733, 6, 20, 20, u""),
});

// 847: the key item dialog (picture 520 x 250).
constexpr std::array kAddKeyboardItems = std::to_array<DialogItem>({
    Edit(1042, 30, 76, 390, 40),
    Button(1097, 422, 76, 60, 40, u"KEY"),
    Edit(1006, 84, 142, 60, 40, ES_NUMBER),
    Button(2, 319, 190, 80, 35, u"Cancel"),
    Button(1, 410, 190, 80, 35, u"OK"),
    HiddenButton(1043, 0, 0, 10, 10, u"Focus"),
});

// 788: the MACRO page: three lists, the repeat and delay tools, the "->" button and the hidden
// buttons that serve as command targets. OnInitDialog places and skins them.
constexpr DWORD kMacroList = WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS;
constexpr DWORD kMacroEdit = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_CENTER | ES_AUTOHSCROLL;
constexpr std::array kMacroItems = std::to_array<DialogItem>({
    {u"SysListView32", 1471, 20, 70, 240, 200, kMacroList | LVS_SINGLESEL, 0, u""},
    {u"SysListView32", 1473, 280, 70, 321, 200, kMacroList, 0, u""},
    {u"SysListView32", 1472, 887, 70, 240, 200, kMacroList, 0, u""},
    Button(1111, 230, 30, 30, 30, u""),
    Button(1112, 571, 30, 30, 30, u""),
    Button(1116, 1095, 30, 30, 30, u""),
    Button(1536, 637, 72, 16, 16, u""),
    Button(1537, 637, 102, 16, 16, u""),
    Button(1538, 637, 132, 16, 16, u""),
    {u"Edit", 1013, 800, 130, 40, 26, kMacroEdit | ES_NUMBER, 0, u"1"},
    Button(3, 661, 161, 18, 18, u""),
    Button(1503, 687, 188, 79, 30, u"\u2192"),
    Button(1014, 777, 242, 18, 18, u""),  // clear of the "Delay (%)" label
    {u"Edit", 1015, 800, 240, 40, 26, kMacroEdit | ES_NUMBER, 0, u"10"},
    Button(1009, 845, 242, 18, 18, u""),
    Button(5, 887, 295, 111, 35, u"Save"),
    Button(1131, 1009, 295, 111, 35, u"Default"),
    {u"msctls_progress32", 1002, 729, 476, 118, 28, WS_CHILD | WS_VISIBLE | PBS_SMOOTH, 0, u""},
    HiddenButton(1497, 765, 295, 111, 35, u"Record"),
    HiddenButton(2, 1009, 295, 111, 35, u"Cancel"),
    HiddenButton(1087, 580, 345, 28, 42, u""),
    HiddenButton(1088, 580, 389, 28, 42, u""),
    HiddenButton(1504, 532, 522, 29, 29, u"?"),
    HiddenButton(1496, 1009, 330, 111, 35, u"New"),
    HiddenButton(7, 1009, 365, 111, 35, u"Open"),
    HiddenButton(8, 1009, 400, 111, 35, u"Add File"),
    HiddenButton(6, 280, 435, 111, 35, u"Save"),
    HiddenButton(1498, 280, 470, 111, 35, u"Edit"),
    HiddenButton(1500, 280, 505, 111, 35, u"Delete"),
    HiddenButton(1499, 280, 540, 111, 35, u"Copy"),
    HiddenButton(1501, 460, 186, 111, 35, u"Delete"),
    HiddenButton(1, 255, 522, 111, 35, u"Apply"),
    HiddenButton(1096, 0, 400, 10, 10, u""),
    HiddenButton(1097, 0, 400, 10, 10, u""),
    HiddenButton(1005, 0, 400, 10, 10, u""),
    HiddenButton(1006, 0, 400, 10, 10, u""),
    HiddenButton(1007, 0, 400, 10, 10, u""),
    HiddenButton(1008, 0, 400, 10, 10, u""),
    HiddenButton(1010, 0, 400, 10, 10, u""),
    HiddenButton(1147, 0, 400, 10, 10, u""),
});

// 175: the macro name dialog (the "Set Focus" button is only a command id).
constexpr std::array kMacroNameItems = std::to_array<DialogItem>({
    {u"Edit", 1019, 30, 76, 340, 40, WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, u""},
    {u"Button", 1, 290, 150, 80, 35, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, u"OK"},
    {u"Button", 2, 199, 150, 80, 35, kButton, 0, u"Cancel"},
    HiddenButton(1046, 0, 0, 10, 10, u"Set Focus"),
});

// 811: the keyboard macro view: nothing in it can be changed.
constexpr std::array kMacroViewerItems = std::to_array<DialogItem>({
    {u"Edit", 1019, 188, 71, 145, 27, WS_CHILD | WS_VISIBLE | WS_DISABLED | ES_AUTOHSCROLL, 0, u""},
    {u"Edit", 1013, 237, 175, 40, 22, WS_CHILD | WS_VISIBLE | WS_DISABLED | ES_CENTER, 0, u""},
    {u"SysListView32", 1471, 30, 240, 390, 312, WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS, 0, u""},
    {u"Button", 1536, 144, 128, 16, 16, WS_CHILD | WS_VISIBLE | WS_DISABLED | BS_PUSHBUTTON, 0, u""},
    {u"Button", 1537, 144, 152, 16, 16, WS_CHILD | WS_VISIBLE | WS_DISABLED | BS_PUSHBUTTON, 0, u""},
    {u"Button", 1538, 144, 176, 16, 16, WS_CHILD | WS_VISIBLE | WS_DISABLED | BS_PUSHBUTTON, 0, u""},
    HiddenButton(1, 340, 600, 80, 35, u"OK"),
    Button(2, 340, 600, 80, 35, u"Cancel"),
});

constexpr DWORD kSkinnedPopup = DS_SHELLFONT | WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CAPTION;

constexpr std::array kTemplates = std::to_array<DialogTemplate>({
    {IDD_ABOUTBOX, DluX(170), DluY(62), DS_SHELLFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0,
     u"About Tandrel Vrel", kAboutItems},
    {IDD_BRAKSOWARE_DIALOG, DluX(516), DluY(308), kSkinnedPopup, WS_EX_APPWINDOW, u"Tandrel Vrel", kMainItems},
    {IDD_ADD_DELAY, 400, 210, kSkinnedModal, 0, u"Delay", kAddDelayItems},
    {IDD_ADD_MOUSE, 450, 660, kSkinnedModal, 0, u"Mouse", kAddMouseItems},
    {IDD_ASSIGN_WND, 1010, 327, kChildPage, 0, u"", {}},
    {158, 400, 210, DS_SHELLFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, u"UPDATE", kUpdateItems},
    {IDD_MACRO_NAME, 400, 210, DS_SHELLFONT | DS_MODALFRAME | WS_POPUP | WS_SYSMENU, 0, u"", kMacroNameItems},
    {IDD_KEYBOARD, 1040, 360, DS_SHELLFONT | DS_MODALFRAME | WS_POPUP | WS_SYSMENU, 0, u"", kKeyboardItems},
    {IDD_REC_STATUS, 312, 38, WS_POPUP, WS_EX_TOPMOST, u"REC STATUS", kRecStatusItems},
    {IDD_MACRO_REC, 610, 600, kSkinnedModal, 0, u"MACRO REC", kMacroRecItems},
    {IDD_DOWNLOAD_UPDATER, 400, 210, DS_SHELLFONT | DS_MODALFRAME | WS_POPUP | WS_SYSMENU | WS_CAPTION, 0, u"",
     kDownloadUpdaterItems},
    {IDD_PROFILE_EDIT, 400, 210, DS_SHELLFONT | DS_MODALFRAME | WS_POPUP | WS_SYSMENU, 0, u"", kProfileEditItems},
    {IDD_SETTING, 1140, 350, kChildPage, 0, u"", kSettingItems},
    {IDD_LANGUAGE, 500, 270, kChildPage, 0, u"", kLanguageItems},
    {IDD_HOMEPAGE, 500, 270, kChildPage, 0, u"", kLinkPageItems},
    {IDD_VERSION_INFO, 500, 270, kChildPage, 0, u"", kVersionItems},
    {IDD_DOWNLOAD, 500, 270, kChildPage, 0, u"", kLinkPageItems},
    {IDD_FEEDBACK, 500, 270, kChildPage, 0, u"", kLinkPageItems},
    {IDD_POLLINGRATE, 1140, 350, kChildPage, 0, u"", kPollingRateItems},
    {IDD_PROGRAM_SETTING, 500, 270, kChildPage, 0, u"", kProgramSettingItems},
    {IDD_BRAKSOHUB, 1500, 960, kSkinnedPopup, WS_EX_APPWINDOW, u"Tandrel Vrel", kLauncherItems},
    {IDD_KEYBOARD_SELECT, 614, 199, kChildPage, 0, u"", {}},
    {IDD_CUSTOM_MESSAGEBOX, DluX(309), DluY(176), DS_SHELLFONT | DS_MODALFRAME | WS_POPUP | WS_SYSMENU, 0, u"",
     kMessageBoxItems},
    {IDD_MACRO, 1140, 350, kChildPage, 0, u"", kMacroItems},
    {IDD_KEYBOARD_ADD, 758, 225, kSkinnedModal, 0, u"Keyboard", kKeyboardAddItems},
    {IDD_MACRO_VIEWER, 450, 660, DS_SHELLFONT | DS_MODALFRAME | WS_POPUP | WS_SYSMENU, 0, u"", kMacroViewerItems},
    {IDD_ADD_KEYBOARD, 520, 250, kSkinnedModal, 0, u"Keyboard", kAddKeyboardItems},
    {IDD_FRONT_LED, 1010, 327, kChildPage, 0, u"", kFrontLedItems},
});

}  // namespace

// The lookup is a binary search: the rows must stay sorted by id, each id once.
static_assert(std::ranges::adjacent_find(kTemplates, [](const DialogTemplate& a, const DialogTemplate& b) {
                return a.id >= b.id;
              }) == kTemplates.end(),
              "dialog templates must be sorted by id, each id once");

std::span<const DialogTemplate> DialogTemplates() { return kTemplates; }

}  // namespace tv::res
