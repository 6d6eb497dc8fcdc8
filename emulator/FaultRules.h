#pragma once
// Injected faults. A rule acts on command packets (output reports on the command channel):
//
//   <kind>[=<value>] [cmd=<hex>] [after=<n>] [times=<n>]
//
//   noreply        the command is carried out, its reply is lost
//   echo           the reply's byte 0 is the command byte XOR 0xFF
//   short[=<n>]    the reply carries only its first n bytes after the report id (default 8)
//   delay=<ms>     the reply is sent <ms> milliseconds late (0..60000)
//   unplug         the packet goes unanswered and the keyboard leaves the bus
//   cmd=<hex>      only packets with this command byte count (default: every packet)
//   after=<n>      the first n counted packets pass untouched (default 0)
//   times=<n>      the rule acts on n packets and is then removed; 0 = until cleared (default 1)
//
// "unplug after=3" answers three packets and pulls the cable when the fourth arrives. Every rule
// counts each packet it matches; when several rules are due, the oldest one acts.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tv::emu {

enum class FaultKind { NoReply, WrongEcho, ShortReply, Delay, Unplug };

struct FaultRule {
  FaultKind kind = FaultKind::NoReply;
  uint32_t value = 0;  // short: reply bytes kept; delay: milliseconds
  std::optional<uint8_t> command;
  uint32_t after = 0;
  uint32_t times = 1;  // 0 = unlimited
  uint32_t seen = 0;   // packets counted so far
  uint32_t fired = 0;  // packets acted on so far
};

inline constexpr uint32_t kDefaultShortReply = 8;
inline constexpr uint32_t kMaxFaultDelayMs = 60000;

std::optional<FaultRule> ParseFaultRule(const std::string& text, std::string* error);
std::string DescribeFaultRule(const FaultRule& rule);

// Counts the packet against every matching rule and returns the rule that acts on it, if any;
// rules that have acted their number of times are removed.
std::optional<FaultRule> MatchFault(std::vector<FaultRule>& rules, uint8_t command);

}  // namespace tv::emu
