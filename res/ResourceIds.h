// Ids of the program's resources that are shared between the resource data and the code:
// dialog templates, the string table's texts, icons and the boot-loader images. A text is
// loaded by its id through LoadText (ui/Texts.h); the texts themselves are in StringTable.cpp.
// PNG images are named by their ids in art/manifest.json.
#pragma once

#include "platform/win32/kernel/WinTypes.h"

// Dialog templates.
inline constexpr UINT IDD_ABOUTBOX = 100;          // CAboutDlg
inline constexpr UINT IDD_BRAKSOWARE_DIALOG = 102;  // CBraksoWareDlg, the main window
inline constexpr UINT IDD_ASSIGN_WND = 133;         // CAssignWnd, the assignment picture
inline constexpr UINT IDD_KEYBOARD = 184;           // CKeyboard, the on-screen keyboard
inline constexpr UINT IDD_SETTING = 442;            // CSetting, the settings window
inline constexpr UINT IDD_POLLINGRATE = 463;        // CPollingrateDlg, the polling-rate page
inline constexpr UINT IDD_BRAKSOHUB = 488;          // CBraksoHub, the launcher
inline constexpr UINT IDD_KEYBOARD_SELECT = 533;    // CKeyboardSelect, the key-combination picker
inline constexpr UINT IDD_DOWNLOAD_UPDATER = 381;  // CDownloadUpdater, the download progress dialog
inline constexpr UINT IDD_PROFILE_EDIT = 440;       // CProfileEdit, the profile name dialog
inline constexpr UINT IDD_CUSTOM_MESSAGEBOX = 550;  // CCustomMessageBox
inline constexpr UINT IDD_MACRO = 788;              // CMacroDlg, the MACRO page
inline constexpr UINT IDD_MACRO_NAME = 175;         // CMacroName, the macro name dialog
inline constexpr UINT IDD_MACRO_VIEWER = 811;       // CMacroViewer, the keyboard macro view
inline constexpr UINT IDD_FRONT_LED = 849;          // CFrontLed, the COLOR page's key picker
inline constexpr UINT IDD_LANGUAGE = 453;           // CLanguageDlg, the settings window's language page
inline constexpr UINT IDD_HOMEPAGE = 454;           // CHomepageDlg, the settings window's homepage page
inline constexpr UINT IDD_VERSION_INFO = 455;       // CVersionInfoDlg, the settings window's version page
inline constexpr UINT IDD_DOWNLOAD = 456;           // CDownloadDlg, the settings window's manual page
inline constexpr UINT IDD_FEEDBACK = 457;           // CFeedbackDlg, the settings window's feedback page
inline constexpr UINT IDD_PROGRAM_SETTING = 468;    // CProgramSetting, the settings window's first page
inline constexpr UINT IDD_ADD_DELAY = 130;          // CAddDelay, the delay item dialog
inline constexpr UINT IDD_ADD_MOUSE = 131;          // CAddMouse, the mouse item dialog
inline constexpr UINT IDD_REC_STATUS = 274;         // CRecStatus, the recording status strip
inline constexpr UINT IDD_MACRO_REC = 376;          // CMacroRec, the macro recorder
inline constexpr UINT IDD_KEYBOARD_ADD = 789;       // CKeyboardAdd, the key picker of macro items
inline constexpr UINT IDD_ADD_KEYBOARD = 847;       // CAddKeyboard, the key item dialog

