// The keyboard link of the transfers (device/KeyboardLink.h) with the test keyboard behind it:
// each call is one exchange with TestKeyboardLink, and the reply is judged as the device-command
// object judges it (the echo of the command byte; data from reply byte 1 or 2). Pauses are
// recorded, not slept.
#pragma once

#include <cstring>
#include <vector>

#include "protocol/CommandPacket.h"
#include "protocol/FlashRequest.h"
#include "device/KeyboardLink.h"
#include "protocol/LedColor16.h"
#include "protocol/ReplyReport.h"
#include "support/TestKeyboardLink.h"

namespace tv::testing {

class KeyboardLinkOnTestKeyboard : public IKeyboardLink {
 public:
  BOOL SendCommand(const BYTE* pPacket) override { return keyboard.Exchange(pPacket) ? TRUE : FALSE; }
  BOOL WriteFlash(const BYTE* pPacket) override {
    const auto reply = keyboard.Exchange(pPacket);
    return reply && (*reply)[REPLY_ECHO] == pPacket[PACKET_COMMAND] ? TRUE : FALSE;
  }
  BOOL ReadFlash(BYTE* pPacket, BYTE* pOut) override {
    return Take(pPacket, REPLY_BLOCK_DATA, pPacket[FLASHREQ_LENGTH], pOut);
  }
  BOOL ReadKeyColors(BYTE* pPacket, BYTE* pOut) override {
    return Take(pPacket, REPLY_BLOCK_DATA, pPacket[PACKET_ARG1] * LED_KEY_ENTRY_SIZE, pOut);
  }
  BOOL Query(BYTE* pPacket, BYTE* pOut) override { return Take(pPacket, REPLY_QUERY_DATA, pPacket[PACKET_ARG1], pOut); }
  BOOL QuerySub(BYTE* pPacket, BYTE* pOut) override {
    return Take(pPacket, REPLY_QUERY_DATA, pPacket[PACKET_ARG2], pOut);
  }
  BOOL QueryValue(BYTE* pPacket, BYTE* pOut) override {
    const std::size_t n = pPacket[PACKET_ARG1];
    pPacket[PACKET_ARG1] = 0;
    return Take(pPacket, REPLY_QUERY_DATA, n, pOut);
  }
  BOOL GetFwVersion(BYTE* pPacket, BYTE abyOut[3]) override {
    return Take(pPacket, REPLY_QUERY_DATA, FW_VERSION_LENGTH, abyOut);
  }
  void Pause(DWORD ms) override { pauses.push_back(ms); }

  TestKeyboardLink keyboard;
  std::vector<DWORD> pauses;

 private:
  BOOL Take(const BYTE* pPacket, std::size_t offset, std::size_t n, BYTE* pOut) {
    const auto reply = keyboard.Exchange(pPacket);
    if (!reply || (*reply)[REPLY_ECHO] != pPacket[PACKET_COMMAND]) return FALSE;
    std::memcpy(pOut, reply->data() + offset, n);
    return TRUE;
  }
};

}  // namespace tv::testing
