#include "device/ProfileWrite.h"

#include <cstring>
#include <memory>

#include "device/KeyColorTransfer.h"
#include "device/KeyboardCommands.h"
#include "device/KeyboardTransaction.h"
#include "device/MacroFlashTransfer.h"
#include "device/RemapTransfer.h"
#include "protocol/CommandPacket.h"
#include "protocol/FlashRequest.h"
#include "protocol/LedColor16.h"
#include "protocol/MacroFlashImage.h"

namespace {

// The link as the write sees it: after the first exchange without an answer nothing more is
// sent and no pause is taken, so every transfer run over it stops where the keyboard stopped
// answering.
class CLinkUntilUnanswered : public IKeyboardLink {
 public:
  explicit CLinkUntilUnanswered(IKeyboardLink& link) : m_link(link) {}

  BOOL SendCommand(const BYTE* pPacket) override {
    return Answered([&] { return m_link.SendCommand(pPacket); });
  }
  BOOL WriteFlash(const BYTE* pPacket) override {
    return Answered([&] { return m_link.WriteFlash(pPacket); });
  }
  BOOL ReadFlash(BYTE* pPacket, BYTE* pOut) override {
    return Answered([&] { return m_link.ReadFlash(pPacket, pOut); });
  }
  BOOL ReadKeyColors(BYTE* pPacket, BYTE* pOut) override {
    return Answered([&] { return m_link.ReadKeyColors(pPacket, pOut); });
  }
  BOOL Query(BYTE* pPacket, BYTE* pOut) override {
    return Answered([&] { return m_link.Query(pPacket, pOut); });
  }
  void Pause(DWORD dwMilliseconds) override {
    if (!m_bFailed) m_link.Pause(dwMilliseconds);
  }

  // The link itself, for a transfer that judges its own answers (the macro image retries).
  IKeyboardLink& Inner() { return m_link; }
  void Fail() { m_bFailed = true; }
  bool Failed() const { return m_bFailed; }

 private:
  template <class F>
  BOOL Answered(F&& exchange) {
    if (m_bFailed) return FALSE;
    if (!exchange()) m_bFailed = true;
    return m_bFailed ? FALSE : TRUE;
  }

  IKeyboardLink& m_link;
  bool m_bFailed = false;
};

// The preset a mode with the preset turned off names (0 when it names none).
BYTE PresetOfMode(BYTE byMode) {
  const BYTE byPreset = static_cast<BYTE>(byMode & ~EFFECT_MODE_PRESET_OFF);
  return byPreset <= STATIC_PRESET_LAST ? byPreset : 0;
}

class CProfileWrite {
 public:
  CProfileWrite(IKeyboardLink& link, const ProfileWriteRecord& record, IProfileWriteHooks& hooks)
      : m_link(link), m_rec(record.settings), m_record(record), m_hooks(hooks) {}

  ProfileWriteResult Run() {
    if (m_record.bWriteMacros) WriteMacros();
    if (!m_link.Failed()) WriteRemapTable();
    WriteLedSettings();
    WriteEffect();
    WriteLightSettings();
    CloseWrites();
    m_hooks.Progress(ProfileWriteStep::Done);
    return std::move(m_result);
  }

 private:
  void Begin(ProfileWriteStep eStep) {
    m_eStep = eStep;
    m_hooks.Progress(eStep);
  }
  // Sends one command; the step it was in is where the write stopped when it is unanswered.
  void Send(const CommandPacket& packet) {
    m_link.SendCommand(packet.data());
    NoteStop();
  }
  void NoteStop() {
    if (m_link.Failed() && m_result.eStoppedAt == ProfileWriteStep::Done) m_result.eStoppedAt = m_eStep;
  }