// The main window, its pages and the launcher.
inline constexpr UINT IDS_ABOUT_ITEM = 101;
inline constexpr UINT IDS_DONE = 102;
inline constexpr UINT IDS_FIRMWARE_UPDATE_DONE = 110;
inline constexpr UINT IDS_CALCULATOR = 237;
inline constexpr UINT IDS_KEY_LIMIT = 238;
inline constexpr UINT IDS_UPDATE_TITLE = 258;
inline constexpr UINT IDS_ERASE_ALL = 268;
inline constexpr UINT IDS_UPDATE_WAIT = 275;
inline constexpr UINT IDS_ALWAYS_ON_TOP = 280;
inline constexpr UINT IDS_WAVE_MODE = 285;
inline constexpr UINT IDS_BOTTOM_LED_FIRST = 307;  // the bottom LED's effects follow in order
inline constexpr UINT IDS_LAYOUT_QUESTION = 312;
inline constexpr UINT IDS_POLLING_RATE_TITLE = 332;
inline constexpr UINT IDS_POLLING_RATE_CHANGED = 333;  // %d rate in kHz
inline constexpr UINT IDS_FN_LOCKED = 334;
inline constexpr UINT IDS_KNOB_FIRST = 335;        // the knob's functions follow in order
inline constexpr UINT IDS_PROFILE_TITLE = 353;
inline constexpr UINT IDS_MATCHING_GAME = 356;
inline constexpr UINT IDS_AUTORUN_CAPTION = 361;
inline constexpr UINT IDS_MINIMIZE_CAPTION = 362;
inline constexpr UINT IDS_CANCEL = 375;
inline constexpr UINT IDS_SELECT_KEY_HINT = 377;
inline constexpr UINT IDS_RESET_QUESTION = 379;
inline constexpr UINT IDS_POLLING_RATE_WAIT = 380;
inline constexpr UINT IDS_TURN_OFF = 382;
inline constexpr UINT IDS_ASSIGN_HINT_KEYS = 385;
inline constexpr UINT IDS_ASSIGN_HINT_KNOB = 386;
inline constexpr UINT IDS_SETTING_PROCESSING = 392;
inline constexpr UINT IDS_WAIT_LOADING = 395;
inline constexpr UINT IDS_NO_KEYBOARD_MACROS = 659;
// Profiles: questions, failures and their reasons (a Win32 error's reason: %u code).
inline constexpr UINT IDS_DATA_HAS_BEEN_CHANGED = 349;
inline constexpr UINT IDS_SAVE_THE_PROFILE = 350;
inline constexpr UINT IDS_DELETE_PROFILE_QUESTION = 381;
inline constexpr UINT IDS_DEFAULT_PROFILE_FIXED = 383;
inline constexpr UINT IDS_DATA_CHANGED = 391;
inline constexpr UINT IDS_PROFILE_NOT_SAVED = 430;
inline constexpr UINT IDS_PROFILE_DAMAGED = 431;
inline constexpr UINT IDS_REASON_ACCESS_DENIED = 432;
inline constexpr UINT IDS_REASON_PATH_NOT_FOUND = 433;
inline constexpr UINT IDS_REASON_DISK_FULL = 434;
inline constexpr UINT IDS_REASON_FILE_NOT_FOUND = 435;
inline constexpr UINT IDS_PROFILE_TOO_SHORT = 436;
inline constexpr UINT IDS_REASON_OTHER = 437;
inline constexpr UINT IDS_PROFILE_FOLDER_MISSING = 438;
inline constexpr UINT IDS_PROFILE_NOT_CREATED = 446;
inline constexpr UINT IDS_PROFILE_NOT_RENAMED = 447;
inline constexpr UINT IDS_PROFILE_NOT_DELETED = 448;
inline constexpr UINT IDS_REASON_NOT_A_FILE = 700;
inline constexpr UINT IDS_PROFILE_GONE = 707;
inline constexpr UINT IDS_PROFILE_GONE_FROM_LIST = 708;
// Updates and downloads.
inline constexpr UINT IDS_NETWORK_PROBLEM = 234;
inline constexpr UINT IDS_NEW_FIRMWARE_AVAILABLE = 266;
inline constexpr UINT IDS_NEW_SOFTWARE_AVAILABLE = 267;
inline constexpr UINT IDS_DOWNLOADING_PROGRAM = 560;
inline constexpr UINT IDS_DOWNLOADING_FIRMWARE = 561;
inline constexpr UINT IDS_DOWNLOAD_NOT_SAVED = 562;
inline constexpr UINT IDS_DOWNLOAD_DISK_FULL = 710;
// The launcher's settings file could not be written (%s file), and what happens meanwhile.
inline constexpr UINT IDS_SETTINGS_NOT_SAVED = 701;
inline constexpr UINT IDS_SETTINGS_KEPT_MEANWHILE = 702;
// Macros: the items' words, as the lists and item dialogs show them.
inline constexpr UINT IDS_MACRO_FORWARD = 136;
inline constexpr UINT IDS_MACRO_BACKWARD = 137;
inline constexpr UINT IDS_MACRO_ITEM = 146;
inline constexpr UINT IDS_MACRO_KEYBOARD = 147;
inline constexpr UINT IDS_MACRO_MOUSE = 148;
inline constexpr UINT IDS_MACRO_DELAY = 149;
inline constexpr UINT IDS_MACRO_SECOND = 151;
inline constexpr UINT IDS_MACRO_DOWN = 155;
inline constexpr UINT IDS_MACRO_UP = 156;
inline constexpr UINT IDS_MACRO_ERROR = 157;
inline constexpr UINT IDS_MACRO_CLICK = 158;
inline constexpr UINT IDS_MACRO_SCROLL_UP = 159;
inline constexpr UINT IDS_MACRO_SCROLL_DOWN = 160;
inline constexpr UINT IDS_MACRO_LEFT_BUTTON = 161;
inline constexpr UINT IDS_MACRO_RIGHT_BUTTON = 162;
inline constexpr UINT IDS_MACRO_MIDDLE_BUTTON = 163;
inline constexpr UINT IDS_MACRO_ABSOLUTE = 164;
inline constexpr UINT IDS_MACRO_RELATIVE = 165;
inline constexpr UINT IDS_MACRO_RANDOM_DELAY = 166;
inline constexpr UINT IDS_MACRO_ADD = 167;
inline constexpr UINT IDS_MACRO_HOUR = 168;
inline constexpr UINT IDS_MACRO_MINUTE = 169;
inline constexpr UINT IDS_MACRO_TILL = 170;
inline constexpr UINT IDS_MACRO_WAIT_KEY = 171;
inline constexpr UINT IDS_MOUSE_ABSOLUTE = 212;
inline constexpr UINT IDS_MS = 235;
// Macros: the item dialogs, the name dialog and the recorder.
inline constexpr UINT IDS_MACRO_ITEM_LIMIT = 141;
inline constexpr UINT IDS_NEW_MACRO = 142;
inline constexpr UINT IDS_EDIT_MACRO = 144;
inline constexpr UINT IDS_LOOP_CALL = 152;
inline constexpr UINT IDS_MACRO_NAME_EMPTY = 153;
inline constexpr UINT IDS_MACRO_NAME_TAKEN = 154;
inline constexpr UINT IDS_RECORD_HOT_KEY = 173;
inline constexpr UINT IDS_PRESS_KEY = 208;
inline constexpr UINT IDS_REVIEW_MACRO = 239;
inline constexpr UINT IDS_RENAME_MACRO = 378;
inline constexpr UINT IDS_DELAY_RANGE = 394;
inline constexpr UINT IDS_MACRO_NAME_NOT_STORABLE = 501;
inline constexpr UINT IDS_RECORD_ONLY_OWN_WINDOWS = 520;
// The MACRO page: buttons, columns, menus, questions and reports.
inline constexpr UINT IDS_MACROS_MAX = 140;
inline constexpr UINT IDS_ITEM_SAVED = 150;
inline constexpr UINT IDS_NEW = 176;
inline constexpr UINT IDS_OPEN = 177;
inline constexpr UINT IDS_ADD_FILE = 178;
inline constexpr UINT IDS_SAVE = 179;
inline constexpr UINT IDS_RECORD = 180;
inline constexpr UINT IDS_EDIT = 181;
inline constexpr UINT IDS_DELETE = 182;
inline constexpr UINT IDS_COPY = 183;
inline constexpr UINT IDS_SAVE_TITLE = 184;
inline constexpr UINT IDS_APPLY = 185;
inline constexpr UINT IDS_REPEAT_SETTINGS = 187;
inline constexpr UINT IDS_MACRO_NAME = 188;
inline constexpr UINT IDS_REPEAT_INFINITE = 220;
inline constexpr UINT IDS_REPEAT_WHILE_PRESSED = 221;
inline constexpr UINT IDS_REPETITION = 222;
inline constexpr UINT IDS_DEFAULT = 259;
inline constexpr UINT IDS_SELECT_ONE_ITEM = 264;
inline constexpr UINT IDS_RENAME = 274;
inline constexpr UINT IDS_RANDOM_TIME = 279;
inline constexpr UINT IDS_DELAY_SETTING = 313;
inline constexpr UINT IDS_SAVE_DONE = 314;
inline constexpr UINT IDS_DELETE_ALL_ASK = 315;
inline constexpr UINT IDS_DELETE_ALL_DONE = 316;
inline constexpr UINT IDS_LOAD = 319;
inline constexpr UINT IDS_SAVED_ON_KEYBOARD = 384;
inline constexpr UINT IDS_DELETE_ALL = 388;
inline constexpr UINT IDS_DELETE_ASK = 389;
inline constexpr UINT IDS_LOAD_ASK = 393;
inline constexpr UINT IDS_MACROS_NOT_CONNECTED = 500;
inline constexpr UINT IDS_MACRO_FILE_NOT_WRITTEN = 502;
inline constexpr UINT IDS_MACRO_FILE_NOT_READ = 503;
inline constexpr UINT IDS_MENU_OPEN = 504;
inline constexpr UINT IDS_MENU_SAVE_AS = 505;
inline constexpr UINT IDS_MENU_ADD_FILE = 506;
inline constexpr UINT IDS_MACRO_FILE_UNREAD = 703;
inline constexpr UINT IDS_MACRO_FILE_KEPT_AS = 704;
inline constexpr UINT IDS_MACRO_FILE_LEFT = 705;
inline constexpr UINT IDS_MACRO_FILE_DAMAGED = 706;
inline constexpr UINT IDS_MACRO_FILE_NOT_SAVED = 709;
// Counts and durations of macro items (%d items, %g seconds).
inline constexpr UINT IDS_MACRO_ITEM_SAVED = 655;
inline constexpr UINT IDS_MACRO_ITEMS_SAVED = 656;
inline constexpr UINT IDS_MACRO_SECOND_ONE = 657;
inline constexpr UINT IDS_MACRO_SECONDS = 658;

