// A command channel: one 65-byte report buffer and the handles of the collection it talks to.
// An exchange opens the collection, writes one output report (report id 0 and a 64-byte
// command packet), reads one input report and closes the collection again; each transfer waits
// at most 2,000 ms on the program's clock.
//
// One exchange is atomic per device: every input report reaches every open handle of the
// collection, so two exchanges with the same device at once could take each other's replies.
// An exchange holds the device's exchange lock from the open to the close.
#pragma once

#include <cstddef>
#include <mutex>

#include "device/HidIO.h"
#include "platform/win32/WinTypes.h"

inline constexpr std::size_t HID_REPORT_SIZE = 65;  // report id + 64 bytes
inline constexpr std::size_t HID_REPORT_ID = 0;
inline constexpr std::size_t HID_REPORT_PAYLOAD = 1;
inline constexpr DWORD HID_TRANSFER_TIMEOUT_MS = 2000;

// Held around one exchange with the device (vendor id, product id), from its open to its
// close. Not recursive; exchanges with other devices run freely.
std::unique_lock<std::mutex> LockDeviceExchange(WORD wVendorId, WORD wProductId);

class CHidCmd {
 public:
  CHidCmd() = default;
  virtual ~CHidCmd();
  CHidCmd(const CHidCmd&) = delete;
  CHidCmd& operator=(const CHidCmd&) = delete;

  // Sends the 64 bytes at pPacket as one output report. TRUE only when the write completed
  // successfully within 2,000 ms; a write that fails at once returns FALSE at once; one that
  // times out is cancelled and its end awaited before this returns.
  BOOL WriteReport(const BYTE* pPacket);
  // Reads one input report into m_abyReport. TRUE when at least one byte arrived within
  // 2,000 ms; *pnRead counts the report id, so the payload is bytes 1..*pnRead - 1.
  BOOL ReadReport(DWORD* pnRead);

  // One whole exchange under the device's exchange lock: open, write, read, close. TRUE when
  // a reply of at least one byte arrived; it stays in m_abyReport, its length in *pnRead.
  BOOL Exchange(WORD wVendorId, WORD wProductId, const BYTE* pPacket, DWORD* pnRead);

  BYTE m_abyReport[HID_REPORT_SIZE] = {};
  CHidIO m_IO;

 private:
  BOOL Transfer(HANDLE hFile, bool bWrite, DWORD* pnDone);
};

// Whether a device with these ids (vendor id first, product id second) is attached; no
// report is exchanged.
BOOL IsDevicePresent(const WORD awIds[2]);
