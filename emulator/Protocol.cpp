#include "emulator/Protocol.h"

#include <cstdarg>
#include <cstdio>

namespace tv::emu {

namespace {

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
std::string Format(const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

void Accept(Outcome& out) { out.reply[1] = 1; }

// Answers with status 0 and records the reason. Queries and reads answer the same way: the
// echo is kept, every data byte is 0.
void Refuse(Outcome& out, const std::string& reason) {
  const uint8_t echo = out.reply[0];
  out.reply.fill(0);
  out.reply[0] = echo;
  out.refused = true;
  out.notes.push_back({LogKind::ProtocolError, reason});
}

const char* SpaceName(uint8_t space) {
  switch (space) {
    case 1: return "boot loader";
    case 2: return "application";
    case 3: return "data flash";
    default: return "unknown space";
  }
}

bool SpaceAllowed(Mode mode, uint8_t command, uint8_t space) {
  if (mode == Mode::Application) {
    // The running application refreshes the boot loader and keeps the data flash; it cannot
    // touch its own area.
    return space == 1 || space == 3;
  }
  // The boot loader programs the application area and reads the identity in the data flash.
  if (command == cmd::kFlashRead) return space == 2 || space == 3;
  return space == 2;
}

void HandleErase(DeviceState& st, const Packet& p, Outcome& out) {
  const uint8_t space = p[flashreq::kEraseSpace];
  const uint32_t length = ReadLe32(&p[flashreq::kEraseLength]);
  const uint32_t address = ReadLe32(&p[flashreq::kEraseAddress]);
  out.text = Format("F1 erase space %u 0x%08X len %u", space, address, length);
  if (!SpaceAllowed(st.mode, cmd::kFlashErase, space)) {
    Refuse(out, Format("erase of the %s refused in %s mode", SpaceName(space),
                       st.mode == Mode::Application ? "application" : "boot-loader"));
    return;
  }
  uint32_t offset = 0;
  NorFlash* area = MapFlash(st, space, address, length, offset);
  if (area == nullptr) {
    Refuse(out, Format("erase out of range: space %u 0x%08X len %u", space, address, length));
    return;
  }
  area->Erase(offset, length);
  if (space == static_cast<uint8_t>(FlashSpace::Application)) {
    st.applicationValid = false;
    st.programmedEnd = 0;
    st.programmingFault = false;
    out.busy = true;
  }
  Accept(out);
}

void HandleWrite(DeviceState& st, const Packet& p, Outcome& out) {
  const uint8_t length = p[flashreq::kLength];
  const uint8_t space = p[flashreq::kSpace];
  const uint32_t address = ReadLe32(&p[flashreq::kAddress]);
  out.text = Format("F2 write space %u 0x%08X len %u", space, address, length);
  if (length == 0 || length > flashreq::kMaxData) {
    Refuse(out, Format("write length %u outside 1..56", length));
    if (space == static_cast<uint8_t>(FlashSpace::Application)) st.programmingFault = true;
    return;
  }
  if (!SpaceAllowed(st.mode, cmd::kFlashWrite, space)) {
    Refuse(out, Format("write to the %s refused in %s mode", SpaceName(space),
                       st.mode == Mode::Application ? "application" : "boot-loader"));
    return;
  }
  uint32_t offset = 0;
  NorFlash* area = MapFlash(st, space, address, length, offset);
  if (area == nullptr) {
    Refuse(out, Format("write out of range: space %u 0x%08X len %u", space, address, length));
    if (space == static_cast<uint8_t>(FlashSpace::Application)) st.programmingFault = true;
    return;
  }
  const NorWriteResult result =
      area->Write(offset, std::span<const uint8_t>(&p[flashreq::kData], length));
  if (result.violations > 0) {
    out.notes.push_back(
        {LogKind::NorViolation,
         Format("NOR violation: %zu of %u bytes written over programmed flash, space %u from "
                "0x%08X (first at 0x%08X); stored old AND new",
                result.violations, length, space, address,
                address + (result.firstViolation - offset))});
  }
  if (space == static_cast<uint8_t>(FlashSpace::Application)) {
    if (result.violations == 0 && offset == st.programmedEnd) {
      st.programmedEnd += length;
    } else {
      st.programmingFault = true;
    }
  }
  Accept(out);
  const auto stored = area->Read(offset, length);
  std::copy(stored.begin(), stored.end(), out.reply.begin() + flashreq::kReplyData);
}

void HandleRead(DeviceState& st, const Packet& p, Outcome& out) {
  const uint8_t length = p[flashreq::kLength];
  const uint8_t space = p[flashreq::kSpace];
  const uint32_t address = ReadLe32(&p[flashreq::kAddress]);
  out.text = Format("F3 read space %u 0x%08X len %u", space, address, length);
  if (length == 0 || length > flashreq::kMaxData) {
    Refuse(out, Format("read length %u outside 1..56", length));
    return;
  }
  if (!SpaceAllowed(st.mode, cmd::kFlashRead, space)) {
    Refuse(out, Format("read of the %s refused in %s mode", SpaceName(space),
                       st.mode == Mode::Application ? "application" : "boot-loader"));
    return;
  }
  uint32_t offset = 0;
  NorFlash* area = MapFlash(st, space, address, length, offset);
  if (area == nullptr) {
    Refuse(out, Format("read out of range: space %u 0x%08X len %u", space, address, length));
    return;
  }
  Accept(out);
  const auto data = area->Read(offset, length);
  std::copy(data.begin(), data.end(), out.reply.begin() + flashreq::kReplyData);
}

void HandleControl(DeviceState& st, const Packet& p, Outcome& out) {
  out.text = Format("F4 control %02X", p[1]);
  if (p[1] != cmd::kControlRestart) {
    Refuse(out, Format("unknown control request %02X", p[1]));
    return;
  }
  Accept(out);
  out.after = After::Reenumerate;
  if (st.mode == Mode::Application) {
    st.mode = Mode::BootLoader;
    out.notes.push_back({LogKind::Note, "restarting into the boot loader"});
    return;
  }
  if (st.applicationValid) {
    st.mode = Mode::Application;
    out.notes.push_back({LogKind::Note, "starting the application, version " +
                                            st.version.ToString()});
  } else if (st.programmedEnd > 0 && !st.programmingFault) {
    st.applicationValid = true;
    st.version = st.updateVersion.value_or(st.version.Next());
    st.mode = Mode::Application;
    out.notes.push_back({LogKind::Note, Format("application programmed (%u bytes); starting "
                                               "version %s",
                                               st.programmedEnd, st.version.ToString().c_str())});
  } else {
    out.notes.push_back({LogKind::Note, "no valid application: the boot loader starts again"});
  }
}

bool CheckPositions(const Packet& p, size_t count, Outcome& out) {
  for (size_t i = 0; i < count; ++i) {
    const uint8_t a = p[2 + i * kLedEntrySize];
    const uint8_t b = p[3 + i * kLedEntrySize];
    if (a >= kLedPositions || b >= kLedPositions) {
      Refuse(out, Format("LED entry %zu has position %u/%u outside 0..15", i, a, b));
      return false;
    }
  }
  return true;
}

void HandleLedMode(DeviceState& st, const Packet& p, Outcome& out) {
  KeyboardSettings& s = st.settings;
  const uint8_t sub = p[1];
  const uint8_t value = p[2];
  auto inRange = [&](uint8_t low, uint8_t high, const char* what) {
    if (value < low || value > high) {
      Refuse(out, Format("%s %u outside %u..%u", what, value, low, high));
      return false;
    }
    return true;
  };
  switch (sub) {
    case led::kOnOff:
      out.text = Format("1A 01 LED %s", value ? "on" : "off");
      if (!inRange(0, 1, "LED on flag")) return;
      s.ledOn = value;
      break;
    case led::kWave:
      out.text = Format("1A 02 wave effect %u", value);
      if (!inRange(1, 10, "wave effect")) return;
      s.effectKind = effect::kWave;
      s.effectMode = value;
      break;
    case led::kStaticColors:
      out.text = "1A 03 static key colours";
      s.effectKind = effect::kStatic;
      s.effectMode = s.staticMode;
      break;
    case led::kKeyMask:
      out.text = "1A 04 key-mask effect";
      s.effectKind = effect::kKeyMask;
      s.effectMode = 0;
      break;
    case led::kKeyTouch:
      out.text = Format("1A 05 key-touch effect %u", value);
      if (!inRange(0, 6, "key-touch effect")) return;
      s.touchMode = value;
      break;
    case led::kSideLight:
      out.text = Format("1A 06 side light mode %u", value);
      if (!inRange(0, 11, "side light mode")) return;
      s.sideMode = value;
      break;
    case led::kPreset:
      out.text = Format("1A 07 static preset %u", value);
      if (!inRange(0, 6, "static preset")) return;
      s.effectKind = effect::kStatic;
      s.staticMode = value;
      s.effectMode = value;
      break;
    case led::kResetStep:
      out.text = Format("1A 08 reset step %u", value);
      s.resetStep = value;
      break;
    default:
      out.text = Format("1A %02X LED mode", sub);
      Refuse(out, Format("unknown LED sub-command %02X", sub));
      return;
  }
  Accept(out);
}

void HandleCloseFlashWrites(DeviceState& st, const Packet&, Outcome& out) {
  KeyboardSettings& s = st.settings;
  out.text = "07 close flash writes";
  ++s.flashWriteSeriesClosed;
  Accept(out);
}

void HandleFillKeyColor(DeviceState& st, const Packet& p, Outcome& out) {
  KeyboardSettings& s = st.settings;
  const uint16_t color = ReadLe16(&p[1]);
  out.text = Format("10 fill key colour %04X", color);
  for (auto& row : s.stagedColors) row.fill(color);
  Accept(out);
}

void HandleSetKeyColors(DeviceState& st, const Packet& p, Outcome& out) {
  KeyboardSettings& s = st.settings;
  const uint8_t count = p[1];
  out.text = Format("11 set %u key colours", count);
  if (count == 0 || count > kMaxLedEntries) {
    Refuse(out, Format("key colour count %u outside 1..15", count));
    return;
  }
  if (!CheckPositions(p, count, out)) return;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = &p[2 + i * kLedEntrySize];
    s.stagedColors[e[0]][e[1]] = ReadLe16(e + 2);
  }
  Accept(out);
}

void HandleReadKeyColors(DeviceState& st, const Packet& p, Outcome& out) {
  const uint8_t count = p[1];
  out.text = Format("12 read %u key colours", count);
  if (count == 0 || count > kMaxLedEntries) {
    Refuse(out, Format("key colour count %u outside 1..15", count));
    return;
  }
  if (!CheckPositions(p, count, out)) return;
  out.reply[1] = count;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = &p[2 + i * kLedEntrySize];
    uint8_t* r = &out.reply[2 + i * kLedEntrySize];
    r[0] = e[0];
    r[1] = e[1];
    WriteLe16(r + 2, st.VisibleColor(e[0], e[1]));
  }
}

void HandleCommitKeyColors(DeviceState& st, const Packet&, Outcome& out) {
  KeyboardSettings& s = st.settings;
  out.text = "13 commit key colours";
  s.committedColors = s.stagedColors;
  s.staticMode |= effect::kPresetOffBit;
  if (s.effectKind == effect::kStatic) s.effectMode = s.staticMode;
  ++s.colorCommits;
  Accept(out);
}

void HandleGetBrightness(DeviceState& st, const Packet&, Outcome& out) {
  KeyboardSettings& s = st.settings;
  out.text = Format("15 query brightness -> %u", s.brightness);
  out.reply[1] = s.brightness;
}

void HandleSetBrightness(DeviceState& st, const Packet& p, Outcome& out) {
  KeyboardSettings& s = st.settings;
  out.text = Format("16 brightness %u", p[1]);
  if (p[1] > 32) return Refuse(out, Format("brightness %u over 32", p[1]));
  s.brightness = p[1];
  Accept(out);
}

void HandleGetSpeed(DeviceState& st, const Packet& p, Outcome& out) {
  KeyboardSettings& s = st.settings;
  out.text = Format("17 query speed %u", p[1]);
  if (p[1] > 1) return Refuse(out, Format("speed selector %u not 0 or 1", p[1]));
  out.text += Format(" -> %u", s.speed[p[1]]);
  out.reply[1] = s.speed[p[1]];
}

void HandleSetSpeed(DeviceState& st, const Packet& p, Outcome& out) {
  KeyboardSettings& s = st.settings;
  out.text = Format("18 speed %u = %u", p[1], p[2]);
  if (p[1] > 1) return Refuse(out, Format("speed selector %u not 0 or 1", p[1]));
  if (p[2] > 7) return Refuse(out, Format("speed %u over 7", p[2]));
  s.speed[p[1]] = p[2];
  Accept(out);
}

void HandleGetLedState(DeviceState& st, const Packet&, Outcome& out) {
  KeyboardSettings& s = st.settings;
  out.text = Format("19 query LED state -> %u %u %u %02X %u %u %u", s.ledOn, s.touchMode,
                    s.effectKind, s.effectMode, s.ledStateByte4, s.spmState, s.sideMode);
  out.reply[1] = s.ledOn;
  out.reply[2] = s.touchMode;
  out.reply[3] = s.effectKind;
  out.reply[4] = s.effectMode;
  out.reply[5] = s.ledStateByte4;
  out.reply[6] = s.spmState;
  out.reply[7] = s.sideMode;
}

void HandleGetKeyMask(DeviceState& st, const Packet&, Outcome& out) {
  KeyboardSettings& s = st.settings;
  out.text = "1B query key mask -> " + HexBytes(s.keyMask);
  std::copy(s.keyMask.begin(), s.keyMask.end(), out.reply.begin() + 1);
}

void HandleSetKeyMask(DeviceState& st, const Packet& p, Outcome& out) {
  KeyboardSettings& s = st.settings;
  std::copy(p.begin() + 1, p.begin() + 1 + kKeyMaskSize, s.keyMask.begin());
  out.text = "1C key mask " + HexBytes(s.keyMask);
  Accept(out);
}

void HandleGetSideValues(DeviceState& st, const Packet&, Outcome& out) {
  KeyboardSettings& s = st.settings;
  out.text = Format("1F query side values -> %u %u", s.sideBrightness, s.sideValueB);
  WriteLe16(&out.reply[1], s.sideBrightness);
  WriteLe16(&out.reply[3], s.sideValueB);
}

void HandleSetSideValues(DeviceState& st, const Packet& p, Outcome& out) {
  KeyboardSettings& s = st.settings;
  const uint16_t a = ReadLe16(&p[1]);
  const uint16_t b = ReadLe16(&p[3]);
  out.text = Format("20 side values %u %u", a, b);
  if (a > 64) return Refuse(out, Format("side brightness %u over 64", a));
  if (b > 256) return Refuse(out, Format("side value B %u over 256", b));
  s.sideBrightness = a;
  s.sideValueB = b;
  Accept(out);
}

void HandleGetLayout(DeviceState& st, const Packet&, Outcome& out) {
  KeyboardSettings& s = st.settings;
  out.text = Format("21 query layout -> %u", s.layout);
  out.reply[1] = s.layout;
}

void HandleSetLayout(DeviceState& st, const Packet& p, Outcome& out) {
  KeyboardSettings& s = st.settings;
  out.text = Format("22 layout %u", p[1]);
  if (p[1] > 2) return Refuse(out, Format("layout %u over 2", p[1]));
  s.layout = p[1];
  Accept(out);
}

void HandlePollingRate(DeviceState& st, const Packet& p, Outcome& out) {
  KeyboardSettings& s = st.settings;
  if (p[1] == 0) {
    out.text = Format("23 query polling rate -> %u", s.pollingRate);
    out.reply[1] = s.pollingRate;
    return;
  }
  out.text = Format("23 polling rate %u", p[1]);
  if (!IsPollingRateCode(p[1])) {
    return Refuse(out, Format("polling-rate code %u not 1, 2, 4 or 8", p[1]));
  }
  s.pollingRate = p[1];
  Accept(out);
  out.after = After::Reenumerate;
  out.notes.push_back(
      {LogKind::Note, Format("re-enumerating at %u,000 Hz", static_cast<unsigned>(p[1]))});
}

void HandleGetKnob(DeviceState& st, const Packet&, Outcome& out) {
  KeyboardSettings& s = st.settings;
  out.text = Format("26 query knob function -> %u", s.knobFunction);
  out.reply[1] = s.knobFunction;
}

void HandleSetKnob(DeviceState& st, const Packet& p, Outcome& out) {
  KeyboardSettings& s = st.settings;
  out.text = Format("27 knob function %u", p[1]);
  if (p[1] > 4) return Refuse(out, Format("knob function %u over 4", p[1]));
  s.knobFunction = p[1];
  Accept(out);
}

void HandleGetBreath(DeviceState& st, const Packet&, Outcome& out) {
  KeyboardSettings& s = st.settings;
  out.text = Format("28 query breath -> %u", s.breath);
  out.reply[1] = s.breath;
}

void HandleSetBreath(DeviceState& st, const Packet& p, Outcome& out) {
  KeyboardSettings& s = st.settings;
  out.text = Format("29 breath %u", p[1]);
  if (p[1] > 1) return Refuse(out, Format("breath flag %u over 1", p[1]));
  s.breath = p[1];
  Accept(out);
}

void HandleGetVersion(DeviceState& st, const Packet&, Outcome& out) {
  out.text = "F0 query version -> " + st.version.ToString();
  out.reply[1] = st.version.major;
  out.reply[2] = st.version.minor;
  out.reply[3] = st.version.patch;
}

// The application's commands, each with its handler.
struct CommandHandler {
  uint8_t command;
  void (*handle)(DeviceState&, const Packet&, Outcome&);
};
constexpr CommandHandler kApplicationCommands[] = {
    {cmd::kCloseFlashWrites, HandleCloseFlashWrites},
    {cmd::kFillKeyColor, HandleFillKeyColor},
    {cmd::kSetKeyColors, HandleSetKeyColors},
    {cmd::kReadKeyColors, HandleReadKeyColors},
    {cmd::kCommitKeyColors, HandleCommitKeyColors},
    {cmd::kGetBrightness, HandleGetBrightness},
    {cmd::kSetBrightness, HandleSetBrightness},
    {cmd::kGetSpeed, HandleGetSpeed},
    {cmd::kSetSpeed, HandleSetSpeed},
    {cmd::kGetLedState, HandleGetLedState},
    {cmd::kLedMode, HandleLedMode},
    {cmd::kGetKeyMask, HandleGetKeyMask},
    {cmd::kSetKeyMask, HandleSetKeyMask},
    {cmd::kGetSideValues, HandleGetSideValues},
    {cmd::kSetSideValues, HandleSetSideValues},
    {cmd::kGetLayout, HandleGetLayout},
    {cmd::kSetLayout, HandleSetLayout},
    {cmd::kPollingRate, HandlePollingRate},
    {cmd::kGetKnob, HandleGetKnob},
    {cmd::kSetKnob, HandleSetKnob},
    {cmd::kGetBreath, HandleGetBreath},
    {cmd::kSetBreath, HandleSetBreath},
    {cmd::kGetVersion, HandleGetVersion},
    {cmd::kFlashErase, HandleErase},
    {cmd::kFlashWrite, HandleWrite},
    {cmd::kFlashRead, HandleRead},
    {cmd::kControl, HandleControl},
};

void HandleApplication(DeviceState& st, const Packet& p, Outcome& out) {
  const uint8_t command = p[0];
  for (const CommandHandler& h : kApplicationCommands) {
    if (h.command == command) return h.handle(st, p, out);
  }
  out.text = Format("%02X unknown command", command);
  Refuse(out, Format("unknown command %02X", command));
}

void HandleBootLoader(DeviceState& st, const Packet& p, Outcome& out) {
  switch (p[0]) {
    case cmd::kFlashErase:
      HandleErase(st, p, out);
      return;
    case cmd::kFlashWrite:
      HandleWrite(st, p, out);
      return;
    case cmd::kFlashRead:
      HandleRead(st, p, out);
      return;
    case cmd::kControl:
      HandleControl(st, p, out);
      return;
    default:
      out.text = Format("%02X unknown command", p[0]);
      Refuse(out, Format("unknown command %02X in the boot loader", p[0]));
      return;
  }
}

}  // namespace

