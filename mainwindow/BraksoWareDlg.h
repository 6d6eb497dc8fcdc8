// CBraksoWareDlg: the program's main window, a modeless skinned dialog (template 102) that the
// launcher creates with Start and destroys with Back or at exit.
//
// It holds nearly all of the program's live state: the device connection, the keyboard's
// settings as the pages show them, the key-assignment state, the LED state, the profile list
// and the update addresses. Every other part of the program reaches it through g_pMainDlg.
//
// One class, many files: its member functions live in mainwindow/, one file per concern, and
// only mainwindow/ and app/ include this header. It talks to the keyboard through device/ (the
// read-back, the profile write, the transfers and the single commands) and restyles its
// controls from what those return:
//
//   mainwindow/BraksoWareDlg.cpp              construction, control binding, EnableControls, OnDestroy,
//                                             the message map
//   mainwindow/BraksoWareDlgStartup.cpp       OnInitDialog and the texts of the current language
//   mainwindow/BraksoWareDlgFrame.cpp         painting, close / minimise / Back / Default, tray commands,
//                                             raw-input relays, menu forwarders
//   mainwindow/BraksoWareDlgPages.cpp         page switching and the palette's show / enable
//   mainwindow/BraksoWareDlgMenus.cpp         the effect captions and the popup menu builders
//   mainwindow/BraksoWareDlgConnection.cpp    hot-plug, reopen, input listener, the timer dispatcher
//   mainwindow/BraksoWareDlgSync.cpp          read-back of every setting
//   mainwindow/BraksoWareDlgProfileWriter.cpp profile file loaders and the profile writer
//   mainwindow/BraksoWareDlgUpdates.cpp       software and firmware update checks and downloads
//   mainwindow/BraksoWareDlgFirmware.cpp      the firmware update through the boot loader
//   mainwindow/BraksoWareDlgFactoryReset.cpp  the factory reset
//   mainwindow/BraksoWareDlgProfiles.cpp      profile files: save, list, create, switch
//   mainwindow/BraksoWareDlgProfilePage.cpp   the profile list and its buttons
//   mainwindow/BraksoWareDlgRemap.cpp         the key remap table
//   mainwindow/BraksoWareDlgAssignText.cpp    assignment texts and palette state
//   mainwindow/BraksoWareDlgKeyFunctionPalette.cpp  the key-function palette
//   mainwindow/BraksoWareDlgOptions.cpp       layout, key count, knob function
//   mainwindow/BraksoWareDlgPollingRate.cpp   the polling rate and the wait for the keyboard's return
//   mainwindow/BraksoWareDlgLighting.cpp      LED effects, sliders, layers, LED test and reset
//   mainwindow/BraksoWareDlgKeyColors.cpp     per-key colours, selection, colour pickers, spectrum pick
//   mainwindow/BraksoWareDlgColorView.cpp     colour view switch and image load
//
// Threads: the window belongs to the UI thread. Device workers read and write its members
// through g_pMainDlg; the device-state flags and the copies of the settings record and the
// key-map images are changed under the device lock (device/DeviceLock.h). Workers are started
// through m_Workers, so that OnDestroy stops and joins them before it releases what they use.
#pragma once

#include <array>
#include <atomic>
#include <functional>

#include "device/DeviceLock.h"
#include "device/WorkerRegistry.h"
#include "mainwindow/InputReportMailbox.h"
#include "mainwindow/PageTexts.h"
#include "protocol/RemapTable.h"
#include "device/DeviceUpdate.h"
#include "device/HidControl.h"
#include "platform/desktop/RawInput.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/mfc/AfxMsg.h"
#include "platform/mfc/CDialogEx.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/mfc/CListBox.h"
#include "platform/mfc/CListCtrl.h"
#include "platform/mfc/CMenu.h"
#include "platform/string/CString.h"
#include "ui/BitmapSlider.h"
#include "ui/GdipButton.h"
#include "ui/MenuXP.h"
#include "ui/TextProgressCtrl.h"
#include "ui/XColorHexagonCtrl.h"
#include "ui/ColourFieldWnd.h"

struct SettingsImage;
struct LedState;

class CFrontLed;
class CAssignWnd;
class CKeyboardSelect;
class CMacroDlg;
class CSetting;
class CPollingrateDlg;
class CCustomMessageBox;
class CWinThread;

// ---- Timers of the main window (the dispatcher is OnTimer) ----------------------------------
inline constexpr UINT_PTR IDT_UPDATE_CHECK_DELAY = 100;  // 1,000 ms once: then timer 101
inline constexpr UINT_PTR IDT_FW_INFO_CHECK = 101;       // 1,000 ms once: firmware information
inline constexpr UINT_PTR IDT_SW_INFO_CHECK = 102;       // 1,000 ms once: software information
inline constexpr UINT_PTR IDT_DEVICE_SYNC = 103;         // 100 ms once: read every setting back
inline constexpr UINT_PTR IDT_DEVICE_OPEN = 104;         // 100 / 3,000 ms once: reopen the keyboard
inline constexpr UINT_PTR IDT_LED_READBACK = 106;        // 1,000 ms once: read the key colours back
inline constexpr UINT_PTR IDT_LED_TEST = 107;            // 1,000 ms repeating: LED test step
inline constexpr UINT_PTR IDT_LED_ONOFF = 108;           // 1,000 ms once: send the LED state again
inline constexpr UINT_PTR IDT_LISTENER_START = 109;      // 1,000 ms once: start the input listener
inline constexpr UINT_PTR IDT_PROFILE_APPLY = 110;       // 1,000 ms once: copy and write the profile
inline constexpr UINT_PTR IDT_PROFILE_LOAD = 111;        // 1,000 ms once: load the selected profile