// Why the program does not end now: the keyboard is being programmed.
inline constexpr UINT IDS_FIRMWARE_UPDATE_RUNNING = 396;
// The keyboard is attached but this user may not open it (no udev rule).
inline constexpr UINT IDS_KEYBOARD_ACCESS_DENIED = 397;
// A transfer into the keyboard's data flash stopped before its end: the keyboard did not get it.
inline constexpr UINT IDS_REMAP_WRITE_FAILED = 440;
inline constexpr UINT IDS_MACRO_WRITE_FAILED = 441;
// Key assignment, knob and polling rate.
inline constexpr UINT IDS_REMAP_TABLE_FULL = 450;
inline constexpr UINT IDS_RATE_CHANGE_FAILED = 452;
inline constexpr UINT IDS_RATE_NOT_BACK = 453;
// The keyboard did not answer a read-back in full, tried again and again: the question, and
// its two buttons.
inline constexpr UINT IDS_KEYBOARD_NO_ANSWER = 720;
inline constexpr UINT IDS_KEYBOARD_NO_ANSWER_RETRY = 721;
inline constexpr UINT IDS_KEYBOARD_NO_ANSWER_CLOSE = 722;
// Why a profile was not applied, or was applied only in part.
inline constexpr UINT IDS_PROFILE_FILE_OPEN = 410;
inline constexpr UINT IDS_PROFILE_FILE_SIZE = 411;
inline constexpr UINT IDS_PROFILE_FILE_CONTENT = 412;
inline constexpr UINT IDS_PROFILE_WRITE_FAILED = 413;
// Choosing the current profile after a read-back when none is stored.
inline constexpr UINT IDS_PROFILE_CONTENT_REASON = 640;
// The firmware update dialog.
inline constexpr UINT IDS_UPDATE_CLOSE = 540;
inline constexpr UINT IDS_UPDATE_DOWNLOADING = 541;
inline constexpr UINT IDS_UPDATE_DOWNLOAD_FAILED = 542;
inline constexpr UINT IDS_UPDATE_WAIT_BOOTLOADER = 543;
inline constexpr UINT IDS_UPDATE_NO_BOOTLOADER = 544;
inline constexpr UINT IDS_UPDATE_BAD_FILE = 545;
inline constexpr UINT IDS_UPDATE_WRONG_DEVICE = 546;
inline constexpr UINT IDS_UPDATE_PROGRAMMING = 547;
inline constexpr UINT IDS_UPDATE_WAIT_APPLICATION = 548;
inline constexpr UINT IDS_UPDATE_NO_APPLICATION = 549;
inline constexpr UINT IDS_UPDATE_RETRYING = 550;
inline constexpr UINT IDS_UPDATE_FAILED = 551;
inline constexpr UINT IDS_UPDATE_UNREADABLE = 552;
inline constexpr UINT IDS_UPDATE_NO_FILE = 553;
inline constexpr UINT IDS_UPDATE_CHECKING = 554;
inline constexpr UINT IDS_UPDATE_CHOOSE_FILE = 555;
// The delay item dialog over a delay that waits for a clock time.
inline constexpr UINT IDS_DELAY_CLOCK_KIND = 650;
inline constexpr UINT IDS_DELAY_CLOCK_RANGE = 651;
// The mouse item dialog's read-only pair: where the pointer is now.
inline constexpr UINT IDS_MOUSE_POINTER_NOW = 660;
// Why the profile name dialog's OK is greyed (shown under its field).
inline constexpr UINT IDS_PROFILE_NAME_EMPTY = 661;
inline constexpr UINT IDS_PROFILE_NAME_LONG = 662;
inline constexpr UINT IDS_PROFILE_NAME_DOTS = 663;
inline constexpr UINT IDS_PROFILE_NAME_SLASH = 664;
inline constexpr UINT IDS_PROFILE_NAME_CONTROL = 665;
inline constexpr UINT IDS_PROFILE_NAME_SPACE = 666;