bool IsPollingRateCode(uint8_t code) { return code == 1 || code == 2 || code == 4 || code == 8; }

std::string FirmwareVersion::ToString() const {
  return Format("%u.%u.%u", major, minor, patch);
}

std::optional<FirmwareVersion> FirmwareVersion::Parse(const std::string& text) {
  unsigned a = 0, b = 0, c = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%u.%u.%u%c", &a, &b, &c, &tail) != 3) return std::nullopt;
  if (a > 255 || b > 255 || c > 255) return std::nullopt;
  return FirmwareVersion{static_cast<uint8_t>(a), static_cast<uint8_t>(b),
                         static_cast<uint8_t>(c)};
}

FirmwareVersion FirmwareVersion::Next() const {
  uint32_t packed = (static_cast<uint32_t>(major) << 16 | minor << 8 | patch) + 1;
  if (packed > 0xFFFFFF) packed = 0xFFFFFF;
  return FirmwareVersion{static_cast<uint8_t>(packed >> 16), static_cast<uint8_t>(packed >> 8),
                         static_cast<uint8_t>(packed)};
}

uint16_t PresetColor(uint8_t preset) {
  // Red, green, blue, white, yellow, cyan, magenta (LedColor16: R bits 0-4, G 5-9, B 11-15).
  static constexpr uint16_t kColors[] = {0x001F, 0x03E0, 0xF800, 0xFBFF, 0x03FF, 0xFBE0, 0xF81F};
  return preset < std::size(kColors) ? kColors[preset] : 0;
}