// ---- Commands between the program's windows (WM_COMMAND ids) -------------------------------
inline constexpr UINT ID_TRAY_SHOW = 32771;
inline constexpr UINT ID_TRAY_EXIT = 32772;
inline constexpr UINT ID_TRAY_AUTORUN = 32774;
inline constexpr UINT ID_TRAY_SWINFO = 32777;
inline constexpr UINT ID_TRAY_SWUPDATE = 32778;
inline constexpr UINT ID_TRAY_FWINFO = 32784;
inline constexpr UINT ID_TRAY_FWUPDATE = 32785;
inline constexpr UINT ID_FACTORYRESET = 32786;
// Version page and tray menu: download the firmware the last check chose, then update with it.
inline constexpr UINT ID_TRAY_FWDOWNLOAD = 32787;
inline constexpr UINT ID_TRAY_TOPMOST = 32803;
inline constexpr UINT IDC_CLOSE_MAIN_WINDOW = 1133;  // to the launcher: destroy the main window
inline constexpr UINT IDC_REFRESH_DEVICE = 1077;     // listener / profile page: read everything back
inline constexpr UINT IDC_UPDATE_MACRO = 1078;       // macro page: save the current profile
inline constexpr UINT IDC_UPDATE_PROFILE = 1146;     // timer 110: write the whole profile
inline constexpr UINT WM_SPECTRUM_PICK = WM_USER + 1;  // from m_wndSpectrum, wParam 1: a colour was picked
// From the input listener: one input report for the UI thread. wParam its id (byte 0), lParam
// its bytes 1, 2 and 3 as byte 1 << 16 | byte 2 << 8 | byte 3.
inline constexpr UINT WM_HID_INPUT_REPORT = WM_APP + 0x103;
inline constexpr UINT IDM_ABOUTBOX = 0x0010;           // system-menu item of the About box

// ---- Control ids of template 102 ------------------------------------------------------------
inline constexpr UINT IDC_MIN = 1103;
inline constexpr UINT IDC_BACK = 1132;
inline constexpr UINT IDC_DEFAULT = 1131;
inline constexpr UINT IDC_HOME = 1079;
inline constexpr UINT IDC_LANGUAGE = 1100;
inline constexpr UINT IDC_KNOB_SHOW = 1143;
inline constexpr UINT IDC_KNOB_HIDE = 1144;
inline constexpr UINT IDC_PAGE_ASSIGN = 1004;   // page 0
inline constexpr UINT IDC_PAGE_COLOR = 1005;    // page 1
inline constexpr UINT IDC_PAGE_MACRO = 1003;    // page 2
inline constexpr UINT IDC_PAGE_POLLING = 1081;  // page 3
inline constexpr UINT IDC_PAGE_SETTING = 1080;  // page 4
inline constexpr UINT IDC_PROFILE1 = 1000;      // on-board profile buttons 1000..1002
inline constexpr UINT IDC_APPLY = 1006;
inline constexpr UINT IDC_SELECT_ALL = 1008;
inline constexpr UINT IDC_RESET = 1009;
inline constexpr UINT IDC_READBACK_PROGRESS = 1010;
inline constexpr UINT IDC_SLIDER_LED_BRIGHTNESS = 1011;
inline constexpr UINT IDC_MODE = 1012;
inline constexpr UINT IDC_SLIDER_LED_SPEED = 1013;
inline constexpr UINT IDC_UPDATE_INFO_LIST = 1014;
inline constexpr UINT IDC_KEY_TOUCH = 1015;
inline constexpr UINT IDC_WAVE = 1016;
inline constexpr UINT IDC_KEY_LED = 1017;
inline constexpr UINT IDC_COLOR_LAYER = 1018;
inline constexpr UINT IDC_MASK_LAYER = 1019;
inline constexpr UINT IDC_KEY_MASK = 1020;
inline constexpr UINT IDC_LED_ON = 1021;
inline constexpr UINT IDC_FRONT_LED = 1023;
inline constexpr UINT IDC_BACK_SIDE_LED = 1024;
inline constexpr UINT IDC_US = 1025;
inline constexpr UINT IDC_UK = 1026;
inline constexpr UINT IDC_KR = 1027;
inline constexpr UINT IDC_TABLE = 1028;
inline constexpr UINT IDC_IMAGE = 1029;
inline constexpr UINT IDC_LOAD = 1030;
inline constexpr UINT IDC_BOTTOM_LED = 1031;
inline constexpr UINT IDC_SLIDER_SIDE_LED_BRIGHTNESS = 1032;
inline constexpr UINT IDC_BACK_ALL = 1033;
inline constexpr UINT IDC_SET_LED_NUM = 1034;
inline constexpr UINT IDC_LED_TEST = 1035;
inline constexpr UINT IDC_WINDOWS_KEY = 1036;
inline constexpr UINT IDC_RESET_ALL = 1037;
inline constexpr UINT IDC_SLIDER_LED_VALUE_B = 1038;
inline constexpr UINT IDC_SPM_ON = 1039;
inline constexpr UINT IDC_SPM_OFF = 1040;
inline constexpr UINT IDC_ALL = 1041;
inline constexpr UINT IDC_SLIDER_SIDE_LED_SPEED = 1042;
inline constexpr UINT IDC_SIDE_LED = 1043;
inline constexpr UINT IDC_KEY_VALUE = 1044;
inline constexpr UINT IDC_PRESET_MODE = 1045;
inline constexpr UINT IDC_KEY_MASK_CLEAR = 1046;
inline constexpr UINT IDC_RATE_1000 = 1059;  // 1059..1062: 1,000 / 2,000 / 4,000 / 8,000 Hz
inline constexpr UINT IDC_RATE_8000 = 1062;
inline constexpr UINT IDC_BREATH_ON = 1063;
inline constexpr UINT IDC_WHEEL = 1065;
inline constexpr UINT IDC_PROFILE_LOAD_COMMAND = 1066;  // no control; notification 1 loads
inline constexpr UINT IDC_PROFILE_OPEN = 1067;
inline constexpr UINT IDC_PROFILE_ADD = 1068;
inline constexpr UINT IDC_PROFILE_DEL = 1069;
inline constexpr UINT IDC_PROFILE_SAVE = 1070;
inline constexpr UINT IDC_PROFILE_RENAME = 1071;
inline constexpr UINT IDC_PROFILE_EDIT = 1072;
inline constexpr UINT IDC_PROFILE_COPY = 1073;
inline constexpr UINT IDC_PROFILE_REFRESH = 1074;
inline constexpr UINT IDC_PROFILE_ALL_DELETE = 1075;
inline constexpr UINT IDC_WRITE_MACROS = 1076;
inline constexpr UINT IDC_FUNCTION_FIRST = 1106;  // palette: categories 1106..1110, functions 1111..1130
inline constexpr UINT IDC_CATEGORY_KEYBOARD = 1106;
inline constexpr UINT IDC_CATEGORY_DEFAULT = 1107;
inline constexpr UINT IDC_CATEGORY_MOUSE = 1108;
inline constexpr UINT IDC_CATEGORY_MULTIMEDIA = 1109;
inline constexpr UINT IDC_CATEGORY_MACRO = 1110;
inline constexpr UINT IDC_FUNCTION_CALCULATOR = 1111;  // first function button
inline constexpr UINT IDC_FUNCTION_PLAY = 1130;        // last function button
inline constexpr UINT IDC_PROFILE_LIST = 1136;
inline constexpr UINT IDC_KNOB_VOLUME = 1138;  // knob buttons 1138..1142
inline constexpr UINT IDC_KNOB_SCROLL = 1142;
inline constexpr UINT IDC_SPECTRUM = 4677;
inline constexpr UINT IDC_COLOR_HEXAGON = 9001;

