// The keyboard's 64-byte reply (the bytes after the report id of one input report): byte 0
// echoes the command; queries carry their data from byte 1, flash and colour reads from byte 2;
// the boot loader answers flash writes with a status in byte 1. A reply is only as long as the
// device made it: data is taken only when the bytes actually received hold it. Pure unit.
#pragma once

#include <cstddef>

#include "platform/win32/kernel/WinTypes.h"

// Why the last exchange (or open) failed, so that a window can say what is wrong: a missing
// udev rule is not the same as an unplugged keyboard.
enum HidFailure {
  HIDFAIL_NONE = 0,
  HIDFAIL_ABSENT,         // no device with the ids, or none with a command collection
  HIDFAIL_ACCESS_DENIED,  // the collection is there but may not be opened (udev rule missing)
  HIDFAIL_TIMEOUT,        // the write or the reply did not complete within 2,000 ms
  HIDFAIL_WRONG_ECHO,     // a reply came whose first byte is not the command byte
  HIDFAIL_SHORT_REPLY,    // a reply came without the bytes asked for (or with none at all)
  HIDFAIL_DEVICE_LEFT,    // the device went away while open, or before the exchange began
};

inline constexpr std::size_t REPLY_REPORT_SIZE = 64;
inline constexpr std::size_t REPLY_ECHO = 0;
inline constexpr std::size_t REPLY_QUERY_DATA = 1;    // 15 17 19 1B 1F 21 23 26 28 F0
inline constexpr std::size_t REPLY_FLASH_STATUS = 1;  // boot loader's answer to F2: not 0 = taken
inline constexpr std::size_t REPLY_BLOCK_DATA = 2;    // F3 and 12
inline constexpr std::size_t REPLY_QUERY_DATA_MAX = REPLY_REPORT_SIZE - REPLY_QUERY_DATA;  // 63
inline constexpr std::size_t REPLY_BLOCK_DATA_MAX = REPLY_REPORT_SIZE - REPLY_BLOCK_DATA;  // 62

class ReplyReport {
 public:
  // pBytes: the reply after the report id; nReceived: how many of them the device delivered
  // (more than 64 are not looked at).
  ReplyReport(const BYTE* pBytes, std::size_t nReceived)
      : m_pBytes(pBytes), m_nReceived(nReceived < REPLY_REPORT_SIZE ? nReceived : REPLY_REPORT_SIZE) {}

  std::size_t Received() const { return m_nReceived; }
  // A reply whose first byte is the command byte.
  bool Echoes(BYTE byCommand) const {
    return m_nReceived > REPLY_ECHO && m_pBytes[REPLY_ECHO] == byCommand;
  }
  // The received bytes reach at least to offset + n.
  bool Holds(std::size_t offset, std::size_t n) const {
    return offset <= m_nReceived && n <= m_nReceived - offset;
  }
  // Copies n bytes from offset to pOut when the reply echoes the command and holds them;
  // otherwise pOut is not touched.
  bool Take(BYTE byCommand, std::size_t offset, std::size_t n, BYTE* pOut) const;

 private:
  const BYTE* m_pBytes;
  std::size_t m_nReceived;
};

// A read's reply judged from the report as it was read (report id first) and how many of its
// bytes arrived (the id included): HIDFAIL_SHORT_REPLY without a byte after the id or without
// the n bytes at offset, HIDFAIL_WRONG_ECHO when its first byte is not byCommand, else
// HIDFAIL_NONE with the n bytes copied to pOut (which is touched only then).
HidFailure JudgeReadReply(const BYTE* pReport, std::size_t nRead, BYTE byCommand, std::size_t offset, std::size_t n,
                          BYTE* pOut);
// A write's reply: HIDFAIL_NONE when it echoes byCommand, HIDFAIL_SHORT_REPLY when nothing came
// after the id, else HIDFAIL_WRONG_ECHO.
HidFailure JudgeWriteReply(const BYTE* pReport, std::size_t nRead, BYTE byCommand);