// Another keyboard than the one the current profile was written to.
inline constexpr UINT IDS_KEYBOARD_DIFFERS = 600;       // the question, with the profile's name
inline constexpr UINT IDS_KEYBOARD_DIFFERS_WRITE = 601; // its button: the profile to the keyboard
inline constexpr UINT IDS_KEYBOARD_DIFFERS_KEEP = 602;  // its button: the keyboard's settings kept
inline constexpr UINT IDS_RESET_RUNNING = 603;          // the wait box of the software reset
inline constexpr UINT IDS_RESET_DONE = 604;             // its closing word: what the keys show now
// The profile write's wait box: the profile's name, then the step under way of all the steps.
inline constexpr UINT IDS_PROFILE_WRITING = 605;        // %s profile
inline constexpr UINT IDS_PROFILE_WRITING_STEP = 606;   // %s profile, %d step, %d steps, %s step's name
inline constexpr UINT IDS_PROFILE_STEP_MACROS = 607;    // the step names, in the write's order
inline constexpr UINT IDS_UPDATE_STARTS_SOON = 620;
inline constexpr UINT IDS_UPDATE_BOOTLOADER_CAME = 621;
// The reasons the boot loader's programming gives (shown in the update's status line).
inline constexpr UINT IDS_BOOT_FILE_UNREADABLE = 622;
inline constexpr UINT IDS_BOOT_FILE_REFUSED = 623;        // %04X vendor, %04X product
inline constexpr UINT IDS_BOOT_REFRESH_FAILED = 624;
inline constexpr UINT IDS_BOOT_NO_REPLY = 625;            // %d failure code
inline constexpr UINT IDS_BOOT_WRITE_NOT_CONFIRMED = 626;
inline constexpr UINT IDS_BOOT_NOT_ANSWERING = 627;
inline constexpr UINT IDS_BOOT_ERASE_REFUSED = 628;
inline constexpr UINT IDS_BOOT_STOPPED_AT = 629;          // %d written, %d total
inline constexpr UINT IDS_BOOT_SHORT_REPLY = 630;         // %d bytes received
// The interrupted update taken up at start-up.
inline constexpr UINT IDS_FW_RESUME_LOOKING = 631;
inline constexpr UINT IDS_FW_BOOTLOADER_WAITING = 632;
inline constexpr UINT IDS_SETTINGS_FILE_SET_ASIDE = 690;
// Nothing opened a web page or a folder: the address is shown instead.
inline constexpr UINT IDS_OPEN_ADDRESS_FAILED = 670;
inline constexpr UINT IDS_OPEN_FOLDER_FAILED = 671;

