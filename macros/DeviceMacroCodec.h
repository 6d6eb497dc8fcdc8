// Turns a PC macro (MacroRecord) into the keyboard's own macro (DeviceMacro) and back.
//
// The keyboard plays key state snapshots: each key event carries the modifier byte and the
// up to five ordinary keys held at that moment, as HID usages. Mouse events carry button and
// wheel bits, relative moves, or absolute positions; absolute positions are reached by a move
// to the top-left corner and relative moves that walk across the monitors.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "protocol/DeviceMacro.h"
#include "macros/MacroModel.h"
#include "platform/win32/kernel/WinTypes.h"

// Delay given to an event shorter than the keyboard can play.
constexpr DWORD DEVMACRO_MIN_DELAY_MS = 10;
constexpr DWORD DEVMACRO_DEFAULT_DELAY_MS = 20;
// Largest repeat count the header can hold (stored as count - 1 in a signed 16-bit field
// whose -1 and -2 are taken by the repeat modes).
constexpr DWORD DEVMACRO_MAX_REPEAT_COUNT = DEVMACRO_REPEAT_MAX + 1;

// The screen the decoder scales absolute positions to (the macro settings' GameWidth and
// GameHeight).
struct MacroScreenSize {
  DWORD dwWidth = 0;
  DWORD dwHeight = 0;
};

// The codec itself is pure: the monitors that absolute positions are walked across come in as
// an argument. Only the shells (EncodeMacro without monitors, EncodeDeviceMacro) look at the
// desktop and at g_vecDeviceMacros.
class CDeviceMacroCodec {
 public:
  // The monitor rectangles (each monitor's full rectangle, in virtual-screen pixels) that
  // the shells hand to the codec. Until they are set, the shells collect the desktop's
  // monitors afresh for each macro (CMonitors over the installed screen source).
  void SetMonitors(std::vector<RECT> vecMonitors) { m_vecMonitors = std::move(vecMonitors); }
  void SetScreenSize(MacroScreenSize size) { m_screen = size; }

  // Encodes a PC macro into a keyboard macro (events, repeat, 20-byte ANSI name); absolute
  // positions are walked across monitors.
  DeviceMacro EncodeMacro(const MacroRecord& rec, std::span<const RECT> monitors);
  // The same across the monitors set, or the desktop's.
  DeviceMacro EncodeMacro(const MacroRecord& rec);

  // The events that bring the cursor to the absolute position of item (a move to the top-left
  // corner, then relative moves that step over the edges of the monitors, in any order) with
  // the buttons wButtons, appended to vecEvents.
  static void EncodeAbsolute(WORD wButtons, const MacroItem& item, std::span<const RECT> monitors,
                             std::vector<DeviceMacroEvent>& vecEvents);

  // Places a keyboard macro into vecList: a macro of the same name is replaced, else it is
  // appended while the list holds fewer than 6. FALSE (list as it was) when the list is full
  // or the image would not fit the macro block; a refused replacement keeps the previous entry.
  static BOOL PlaceDeviceMacro(std::vector<DeviceMacro>& vecList, const DeviceMacro& macro);

  // Encodes rec and places it in g_vecDeviceMacros. FALSE when refused; the caller shows
  // "Maximum number of macro is 6.".
  BOOL EncodeDeviceMacro(const MacroRecord& rec);

  // Appends the items of one keyboard macro to rec. The key state starts empty for each macro.
  void DecodeDeviceMacro(const DeviceMacro& macro, MacroRecord& rec);

 private:
  void ResetKeyState();
  void EncodeKey(const MacroItem& item, DeviceMacroEvent& ev);
  void DecodeKeyState(const DeviceMacroEvent& ev, MacroRecord& rec);
  void DecodeReleaseAll(const DeviceMacroEvent& ev, MacroRecord& rec);

  std::optional<std::vector<RECT>> m_vecMonitors;
  MacroScreenSize m_screen;
  BYTE m_byModifiers = 0;
  BYTE m_abyKeys[5] = {};
  std::vector<BYTE> m_vecHeld;      // encoder: ordinary keys held, in press order
  std::vector<BYTE> m_vecPrevious;  // decoder: the previous set of held usages
};
