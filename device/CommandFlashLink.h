// CCommandFlashLink: the macro-block transfer (macros/MacroFlashTransfer.h) over a command
// object, for the read-back and the profile writer of the main window. It counts the
// exchanges that got no usable reply, so that the caller can tell a block that was read or
// written whole from one that was not.
#pragma once

#include "device/DeviceUpdate.h"
#include "macros/MacroFlashTransfer.h"
#include "platform/win32/Clock.h"

class CCommandFlashLink : public IMacroFlashLink {
 public:
  explicit CCommandFlashLink(CDeviceUpdate& device) : m_device(device) {}

  BOOL SendCommand(const BYTE* pPacket) override {
    const BOOL bOk = m_device.SendCommand(pPacket);
    if (!bOk) ++m_nFailed;
    return bOk;
  }
  BOOL ReadFlash(BYTE* pPacket, BYTE* pOut) override {
    const BOOL bOk = m_device.ReadFlash(pPacket, pOut);
    if (!bOk) ++m_nFailed;
    return bOk;
  }
  void Pause(DWORD dwMilliseconds) override { Sleep(dwMilliseconds); }

  // Exchanges since construction that got no usable reply.
  int FailedCount() const { return m_nFailed; }

 private:
  CDeviceUpdate& m_device;
  int m_nFailed = 0;
};