// Menu items, captions, default names and messages.
inline constexpr UINT IDS_TIMER_FAILED = 730;
inline constexpr UINT IDS_MENU_SHOW = 731;
inline constexpr UINT IDS_MENU_AUTORUN = 732;
inline constexpr UINT IDS_MENU_EXIT = 733;
inline constexpr UINT IDS_MENU_FACTORY_RESET = 734;
inline constexpr UINT IDS_MENU_FILE = 735;
inline constexpr UINT IDS_MENU_LED_ON = 736;
inline constexpr UINT IDS_MENU_WAVE = 737;                // %d wave
inline constexpr UINT IDS_MENU_KEY_LED = 738;
inline constexpr UINT IDS_MENU_KEY_MASK = 739;
inline constexpr UINT IDS_STATIC_PRESET = 740;
inline constexpr UINT IDS_STATIC_PRESET_NUMBERED = 741;   // %d preset
inline constexpr UINT IDS_MACRO_PAGE_TITLE = 742;
inline constexpr UINT IDS_MACRO_VIEW_TITLE = 743;
inline constexpr UINT IDS_OK = 744;
inline constexpr UINT IDS_MACRO_BACK_BUTTON = 745;
inline constexpr UINT IDS_MACRO_FORWARD_BUTTON = 746;
inline constexpr UINT IDS_DOWNLOAD_FAILED = 747;          // %08lX result, %s system message
inline constexpr UINT IDS_DOWNLOAD_FAILED_NO_MESSAGE = 748;  // %08lX result
inline constexpr UINT IDS_DOWNLOAD_RUNNING = 749;
inline constexpr UINT IDS_RECORDED_MACRO_NAME = 750;      // %d number
inline constexpr UINT IDS_NEW_PROFILE_NAME = 752;         // %d number
inline constexpr UINT IDS_RAW_INPUT_FAILED = 753;         // %d error
inline constexpr UINT IDS_RAW_INPUT_REMOVE_FAILED = 754;  // %d error
inline constexpr UINT IDS_RECORD_START = 755;
inline constexpr UINT IDS_RECORD_STOP = 756;

