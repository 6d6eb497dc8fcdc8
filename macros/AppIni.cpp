#include "macros/AppIni.h"

#include "macros/Monitors.h"

std::optional<CAppIni> g_AppIni;

CAppIni::CAppIni() { Serialize(FALSE); }

CAppIni::~CAppIni() { Serialize(TRUE); }

void CAppIni::Serialize(BOOL bSave) {
  const bool bWrite = bSave != FALSE;
  // The screen defaults are the virtual screen of this start; once saved they stay.
  const SIZE screen = bWrite ? SIZE{0, 0} : GetScreenSource().GetVirtualScreenSize();
  const DWORD dwScreenWidth = screen.cx > 0 ? static_cast<DWORD>(screen.cx) : 0;
  const DWORD dwScreenHeight = screen.cy > 0 ? static_cast<DWORD>(screen.cy) : 0;

  ExchangeDword(bWrite, u"MacroOptions", &MacroOptions, APPINI_DEFAULT_MACRO_OPTIONS);
  ExchangeDword(bWrite, u"RecOptions", &RecOptions, APPINI_DEFAULT_REC_OPTIONS);
  ExchangeDword(bWrite, u"EditOptions", &EditOptions, 0);
  ExchangeDword(bWrite, u"HangulKeyboard", &HangulKeyboard, 0);
  ExchangeDword(bWrite, u"GameWidth", &GameWidth, dwScreenWidth);
  ExchangeDword(bWrite, u"GameHeight", &GameHeight, dwScreenHeight);
  ExchangeDword(bWrite, u"WindowSX", &WindowSX, APPINI_DEFAULT_WINDOW_POS);
  ExchangeDword(bWrite, u"WindowSY", &WindowSY, APPINI_DEFAULT_WINDOW_POS);
  ExchangeDword(bWrite, u"DebugSX", &DebugSX, APPINI_DEFAULT_DEBUG_POS);
  ExchangeDword(bWrite, u"DebugSY", &DebugSY, APPINI_DEFAULT_DEBUG_POS);
  ExchangeDword(bWrite, u"StatusSX", &StatusSX, APPINI_DEFAULT_STATUS_POS);
  ExchangeDword(bWrite, u"StatusSY", &StatusSY, APPINI_DEFAULT_STATUS_POS);
  ExchangeDword(bWrite, u"EventDelay", &EventDelay, APPINI_DEFAULT_DELAY_MS);
  ExchangeDword(bWrite, u"KeyMacroRun", &KeyMacroRun, APPINI_DEFAULT_KEY_RUN);
  ExchangeDword(bWrite, u"KeyMacroRecord", &KeyMacroRecord, APPINI_DEFAULT_KEY_RECORD);
  ExchangeDword(bWrite, u"KeyMousePosCapture", &KeyMousePosCapture, APPINI_DEFAULT_KEY_CAPTURE);
  ExchangeDword(bWrite, u"KeyMacroColorStart", &KeyMacroColorStart, APPINI_DEFAULT_KEY_COLOR_START);
  ExchangeDword(bWrite, u"KeyMacroColorStop", &KeyMacroColorStop, APPINI_DEFAULT_KEY_COLOR_STOP);
  ExchangeDword(bWrite, u"RecMouseDistance", &RecMouseDistance, APPINI_DEFAULT_REC_MOUSE_DISTANCE);
  ExchangeDword(bWrite, u"RecEventTimeInterval", &RecEventTimeInterval, APPINI_DEFAULT_REC_EVENT_INTERVAL);
  ExchangeDword(bWrite, u"SequenceStart", &SequenceStart, APPINI_DEFAULT_SEQUENCE_START);
  ExchangeDword(bWrite, u"MacroSel", &MacroSel, 0);
  ExchangeDword(bWrite, u"DelayTime", &DelayTime, APPINI_DEFAULT_DELAY_MS);
  ExchangeDword(bWrite, u"KeyDelayTime", &KeyDelayTime, APPINI_DEFAULT_DELAY_MS);
  ExchangeDword(bWrite, u"MouseDelayTime", &MouseDelayTime, APPINI_DEFAULT_DELAY_MS);

  if (!bWrite) {
    // A stored screen size of 0 (saved when no screen was known) is no size at all: take the
    // current screen's instead, so that absolute positions do not all collapse to 0.
    if (GameWidth == 0) GameWidth = dwScreenWidth;
    if (GameHeight == 0) GameHeight = dwScreenHeight;
  }
}
