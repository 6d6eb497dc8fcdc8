// Emulator::Impl: the control language and the state dump.
#include "emulator/EmulatorImpl.h"

#include <sstream>

#include "emulator/ControlCommands.h"

namespace tv::emu {

std::string Emulator::Impl::StateTextLocked() const {
  const DeviceState& st = state;
  const KeyboardSettings& s = st.settings;
  std::ostringstream out;
  char buffer[160];
  auto line = [&](const char* format, auto... args) {
    std::snprintf(buffer, sizeof buffer, format, args...);
    out << buffer << '\n';
  };
  line("present: %s", present ? "yes" : "no");
  line("mode: %s %04X:%04X", st.mode == Mode::Application ? "application" : "boot-loader",
       st.vendorId, st.CurrentProductId());
  line("version: %s", st.version.ToString().c_str());
  line("application-valid: %s", st.applicationValid ? "yes" : "no");
  line("programmed-bytes: %u", st.programmedEnd);
  line("polling-rate: %u", s.pollingRate);
  line("layout: %u", s.layout);
  line("knob-function: %u", s.knobFunction);
  line("breath: %u", s.breath);
  line("led-on: %u", s.ledOn);
  line("key-touch: %u", s.touchMode);
  line("effect: kind %u mode %02X (static mode %02X)", s.effectKind, s.effectMode,
       s.staticMode);
  line("spm: %u", s.spmState);
  line("side-light: %u", s.sideMode);
  line("reset-step: %u", s.resetStep);
  line("brightness: %u", s.brightness);
  line("speed: key %u side %u", s.speed[0], s.speed[1]);
  line("side-values: %u %u", s.sideBrightness, s.sideValueB);
  out << "key-mask: " << HexBytes(s.keyMask) << '\n';
  for (size_t row = 0; row < kLedPositions; ++row) {
    out << "colors[" << row << "]:";
    for (size_t col = 0; col < kLedPositions; ++col) {
      std::snprintf(buffer, sizeof buffer, " %04X", s.committedColors[row][col]);
      out << buffer;
    }
    if (s.stagedColors[row] != s.committedColors[row]) out << " (staged differs)";
    out << '\n';
  }
  const auto remap = st.dataFlash.Read(kRemapTableAddress - kDataFlashBase, 13);
  if (std::equal(remap.begin(), remap.begin() + 11, "REPROGRAM02")) {
    line("remap-table: tagged, %u entries", ReadLe16(&remap[11]));
  } else {
    line("remap-table: %s", remap[0] == kErasedByte ? "erased" : "no tag");
  }
  const auto macros = st.dataFlash.Read(kMacroBlockAddress - kDataFlashBase, 8);
  if (ReadLe32(macros.data()) == kMacroCommitWord) {
    line("macro-block: committed, %u macros", ReadLe32(macros.data() + 4));
  } else {
    out << "macro-block: no commit word\n";
  }
  const auto id = st.dataFlash.Read(kIdentityAddress - kDataFlashBase, 4);
  line("identity: %04X:%04X", ReadLe16(id.data() + 2), ReadLe16(id.data()));
  line("flash-series-closed: %u", s.flashWriteSeriesClosed);
  line("color-commits: %u", s.colorCommits);
  line("pending-packets: %zu%s", pending.size(), held ? " (held)" : "");
  line("open-handles: %zu", openHandles);
  line("faults: %zu", faults.size());
  line("commands: %zu", commandCount);
  return out.str();
}

// ---------------------------------------------------------------------------------------------
// Control language (runs on the I/O thread).

std::string RunControl(Emulator::Impl& impl, const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  ControlRequest request;
  std::string error;
  if (!ParseControl(words, request, &error)) return "error: " + error + "\n";
  std::string out;
  switch (request.verb) {
    case ControlVerb::Help:
      out = ControlHelp();
      break;
    case ControlVerb::State: {
      std::lock_guard lock(impl.mu);
      out = impl.StateTextLocked();
      break;
    }
    case ControlVerb::Flash: {
      std::lock_guard lock(impl.mu);
      uint32_t offset = 0;
      const NorFlash* area = MapFlash(impl.state, request.space, request.address, request.length,
                                      offset);
      if (area == nullptr) return "error: address range outside space " +
                                  std::to_string(request.space) + "\n";
      out = HexDump(request.address, area->Read(offset, request.length));
      break;
    }
    case ControlVerb::Inject:
      if (!impl.InputReportOnLoop(request.bytes, &error)) return "error: " + error + "\n";
      break;
    case ControlVerb::Unplug:
      impl.UnplugOnLoop(request.duration, "unplugged");
      break;
    case ControlVerb::Replug:
      if (!impl.ReplugOnLoop(&error)) return "error: " + error + "\n";
      break;
    case ControlVerb::BootLoader:
      if (!impl.EnterBootLoaderOnLoop(&error)) return "error: " + error + "\n";
      break;
    case ControlVerb::FaultAdd: {
      std::lock_guard lock(impl.mu);
      impl.faults.push_back(request.fault);
      break;
    }
    case ControlVerb::FaultClear: {
      std::lock_guard lock(impl.mu);
      impl.faults.clear();
      break;
    }
    case ControlVerb::FaultList: {
      std::lock_guard lock(impl.mu);
      for (const FaultRule& rule : impl.faults) out += DescribeFaultRule(rule) + "\n";
      break;
    }
    case ControlVerb::Log: {
      std::lock_guard lock(impl.mu);
      for (const LogEntry& entry : impl.log) out += FormatLogEntry(entry) + "\n";
      break;
    }
    case ControlVerb::LogClear: {
      std::lock_guard lock(impl.mu);
      impl.log.clear();
      impl.commandCount = 0;
      break;
    }
  }
  return out + "ok\n";
}

}  // namespace tv::emu