// The COLOR page's menus.
inline constexpr UINT IDS_MENU_RED = 760;
inline constexpr UINT IDS_MENU_GREEN = 761;
inline constexpr UINT IDS_MENU_BLUE = 762;
inline constexpr UINT IDS_MENU_RED_ORANGE = 763;
inline constexpr UINT IDS_MENU_YELLOW_GREEN = 764;
inline constexpr UINT IDS_MENU_BLUE_PURPLE = 765;
inline constexpr UINT IDS_MENU_WHITE = 766;
inline constexpr UINT IDS_MENU_FLOW_CW = 767;
inline constexpr UINT IDS_MENU_FLOW_CCW = 768;
inline constexpr UINT IDS_MENU_FLOW_TOP_TO_DOWN = 769;
inline constexpr UINT IDS_MENU_FLOW_DOWN_TO_TOP = 770;
inline constexpr UINT IDS_MENU_TURN_OFF = 771;
inline constexpr UINT IDS_MENU_PRESET_1 = 772;
inline constexpr UINT IDS_MENU_PRESET_2 = 773;
inline constexpr UINT IDS_MENU_PRESET_3 = 774;
inline constexpr UINT IDS_MENU_PRESET_4 = 775;
inline constexpr UINT IDS_MENU_PRESET_5 = 776;
inline constexpr UINT IDS_MENU_PRESET_6 = 777;
inline constexpr UINT IDS_MENU_PRESET_7 = 778;
inline constexpr UINT IDS_MENU_RGB_EFFECT_1 = 779;
inline constexpr UINT IDS_MENU_RGB_EFFECT_2 = 780;
inline constexpr UINT IDS_MENU_RGB_EFFECT_3 = 781;
inline constexpr UINT IDS_MENU_RGB_EFFECT_4 = 782;
inline constexpr UINT IDS_MENU_RGB_EFFECT_5 = 783;
inline constexpr UINT IDS_MENU_RGB_EFFECT_6 = 784;
inline constexpr UINT IDS_MENU_RGB_EFFECT_7 = 785;
inline constexpr UINT IDS_MENU_RGB_EFFECT_8 = 786;
inline constexpr UINT IDS_MENU_RGB_EFFECT_9 = 787;
inline constexpr UINT IDS_MENU_RGB_EFFECT_10 = 788;
// The side LED's modes as its caption shows them.
inline constexpr UINT IDS_SIDE_LED_RED = 789;
inline constexpr UINT IDS_SIDE_LED_GREEN = 790;
inline constexpr UINT IDS_SIDE_LED_BLUE = 791;
inline constexpr UINT IDS_SIDE_LED_RED_ORANGE = 792;
inline constexpr UINT IDS_SIDE_LED_YELLOW_GREEN = 793;
inline constexpr UINT IDS_SIDE_LED_BLUE_PURPLE = 794;
inline constexpr UINT IDS_SIDE_LED_WHITE = 795;
inline constexpr UINT IDS_SIDE_LED_FLOW_CW = 796;
inline constexpr UINT IDS_SIDE_LED_FLOW_CCW = 797;
inline constexpr UINT IDS_SIDE_LED_FLOW_TOP_TO_DOWN = 798;
inline constexpr UINT IDS_SIDE_LED_FLOW_DOWN_TO_TOP = 799;
inline constexpr UINT IDS_RGB_EFFECT_NUMBERED = 800;  // %d effect
// Captions of the main window's buttons and sections.
inline constexpr UINT IDS_CAPTION_PROFILE_1 = 801;
inline constexpr UINT IDS_CAPTION_PROFILE_2 = 802;
inline constexpr UINT IDS_CAPTION_PROFILE_3 = 803;
inline constexpr UINT IDS_CAPTION_APPLY = 804;
inline constexpr UINT IDS_CAPTION_ANSI = 805;
inline constexpr UINT IDS_CAPTION_ISO = 806;
inline constexpr UINT IDS_CAPTION_KR = 807;
inline constexpr UINT IDS_CAPTION_KEY = 808;
inline constexpr UINT IDS_CAPTION_COLOR_LAYER = 809;
inline constexpr UINT IDS_CAPTION_MASK_LAYER = 810;
inline constexpr UINT IDS_CAPTION_F = 811;
inline constexpr UINT IDS_CAPTION_B = 812;
inline constexpr UINT IDS_CAPTION_FRONT_LED = 813;
inline constexpr UINT IDS_CAPTION_SYNC_ON = 814;
inline constexpr UINT IDS_CAPTION_SYNC_OFF = 815;
inline constexpr UINT IDS_CAPTION_ALL = 816;
inline constexpr UINT IDS_CAPTION_CHECK_ALL = 817;
inline constexpr UINT IDS_CAPTION_SET_NUM = 818;
inline constexpr UINT IDS_CAPTION_TESTSTART = 819;
inline constexpr UINT IDS_CAPTION_TESTSTOP = 842;
inline constexpr UINT IDS_CAPTION_LOAD = 820;
inline constexpr UINT IDS_CAPTION_LED = 821;
inline constexpr UINT IDS_CAPTION_SIDE_LED = 822;
inline constexpr UINT IDS_CAPTION_RGB_EFFECT = 823;
inline constexpr UINT IDS_CAPTION_STATIC_LED = 824;
inline constexpr UINT IDS_CAPTION_REACTION_EFFECT = 825;
inline constexpr UINT IDS_CAPTION_GAME_MODE = 826;
inline constexpr UINT IDS_CAPTION_BREATH = 827;
inline constexpr UINT IDS_CAPTION_CLEAR_ALL = 828;
inline constexpr UINT IDS_CAPTION_BOTTOM_LED = 829;
inline constexpr UINT IDS_CAPTION_WHEEL = 830;
inline constexpr UINT IDS_CAPTION_1000_HZ = 831;
inline constexpr UINT IDS_CAPTION_2000_HZ = 832;
inline constexpr UINT IDS_CAPTION_4000_HZ = 833;
inline constexpr UINT IDS_CAPTION_8000_HZ = 834;
inline constexpr UINT IDS_CAPTION_STATIC_LED_ON = 835;
inline constexpr UINT IDS_CAPTION_GAME_MODE_ON_OFF = 836;
// The main window's keyboard line.
inline constexpr UINT IDS_FIRMWARE_PREFIX = 837;
inline constexpr UINT IDS_DEVICE_NOT_CONNECTED = 838;
// The MACRO page's range of the delay percentage.
inline constexpr UINT IDS_DELAY_PERCENT_RANGE = 839;
// The balloons that announce a new program and new firmware.
inline constexpr UINT IDS_NEW_SOFTWARE_TITLE = 840;
inline constexpr UINT IDS_NEW_FIRMWARE_TITLE = 841;

