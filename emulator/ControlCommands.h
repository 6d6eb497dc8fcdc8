#pragma once
// The line language of control.sock, parsed as a pure unit. One command per line; the answer is
// zero or more lines followed by "ok" or "error: <reason>".
//
//   help                          list the commands
//   state                         settings, LED state, mode, version, flash summary
//   flash <space> <addr> <len>    hex dump of flash (space 1, 2, 3; wire addresses; len <= 0x20000)
//   inject <hex>                  send an input report: its data bytes (report id 0 is implied),
//                                 e.g. "inject 25 08", "inject 2A", "inject F0 01 02 03"
//   unplug [ms]                   pull the cable; with ms, plug it in again after that time
//   replug                        plug it in again
//   bootloader                    restart the application into the boot loader
//   fault <rule>                  add a fault rule (see FaultRules.h); "fault clear"; "fault" lists
//   log [clear]                   the decoded log, one entry per line; or empty it

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "emulator/Emulator.h"
#include "emulator/FaultRules.h"

namespace tv::emu {

enum class ControlVerb {
  Help, State, Flash, Inject, Unplug, Replug, BootLoader,
  FaultAdd, FaultClear, FaultList, Log, LogClear,
};

struct ControlRequest {
  ControlVerb verb = ControlVerb::Help;
  uint8_t space = 0;
  uint32_t address = 0;
  uint32_t length = 0;
  std::vector<uint8_t> bytes;
  std::optional<std::chrono::milliseconds> duration;
  FaultRule fault;
};

inline constexpr uint32_t kMaxFlashDump = 0x20000;
inline constexpr uint32_t kMaxUnplugMs = 600000;

bool ParseControl(const std::vector<std::string>& words, ControlRequest& request,
                  std::string* error);
std::string ControlHelp();
// 16 bytes per line: "00070000  52 45 50 ...  |REPROGRAM02.....|"
std::string HexDump(uint32_t address, std::span<const uint8_t> bytes);
// "#12 +1234.5 ms command: 23 polling rate 8 [23 08 -> 23 01]"
std::string FormatLogEntry(const LogEntry& entry);
// "23 08 -> 23 01": a command's whole request and reply, trailing zeros left out, no time.
std::string FormatTrafficLine(const LogEntry& entry);

}  // namespace tv::emu