// ---- Menu commands of the popup menus ------------------------------------------------------
inline constexpr UINT ID_LED_ONOFF = 32804;
inline constexpr UINT ID_KEY_LED = 32806;
inline constexpr UINT ID_KEY_MASK = 32807;
inline constexpr UINT ID_WAVE_MODE_1 = 32809;  // RGB effects 1..7: 32809..32815
inline constexpr UINT ID_WAVE_MODE_7 = 32815;
inline constexpr UINT ID_WAVE_MODE_8 = 32882;  // RGB effects 8..10: 32882..32884
inline constexpr UINT ID_WAVE_MODE_10 = 32884;
inline constexpr UINT ID_WAVE_OFF = 32889;
inline constexpr UINT ID_KEY_TOUCH_ONE_KEY = 32817;
inline constexpr UINT ID_KEY_TOUCH_AROUND = 32819;  // 32819..32824: around, split, spear, lightning, off, one key long
inline constexpr UINT ID_KEY_TOUCH_OFF = 32823;
inline constexpr UINT ID_KEY_TOUCH_ONE_KEY_LONG = 32824;
inline constexpr UINT ID_BOTTOM_LED_FIRST = 32826;  // bottom light 0..4: 32826..32830
inline constexpr UINT ID_BOTTOM_LED_LAST = 32830;
inline constexpr UINT ID_KEY_VALUE_87 = 32834;  // key count: 32834..32836
inline constexpr UINT ID_KEY_VALUE_84 = 32835;
inline constexpr UINT ID_KEY_VALUE_86 = 32836;
inline constexpr UINT ID_SIDE_LED_MODE_0 = 32837;  // side light 0..7: 32837..32844
inline constexpr UINT ID_SIDE_LED_MODE_7 = 32844;
inline constexpr UINT ID_SIDE_LED_MODE_8 = 32850;  // side light 8..11: 32850..32853
inline constexpr UINT ID_SIDE_LED_MODE_11 = 32853;
inline constexpr UINT ID_PRESET_MODE_1 = 32855;  // static presets 1..7: 32855..32861
inline constexpr UINT ID_PRESET_MODE_7 = 32861;
inline constexpr UINT ID_PRESET_OFF = 32890;
inline constexpr UINT ID_KNOB_VOLUME = 32876;  // knob functions 0..4: 32876..32880
inline constexpr UINT ID_KNOB_PREV_NEXT = 32877;
inline constexpr UINT ID_KNOB_MONITOR = 32878;
inline constexpr UINT ID_KNOB_KEYBOARD = 32879;
inline constexpr UINT ID_KNOB_SCROLL = 32880;
inline constexpr UINT ID_PROFILE_DELETE = 32888;
inline constexpr UINT ID_PROFILE_RENAME = 32893;

// ---- Sizes --------------------------------------------------------------------------------
inline constexpr int DEVICE_PATH_COUNT = 8;      // interface-path tails of the keyboard's collections
inline constexpr int FUNCTION_BUTTON_COUNT = 25;  // the key-function palette
inline constexpr int KNOB_BUTTON_COUNT = 5;
inline constexpr int PROFILE_BUTTON_COUNT = 3;
inline constexpr int RATE_BUTTON_COUNT = 4;
inline constexpr std::size_t DELETED_MACRO_RECORD_SIZE = 17;
inline constexpr DWORD PROGRAM_VERSION = 0x10307;  // 1.3.7, packed major << 16 | minor << 8 | patch

// Pages (m_nCurPage).
enum MainPage : int { kPageAssign = 0, kPageColor = 1, kPageMacro = 2, kPagePolling = 3, kPageSetting = 4 };

// The palette buttons in palette order (m_btnFunction[i] is bound to kFunctionButtonIds[i]).
inline constexpr std::array<UINT, FUNCTION_BUTTON_COUNT> kFunctionButtonIds = {
    1107, 1106, 1108, 1109, 1110, 1121, 1122, 1123, 1124, 1125, 1126, 1127, 1128,
    1111, 1112, 1113, 1114, 1115, 1130, 1129, 1116, 1117, 1118, 1119, 1120};
// The page buttons by page number.
inline constexpr std::array<UINT, 5> kPageButtonIds = {IDC_PAGE_ASSIGN, IDC_PAGE_COLOR, IDC_PAGE_MACRO,
                                                       IDC_PAGE_POLLING, IDC_PAGE_SETTING};

class CBraksoWareDlg : public CDialogEx {
 public:
  enum { IDD = 102 };

  // Only the launcher constructs it, with itself as parent.
  explicit CBraksoWareDlg(CWnd* pParent = nullptr);
  // Releases the members; closes no device handle (OnDestroy has done that).
  ~CBraksoWareDlg() override;
  CBraksoWareDlg(const CBraksoWareDlg&) = delete;
  CBraksoWareDlg& operator=(const CBraksoWareDlg&) = delete;

  // ==== Window object: construction, binding, enabling, destruction (BraksoWareDlg.cpp) ====
  void DoDataExchange(CDataExchange* pDX) override;
  // Enables or disables the device-dependent controls, the page buttons (the current page's own
  // button stays disabled) and the key-assignment and polling-rate pages.
  void EnableControls(BOOL bEnable);
  afx_msg void OnDestroy();
  // WM_CONTEXTMENU and the buttons 1024, 1033, 1034: nothing happens.
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
  afx_msg void OnNoAction();