// Icons.
inline constexpr UINT IDR_MAINFRAME = 128;   // the program's icon (windows and tray)
inline constexpr UINT IDI_NEW_VERSION = 129;  // the tray icon while a new version is announced
inline constexpr UINT IDI_LIST_MARKER = 541;  // 16 x 16 marker of the selected / current list row
// The mouse dialog's button box (16 x 16 and 32 x 32): a mouse with the button lit.
inline constexpr UINT IDI_MOUSE_BACKWARD = 580;
inline constexpr UINT IDI_MOUSE_FORWARD = 584;
inline constexpr UINT IDI_MOUSE_LEFT = 587;
inline constexpr UINT IDI_MOUSE_NOT_USED = 590;
inline constexpr UINT IDI_MOUSE_RIGHT = 593;
inline constexpr UINT IDI_MOUSE_MIDDLE = 594;

// Binary resources of the type "LDROM": raw boot-loader images.
inline constexpr char16_t kLdromResourceType[] = u"LDROM";
inline constexpr UINT IDR_LDROM_328 = 328;  // 3,896 bytes
inline constexpr UINT IDR_LDROM_432 = 432;  // 3,856 bytes
// The maker's images are not available: the built-in ones are placeholders that start with
// these bytes (no terminator), so the firmware update can tell them from a real image.
inline constexpr char kLdromPlaceholderMarker[] = "TANDREL-VREL-PLACEHOLDER-LDROM";
