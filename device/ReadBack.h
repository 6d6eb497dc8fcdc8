// The read-back of what the keyboard holds, as one sequence of exchanges over the keyboard
// link: the remap table, the macro block, then one query each for the polling rate, the knob,
// breath, the layout, the side-light values, the brightness, the two speeds, the LED state and
// the key mask. The key colours follow it (ReadKeyColorsInBatches, device/KeyColorTransfer.h).
//
// No window is involved: the caller gives what it holds, and every query without a usable reply
// keeps that value in the result and is reported as failed. A keyboard that does not answer the
// first request of the remap table is silent: nothing else is sent, and nothing is read.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "device/KeyboardLink.h"
#include "device/MacroFlashTransfer.h"
#include "protocol/DeviceMacro.h"
#include "protocol/LedState.h"
#include "protocol/RemapTable.h"

// The steps of the read-back, in the order they are sent.
enum class ReadBackStep {
  RemapTable,
  MacroBlock,
  PollingRate,
  Knob,
  Breath,
  Layout,
  SideValues,
  Brightness,
  LedSpeed,
  SideLedSpeed,
  LedState,
  KeyMask,
};
inline constexpr int READ_BACK_STEP_COUNT = static_cast<int>(ReadBackStep::KeyMask) + 1;

// The settings the queries read, as the keyboard gives them. Before the read-back: the values
// held so far; after it: what the keyboard answered, or the held value where it did not.
struct ReadBackSettings {
  BYTE byPollingRate = 0;  // the rate code
  BYTE byKnobFunction = 0;
  BYTE byBreath = 0;
  BYTE byLayout = 0;
  WORD wSideLedBrightness = 0;  // 1F: value A
  WORD wLedValueB = 0;          // 1F: value B
  BYTE byLedBrightness = 0;
  BYTE byLedSpeed = 0;  // 17 00, as the keyboard counts: SPEED_SLIDER_MAX - slider position
  BYTE bySideLedSpeed = 0;  // 17 01, counted the same way
  LedState ledState;
  std::array<BYTE, LED_KEY_MASK_SIZE> abyKeyMask{};
};

struct ReadBackResult {
  // The keyboard answered nothing at all: no other request was sent and nothing below holds
  // anything read.
  bool bSilent = false;
  // The remap table as read; the table held before when it did not arrive whole.
  KeyRemapTable remapTable{};
  bool bRemapTableWhole = false;
  // What the macro block read found (the list and the read buffer the caller gave hold it).
  MacroBlockRead eMacroRead = MacroBlockRead::Failed;
  ReadBackSettings settings;
  // The steps without a usable reply (a remap table or macro block that did not arrive whole).
  std::array<bool, READ_BACK_STEP_COUNT> abFailed{};

  bool Failed(ReadBackStep step) const { return abFailed[static_cast<std::size_t>(step)]; }
  // How many steps failed; 0 for a read-back that got every answer.
  int Failures() const;
};

struct ReadBackHooks {
  // Runs after the remap table and the macro block, before the first query: the caller takes
  // the tables there (taking a table may write it back to the keyboard, and that write belongs
  // before the queries). Not run for a silent keyboard.
  std::function<void(const ReadBackResult&)> onTablesRead;
  // Runs after each step: the steps done so far, of READ_BACK_STEP_COUNT.
  std::function<void(int nDone, int nTotal)> onProgress;
};

// The whole read-back over link. heldTable and held are what a step without an answer keeps;
// the macro block read rebuilds vecMacros and fills pMacroReadBuf (MACRO_BLOCK_SIZE bytes) as
// ReadMacroBlock does.
ReadBackResult RunReadBack(IKeyboardLink& link, const KeyRemapTable& heldTable, const ReadBackSettings& held,
                           std::vector<DeviceMacro>& vecMacros, BYTE* pMacroReadBuf, const ReadBackHooks& hooks = {});

// 19 07: the keyboard's LED state, or nothing without a usable reply.
std::optional<LedState> ReadLedState(IKeyboardLink& link);