  // The keyboard is to hold the record's macros, and only them: a committed area's list is
  // written; an area without the commit word holds no macros, so the list is empty and the
  // first block is erased (the keyboard's commit word with it). A count above 24 is not a block
  // this program writes; the keyboard's macros are left as they are.
  void WriteMacros() {
    Begin(ProfileWriteStep::Macros);
    std::vector<DeviceMacro> vecMacros;
    const MacroAreaStatus eArea = ParseMacroArea(m_record.pMacroArea, MACRO_BLOCK_SIZE, vecMacros);
    if (eArea == MacroAreaStatus::NoCommit) vecMacros.clear();
    if (eArea != MacroAreaStatus::BadCount) {
      m_hooks.MacrosTaken(vecMacros);
      const DWORD dwSize = CalcMacroImageSize(vecMacros);
      if (!MacroImageFits(dwSize)) {
        m_link.Fail();
      } else {
        // Over this link an unanswered erase ends the write: nothing after it goes out.
        EraseDataFlashBlocks(m_link, DATAFLASH_MACRO_BLOCK, MacroEraseBlockCount(dwSize));
        NoteStop();
        if (dwSize != 0 && !m_link.Failed()) {
          // The image builder clears the whole block itself. Its chunks are sent again when
          // unanswered, so they go over the link itself.
          auto pImage = std::make_unique_for_overwrite<BYTE[]>(MACRO_BLOCK_SIZE);
          if (!WriteMacroImage(m_link.Inner(), DATAFLASH_MACRO_BLOCK, vecMacros, pImage.get())) m_link.Fail();
        }
      }
      NoteStop();
      m_result.bMacrosWritten = !m_link.Failed();
      m_result.vecMacros = std::move(vecMacros);
    }
    m_hooks.MacrosDone();
  }

  // Data first, its header last, so an interrupted write leaves no tag.
  void WriteRemapTable() {
    Begin(ProfileWriteStep::RemapTable);
    // No other write of the table (a commit, Apply) runs between its erase and its header.
    std::scoped_lock flashLock(RemapFlashWriteLock());
    KeyRemapTable table;
    std::memcpy(&table, m_rec.abyRemapTable, sizeof table);
    TagRemapTable(table);
    m_hooks.TakeRemapTable(table);
    m_result.bRemapTableWritten = WriteRemapTableToFlash(m_link, table) != FALSE;
    NoteStop();
  }

  void WriteLedSettings() {
    Begin(ProfileWriteStep::LedSettings);
    m_hooks.LedSettingsTaken();
    Send(MakeCommand(VCMD_LED_MODE, LEDMODE_ON_OFF, m_rec.byLedOn));
    m_hooks.LedOnSent();
    Send(MakeCommand(VCMD_LED_MODE, LEDMODE_SIDE_LIGHT, m_rec.bySideLedMode));
    m_hooks.SideLightSent();
  }

  void WriteEffect() {
    Begin(ProfileWriteStep::Effect);
    m_hooks.BeforeEffect(m_link.Failed());
    const bool bPresetOff = (m_rec.byEffectMode & EFFECT_MODE_PRESET_OFF) != 0;
    if (m_rec.byLedOn) {
      switch (m_rec.byEffectKind) {
        case EFFECT_KIND_WAVE:
          Send(MakeCommand(VCMD_LED_MODE, LEDMODE_WAVE, m_rec.byEffectMode));
          break;
        case EFFECT_KIND_STATIC:
          // With the preset off the keys show the record's own colours: the preset the mode
          // names, then the colours, whose commit turns that preset off again.
          Send(MakeCommand(VCMD_LED_MODE, LEDMODE_PRESET, bPresetOff ? PresetOfMode(m_rec.byEffectMode) : m_rec.byEffectMode));
          if (bPresetOff) UploadKeyColors();
          break;
        case EFFECT_KIND_KEY_MASK:
          Send(MakeCommand(VCMD_LED_MODE, LEDMODE_KEY_MASK, 0));
          break;
        case EFFECT_KIND_KEYBOARD_COLORS:
          if (bPresetOff) {
            Send(MakeCommand(VCMD_LED_MODE, LEDMODE_PRESET, 0));
            UploadKeyColors();
          } else {
            Send(MakeCommand(VCMD_LED_MODE, LEDMODE_PRESET, m_rec.byEffectMode));
          }
          break;
        default:
          break;
      }
    }
    m_hooks.AfterEffect(m_link.Failed());
  }