  // ==== Start-up (BraksoWareDlgStartup.cpp) ====
  BOOL OnInitDialog() override;
  // Sets every caption of the window and its pages from the string table.
  void UpdateLanguageTexts();

  // ==== Frame (BraksoWareDlgFrame.cpp) ====
  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg void OnPaint();
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
  afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
  afx_msg void OnRawInput(UINT nInputcode, HRAWINPUT hRawInput);
  afx_msg void OnBnClickedOk();      // 1 "Cancel"
  afx_msg void OnBnClickedCancel();  // 2 close
  afx_msg void OnBnClickedMin();     // 1103
  afx_msg void OnBnClickedHome();    // 1079
  afx_msg void OnBnClickedLanguage();  // 1100
  afx_msg void OnBnClickedDefault();   // 1131
  afx_msg void OnBnClickedBack();      // 1132
  afx_msg void OnBnClickedKnobShow();  // 1143
  afx_msg void OnBnClickedKnobHide();  // 1144
  afx_msg void OnTrayShow();     // 32771
  afx_msg void OnTrayExit();     // 32772
  afx_msg void OnTrayAutorun();  // 32774
  afx_msg void OnTrayTopmost();  // 32803
  // Paints the skin and the window's texts over rcClient of pDC.
  void DrawMainWindow(CDC* pDC, const CRect& rcClient);
  // Gives the owner-drawn buttons the skin under them (first background erase).
  void SetButtonsBackground(CDC* pDC);
  // The launcher's raw-input relay for mouse records (keyboard records: RelayRawKeyboard below).
  void RelayRawMouse(const RAWMOUSE* pMouse);

  // ==== Page switching (BraksoWareDlgPages.cpp) ====
  afx_msg void OnBnClickedAssign();       // 1004
  afx_msg void OnBnClickedColor();        // 1005
  afx_msg void OnBnClickedMacro();        // 1003
  afx_msg void OnBnClickedPollingRate();  // 1081
  afx_msg void OnBnClickedSetting();      // 1080
  afx_msg void OnBnClickedProfile1();     // 1000
  afx_msg void OnBnClickedProfile2();     // 1001
  afx_msg void OnBnClickedProfile3();     // 1002
  void ShowFunctionButtons(BOOL bShow);
  void EnableFunctionButtons(BOOL bEnable);

  // ==== Captions and popup menus (BraksoWareDlgMenus.cpp); each builder returns the outer menu ====
  void SetSideLedCaption();
  void SetKeyTouchCaption();
  void SetStaticPresetCaption();
  void SetRgbEffectCaption();
  CMenuXP* BuildSideLedMenu();
  CMenuXP* BuildBottomLedMenu();
  CMenuXP* BuildTrayMenu();
  CMenuXP* BuildWaveModeMenu();
  CMenuXP* BuildPresetMenu();
  CMenuXP* BuildRgbEffectMenu();
  CMenuXP* BuildKeyCountMenu();
  CMenuXP* BuildKeyTouchMenu();
  CMenuXP* BuildWheelMenu();
  CMenuXP* BuildProfileMenu();

  // ==== Device connection (mainwindow/BraksoWareDlgConnection.cpp) ====
  afx_msg BOOL OnDeviceChange(UINT nEventType, DWORD_PTR dwData);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  void OnDeviceArrival(CString strPath);
  void OnDeviceRemove(CString strPath);
  void ReopenDevice();
  void UpdateKeyTestText();
  // The input listener's loop (runs on the listener thread); returns 0.
  UINT HidListenLoop();
  // One input report the listener passed on (WM_HID_INPUT_REPORT), handled on the UI thread.
  afx_msg LRESULT OnHidInputReport(WPARAM wParam, LPARAM lParam);
  // A reopen or read-back the keyboard did not answer in full: tried again (a reopen, with its
  // wait box) a few times, then the user is told and may try again.
  void NoteUnansweredAttempt();
  void AskAfterNoAnswer();
  // Stops the listener and waits for it (a bounded real-time wait). TRUE when no listener runs
  // any more, so its device may be closed.
  BOOL StopListener();
  // Ends the listener's pause (any thread): the input reports it kept meanwhile, the latest of
  // each kind, are handled now.
  void ResumeListener();
  // Stops the listener, then closes its device.
  void CloseListenerDevice();

  // ==== Read-back (mainwindow/BraksoWareDlgSync.cpp) ====
  // Runs the keyboard's read-back sequence (device/ReadBack.h) and restyles from its result.
  void SyncFromDevice();
  // The LED state the keyboard reported (19 07) into the members; its byte 4 is not kept.
  void TakeLedState(const LedState& state);

  // ==== A keyboard that holds other settings than the current profile
  //      (mainwindow/BraksoWareDlgKeyboardSwap.cpp) ====
  // After a complete read-back (not the first start): the parts (ProfileKeyboardDifference) in
  // which the keyboard differs from the current profile's file, whose record goes to
  // *pProfile. 0 when they agree or the file cannot be read whole.
  unsigned CompareKeyboardWithCurrentProfile(SettingsImage* pProfile);
  // Asks, once, whether the current profile goes to the keyboard (the profile writer) or the
  // keyboard's settings go into the profile's file. A question closed by code (not answered)
  // stays pending: the next read-back asks again.
  void AskKeyboardOrProfile();
  // While a read-back runs, SaveProfile notes a save here instead of writing the file: the
  // read-back decides at its end whether it is written.
  int m_bHoldSaves = 0;
  int m_bSaveHeld = 0;
  // The keyboard differs from the current profile and the user has not answered yet: no save
  // writes the profile's file.
  int m_bKeyboardQuestion = 0;
  int m_bKeyboardQuestionOpen = 0;  // the question is on the screen

  // ==== Profile file loaders and writer (mainwindow/BraksoWareDlgProfileWriter.cpp) ====
  void LoadProfileFile(CString strPath);
  void ApplyProfileFile(CString strPath);
  // A profile switch's apply: the wait box is on the screen before the apply starts, and stays
  // until the writer's start command (or a rate change) puts up its own box in its place, or
  // the apply stops short.
  void ApplyProfileFileWithWaitBox(CString strPath);
  void ShowApplyWaitBox(const CString& strName = CString());
  void DropApplyWaitBox();
  // The profile writer (runs on its worker thread).
  void WriteProfileToDevice();
  afx_msg void OnBnClickedUpdateprofile();  // 1146
  // What timer 110 does (the timer dispatcher calls it): the applied profile becomes the
  // working record and the profile writer is started; a writer still running defers it.
  void OnProfileApplyTimer();
  // What timer 111 does: the selected profile is loaded (ReloadProfile).
  void OnProfileLoadTimer();

