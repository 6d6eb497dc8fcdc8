// The control and command ids of the MACRO page's template, which the macro viewer shares.
#pragma once

#include "platform/win32/kernel/WinTypes.h"

// Control and command ids of the page.
inline constexpr UINT IDC_MACRO_APPLY = 1;
inline constexpr UINT IDC_MACRO_CANCEL = 2;
inline constexpr UINT IDC_MACRO_RANDOM_TIME = 3;
inline constexpr UINT IDC_MACRO_SAVE = 5;
inline constexpr UINT IDC_MACRO_SAVE_AS = 6;
inline constexpr UINT IDC_MACRO_OPEN = 7;
inline constexpr UINT IDC_MACRO_ADD_FILE = 8;
inline constexpr UINT IDC_MACRO_MEMORY = 1002;
inline constexpr UINT IDC_MACRO_ADD_KEYBOARD = 1005;
inline constexpr UINT IDC_MACRO_ADD_MOUSE = 1006;
inline constexpr UINT IDC_MACRO_ADD_DELAY = 1007;
inline constexpr UINT IDC_MACRO_DELETE_ITEM = 1008;
inline constexpr UINT IDC_MACRO_DELAY_PLUS = 1009;
inline constexpr UINT IDC_MACRO_EDIT_ITEM = 1010;
inline constexpr UINT IDC_MACRO_REPEAT_COUNT = 1013;
inline constexpr UINT IDC_MACRO_DELAY_MINUS = 1014;
inline constexpr UINT IDC_MACRO_DELAY_PERCENT = 1015;
inline constexpr UINT IDC_MACRO_ITEM_UP = 1087;
inline constexpr UINT IDC_MACRO_ITEM_DOWN = 1088;
inline constexpr UINT IDC_MACRO_WRITE = 1096;
inline constexpr UINT IDC_MACRO_LOAD_DEVICE = 1097;
inline constexpr UINT IDC_MACRO_POPUP_MACROS = 1111;
inline constexpr UINT IDC_MACRO_POPUP_ITEMS = 1112;
inline constexpr UINT IDC_MACRO_POPUP_DEVICE = 1116;
inline constexpr UINT IDC_MACRO_DEFAULT = 1131;
inline constexpr UINT IDC_MACRO_SHOW_ITEMS = 1147;
inline constexpr UINT IDC_MACRO_LIST = 1471;
inline constexpr UINT IDC_MACRO_DEVICE_LIST = 1472;
inline constexpr UINT IDC_MACRO_ITEM_LIST = 1473;
inline constexpr UINT IDC_MACRO_NEW = 1496;
inline constexpr UINT IDC_MACRO_RECORD = 1497;
inline constexpr UINT IDC_MACRO_EDIT = 1498;
inline constexpr UINT IDC_MACRO_COPY = 1499;
inline constexpr UINT IDC_MACRO_DELETE = 1500;
inline constexpr UINT IDC_MACRO_DELETE_DEVICE = 1501;
inline constexpr UINT IDC_MACRO_SEND = 1503;
inline constexpr UINT IDC_MACRO_HELP = 1504;
inline constexpr UINT IDC_MACRO_REPEAT_INFINITE = 1536;
inline constexpr UINT IDC_MACRO_REPEAT_HELD = 1537;
inline constexpr UINT IDC_MACRO_REPEAT_TIMES = 1538;
