#include "device/ReadBack.h"

#include <algorithm>
#include <cstring>

#include "device/KeyboardCommands.h"
#include "device/KeyboardTransaction.h"
#include "device/RemapTransfer.h"
#include "protocol/CommandPacket.h"
#include "protocol/LittleEndian.h"

namespace {

// One step of the read-back: marks it failed without a usable reply, reports progress after it.
class StepRunner {
 public:
  StepRunner(ReadBackResult& result, const ReadBackHooks& hooks) : m_result(result), m_hooks(hooks) {}

  void Done(ReadBackStep step, bool bAnswered) {
    if (!bAnswered) m_result.abFailed[static_cast<std::size_t>(step)] = true;
    ++m_nDone;
    if (m_hooks.onProgress) m_hooks.onProgress(m_nDone, READ_BACK_STEP_COUNT);
  }

 private:
  ReadBackResult& m_result;
  const ReadBackHooks& m_hooks;
  int m_nDone = 0;
};

// The remap table; false when the keyboard is silent.
bool ReadTable(IKeyboardLink& link, const KeyRemapTable& heldTable, ReadBackResult& result, StepRunner& steps) {
  KeyRemapTable read = heldTable;
  bool bFirstAnswered = false;
  result.bRemapTableWhole = ReadRemapTableFromFlash(link, read, &bFirstAnswered) != FALSE;
  if (!bFirstAnswered) {
    result.bSilent = true;
    return false;
  }
  result.remapTable = read;
  steps.Done(ReadBackStep::RemapTable, result.bRemapTableWhole);
  return true;
}

// 1F 04: the side light's values A and B.
bool AskSideValues(IKeyboardLink& link, ReadBackSettings& s) {
  CommandPacket packet = MakeCommand(VCMD_GET_SIDE_BRIGHTNESS, QUERY_LENGTH_SIDE_VALUES);
  BYTE abyValues[QUERY_LENGTH_SIDE_VALUES] = {};
  if (!link.Query(packet.data(), abyValues)) return false;
  s.wSideLedBrightness = LoadLe16(abyValues);
  s.wLedValueB = LoadLe16(abyValues + 2);
  return true;
}

// 1B 11: the key mask.
bool AskKeyMask(IKeyboardLink& link, ReadBackSettings& s) {
  CommandPacket packet = MakeCommand(VCMD_GET_KEY_MASK, QUERY_LENGTH_KEY_MASK);
  BYTE abyMask[LED_KEY_MASK_SIZE] = {};
  if (!link.Query(packet.data(), abyMask)) return false;
  std::memcpy(s.abyKeyMask.data(), abyMask, LED_KEY_MASK_SIZE);
  return true;
}

bool AskLedState(IKeyboardLink& link, ReadBackSettings& s) {
  const std::optional<LedState> state = ReadLedState(link);
  if (state) s.ledState = *state;
  return state.has_value();
}

// The queries after the tables, in the order the keyboard gets them.
void AskSettings(IKeyboardLink& link, ReadBackSettings& s, StepRunner& steps) {
  steps.Done(ReadBackStep::PollingRate, QueryOneValue(link, VCMD_POLLING_RATE, s.byPollingRate));
  steps.Done(ReadBackStep::Knob, QueryOneValue(link, VCMD_GET_KNOB, s.byKnobFunction));
  steps.Done(ReadBackStep::Breath, QueryOneValue(link, VCMD_GET_BREATH, s.byBreath));
  steps.Done(ReadBackStep::Layout, QueryOneByte(link, VCMD_GET_LAYOUT, s.byLayout));
  steps.Done(ReadBackStep::SideValues, AskSideValues(link, s));
  steps.Done(ReadBackStep::Brightness, QueryOneByte(link, VCMD_GET_BRIGHTNESS, s.byLedBrightness));
  steps.Done(ReadBackStep::LedSpeed, QueryLightSpeed(link, SPEED_KEY_LIGHT, s.byLedSpeed));
  steps.Done(ReadBackStep::SideLedSpeed, QueryLightSpeed(link, SPEED_SIDE_LIGHT, s.bySideLedSpeed));
  steps.Done(ReadBackStep::LedState, AskLedState(link, s));
  steps.Done(ReadBackStep::KeyMask, AskKeyMask(link, s));
}

}  // namespace

int ReadBackResult::Failures() const {
  return static_cast<int>(std::count(abFailed.begin(), abFailed.end(), true));
}

std::optional<LedState> ReadLedState(IKeyboardLink& link) {
  CommandPacket packet = MakeCommand(VCMD_GET_LED_STATE, QUERY_LENGTH_LED_STATE);
  BYTE abyState[LED_STATE_SIZE] = {};
  if (!link.Query(packet.data(), abyState)) return std::nullopt;
  return DecodeLedState(abyState);
}

ReadBackResult RunReadBack(IKeyboardLink& link, const KeyRemapTable& heldTable, const ReadBackSettings& held,
                           std::vector<DeviceMacro>& vecMacros, BYTE* pMacroReadBuf, const ReadBackHooks& hooks) {
  CKeyboardTransaction transaction;  // the whole read-back: nothing another thread sends falls inside
  ReadBackResult result;
  result.remapTable = heldTable;
  result.settings = held;
  StepRunner steps(result, hooks);

  // A keyboard that answers nothing is not read as zeros: the read-back ends at once.
  if (!ReadTable(link, heldTable, result, steps)) return result;

  result.eMacroRead = ReadMacroBlock(link, vecMacros, pMacroReadBuf);
  steps.Done(ReadBackStep::MacroBlock, result.eMacroRead != MacroBlockRead::Failed);
  if (hooks.onTablesRead) hooks.onTablesRead(result);

  AskSettings(link, result.settings, steps);
  return result;
}
