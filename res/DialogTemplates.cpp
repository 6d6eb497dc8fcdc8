// Dialog templates: every control a window's code binds, with its class, id, place, style and
// text. Positions are pixels; templates first laid out in dialog units ("MS Shell Dlg" 8) are
// converted with Dlu(). Windows that place their controls at run time keep those places here
// too, so a template alone shows the window's layout.
//
// Adding a window: write its items as one constexpr array and add one DialogTemplate row to
// kTemplates, keeping the rows sorted by id.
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
     u"Tandrel Vrel, Version 1.0"},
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
     u"For Get More information for QX4410ZT, Please Click this."},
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

constexpr DWORD kSkinnedPopup = DS_SHELLFONT | WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CAPTION;

constexpr std::array kTemplates = std::to_array<DialogTemplate>({
    {IDD_ABOUTBOX, DluX(170), DluY(62), DS_SHELLFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0,
     u"About Tandrel Vrel", kAboutItems},
    {IDD_BRAKSOWARE_DIALOG, DluX(516), DluY(308), kSkinnedPopup, WS_EX_APPWINDOW, u"Tandrel Vrel", kMainItems},
    {IDD_ASSIGN_WND, 1010, 327, kChildPage, 0, u"", {}},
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
    {IDD_MACRO, 1140, 350, kChildPage, 0, u"", {}},
    {IDD_FRONT_LED, 1010, 327, kChildPage, 0, u"", kFrontLedItems},
});

}  // namespace

std::span<const DialogTemplate> DialogTemplates() { return kTemplates; }

}  // namespace tv::res