  // Every key of the layout in batches of 15, the key mask with their bits, then the commit.
  void UploadKeyColors() {
    const int nKeys = LayoutKeySetSize(m_record.nLayout);
    m_hooks.KeyColorsChosen(nKeys);
    std::vector<LedKeyEntry> batch;
    for (int k = 0; k < nKeys; ++k) {
      batch.push_back(MakeLedKeyEntry(k, LedColor16FromColorRef(m_rec.clrKeys[k])));
      if (static_cast<int>(batch.size()) == LED_KEY_ENTRIES_MAX || k == nKeys - 1) {
        Send(*MakeSetKeyColors(batch));
        batch.clear();
      }
    }
    BYTE abyMask[LED_KEY_MASK_SIZE] = {};
    BYTE abyRead[LED_KEY_MASK_SIZE] = {};
    CommandPacket query = MakeCommand(VCMD_GET_KEY_MASK, QUERY_LENGTH_KEY_MASK);
    if (m_link.Query(query.data(), abyRead)) std::memcpy(abyMask, abyRead, LED_KEY_MASK_SIZE);
    NoteStop();
    for (int k = 0; k < nKeys; ++k) {
      BYTE byByte = 0, byBit = 0;
      if (LedKeyMaskBit(k, byByte, byBit) && byByte < LED_KEY_MASK_SIZE) abyMask[byByte] |= byBit;
    }
    m_hooks.KeyMaskBuilt(abyMask);
    Send(MakeSetKeyMask(std::span<const BYTE, LED_KEY_MASK_SIZE>(abyMask, LED_KEY_MASK_SIZE)));
    Send(MakeCommand(VCMD_COMMIT_LED));
    m_link.Pause(KEY_COLOR_COMMIT_PAUSE_MS);
  }

  void WriteLightSettings() {
    Begin(ProfileWriteStep::LightSettings);
    Send(MakeCommand(VCMD_LED_MODE, LEDMODE_RESET_STEP, m_record.byResetStep));
    Send(MakeCommand(VCMD_LED_MODE, LEDMODE_KEY_TOUCH, m_rec.byKeyTouchMode));
    Send(MakeCommand(VCMD_SET_SPEED, SPEED_SIDE_LIGHT, static_cast<BYTE>(SPEED_SLIDER_MAX - m_rec.bySideLedSpeed)));
    Send(MakeSetSideBrightness(m_rec.wSideLedBrightness, m_rec.wLedValueB));
    Send(MakeCommand(VCMD_SET_SPEED, SPEED_KEY_LIGHT, static_cast<BYTE>(SPEED_SLIDER_MAX - m_rec.byLedSpeed)));
    Send(MakeCommand(VCMD_SET_BRIGHTNESS, m_rec.byLedBrightness));
    m_hooks.BrightnessSent();
    Send(MakeCommand(VCMD_SET_BREATH, m_rec.byBreath));
    Send(MakeCommand(VCMD_SET_KNOB, m_rec.byKnobFunction));
    m_hooks.LightSettingsSent();
  }

  void CloseWrites() {
    Begin(ProfileWriteStep::CloseWrites);
    CloseRemapWrite(m_link);
    NoteStop();
  }

  CLinkUntilUnanswered m_link;
  const SettingsImage& m_rec;
  const ProfileWriteRecord& m_record;
  IProfileWriteHooks& m_hooks;
  ProfileWriteStep m_eStep = ProfileWriteStep::Macros;
  ProfileWriteResult m_result;
};

}  // namespace

ProfileWriteResult WriteProfile(IKeyboardLink& link, const ProfileWriteRecord& record, IProfileWriteHooks& hooks) {
  CKeyboardTransaction transaction;  // the whole series, pauses included
  return CProfileWrite(link, record, hooks).Run();
}
