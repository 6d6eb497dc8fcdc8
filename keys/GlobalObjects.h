// The program's process-wide objects, built in one fixed order before the application object
// runs and destroyed in the reverse order after it has finished.
//
// C++ does not order the initialisation of globals across files, so no object of this list is
// built by a static initialiser: one CGlobalObjects, created first thing in main(), builds them
// row by row and tears them down row by row. The rows that this library holds (the key tables
// and the registered messages) are built here; every other row is a slot that the subsystem
// owning the object fills with its build and exit actions before the CGlobalObjects is created.
//
// Before any row is torn down, every worker thread registered with RegisterWorker() is asked to
// stop and is joined, within a bound.
#pragma once

#include <array>
#include <functional>

#include "platform/win32/kernel/WinTypes.h"

// The rows, in the order in which they are built.
enum class GlobalRow : int {
  HeldModifiers = 1,        // g_vecHeldModifiers (key-item dialog)
  KeyLegendsColorSelect,    // g_KeyLabelsColor, g_KeyLabelsSelect
  MacroItemClipboard,       // g_vecMacroItemClipboard (macro list views)
  DeviceMacros,             // g_vecDeviceMacros
  KeyboardButtons,          // g_KeyboardButtons, g_KeyboardButtonText (on-screen keyboard)
  KeyLegendsUs,             // g_KeyLabelsUs
  KeyboardAddButtons,       // g_KeyboardAddButtons, g_KeyboardAddButtonText (macro key picker)
  MacroArrays,              // g_vecMacros, g_vecMacrosMerge, a third macro array, codec work arrays
  MmtMacros,                // g_MmtMacros: raises the timer resolution
  MacroImageLists,          // the macro page's two image lists
  AppIni,                   // g_AppIni: loads the 25 macro settings; writes them back at exit
  MacroImportStrings,       // the string list of the macro text import
  KeyCodeTable,             // g_KeyCodeTable
  RecorderWorkArrays,       // work arrays of the macro recorder and viewer
  MmtMacro,                 // g_MmtMacro
  MenuHook,                 // the menu hook object, g_NewMenuHookMap
  GdiplusStartup,           // g_gdiplusToken: GDI+ started; shut down at exit
  KeyLegendsFullCompact,    // g_KeyLabelsFull, g_KeyLabels84, g_KeyLabels86
  App,                      // theApp
  KeyLegendsUsMouse,        // g_KeyLabelsUsMouse
  MainWindowTexts,          // g_strKeyInfoText, g_strHoverKeyText, g_strComboKeyText, g_strKeyTestText
  KeyLists,                 // g_vecKeyTestKeys, g_vecRemapKeys, g_vecSelectedKeys, g_vecSelectedLedZones, g_vecRemapKeyMarks
  AssignTextKeyNames,       // g_AssignTextKeyNames
  ColorPickerMessages,      // WM_XCOLORPICKER_SELCHANGE, WM_XCOLORPICKER_SELENDOK
};

inline constexpr int GLOBAL_ROW_COUNT = 24;

// The overall bound for stopping and joining the registered workers at exit.
inline constexpr DWORD GLOBAL_WORKER_STOP_BOUND_MS = 5000;

// TRUE for the rows that CGlobalObjects builds itself; the others are slots.
BOOL IsBuiltInGlobalRow(GlobalRow row);

// The build and exit actions of the rows that other subsystems own. An empty action does
// nothing; a slot left empty is a row whose objects do not exist in this build.
class CGlobalObjectSlots {
 public:
  struct Slot {
    std::function<void()> fnBuild;
    std::function<void()> fnExit;
  };

  // Fills the slot of row. FALSE (and nothing changes) for a built-in row.
  BOOL Fill(GlobalRow row, std::function<void()> fnBuild, std::function<void()> fnExit);
  const Slot& Get(GlobalRow row) const;

 private:
  std::array<Slot, GLOBAL_ROW_COUNT> m_slots;
};

class CGlobalObjects {
 public:
  // Builds rows 1 to 24 in order. Only one instance may live at a time (a second one throws
  // std::logic_error). When a row's build action throws, the rows already built are torn down
  // in reverse order and the exception passes on.
  explicit CGlobalObjects(const CGlobalObjectSlots& slots = CGlobalObjectSlots(),
                          DWORD dwWorkerStopBoundMs = GLOBAL_WORKER_STOP_BOUND_MS);
  // Runs Shutdown() when it has not succeeded yet.
  ~CGlobalObjects();

  CGlobalObjects(const CGlobalObjects&) = delete;
  CGlobalObjects& operator=(const CGlobalObjects&) = delete;

  // The exit sequence: stops and joins every registered worker within the bound, then runs the
  // exit actions from row 24 back to row 1. When a worker is still running at the end of the
  // bound, nothing is torn down and the result is FALSE: the objects stay intact for the rest of
  // the process rather than being freed under a running thread (a later call may try again).
  // TRUE once the objects are gone.
  BOOL Shutdown();

  BOOL IsRowBuilt(GlobalRow row) const;

  // The live instance, or nullptr.
  static CGlobalObjects* GetLive();

 private:
  void BuildRow(int nRow);
  void TearDownRow(int nRow);
  void TearDownFrom(int nRow);

  CGlobalObjectSlots m_slots;
  DWORD m_dwWorkerStopBoundMs;
  std::array<bool, GLOBAL_ROW_COUNT> m_abBuilt{};
  bool m_bShutDown = false;
};