DeviceState::DeviceState() {
  // Factory contents: a boot loader and an application that are not erased, and the identity.
  std::vector<uint8_t> image(3000);
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 31 + 7);
  bootLoader.Poke(0, image);
  image.assign(0x10000, 0);
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 13 + 1);
  application.Poke(0, image);
  WriteIdentity();
}

void DeviceState::WriteIdentity() {
  uint8_t id[4];
  WriteLe16(id, productId);
  WriteLe16(id + 2, vendorId);
  dataFlash.Poke(kIdentityAddress - kDataFlashBase, id);
}

uint16_t DeviceState::VisibleColor(uint8_t first, uint8_t second) const {
  const KeyboardSettings& s = settings;
  if (s.effectKind == effect::kStatic && (s.staticMode & effect::kPresetOffBit) == 0) {
    return PresetColor(s.staticMode);
  }
  return s.committedColors[first][second];
}

const char* LogKindName(LogKind kind) {
  switch (kind) {
    case LogKind::Command: return "command";
    case LogKind::ProtocolError: return "error";
    case LogKind::NorViolation: return "nor-violation";
    case LogKind::Fault: return "fault";
    case LogKind::Bus: return "bus";
    case LogKind::InputReport: return "input";
    case LogKind::Note: return "note";
  }
  return "?";
}

