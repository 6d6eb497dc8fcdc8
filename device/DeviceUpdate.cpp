#include "device/DeviceUpdate.h"

#include <cstring>

#include "protocol/CommandPacket.h"
#include "protocol/FlashRequest.h"
#include "protocol/LedColor16.h"
#include "protocol/ReplyReport.h"
#include "platform/win32/kernel/Clock.h"

BYTE g_abyKeyColorReply[KEY_COLOR_REPLY_SIZE] = {};

namespace {

std::mutex& KeyColorReplyLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

CDeviceUpdate::~CDeviceUpdate() { CloseChannel(); }

void CDeviceUpdate::CloseChannel() {
  std::lock_guard<std::mutex> lock(m_channelLock);
  m_HidCmd.m_IO.Close();
  if (m_usVID != 0 || m_usPID != 0) CloseDeviceLink(m_usVID, m_usPID);
}

BOOL CDeviceUpdate::ReadExchange(CHidCmd& channel, WORD wVendorId, WORD wProductId,
                                 const BYTE* pPacket, std::size_t dataOffset, std::size_t n,
                                 BYTE* pOut) {
  const BYTE byCommand = pPacket[PACKET_COMMAND];
  DWORD nRead = 0;
  if (!channel.Exchange(wVendorId, wProductId, pPacket, &nRead)) {
    m_eLastFailure = channel.LastFailure();
    return FALSE;
  }
  // The reply after the report id, as long as the device made it.
  m_eLastFailure = JudgeReadReply(channel.m_abyReport, nRead, byCommand, dataOffset, n, pOut);
  return m_eLastFailure == HIDFAIL_NONE ? TRUE : FALSE;
}

BOOL CDeviceUpdate::MemberReadExchange(const BYTE* pPacket, std::size_t dataOffset, std::size_t n,
                                       BYTE* pOut) {
  std::lock_guard<std::mutex> lock(m_channelLock);
  return ReadExchange(m_HidCmd, m_usVID, m_usPID, pPacket, dataOffset, n, pOut);
}

BOOL CDeviceUpdate::SendCommand(const BYTE* pPacket) {
  CHidCmd channel;
  DWORD nRead = 0;
  const BOOL bOk = channel.Exchange(m_usVID, m_usPID, pPacket, &nRead);
  m_eLastFailure = channel.LastFailure();
  return bOk;
}

BOOL CDeviceUpdate::WriteFlash(const BYTE* pPacket) {
  CHidCmd channel;
  DWORD nRead = 0;
  if (!channel.Exchange(m_usVID, m_usPID, pPacket, &nRead)) {
    m_eLastFailure = channel.LastFailure();
    return FALSE;
  }
  m_eLastFailure = JudgeWriteReply(channel.m_abyReport, nRead, pPacket[PACKET_COMMAND]);
  return m_eLastFailure == HIDFAIL_NONE ? TRUE : FALSE;
}

BOOL CDeviceUpdate::Query(BYTE* pPacket, BYTE* pOut) {
  const std::size_t n = pPacket[PACKET_ARG1];
  if (n > REPLY_QUERY_DATA_MAX) return FALSE;
  return MemberReadExchange(pPacket, REPLY_QUERY_DATA, n, pOut);
}

BOOL CDeviceUpdate::QuerySub(BYTE* pPacket, BYTE* pOut) {
  const std::size_t n = pPacket[PACKET_ARG2];
  if (n > REPLY_QUERY_DATA_MAX) return FALSE;
  return MemberReadExchange(pPacket, REPLY_QUERY_DATA, n, pOut);
}

BOOL CDeviceUpdate::QueryValue(BYTE* pPacket, BYTE* pOut) {
  const std::size_t n = pPacket[PACKET_ARG1];
  if (n > REPLY_QUERY_DATA_MAX) return FALSE;
  // The value queries (23 00, 26 00, 28 00) go out with byte 1 = 0; the caller gave the
  // length there.
  pPacket[PACKET_ARG1] = 0;
  return MemberReadExchange(pPacket, REPLY_QUERY_DATA, n, pOut);
}

BOOL CDeviceUpdate::GetFwVersion(BYTE* pPacket, BYTE abyOut[3]) {
  return MemberReadExchange(pPacket, REPLY_QUERY_DATA, FW_VERSION_LENGTH, abyOut);
}

BOOL CDeviceUpdate::ReadFlash(BYTE* pPacket, BYTE* pOut) {
  const std::size_t n = pPacket[FLASHREQ_LENGTH];
  if (n == 0 || n > FLASHREQ_DATA_MAX) return FALSE;
  return MemberReadExchange(pPacket, REPLY_BLOCK_DATA, n, pOut);
}

BOOL CDeviceUpdate::ReadKeyColors(BYTE* pPacket) {
  const std::size_t n = pPacket[PACKET_ARG1];
  if (n == 0 || n > static_cast<std::size_t>(LED_KEY_ENTRIES_MAX)) return FALSE;
  CHidCmd channel;
  BYTE abyColors[KEY_COLOR_REPLY_SIZE];
  if (!ReadExchange(channel, m_usVID, m_usPID, pPacket, REPLY_BLOCK_DATA, n * LED_KEY_ENTRY_SIZE,
                    abyColors)) {
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(KeyColorReplyLock());
  std::memcpy(g_abyKeyColorReply, abyColors, n * LED_KEY_ENTRY_SIZE);
  return TRUE;
}

BOOL CDeviceUpdate::ReadKeyColors(BYTE* pPacket, BYTE* pOut) {
  if (!ReadKeyColors(pPacket)) return FALSE;
  std::lock_guard<std::mutex> lock(KeyColorReplyLock());
  std::memcpy(pOut, g_abyKeyColorReply, pPacket[PACKET_ARG1] * LED_KEY_ENTRY_SIZE);
  return TRUE;
}

void CDeviceUpdate::Pause(DWORD dwMilliseconds) { ::Sleep(dwMilliseconds); }

void CDeviceUpdate::SetReadProgress(int nPercent) {
  m_nLastPercent = nPercent;
  if (m_onProgress) m_onProgress(nPercent);
}

BOOL CDeviceUpdate::ReadFlashAlt(BYTE* pPacket, BYTE* pOut) {
  const std::size_t n = pPacket[FLASHREQ_LENGTH];
  if (n == 0 || n > FLASHREQ_DATA_MAX) return FALSE;
  CHidCmd channel;
  return ReadExchange(channel, m_usAltVID1, m_usLdromPID, pPacket, REPLY_BLOCK_DATA, n, pOut);
}
