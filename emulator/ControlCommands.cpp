#include "emulator/ControlCommands.h"

#include <charconv>
#include <cstdio>

namespace tv::emu {

namespace {

bool ParseUnsigned(const std::string& text, uint64_t limit, uint32_t& out) {
  int base = 10;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    begin += 2;
  }
  uint64_t value = 0;
  auto [ptr, ec] = std::from_chars(begin, end, value, base);
  if (begin == end || ec != std::errc() || ptr != end || value > limit) return false;
  out = static_cast<uint32_t>(value);
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Trailing zero bytes are left out of the short form of a packet.
std::string Trimmed(const std::vector<uint8_t>& bytes) {
  size_t n = bytes.size();
  while (n > 1 && bytes[n - 1] == 0) --n;
  return HexBytes(std::span(bytes).first(n), 24);
}

std::string WholeTrimmed(const std::vector<uint8_t>& bytes) {
  size_t n = bytes.size();
  while (n > 1 && bytes[n - 1] == 0) --n;
  return HexBytes(std::span(bytes).first(n), n);
}

}  // namespace

bool ParseControl(const std::vector<std::string>& words, ControlRequest& request,
                  std::string* error) {
  auto fail = [&](const std::string& message) {
    if (error) *error = message;
    return false;
  };
  if (words.empty()) return fail("empty command (try 'help')");
  const std::string& verb = words[0];
  const size_t args = words.size() - 1;
  if (verb == "help" && args == 0) {
    request.verb = ControlVerb::Help;
  } else if (verb == "state" && args == 0) {
    request.verb = ControlVerb::State;
  } else if (verb == "flash") {
    uint32_t space = 0;
    if (args != 3 || !ParseUnsigned(words[1], 3, space) || space == 0 ||
        !ParseUnsigned(words[2], 0xFFFFFFFF, request.address) ||
        !ParseUnsigned(words[3], kMaxFlashDump, request.length) || request.length == 0) {
      return fail("usage: flash <space 1..3> <address> <length 1..0x20000>");
    }
    request.verb = ControlVerb::Flash;
    request.space = static_cast<uint8_t>(space);
  } else if (verb == "inject") {
    std::string hex;
    for (size_t i = 1; i < words.size(); ++i) hex += words[i];
    if (hex.empty() || hex.size() % 2 != 0 || hex.size() > 2 * kPacketSize) {
      return fail("usage: inject <1..64 hex bytes>");
    }
    request.bytes.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
      const int high = HexDigit(hex[i]);
      const int low = HexDigit(hex[i + 1]);
      if (high < 0 || low < 0) return fail("inject: '" + hex.substr(i, 2) + "' is not hex");
      request.bytes.push_back(static_cast<uint8_t>(high << 4 | low));
    }
    request.verb = ControlVerb::Inject;
  } else if (verb == "unplug" && args <= 1) {
    request.duration.reset();
    if (args == 1) {
      uint32_t ms = 0;
      if (!ParseUnsigned(words[1], kMaxUnplugMs, ms)) return fail("usage: unplug [ms <= 600000]");
      request.duration = std::chrono::milliseconds(ms);
    }
    request.verb = ControlVerb::Unplug;
  } else if (verb == "replug" && args == 0) {
    request.verb = ControlVerb::Replug;
  } else if (verb == "bootloader" && args == 0) {
    request.verb = ControlVerb::BootLoader;
  } else if (verb == "fault") {
    if (args == 0) {
      request.verb = ControlVerb::FaultList;
    } else if (args == 1 && words[1] == "clear") {
      request.verb = ControlVerb::FaultClear;
    } else {
      std::string rule;
      for (size_t i = 1; i < words.size(); ++i) rule += (i > 1 ? " " : "") + words[i];
      std::string why;
      const std::optional<FaultRule> parsed = ParseFaultRule(rule, &why);
      if (!parsed) return fail(why);
      request.fault = *parsed;
      request.verb = ControlVerb::FaultAdd;
    }
  } else if (verb == "log" && args == 0) {
    request.verb = ControlVerb::Log;
  } else if (verb == "log" && args == 1 && words[1] == "clear") {
    request.verb = ControlVerb::LogClear;
  } else {
    return fail("unknown command or wrong arguments: '" + verb + "' (try 'help')");
  }
  return true;
}

std::string ControlHelp() {
  return "help                        this list\n"
         "state                       settings, LED state, mode, version, flash summary\n"
         "flash <space> <addr> <len>  hex dump (space 1 boot loader, 2 application, 3 data)\n"
         "inject <hex>                input report data, e.g. 'inject 25 08', 'inject 2A'\n"
         "unplug [ms]                 pull the cable (and plug it in again after ms)\n"
         "replug                      plug it in again\n"
         "bootloader                  restart the application into the boot loader\n"
         "fault <rule>                noreply | echo | short[=n] | delay=<ms> | unplug,\n"
         "                            then [cmd=<hex>] [after=<n>] [times=<n>, 0 = always]\n"
         "fault clear | fault         remove all rules | list them\n"
         "log | log clear             the decoded command log | empty it\n";
}

std::string HexDump(uint32_t address, std::span<const uint8_t> bytes) {
  std::string out;
  char buffer[16];
  for (size_t row = 0; row < bytes.size(); row += 16) {
    std::snprintf(buffer, sizeof buffer, "%08X ", static_cast<unsigned>(address + row));
    out += buffer;
    std::string ascii;
    for (size_t i = row; i < row + 16; ++i) {
      if (i < bytes.size()) {
        std::snprintf(buffer, sizeof buffer, " %02X", bytes[i]);
        out += buffer;
        ascii += bytes[i] >= 0x20 && bytes[i] < 0x7F ? static_cast<char>(bytes[i]) : '.';
      } else {
        out += "   ";
      }
    }
    out += "  |" + ascii + "|\n";
  }
  return out;
}

std::string FormatLogEntry(const LogEntry& entry) {
  char head[64];
  std::snprintf(head, sizeof head, "#%llu +%.1f ms %s: ",
                static_cast<unsigned long long>(entry.sequence), entry.timeMs,
                LogKindName(entry.kind));
  std::string line = head + entry.text;
  if (entry.kind == LogKind::Command) {
    line += " [" + Trimmed(entry.request) + " -> " +
            (entry.reply.empty() ? std::string("no reply") : Trimmed(entry.reply)) + "]";
  }
  return line;
}

std::string FormatTrafficLine(const LogEntry& entry) {
  return WholeTrimmed(entry.request) + " -> " +
         (entry.reply.empty() ? std::string("no reply") : WholeTrimmed(entry.reply));
}

}  // namespace tv::emu