  // ==== Update checks and downloads (mainwindow/BraksoWareDlgUpdates.cpp) ====
  afx_msg void OnSwinfo();    // 32777
  afx_msg void OnSwupdate();  // 32778
  afx_msg void OnFwinfo();    // 32784
  // 32787: downloads the firmware file the last firmware check chose (with the download
  // dialog) and hands it to OnFwupdate; without such a file, OnFwupdate at once.
  afx_msg void OnFwdownload();
  void CheckSwUpdateInfo();
  void CheckFwUpdateInfo();
  // The firmware check on the lines of an information file: TRUE when a usable line of this
  // keyboard named its file (m_strFwFileUrl, m_strFwFilePath).
  BOOL TakeFwInfoLines(const std::vector<CString>& vecLines);
  void ReadFwInfoFile();
  // The lines of the information file a check's worker downloaded, for the check that follows.
  std::vector<CString> m_vecInfoLines;
  // Tray balloon (3 s, the program's own icon, no sound) followed by the tray icon hIcon.
  void AnnounceUpdate(const CString& strTitle, const CString& strText, HICON hIcon);

  // ==== Firmware update (mainwindow/BraksoWareDlgFirmware.cpp) ====
  afx_msg void OnFwupdate();  // 32785
  // The update file an interrupted update (the boot loader found at start-up) resumes with:
  // the file a firmware-info check run first names, else the last file whose programming
  // began, else one the user chooses. FALSE when there is none (the user cancelled).
  BOOL FindResumeFirmwareFile(CString& strUrl, CString& strPath);
  // The firmware-info check run before an interrupted update resumes: TRUE with the address
  // and local path of the firmware file the server's info file names for this keyboard; FALSE
  // without a download server of the user's own, when the file does not arrive (or is too
  // large to be one) or names none. The download runs on a worker under a wait box
  // (mainwindow/BraksoWareDlgFwInfoResume.cpp).
  BOOL CheckFwInfoForResume(CString& strUrl, CString& strPath);
  // Stands in for CheckFwInfoForResume when set (tests).
  std::function<BOOL(CString& strUrl, CString& strPath)> m_fnFwInfoForResume;
  // The update dialog while it runs.
  class CUpdate* m_pUpdateDlg = nullptr;
  // OnFwupdate runs (its file is being found, or its dialog runs).
  BOOL m_bFwUpdateStarting = FALSE;
  // An update of a keyboard found in its boot loader is posted and has not started yet.
  BOOL m_bFwResumePosted = FALSE;
  // A boot loader appeared while no update runs: the interrupted update is offered again.
  void OnBootLoaderArrival();

  // ==== Factory reset (mainwindow/BraksoWareDlgFactoryReset.cpp) ====
  afx_msg void OnFactoryreset();       // 32786
  afx_msg void OnBnClickedResetall();  // 1037

  // ==== Profile files (mainwindow/BraksoWareDlgProfiles.cpp) ====
  void SaveProfile(int nItem);
  void ListProfiles(CString strFolder, BOOL bFill);
  void CreateDefaultProfile();
  void ReloadProfile();
  void SelectProfile(int nItem);
  void ActivateNewProfile(int nItem);
  void LoadSelectedProfile();
  // The read-back's choice of the current profile (bComplete: every answer came). The stored
  // profile stays current; without one, the profile whose file holds what the keyboard holds
  // becomes current, or switching to one is offered. A damaged file never becomes current and
  // is never written; the user is told which it is. TRUE on a first start (".Default" made from
  // what was read).
  BOOL ChooseCurrentProfile(BOOL bComplete);
  // Asks whether the profile of this name goes to the keyboard (it becomes current once the
  // keyboard holds it) or takes the keyboard's settings (it becomes current at once).
  void OfferProfileSwitch(const CString& strName);

