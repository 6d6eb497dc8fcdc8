// The profile write: a whole settings record into the keyboard, as one sequence over the
// keyboard link. In order:
//   1. the macro block, when the record's macros are written: a committed area's macros (erase
//      the blocks the image takes, then the image and its commit word); an area without the
//      commit word holds no macros (the first block is erased, so the keyboard holds none);
//   2. the remap table (data first, its header last) under RemapFlashWriteLock();
//   3. LED on or off, the side light;
//   4. the effect: 1A 02 wave, 1A 07 preset, 1A 04 key mask; for static colours with the
//      preset off, 1A 07 with the mode's preset, and for keyboard colours with the preset off
//      1A 07 00, each followed by the record's key colours (every key of the layout in batches
//      of 15, the key mask 1B 11 with their bits set, 1C, 13);
//   5. the reset step, key touch, side speed, side brightness, key speed, brightness, breath,
//      knob;
//   6. command 07, which closes the series of writes.
// The first exchange without an answer stops the sends: what follows would not reach the
// keyboard either. The steps still run to their end, so the caller's hooks see every step and
// can give its controls back.
//
// No windows here: the caller restyles its controls from the hooks, which run on the calling
// thread in the order of the sends, and from the result.
#pragma once

#include <vector>

#include "device/KeyboardLink.h"
#include "protocol/CommandPacket.h"
#include "protocol/DeviceMacro.h"
#include "protocol/RemapTable.h"
#include "protocol/SettingsImage.h"

// The steps of a write, in their order.
enum class ProfileWriteStep {
  Macros,
  RemapTable,
  LedSettings,
  Effect,
  LightSettings,
  CloseWrites,
  Done,  // the write has ended (whole or not)
};

// What the write puts into the keyboard.
struct ProfileWriteRecord {
  // The working record: lights, knob, key colours, the remap table.
  const SettingsImage& settings;
  // The macro area to write (SETTINGS_MACRO_AREA_SIZE bytes): the applied profile's.
  const BYTE* pMacroArea = nullptr;
  bool bWriteMacros = true;
  // The keys of a colour upload: 0 US, 1 UK, 2 KR (LayoutKeySetSize).
  int nLayout = 0;
  // The value of 1A 08, the LED reset step.
  BYTE byResetStep = 0;
};

// What the caller does between the sends; every hook runs on the writing thread. bFailed: an
// exchange went unanswered so far.
class IProfileWriteHooks {
 public:
  virtual ~IProfileWriteHooks() = default;

  // A step begins; ProfileWriteStep::Done when the write has ended.
  virtual void Progress(ProfileWriteStep eStep) { (void)eStep; }
  // The macros the keyboard is to hold (none for an area without the commit word), before
  // anything of them is sent.
  virtual void MacrosTaken(const std::vector<DeviceMacro>& vecMacros) { (void)vecMacros; }
  // The macro step has ended (it ran because the record's macros are written).
  virtual void MacrosDone() {}
  // Right before the table's erase, under RemapFlashWriteLock(): table holds the record's
  // table with its tag; a caller whose working copy is the one to write puts it in.
  virtual void TakeRemapTable(KeyRemapTable& table) { (void)table; }
  // Before 1A 01: the LED settings of the record are about to go out.
  virtual void LedSettingsTaken() {}
  virtual void LedOnSent() {}
  virtual void SideLightSent() {}
  // Around the effect's commands (also with the lighting off, when none is sent).
  virtual void BeforeEffect(bool bFailed) { (void)bFailed; }
  virtual void AfterEffect(bool bFailed) { (void)bFailed; }
  // The colour upload of static or keyboard colours with the preset off: keys 0..nKeys-1 with the
  // record's colours are about to go out; then the key mask that goes with them.
  virtual void KeyColorsChosen(int nKeys) { (void)nKeys; }
  virtual void KeyMaskBuilt(const BYTE (&abyMask)[LED_KEY_MASK_SIZE]) { (void)abyMask; }
  // After 16 (brightness), and after the last of the light settings (27).
  virtual void BrightnessSent() {}
  virtual void LightSettingsSent() {}
};

// What a write did.
struct ProfileWriteResult {
  // The step whose exchange went unanswered first; Done when every exchange was answered.
  ProfileWriteStep eStoppedAt = ProfileWriteStep::Done;
  // The macros the keyboard was to hold (empty also when the area was not written from), and
  // whether their block reached the keyboard whole.
  std::vector<DeviceMacro> vecMacros;
  bool bMacrosWritten = false;
  bool bRemapTableWritten = false;

  bool Failed() const { return eStoppedAt != ProfileWriteStep::Done; }
};

// Runs the whole write over link. Pauses go through the link, and none is taken after an
// exchange went unanswered.
ProfileWriteResult WriteProfile(IKeyboardLink& link, const ProfileWriteRecord& record, IProfileWriteHooks& hooks);
