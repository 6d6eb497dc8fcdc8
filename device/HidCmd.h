// A command channel: one 65-byte report buffer and the handles of the collection it talks to.
// An exchange writes one output report (report id 0 and a 64-byte command packet) and reads
// one input report; each transfer waits at most 2,000 ms on the program's clock.
//
// The keyboard sets the pace, not the host: each device has one read/write handle on its
// command collection that stays open between exchanges (a read-back is about 1,260 of them), held by
// the device's link and used only under its exchange lock. Before each request the input
// reports that arrived since the last one are dropped, so a stale report that looks like a
// reply is never taken for one. Any failure drops the handle; when it went stale (the
// device left and perhaps came back) before anything was written, they are opened once more.
//
// One exchange is atomic per device: every input report reaches every open handle of the
// collection, so two exchanges with the same device at once could take each other's replies.
// An exchange holds the device's exchange lock from the first write to the reply. A whole series
// of exchanges is atomic too: each exchange first takes the device's transaction
// (device/KeyboardTransaction.h), which a series holds for its whole length.
#pragma once

#include <cstddef>
#include <mutex>

#include "device/HidIO.h"
#include "platform/win32/kernel/WinTypes.h"

inline constexpr std::size_t HID_REPORT_SIZE = 65;  // report id + 64 bytes
inline constexpr std::size_t HID_REPORT_ID = 0;
inline constexpr std::size_t HID_REPORT_PAYLOAD = 1;
inline constexpr DWORD HID_TRANSFER_TIMEOUT_MS = 2000;

// Closes the handle the device's link keeps open (device removed, owner window gone); the
// next exchange opens them again. Waits for an exchange in progress.
void CloseDeviceLink(WORD wVendorId, WORD wProductId);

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

  // One whole exchange under the device's exchange lock on the device link's handle
  // (opened when they are not): drop stale input, write, read. TRUE when a reply of at least
  // one byte arrived; it stays in m_abyReport, its length in *pnRead.
  BOOL Exchange(WORD wVendorId, WORD wProductId, const BYTE* pPacket, DWORD* pnRead);

  // Why the last WriteReport or Exchange failed (HIDFAIL_NONE after a success).
  HidFailure LastFailure() const { return m_eLastFailure; }

  BYTE m_abyReport[HID_REPORT_SIZE] = {};
  CHidIO m_IO;

 private:
  enum class TransferEnd { Done, FailedAtOnce, Failed };
  TransferEnd Transfer(HANDLE hFile, bool bWrite, DWORD* pnDone);
  TransferEnd Write(HANDLE hFile, const BYTE* pPacket);
  TransferEnd Read(HANDLE hFile, DWORD* pnRead);

  HidFailure m_eLastFailure = HIDFAIL_NONE;
};

// Whether a device with these ids (vendor id first, product id second) is attached; no
// report is exchanged.
BOOL IsDevicePresent(const WORD awIds[2]);
