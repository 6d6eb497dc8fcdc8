// CAppIni: the 25 macro settings, each a REG_DWORD value under the Initialization key of CIni.
// The process-wide object g_AppIni loads them when it is built (a row of the process-wide
// objects, see MacroGlobals.h) and writes all of them back when it is destroyed at exit; the
// item dialogs and the recorder also save them after a change (Serialize(TRUE)).
#pragma once

#include <optional>

#include "keys/Ini.h"
#include "platform/string/CString.h"
#include "platform/win32/kernel/WinTypes.h"

// Defaults of the settings whose default is fixed (the screen size defaults to the current
// virtual screen).
inline constexpr DWORD APPINI_DEFAULT_MACRO_OPTIONS = 0x88;
inline constexpr DWORD APPINI_DEFAULT_REC_OPTIONS = 0xB7;
inline constexpr DWORD APPINI_DEFAULT_WINDOW_POS = 100;
inline constexpr DWORD APPINI_DEFAULT_DEBUG_POS = 200;
inline constexpr DWORD APPINI_DEFAULT_STATUS_POS = 300;
inline constexpr DWORD APPINI_DEFAULT_DELAY_MS = 33;
inline constexpr DWORD APPINI_DEFAULT_KEY_RUN = 0x7B;       // F12
inline constexpr DWORD APPINI_DEFAULT_KEY_RECORD = 0x78;    // F9
inline constexpr DWORD APPINI_DEFAULT_KEY_CAPTURE = 0x79;   // F10
inline constexpr DWORD APPINI_DEFAULT_KEY_COLOR_START = 0x78;  // F9
inline constexpr DWORD APPINI_DEFAULT_KEY_COLOR_STOP = 0x77;   // F8
inline constexpr DWORD APPINI_DEFAULT_REC_MOUSE_DISTANCE = 100;
inline constexpr DWORD APPINI_DEFAULT_REC_EVENT_INTERVAL = 20;
inline constexpr DWORD APPINI_DEFAULT_SEQUENCE_START = 1000;

inline constexpr int APPINI_VALUE_COUNT = 25;

class CAppIni : public CIni {
 public:
  // Loads the 25 settings (Serialize(FALSE)).
  CAppIni();
  // Writes the 25 settings (Serialize(TRUE)), whether or not they changed.
  ~CAppIni() override;
  CAppIni(const CAppIni&) = delete;
  CAppIni& operator=(const CAppIni&) = delete;

  // bSave FALSE reads all 25 values, TRUE writes all 25, in the order of the registry table,
  // each through CIni::ExchangeDword with its value name and default.
  void Serialize(BOOL bSave);

  // The settings, named after their registry values.
  DWORD MacroOptions = 0;
  DWORD RecOptions = 0;
  DWORD EditOptions = 0;
  DWORD HangulKeyboard = 0;
  DWORD GameWidth = 0;
  DWORD GameHeight = 0;
  DWORD WindowSX = 0;
  DWORD WindowSY = 0;
  DWORD DebugSX = 0;
  DWORD DebugSY = 0;
  DWORD StatusSX = 0;
  DWORD StatusSY = 0;
  CString m_strReserved;  // kept for the settings' layout; no operation uses it
  DWORD EventDelay = 0;
  DWORD KeyMacroRun = 0;
  DWORD KeyMacroRecord = 0;
  DWORD KeyMousePosCapture = 0;
  DWORD KeyMacroColorStart = 0;
  DWORD KeyMacroColorStop = 0;
  DWORD RecMouseDistance = 0;
  DWORD RecEventTimeInterval = 0;
  DWORD DelayTime = 0;
  DWORD KeyDelayTime = 0;
  DWORD MouseDelayTime = 0;
  DWORD SequenceStart = 0;
  DWORD MacroSel = 0;
};

// The process-wide macro settings. They exist while the AppIni row of the process-wide objects
// is built (from start-up to exit); use them as g_AppIni->RecOptions.
extern std::optional<CAppIni> g_AppIni;
