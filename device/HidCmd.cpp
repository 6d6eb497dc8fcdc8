#include "device/HidCmd.h"

#include <cstring>
#include <map>
#include <memory>

#include "device/KeyboardTransaction.h"
#include "platform/hid/Hid.h"
#include "platform/hid/HidFile.h"
#include "platform/hid/HidTrace.h"
#include "platform/win32/kernel/Sync.h"

namespace {

// One device's link: its exchange lock and the handles kept open between exchanges.
struct DeviceLink {
  std::mutex exchange;
  CHidIO io;  // under `exchange`
};

DeviceLink& LinkOf(WORD wVendorId, WORD wProductId) {
  // Never destroyed: exchanges may still run on worker threads while the process ends.
  static std::mutex* tableLock = new std::mutex;
  static auto* table = new std::map<DWORD, std::unique_ptr<DeviceLink>>;
  std::lock_guard<std::mutex> lock(*tableLock);
  std::unique_ptr<DeviceLink>& slot = (*table)[(static_cast<DWORD>(wVendorId) << 16) | wProductId];
  if (!slot) slot = std::make_unique<DeviceLink>();
  return *slot;
}

}  // namespace

void CloseDeviceLink(WORD wVendorId, WORD wProductId) {
  DeviceLink& link = LinkOf(wVendorId, wProductId);
  std::lock_guard<std::mutex> lock(link.exchange);
  link.io.Close();
}

CHidCmd::~CHidCmd() { m_IO.Close(); }

CHidCmd::TransferEnd CHidCmd::Transfer(HANDLE hFile, bool bWrite, DWORD* pnDone) {
  if (pnDone) *pnDone = 0;
  HANDLE hEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (hEvent == nullptr) {
    m_eLastFailure = HIDFAIL_DEVICE_LEFT;
    return TransferEnd::FailedAtOnce;
  }
  OVERLAPPED overlapped{};
  overlapped.hEvent = hEvent;

  DWORD nDone = 0;
  const BOOL bDoneAtOnce =
      bWrite ? WriteFile(hFile, m_abyReport, HID_REPORT_SIZE, &nDone, &overlapped)
             : ReadFile(hFile, m_abyReport, HID_REPORT_SIZE, &nDone, &overlapped);
  BOOL bOk = bDoneAtOnce;
  if (!bDoneAtOnce) {
    const DWORD dwError = GetLastError();
    if (dwError != ERROR_IO_PENDING) {
      // Failed at once: nothing is pending, nothing was sent, nothing to wait for.
      CloseHandle(hEvent);
      m_eLastFailure = HidFailureFromError(dwError);
      return TransferEnd::FailedAtOnce;
    }
    if (WaitForSingleObject(hEvent, HID_TRANSFER_TIMEOUT_MS) == WAIT_OBJECT_0) {
      bOk = GetOverlappedResult(hFile, &overlapped, &nDone, FALSE);
      if (!bOk) m_eLastFailure = HidFailureFromError(GetLastError());
    } else {
      // The request still refers to m_abyReport and to this OVERLAPPED record: cancel it and
      // wait for its end before either goes away or is used again.
      CancelIo(hFile);
      DWORD nIgnored = 0;
      GetOverlappedResult(hFile, &overlapped, &nIgnored, TRUE);
      bOk = FALSE;
      m_eLastFailure = HIDFAIL_TIMEOUT;
    }
  }
  CloseHandle(hEvent);
  if (!bOk) return TransferEnd::Failed;
  if (pnDone) *pnDone = nDone;
  HidTraceReport(hFile, bWrite ? TRUE : FALSE, m_abyReport, nDone);
  return TransferEnd::Done;
}

CHidCmd::TransferEnd CHidCmd::Write(HANDLE hFile, const BYTE* pPacket) {
  m_abyReport[HID_REPORT_ID] = 0;
  std::memcpy(m_abyReport + HID_REPORT_PAYLOAD, pPacket, HID_REPORT_SIZE - HID_REPORT_PAYLOAD);
  return Transfer(hFile, true, nullptr);
}

CHidCmd::TransferEnd CHidCmd::Read(HANDLE hFile, DWORD* pnRead) {
  DWORD nRead = 0;
  TransferEnd end = Transfer(hFile, false, &nRead);
  if (end == TransferEnd::Done && nRead == 0) {
    m_eLastFailure = HIDFAIL_SHORT_REPLY;  // an empty reply counts as none
    end = TransferEnd::Failed;
  }
  if (pnRead) *pnRead = end == TransferEnd::Done ? nRead : 0;
  return end;
}

BOOL CHidCmd::WriteReport(const BYTE* pPacket) {
  m_eLastFailure = HIDFAIL_NONE;
  return Write(m_IO.m_hWrite, pPacket) == TransferEnd::Done;
}

BOOL CHidCmd::Exchange(WORD wVendorId, WORD wProductId, const BYTE* pPacket, DWORD* pnRead) {
  if (pnRead) *pnRead = 0;
  m_eLastFailure = HIDFAIL_NONE;
  // A series another thread holds runs whole before this request goes out.
  CKeyboardTransaction transaction(wVendorId, wProductId);
  DeviceLink& link = LinkOf(wVendorId, wProductId);
  std::lock_guard<std::mutex> exchange(link.exchange);
  CHidIO& io = link.io;
  // Handles kept from an earlier exchange may have gone stale (the device left, perhaps to
  // come back under a new path); those are opened once more, as long as nothing was written.
  const bool bWasOpen = io.IsOpen();
  bool bMayReopen = bWasOpen;
  for (;;) {
    if (!io.IsOpen()) {
      const BOOL bSeen = io.OpenDeviceShared(wVendorId, wProductId);
      if (!bSeen || !io.IsOpen()) {
        // A device that was open a moment ago and cannot be found now has left.
        m_eLastFailure = bWasOpen && io.LastFailure() == HIDFAIL_ABSENT ? HIDFAIL_DEVICE_LEFT
                                                                       : io.LastFailure();
        io.Close();
        return FALSE;
      }
    }
    // Reports that arrived since the last exchange (a late reply, an event report) are not
    // the reply to this request.
    HidD_FlushQueue(io.m_hRead);
    const TransferEnd written = Write(io.m_hWrite, pPacket);
    if (written == TransferEnd::Done) break;
    io.Close();
    if (written == TransferEnd::FailedAtOnce && bMayReopen && m_eLastFailure == HIDFAIL_DEVICE_LEFT) {
      bMayReopen = false;
      continue;
    }
    return FALSE;
  }
  if (Read(io.m_hRead, pnRead) != TransferEnd::Done) {
    io.Close();
    return FALSE;
  }
  return TRUE;
}

BOOL IsDevicePresent(const WORD awIds[2]) {
  CHidCmd probe;
  const BOOL bPresent = probe.m_IO.OpenDevice(awIds[0], awIds[1]);
  probe.m_IO.Close();
  return bPresent;
}
