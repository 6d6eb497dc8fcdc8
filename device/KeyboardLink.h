// What the keyboard's sequences need of the keyboard: one exchange per call and the fixed
// pauses the keyboard needs between operations. The device-command object (CDeviceUpdate)
// implements it over HID; tests put the software keyboard or a scripted link behind it.
//
// The sequences (the read-back, the profile write, the keyboard commands, the remap,
// key-colour and macro-flash transfers) are written against this interface only, so that their
// byte sequences and their handling of a missing or wrong answer are the same whatever carries
// the packets.
#pragma once

#include "platform/win32/kernel/WinTypes.h"

class IKeyboardLink {
 public:
  virtual ~IKeyboardLink() = default;

  // Sends one 64-byte command packet; TRUE when a reply arrived (its content not looked at).
  virtual BOOL SendCommand(const BYTE* pPacket) = 0;
  // Sends one F2 flash write; TRUE only when a reply echoing the command arrived. A link that
  // cannot see the reply's content answers as SendCommand does.
  virtual BOOL WriteFlash(const BYTE* pPacket) { return SendCommand(pPacket); }
  // Sends a 64-byte F3 read request; TRUE, with packet byte 1 data bytes from reply byte 2
  // copied to pOut, when the reply echoed the command. pOut is untouched otherwise.
  virtual BOOL ReadFlash(BYTE* pPacket, BYTE* pOut) = 0;
  // 12 n: TRUE, with 4 x n bytes from reply byte 2 copied to pOut, when the reply echoed the
  // command. pOut is untouched otherwise.
  virtual BOOL ReadKeyColors(BYTE* pPacket, BYTE* pOut) {
    (void)pPacket;
    (void)pOut;
    return FALSE;
  }
  // A query: TRUE, with packet byte 1 bytes from reply byte 1 copied to pOut, when the reply
  // echoed the command.
  virtual BOOL Query(BYTE* pPacket, BYTE* pOut) {
    (void)pPacket;
    (void)pOut;
    return FALSE;
  }
  // A query whose length is packet byte 2 (17 s 01): TRUE, with that many bytes from reply
  // byte 1 copied to pOut, when the reply echoed the command.
  virtual BOOL QuerySub(BYTE* pPacket, BYTE* pOut) {
    (void)pPacket;
    (void)pOut;
    return FALSE;
  }
  // A value query (23 00, 26 00, 28 00): the length is given in packet byte 1, which is set to
  // 0 in the caller's packet and goes out as 0; that many bytes from reply byte 1 to pOut.
  virtual BOOL QueryValue(BYTE* pPacket, BYTE* pOut) {
    (void)pPacket;
    (void)pOut;
    return FALSE;
  }
  // F0: TRUE, with the three version bytes from reply byte 1 copied to abyOut, when the reply
  // echoed the command.
  virtual BOOL GetFwVersion(BYTE* pPacket, BYTE abyOut[3]) {
    (void)pPacket;
    (void)abyOut;
    return FALSE;
  }
  // A fixed pause the keyboard needs between operations.
  virtual void Pause(DWORD dwMilliseconds) = 0;
  // Progress of a block read, in percent, and its end.
  virtual void SetReadProgress(int nPercent) { (void)nPercent; }
  virtual void EndReadProgress() {}
};
