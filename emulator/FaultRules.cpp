#include "emulator/FaultRules.h"

#include <charconv>
#include <cstdio>
#include <sstream>

namespace tv::emu {

namespace {

bool ParseNumber(const std::string& text, int base, uint64_t limit, uint32_t& out) {
  if (text.empty()) return false;
  uint64_t value = 0;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  if (base == 16 && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    begin += 2;
  }
  auto [ptr, ec] = std::from_chars(begin, end, value, base);
  if (ec != std::errc() || ptr != end || value > limit) return false;
  out = static_cast<uint32_t>(value);
  return true;
}

const char* KindName(FaultKind kind) {
  switch (kind) {
    case FaultKind::NoReply: return "noreply";
    case FaultKind::WrongEcho: return "echo";
    case FaultKind::ShortReply: return "short";
    case FaultKind::Delay: return "delay";
    case FaultKind::Unplug: return "unplug";
  }
  return "?";
}

}  // namespace

std::optional<FaultRule> ParseFaultRule(const std::string& text, std::string* error) {
  auto fail = [&](const std::string& message) -> std::optional<FaultRule> {
    if (error) *error = message;
    return std::nullopt;
  };
  std::istringstream in(text);
  std::string word;
  if (!(in >> word)) return fail("empty fault rule");
  FaultRule rule;
  const size_t eq = word.find('=');
  const std::string kind = word.substr(0, eq);
  const std::string value = eq == std::string::npos ? std::string() : word.substr(eq + 1);
  if (kind == "noreply" || kind == "echo" || kind == "unplug") {
    if (eq != std::string::npos) return fail("'" + kind + "' takes no value");
    rule.kind = kind == "noreply" ? FaultKind::NoReply
                : kind == "echo"  ? FaultKind::WrongEcho
                                  : FaultKind::Unplug;
  } else if (kind == "short") {
    rule.kind = FaultKind::ShortReply;
    rule.value = kDefaultShortReply;
    if (eq != std::string::npos && !ParseNumber(value, 10, 63, rule.value)) {
      return fail("short=<bytes> takes 0..63");
    }
  } else if (kind == "delay") {
    rule.kind = FaultKind::Delay;
    if (!ParseNumber(value, 10, kMaxFaultDelayMs, rule.value)) {
      return fail("delay=<ms> takes 0..60000");
    }
  } else {
    return fail("unknown fault '" + kind + "' (noreply, echo, short, delay, unplug)");
  }
  while (in >> word) {
    const size_t at = word.find('=');
    if (at == std::string::npos) return fail("expected name=value, got '" + word + "'");
    const std::string name = word.substr(0, at);
    const std::string arg = word.substr(at + 1);
    uint32_t number = 0;
    if (name == "cmd") {
      if (!ParseNumber(arg, 16, 0xFF, number)) return fail("cmd=<hex byte>");
      rule.command = static_cast<uint8_t>(number);
    } else if (name == "after") {
      if (!ParseNumber(arg, 10, 1000000000, rule.after)) return fail("after=<count>");
    } else if (name == "times") {
      if (!ParseNumber(arg, 10, 1000000000, rule.times)) return fail("times=<count>");
    } else {
      return fail("unknown option '" + name + "' (cmd, after, times)");
    }
  }
  return rule;
}

std::string DescribeFaultRule(const FaultRule& rule) {
  std::ostringstream out;
  out << KindName(rule.kind);
  if (rule.kind == FaultKind::ShortReply || rule.kind == FaultKind::Delay) out << '=' << rule.value;
  if (rule.command) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X", *rule.command);
    out << " cmd=" << hex;
  }
  out << " after=" << rule.after << " times=" << rule.times;
  out << " (seen " << rule.seen << ", acted " << rule.fired << ")";
  return out.str();
}

std::optional<FaultRule> MatchFault(std::vector<FaultRule>& rules, uint8_t command) {
  std::optional<FaultRule> acting;
  size_t actingIndex = 0;
  for (size_t i = 0; i < rules.size(); ++i) {
    FaultRule& rule = rules[i];
    if (rule.command && *rule.command != command) continue;
    ++rule.seen;
    if (!acting && rule.seen > rule.after) {
      ++rule.fired;
      acting = rule;
      actingIndex = i;
    }
  }
  if (acting && acting->times != 0 && acting->fired >= acting->times) {
    rules.erase(rules.begin() + static_cast<ptrdiff_t>(actingIndex));
  }
  return acting;
}

}  // namespace tv::emu
