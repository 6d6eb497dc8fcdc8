#include "device/KeyboardCommands.h"

#include "device/DeviceUpdate.h"
#include "device/KeyColorTransfer.h"
#include "device/KeyboardTransaction.h"
#include "device/MacroFlashTransfer.h"
#include "protocol/FlashRequest.h"
#include "protocol/FwVersion.h"
#include "protocol/LittleEndian.h"

namespace {

BOOL Send(IKeyboardLink& link, const CommandPacket& packet) { return link.SendCommand(packet.data()); }

// Sends packet through one of the link's queries; the byte read goes into byValue only with an
// answer.
BOOL AskOneByte(IKeyboardLink& link, BOOL (IKeyboardLink::*pfnQuery)(BYTE*, BYTE*), CommandPacket packet, BYTE& byValue) {
  BYTE byRead = byValue;
  if (!(link.*pfnQuery)(packet.data(), &byRead)) return FALSE;
  byValue = byRead;
  return TRUE;
}

}  // namespace

BOOL SetLedMode(IKeyboardLink& link, BYTE bySub, BYTE byValue) {
  return Send(link, MakeCommand(VCMD_LED_MODE, bySub, byValue));
}

BOOL SetBreath(IKeyboardLink& link, BYTE byOn) { return Send(link, MakeCommand(VCMD_SET_BREATH, byOn)); }

BOOL SetBrightness(IKeyboardLink& link, BYTE byLevel) { return Send(link, MakeCommand(VCMD_SET_BRIGHTNESS, byLevel)); }

BOOL SetSpeed(IKeyboardLink& link, BYTE byLight, int nSliderPos) {
  return Send(link, MakeCommand(VCMD_SET_SPEED, byLight, static_cast<BYTE>(SPEED_SLIDER_MAX - nSliderPos)));
}

BOOL SetSideBrightness(IKeyboardLink& link, WORD wA, WORD wB) { return Send(link, MakeSetSideBrightness(wA, wB)); }

BOOL SetKeyMask(IKeyboardLink& link, std::span<const BYTE, KEY_MASK_LENGTH> mask) {
  return Send(link, MakeSetKeyMask(mask));
}

BOOL FillKeyColor(IKeyboardLink& link, LedColor16 wColor) {
  const BOOL bOk = Send(link, MakeFillKeyColor(wColor));
  link.Pause(KEY_COLOR_COMMIT_PAUSE_MS);
  return bOk;
}

BOOL CommitLed(IKeyboardLink& link) {
  const BOOL bOk = Send(link, MakeCommand(VCMD_COMMIT_LED));
  link.Pause(KEY_COLOR_COMMIT_PAUSE_MS);
  return bOk;
}

BOOL BlackenKeys(IKeyboardLink& link, const std::vector<unsigned int>& vecKeys) {
  CKeyboardTransaction transaction;  // the whole series, pauses included
  BOOL bOk = FillKeyColor(link, 0);
  std::vector<LedKeyEntry> batch;
  for (std::size_t i = 0; i < vecKeys.size(); ++i) {
    batch.push_back(MakeLedKeyEntry(static_cast<int>(vecKeys[i]), 0));
    if (batch.size() == static_cast<std::size_t>(LED_KEY_ENTRIES_MAX) || i + 1 == vecKeys.size()) {
      if (!Send(link, *MakeSetKeyColors(batch))) bOk = FALSE;
      batch.clear();
    }
  }
  if (!CommitLed(link)) bOk = FALSE;
  return bOk;
}

BOOL SetPollingRate(IKeyboardLink& link, BYTE byCode) { return Send(link, MakeCommand(VCMD_POLLING_RATE, byCode)); }

BOOL QueryOneValue(IKeyboardLink& link, BYTE byCommand, BYTE& byValue) {
  return AskOneByte(link, &IKeyboardLink::QueryValue, MakeCommand(byCommand, QUERY_LENGTH_ONE_BYTE), byValue);
}

BOOL QueryOneByte(IKeyboardLink& link, BYTE byCommand, BYTE& byValue) {
  return AskOneByte(link, &IKeyboardLink::Query, MakeCommand(byCommand, QUERY_LENGTH_ONE_BYTE), byValue);
}

BOOL QueryLightSpeed(IKeyboardLink& link, BYTE byLight, BYTE& bySpeed) {
  return AskOneByte(link, &IKeyboardLink::QuerySub, MakeCommand(VCMD_GET_SPEED, byLight, QUERY_LENGTH_ONE_BYTE), bySpeed);
}

BOOL SetLayout(IKeyboardLink& link, BYTE byLayout) { return Send(link, MakeCommand(VCMD_SET_LAYOUT, byLayout)); }

BOOL SetKnob(IKeyboardLink& link, BYTE byFunction) { return Send(link, MakeCommand(VCMD_SET_KNOB, byFunction)); }

std::optional<DWORD> QueryFirmwareVersion(IKeyboardLink& link) {
  CommandPacket packet = MakeCommand(VCMD_GET_FW_VERSION);
  BYTE abyVersion[FW_VERSION_LENGTH] = {};
  if (!link.GetFwVersion(packet.data(), abyVersion)) return std::nullopt;
  return PackFwVersion(abyVersion[0], abyVersion[1], abyVersion[2]);
}

BOOL EraseDataFlashBlocks(IKeyboardLink& link, DWORD dwBase, DWORD dwBlocks) {
  CKeyboardTransaction transaction;  // the whole series, pauses included
  BOOL bOk = TRUE;
  for (DWORD k = 0; k < dwBlocks; ++k) {
    if (!Send(link, MakeFlashErase(FLASHSPACE_DATAFLASH, dwBase + k * DATAFLASH_ERASE_BLOCK, DATAFLASH_ERASE_BLOCK)))
      bOk = FALSE;
    link.Pause(MACRO_ERASE_PAUSE_MS);
  }
  return bOk;
}

std::optional<BootIdentity> ReadBootIdentity(CDeviceUpdate& device) {
  const CommandPacket request = *MakeFlashRead(FLASHSPACE_DATAFLASH, DATAFLASH_BOOT_ID, BOOT_DEVICE_ID_SIZE);
  if (!device.BootRead(request.data())) return std::nullopt;
  // u16 product id, then u16 vendor id.
  return BootIdentity{LoadLe16(g_BootDeviceId + 2), LoadLe16(g_BootDeviceId)};
}

BOOL RestartIntoApplication(CDeviceUpdate& device) {
  const CommandPacket restart = MakeRestart();
  return device.BootCommand(restart.data());
}
