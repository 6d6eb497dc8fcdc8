// Ids of the program's resources that are shared between the resource data and the code:
// dialog templates, icons and the boot-loader images. String-table texts and PNG images are
// looked up by their numbers (see StringTable.cpp and art/manifest.json).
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

// String-table texts that code names (the rest are looked up by their numbers).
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