Outcome HandlePacket(DeviceState& state, const Packet& packet) {
  Outcome out;
  out.reply[0] = packet[0];
  if (state.mode == Mode::BootLoader) {
    HandleBootLoader(state, packet, out);
  } else {
    HandleApplication(state, packet, out);
  }
  return out;
}

std::string HexBytes(std::span<const uint8_t> bytes, size_t limit) {
  std::string text;
  const size_t n = std::min(bytes.size(), limit);
  text.reserve(n * 3);
  for (size_t i = 0; i < n; ++i) {
    if (i) text += ' ';
    text += Format("%02X", bytes[i]);
  }
  if (n < bytes.size()) text += " ...";
  return text;
}

uint16_t ReadLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t ReadLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
void WriteLe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void WriteLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

NorFlash* MapFlash(DeviceState& state, uint8_t space, uint32_t address, uint32_t length,
                   uint32_t& offset) {
  NorFlash* area = nullptr;
  uint32_t base = 0;
  switch (space) {
    case static_cast<uint8_t>(FlashSpace::BootLoader):
      area = &state.bootLoader;
      base = address >= kBootLoaderWindow ? kBootLoaderWindow : 0;
      break;
    case static_cast<uint8_t>(FlashSpace::Application):
      area = &state.application;
      break;
    case static_cast<uint8_t>(FlashSpace::Data):
      if (address < kDataFlashBase) return nullptr;
      area = &state.dataFlash;
      base = kDataFlashBase;
      break;
    default:
      return nullptr;
  }
  const uint64_t relative = static_cast<uint64_t>(address) - base;
  if (!area->Contains(relative, length)) return nullptr;
  offset = static_cast<uint32_t>(relative);
  return area;
}

}  // namespace tv::emu