  // ==== Profile page (mainwindow/BraksoWareDlgProfilePage.cpp) ====
  afx_msg void OnNMClickProfileList(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnNMDblclkProfileList(NMHDR* pNMHDR, LRESULT* pResult);  // NM_DBLCLK, NM_RDBLCLK
  afx_msg void OnNMRClickProfileList(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnNMCustomdrawProfileList(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnProfileDelete();           // 32888
  afx_msg void OnProfileRename();           // 32893
  afx_msg void OnBnClickedAdd();            // 1068
  afx_msg void OnBnClickedRefreshDevice();  // 1077
  afx_msg void OnBnClickedUpdatemacro();    // 1078
  afx_msg void OnBnClickedRename();         // 1071
  afx_msg void OnBnClickedOpenFolder();     // 1067
  afx_msg void OnBnClickedDel();            // 1069
  afx_msg void OnBnClickedExport();         // 1070
  afx_msg void OnBnClickedEdit();           // 1072
  afx_msg void OnBnClickedCopy();           // 1073
  afx_msg void OnBnClickedRefresh();        // 1074
  afx_msg void OnBnClickedAllDelete();      // 1075
  afx_msg void OnBnClickedWriteMacros();    // 1076
  afx_msg void OnProfileLoadCommand();      // 1066, notification 1

  // ==== Key remap table (mainwindow/BraksoWareDlgRemap.cpp) ====
  void SelectKeyToAssign(int nIndex);
  void AddRemapEntry();
  void RemoveRemapEntry();
  void CommitRemapTable(KeyRemapTable* pTable, BOOL bWrite);
  void RefreshRemapTable(KeyRemapTable* pTable, BOOL bUnused);
  void WriteRemapTable();
  void ReadRemapTable();
  void ResetRemapTable();
  void PurgeMacroFromRemapTable(KeyRemapTable* pTable);
  void PurgeMacroFromProfiles();
  afx_msg void OnBnClickedApply();  // 1006

  // ==== Assignment texts (mainwindow/BraksoWareDlgAssignText.cpp) ====
  CString FormatAssignText();
  CString ShowAssignState(CString& strText);
  BOOL GetRemapText(int nIndex, CString& strText);
  BOOL ShowKeyAssign(int nIndex, CString& strText);

  // ==== Key-function palette (mainwindow/BraksoWareDlgKeyFunctionPalette.cpp) ====
  afx_msg void OnBnClickedCategoryDefault();     // 1107
  afx_msg void OnBnClickedCategoryKeyboard();    // 1106
  afx_msg void OnBnClickedCategoryMouse();       // 1108
  afx_msg void OnBnClickedCategoryMultimedia();  // 1109
  afx_msg void OnBnClickedCategoryMacro();       // 1110
  afx_msg void OnBnClickedFunction(UINT nID);    // 1111..1130

  // ==== Layout, key count, knob (mainwindow/BraksoWareDlgOptions.cpp) ====
  afx_msg void OnBnClickedUs();           // 1025
  afx_msg void OnBnClickedUk();           // 1026
  afx_msg void OnBnClickedKr();           // 1027
  afx_msg void OnBnClickedWindowsKey();   // 1036
  afx_msg void OnBnClickedKeyValue();     // 1044
  afx_msg void OnMenuKeyValue87();        // 32834
  afx_msg void OnMenuKeyValue84();        // 32835
  afx_msg void OnMenuKeyValue86();        // 32836
  afx_msg void OnBnClickedWheel();        // 1065
  afx_msg void OnKnobVolume();            // 32876
  afx_msg void OnKnobPrevNext();          // 32877
  afx_msg void OnKnobMonitor();           // 32878
  afx_msg void OnKnobKeyboard();          // 32879
  afx_msg void OnKnobScroll();            // 32880
  afx_msg void OnBnClickedKnobButton(UINT nID);  // 1138..1142

  // ==== Polling rate (mainwindow/BraksoWareDlgPollingRate.cpp) ====
  afx_msg void OnBnClickedRate1000();     // 1059
  afx_msg void OnBnClickedRate2000();     // 1060
  afx_msg void OnBnClickedRate4000();     // 1061
  afx_msg void OnBnClickedRate8000();     // 1062

  // ==== LED effects (mainwindow/BraksoWareDlgLighting.cpp) ====
  afx_msg void OnBnClickedMode();         // 1012
  afx_msg void OnBnClickedWave();         // 1016
  afx_msg void OnBnClickedKeyTouch();     // 1015
  afx_msg void OnBnClickedPreSetMode();   // 1045
  afx_msg void OnBnClickedSideLed();      // 1043
  afx_msg void OnBnClickedBottomLed();    // 1031
  afx_msg void OnBnClickedKeyLed();       // 1017
  afx_msg void OnBnClickedKeyMask();      // 1020
  afx_msg void OnBnClickedKeyMaskClear(); // 1046
  afx_msg void OnBnClickedOn();           // 1021
  afx_msg void OnBnClickedBreathOn();     // 1063
  afx_msg void OnBnClickedColorLayer();   // 1018
  afx_msg void OnBnClickedMaskLayer();    // 1019
  afx_msg void OnBnClickedSpmOn();        // 1039
  afx_msg void OnBnClickedSpmOff();       // 1040
  afx_msg void OnBnClickedAll();          // 1041
  afx_msg void OnBnClickedFrontLed();     // 1023
  afx_msg void OnBnClickedStartLedTest(); // 1035
  afx_msg void OnBnClickedReset();        // 1009
  // The software reset itself (remap table, lighting, keyboard macros, the profile saved once),
  // run inside the reset's wait box, which it closes; bAsked: the user confirmed it.
  void RunSoftwareReset(bool bAsked);
  int m_bResetRunning = 0;  // a software reset runs: Reset does nothing
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  // Effect families: one handler per family over its menu commands; the effect number comes
  // from the command id through a table.
  // RGB effects 1..10: commands 32809..32815, 32882..32884.
  afx_msg void OnWaveMode(UINT nID);
  // Key-touch modes 0..6 (one key, one key long, wave, split, spear, lightning, off): commands
  // 32817, 32824, 32819..32823.
  afx_msg void OnKeyTouchMode(UINT nID);
  // Side light 0..11: commands 32837..32844, 32850..32853.
  afx_msg void OnSideLedMode(UINT nID);
  // Bottom light 0..4 (static, flow, breath, random colour move, rotate colour): commands
  // 32826..32830.
  afx_msg void OnBottomLedMode(UINT nID);
  // Static presets 0..6: commands 32855..32861.
  afx_msg void OnPresetMode(UINT nID);
  afx_msg void OnWaveOff();     // 32889
  afx_msg void OnPresetOff();   // 32890
  afx_msg void OnLedOnOff();    // 32804
  afx_msg void OnKeyLed();      // 32806
  afx_msg void OnKeyMask();     // 32807
  // Family members that other operations call by name.
  void OnKeyTouchOff();      // key-touch mode 6
  void OnSideLedMode11();    // side light off
  void ResetLedSettings();
  // Timer 107: one step of the LED test (red, green, blue on the selected keys); the test ends
  // when the COLOR page is left or the keyboard is gone, and the keys get their colours back.
  void LedTestStep();

  // ==== Per-key colours (mainwindow/BraksoWareDlgKeyColors.cpp) ====
  void SetSelectedKeysColor(COLORREF clr);
  // The colour upload (runs on its worker thread).
  void UploadKeyColors();
  void ReadBackKeyColors();
  afx_msg void OnBnClickedSelectAll();  // 1008
  afx_msg LRESULT OnColorPickerSelChange(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnColorPickerSelEndOk(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSpectrumColor(WPARAM wParam, LPARAM lParam);  // WM_SPECTRUM_PICK

  // ==== Colour view and image load (mainwindow/BraksoWareDlgColorView.cpp) ====
  afx_msg void OnBnClickedTable();  // 1028
  afx_msg void OnBnClickedImage();  // 1029
  afx_msg void OnBnClickedLoad();   // 1030

  // ==== State: pages, options ====
  int m_bFuncButtonsEnabled = 0;  // key-function palette enabled
  int m_nLanguage = 0;            // copy of the profile value "Language"
  int m_bMinToTray = 0;           // copy of the profile value "Min", refreshed by each close
  int m_bFrontLedZones = 0;       // front-LED zone view (never set)
  int m_nCurPage = kPageAssign;
  int m_nLayout = 0;              // 0 US, 1 UK, 2 KR
  int m_nPictureCode = 0;         // keyboard picture 0..7
  int m_nSizeVariant = 0;         // 0 full, 1 short, 2 middle
  int m_bWriteMacros = 1;         // the profile writer writes the macro area
  int m_nPollingRate = 8;         // the rate code 1, 2, 4 or 8 (8: 8,000 Hz until the keyboard reports)
  int m_bSaveOnRateChange = 1;    // a polling-rate change saves the current profile
  int& m_bSaveRateChange = m_bSaveOnRateChange;
  BYTE m_nKnobFunction = 0;       // 0 Volume .. 4 Scroll
  int m_bTopmost = 0;
  int m_bAutorun = 0;
  int m_bStartHidden = 0;         // hid itself at start because of "/hide"
  int m_bKeyPickerShown = 0;      // the key-combination picker is shown
  int m_bKeyTestShown = 0;        // the key-test line is drawn

  // ==== State: LEDs ====
  WORD m_wSideLedBrightness = 64;  // command 20, value A
  WORD m_wLedValueB = 0;           // command 20, value B
  int m_nSideLedSpeed = 7;
  int m_nLedSpeed = 7;
  int m_nLedBrightness = 32;
  int m_bLedOn = 1;
  int m_nLedResetMode = 1;  // argument of LED command 1A 08
  int& m_nLedParam8 = m_nLedResetMode;
  int m_nEffectKind = 3;
  int m_nEffectMode = 0;    // its first value comes from the keyboard's LED state
  int m_nTouchEffectMode = KEY_TOUCH_OFF;
  int m_nSideLedMode = SIDE_LIGHT_OFF;
  int m_bBreath = 0;
  int m_bMaskLayer = 0;     // 0 colour layer, 1 mask layer
  int m_bCompareColors = 0; // the next colour read-back saves only changed colours
  bool m_bKeyColorsComplete = true;  // the last colour read-back got every batch
  int m_bSpmOff = 0;
  int m_bLedTest = 0;
  int m_nLedTestStep = 0;
  int m_bLedButtonsHold = 0;  // the profile writer leaves the effect buttons hidden (LED reset)
  int& m_bLedResetting = m_bLedButtonsHold;
  WORD m_wLastColor16 = 0;    // the last LedColor16 the colour upload built
  int m_nReadBackPercent = 0; // last progress value the colour read-back showed

  // ==== State: device ====
  // The flags that the UI thread and the device workers (listener, profile writer) both read
  // and write are atomic; changes that must go together with a record copy take the device lock.
  CDeviceUpdate m_DeviceUpdate;
  CHidControl m_HidControl;
  // Reports on their way from the listener (merged while they wait).
  InputReportMailbox m_inputReports;
  // The last read-back missed answers (or got none) from a keyboard that is there, and how many
  // reopens and read-backs in a row have gone so; a few are tried again, then the user is told
  // (UI thread).
  int m_bReadBackUnfinished = 0;
  int m_nUnansweredTries = 0;
  std::atomic<int> m_bConnected{0};
  std::atomic<int> m_bLdromMode{0};  // boot loader present or a firmware update running
  std::atomic<int> m_bBusy{0};       // a profile file is being applied
  std::atomic<int> m_bApplyPending{0};
  int m_bFirstSync = 1;
  int m_bReloadAfterSync = 0;
  std::atomic<int> m_bListenPause{0};
  std::atomic<int> m_bListenRun{0};
  std::atomic<int> m_bListenStop{0};
  WORD m_usKbdVID = KEYBOARD_VENDOR_ID;
  WORD m_usKbdPID = KEYBOARD_PRODUCT_ID;
  WORD m_usBootVID = BOOTLOADER_VENDOR_ID;
  WORD m_usBootPID = BOOTLOADER_PRODUCT_ID;
  CString m_strDevPath[DEVICE_PATH_COUNT];
  DWORD m_dwFwVersion = 0;  // packed major << 16 | minor << 8 | patch
  HANDLE m_hIdleEvent = nullptr;  // manual reset; reset around device and profile writes
  HDEVNOTIFY m_hDeviceNotify = nullptr;  // hot-plug notifications, from start-up to OnDestroy
  HANDLE m_hListenThread = nullptr;      // the running listener's thread, to join it
  CCustomMessageBox* m_pReopenWaitBox = nullptr;  // the reopen's wait box while it is open
  CCustomMessageBox* m_pApplyWaitBox = nullptr;   // a profile switch's early wait box (owned)
  int m_bAccessDeniedTold = 0;           // the user was told that the keyboard may not be opened
  // The workers this window starts; OnDestroy stops and joins them.
  CWorkerRegistry m_Workers;

  // ==== State: updates ====
  DWORD m_dwSwVersion = PROGRAM_VERSION;
  DWORD m_dwSwLatest = 0;
  DWORD m_dwFwLatest = 0;
  int m_bNewSw = 0;
  int m_bNewFw = 0;
  CString m_strSwFileUrl;   // the installer on the download server
  CString m_strSwFilePath;  // ... and where it is saved (Downloads)
  CString m_strFwFileUrl;   // the firmware file chosen by the last firmware check
  CString m_strFwFilePath;
  int m_bFwFileChosen = 0;  // a firmware check has named this keyboard's file
  BOOL m_bFwFileDownloaded = FALSE;  // m_strFwFilePath was just downloaded for the update: not again
  CString m_strSwInfoUrl;   // information files: filled before each download
  CString m_strSwInfoPath;
  CString m_strFwInfoUrl;
  CString m_strFwInfoPath;
  CString m_strDocumentsDir;
  CString m_strDownloadsDir;
  CString m_strProfileDir;  // default profile folder: "Tandrel Vrel" in Documents
  HICON m_hIcon = nullptr;
  HICON m_hIconNew = nullptr;  // tray icon when a newer version is announced

  // ==== State: key assignment ====
  KeyAssignRecord m_KeyAssign{};
  BYTE m_DeletedMacroRecord[DELETED_MACRO_RECORD_SIZE]{};
  BYTE m_byDeletedMacroBit = 0;
  KeyRemapTable m_RemapTableDev{};
  KeyRemapTable m_RemapTable{};
  KeyRemapTable m_RemapTableRead{};
  KeyRemapTable m_RemapTableDefault{};
  int m_bRemapInvalid = 0;
  int m_nRemapCount = 0;
  int m_nSelKey = -1;
  // The last write of the remap table did not reach the keyboard: the keyboard holds no valid
  // table, and the next read-back writes the working one again instead of emptying it.
  std::atomic<int> m_bRemapRewritePending{0};

  // ==== State: profiles ====
  int m_nCurProfile = -1;
  int m_nMenuProfile = -1;  // the profile last right-clicked

  // ==== Controls of template 102 (DoDataExchange) ====
  CGdipButton m_btnOK;        // 1 "Cancel"
  CGdipButton m_btnCancel;    // 2 close
  CGdipButton m_btnMin;       // 1103
  CGdipButton m_btnBack;      // 1132
  CGdipButton m_btnDefault;   // 1131
  CGdipButton m_btnPageAssign, m_btnPageColor, m_btnPageMacro, m_btnPagePolling, m_btnPageSetting;
  CGdipButton m_btnProfile[PROFILE_BUTTON_COUNT];  // 1000..1002
  CGdipButton m_btnApply;      // 1006
  CGdipButton m_btnReset;      // 1009
  CGdipButton m_btnResetAll;   // 1037
  CGdipButton m_btnSelectAll;  // 1008
  CTextProgressCtrl m_progressReadBack;  // 1010
  CBitmapSlider m_sliderLedBrightness;      // 1011
  CBitmapSlider m_sliderLedSpeed;           // 1013
  CBitmapSlider m_sliderSideLedSpeed;       // 1042
  CBitmapSlider m_sliderSideLedBrightness;  // 1032
  CBitmapSlider m_sliderLedValueB;          // 1038
  CGdipButton m_btnKeyTouch, m_btnWave, m_btnKeyLed, m_btnColorLayer, m_btnMaskLayer, m_btnKeyMask,
      m_btnLedOn;                                          // 1015..1021
  CGdipButton m_btnFrontLed, m_btnBackSideLed;             // 1023, 1024
  CGdipButton m_btnBottomLed;                              // 1031
  CGdipButton m_btnBackAll, m_btnSetLedNum, m_btnLedTest;  // 1033, 1034, 1035
  CGdipButton m_btnSpmOn, m_btnSpmOff, m_btnAll;           // 1039, 1040, 1041
  CGdipButton m_btnSideLed, m_btnPreSetMode, m_btnKeyMaskClear, m_btnBreathOn;  // 1043, 1045, 1046, 1063
  CGdipButton m_btnWheel;                                  // 1065
  CGdipButton m_btnUs, m_btnUk, m_btnKr, m_btnWindowsKey, m_btnKeyValue;  // 1025, 1026, 1027, 1036, 1044
  CGdipButton m_btnTable, m_btnImage, m_btnLoad;           // 1028, 1029, 1030
  CGdipButton m_btnRate[RATE_BUTTON_COUNT];                // 1059..1062
  CGdipButton m_btnProfileOpen, m_btnProfileAdd, m_btnProfileDel, m_btnProfileSave, m_btnProfileRename,
      m_btnProfileEdit, m_btnProfileCopy, m_btnProfileRefresh, m_btnProfileAllDelete;  // 1067..1075
  CGdipButton m_btnWriteMacros;                            // 1076
  CGdipButton m_btnFunction[FUNCTION_BUTTON_COUNT];        // kFunctionButtonIds
  CGdipButton m_btnKnob[KNOB_BUTTON_COUNT];                // 1138..1142
  CListBox m_lstUpdateInfo;                                // 1014, the firmware information's lines
  CListCtrl m_listProfile;                                 // 1136

  // ==== Other window parts ====
  CSpectrumWnd m_wndSpectrum;       // 4677, created by start-up
  CXColorHexagonCtrl m_hexColor;    // 9001, created by start-up
  LOGFONTW m_lfCaption{};           // 24 px "Noto Sans", weight 400
  LOGFONTW m_lfCaptionBold{};       // 24 px "Noto Sans", weight 700
  Gdiplus::Bitmap* m_pSkin = nullptr;  // PNG 419
  HBITMAP m_hSkin = nullptr;
  BOOL m_bEraseBackground = TRUE;   // until the first background hand-off to the buttons
  CFont m_fontProfileList;
  Gdiplus::Bitmap* m_pUserImage = nullptr;  // the COLOR page's loaded image

  DECLARE_MESSAGE_MAP()
};

// The main window while one exists (from its constructor to its destructor), else nullptr.
extern CBraksoWareDlg* g_pMainDlg;

// The six child pages, created by the main window's start-up and destroyed by its OnDestroy.
extern CFrontLed* g_pFrontLed;
extern CAssignWnd* g_pAssignWnd;
extern CKeyboardSelect* g_pKeyboardSelect;
extern CMacroDlg* g_pMacroDlg;
extern CSetting* g_pSetting;
extern CPollingrateDlg* g_pPollingrateDlg;

// The input listener: its thread entry (the parameter is the main window), the thread while
// it runs (it clears the pointer when it ends) and the buffer it reads reports into.
UINT HidListenThreadProc(LPVOID pParam);
extern std::atomic<CWinThread*> g_pHidListenThread;
inline constexpr std::size_t INPUT_REPORT_BUFFER_SIZE = 256;
inline constexpr std::size_t INPUT_REPORT_READ_SIZE = 68;
extern BYTE g_InputReport[INPUT_REPORT_BUFFER_SIZE];

// The Apply worker (button 1006): writes the remap table snapshot that the UI thread took for
// it and clears g_pApplyThread; the running one, or nullptr.
UINT ApplyRemapThreadProc(LPVOID pParam);
extern std::atomic<CWinThread*> g_pApplyThread;

// The name of keyboard macro n (its 20 stored bytes up to the first zero), empty when the
// keyboard holds no such macro.
CString GetKeyboardMacroName(int n);
// The update checks' downloads: the worker while it runs (it clears its pointer when it ends).
extern std::atomic<CWinThread*> g_pSwInfoThread;
extern std::atomic<CWinThread*> g_pFwInfoThread;
UINT SwInfoDownloadThreadProc(LPVOID pParam);
UINT FwInfoDownloadThreadProc(LPVOID pParam);

// The launcher's raw-input relay for keyboard records (the main window must exist).
void RelayRawKeyboard(const RAWKEYBOARD* pKeyboard);
