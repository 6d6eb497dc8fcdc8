#include "device/HidCmd.h"

#include <cstring>
#include <map>
#include <memory>

#include "platform/hid/HidFile.h"
#include "platform/win32/Sync.h"

std::unique_lock<std::mutex> LockDeviceExchange(WORD wVendorId, WORD wProductId) {
  // Never destroyed: exchanges may still run on worker threads while the process ends.
  static std::mutex* tableLock = new std::mutex;
  static auto* table = new std::map<DWORD, std::unique_ptr<std::mutex>>;
  std::mutex* device = nullptr;
  {
    std::lock_guard<std::mutex> lock(*tableLock);
    std::unique_ptr<std::mutex>& slot = (*table)[(static_cast<DWORD>(wVendorId) << 16) | wProductId];
    if (!slot) slot = std::make_unique<std::mutex>();
    device = slot.get();
  }
  return std::unique_lock<std::mutex>(*device);
}

CHidCmd::~CHidCmd() { m_IO.Close(); }

BOOL CHidCmd::Transfer(HANDLE hFile, bool bWrite, DWORD* pnDone) {
  HANDLE hEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (hEvent == nullptr) return FALSE;
  OVERLAPPED overlapped{};
  overlapped.hEvent = hEvent;

  DWORD nDone = 0;
  const BOOL bDoneAtOnce =
      bWrite ? WriteFile(hFile, m_abyReport, HID_REPORT_SIZE, &nDone, &overlapped)
             : ReadFile(hFile, m_abyReport, HID_REPORT_SIZE, &nDone, &overlapped);
  BOOL bOk = bDoneAtOnce;
  if (!bDoneAtOnce) {
    if (GetLastError() != ERROR_IO_PENDING) {
      // Failed at once: nothing is pending, nothing to wait for.
      CloseHandle(hEvent);
      return FALSE;
    }
    if (WaitForSingleObject(hEvent, HID_TRANSFER_TIMEOUT_MS) == WAIT_OBJECT_0) {
      bOk = GetOverlappedResult(hFile, &overlapped, &nDone, FALSE);
    } else {
      // The request still refers to m_abyReport and to this OVERLAPPED record: cancel it and
      // wait for its end before either goes away or is used again.
      CancelIo(hFile);
      DWORD nIgnored = 0;
      GetOverlappedResult(hFile, &overlapped, &nIgnored, TRUE);
      bOk = FALSE;
    }
  }
  CloseHandle(hEvent);
  if (pnDone) *pnDone = bOk ? nDone : 0;
  return bOk;
}

BOOL CHidCmd::WriteReport(const BYTE* pPacket) {
  m_abyReport[HID_REPORT_ID] = 0;
  std::memcpy(m_abyReport + HID_REPORT_PAYLOAD, pPacket, HID_REPORT_SIZE - HID_REPORT_PAYLOAD);
  return Transfer(m_IO.m_hWrite, true, nullptr);
}

BOOL CHidCmd::ReadReport(DWORD* pnRead) {
  DWORD nRead = 0;
  const BOOL bOk = Transfer(m_IO.m_hRead, false, &nRead) && nRead > 0;
  if (pnRead) *pnRead = bOk ? nRead : 0;
  return bOk;
}

BOOL CHidCmd::Exchange(WORD wVendorId, WORD wProductId, const BYTE* pPacket, DWORD* pnRead) {
  if (pnRead) *pnRead = 0;
  std::unique_lock<std::mutex> exchange = LockDeviceExchange(wVendorId, wProductId);
  if (!m_IO.OpenDevice(wVendorId, wProductId)) return FALSE;
  BOOL bOk = WriteReport(pPacket) && ReadReport(pnRead);
  m_IO.Close();
  return bOk;
}

BOOL IsDevicePresent(const WORD awIds[2]) {
  CHidCmd probe;
  const BOOL bPresent = probe.m_IO.OpenDevice(awIds[0], awIds[1]);
  probe.m_IO.Close();
  return bPresent;
}
