#pragma once
// The keyboard's side of the vendor command protocol, as a pure unit: HandlePacket() takes the
// device state and one 64-byte command packet and returns the 64-byte reply, the decoded text
// for the command log, any protocol errors or flash notes, and what the device does next
// (re-enumerate, become busy). No I/O, no clock; the emulator's packet handling
// (Emulator::Impl, EmulatorPackets.cpp) drives it.
//
// Reply layout: byte 0 echoes the command byte. Queries carry their value from byte 1, flash
// reads and key-colour reads their data from byte 2. Every other command answers a status in
// byte 1: 1 = taken, 0 = refused (protocol error); flash writes also echo the bytes now stored
// from byte 2, which is how the boot loader's chunk programming is verified.

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "emulator/NorFlash.h"

namespace tv::emu {

inline constexpr size_t kPacketSize = 64;
using Packet = std::array<uint8_t, kPacketSize>;

// USB identities.
inline constexpr uint16_t kVendorId = 0x5E3B;
inline constexpr uint16_t kApplicationProductId = 0xA417;
inline constexpr uint16_t kBootLoaderProductId = 0x6D58;
inline constexpr uint16_t kReleaseNumber = 0x0100;

// Command bytes (packet byte 0).
namespace cmd {
inline constexpr uint8_t kCloseFlashWrites = 0x07;
inline constexpr uint8_t kFillKeyColor = 0x10;
inline constexpr uint8_t kSetKeyColors = 0x11;
inline constexpr uint8_t kReadKeyColors = 0x12;
inline constexpr uint8_t kCommitKeyColors = 0x13;
inline constexpr uint8_t kGetBrightness = 0x15;
inline constexpr uint8_t kSetBrightness = 0x16;
inline constexpr uint8_t kGetSpeed = 0x17;
inline constexpr uint8_t kSetSpeed = 0x18;
inline constexpr uint8_t kGetLedState = 0x19;
inline constexpr uint8_t kLedMode = 0x1A;
inline constexpr uint8_t kGetKeyMask = 0x1B;
inline constexpr uint8_t kSetKeyMask = 0x1C;
inline constexpr uint8_t kGetSideValues = 0x1F;
inline constexpr uint8_t kSetSideValues = 0x20;
inline constexpr uint8_t kGetLayout = 0x21;
inline constexpr uint8_t kSetLayout = 0x22;
inline constexpr uint8_t kPollingRate = 0x23;  // 23 00 queries, 23 c sets
inline constexpr uint8_t kGetKnob = 0x26;
inline constexpr uint8_t kSetKnob = 0x27;
inline constexpr uint8_t kGetBreath = 0x28;
inline constexpr uint8_t kSetBreath = 0x29;
inline constexpr uint8_t kGetVersion = 0xF0;
inline constexpr uint8_t kFlashErase = 0xF1;
inline constexpr uint8_t kFlashWrite = 0xF2;
inline constexpr uint8_t kFlashRead = 0xF3;
inline constexpr uint8_t kControl = 0xF4;
inline constexpr uint8_t kControlRestart = 0x01;  // F4 01: restart into the other firmware
}  // namespace cmd

// Sub-commands of 1A (byte 1).
namespace led {
inline constexpr uint8_t kOnOff = 0x01;
inline constexpr uint8_t kWave = 0x02;
inline constexpr uint8_t kStaticColors = 0x03;
inline constexpr uint8_t kKeyMask = 0x04;
inline constexpr uint8_t kKeyTouch = 0x05;
inline constexpr uint8_t kSideLight = 0x06;
inline constexpr uint8_t kPreset = 0x07;
inline constexpr uint8_t kResetStep = 0x08;
}  // namespace led

// Effect kinds as the LED state reports them.
namespace effect {
inline constexpr uint8_t kWave = 2;
inline constexpr uint8_t kStatic = 3;
inline constexpr uint8_t kKeyMask = 4;
inline constexpr uint8_t kPresetOffBit = 0x80;  // in the static mode: user colours, no preset
}  // namespace effect

// Input reports the keyboard sends on its own (first data byte on the command collection).
namespace report {
inline constexpr uint8_t kPollingRateChanged = 0x25;  // byte 1: rate code
inline constexpr uint8_t kRefreshRequest = 0x2A;
inline constexpr uint8_t kVersion = 0xF0;  // bytes 1..3: major, minor, patch
}  // namespace report

// Flash request layout (F1 erase, F2 write, F3 read).
namespace flashreq {
inline constexpr size_t kEraseSpace = 1;    // F1: byte 1 space
inline constexpr size_t kEraseLength = 4;   // F1: LE32 length
inline constexpr size_t kEraseAddress = 8;  // F1: LE32 address
inline constexpr size_t kLength = 1;        // F2/F3: byte 1 data length
inline constexpr size_t kSpace = 2;         // F2/F3: byte 2 space
inline constexpr size_t kAddress = 4;       // F2/F3: LE32 address
inline constexpr size_t kData = 8;          // F2: data from byte 8
inline constexpr size_t kReplyData = 2;     // F2/F3 reply: data from byte 2
inline constexpr size_t kMaxData = 56;
}  // namespace flashreq

enum class FlashSpace : uint8_t { BootLoader = 1, Application = 2, Data = 3 };

// Flash layout. The boot-loader area is addressed at 0x100000 + offset (erase also takes the
// plain offset); the application area from 0; the data flash from 0x60000 to 0x7FFFF.
inline constexpr uint32_t kBootLoaderWindow = 0x100000;
inline constexpr uint32_t kBootLoaderSize = 0x1000;
inline constexpr uint32_t kApplicationSize = 0x60000;
inline constexpr uint32_t kDataFlashBase = 0x60000;
inline constexpr uint32_t kDataFlashSize = 0x20000;
inline constexpr uint32_t kMacroBlockAddress = 0x60000;
inline constexpr uint32_t kMacroBlockSize = 0x10000;
inline constexpr uint32_t kMacroCommitWord = 0x4D41524B;  // "KRAM" little-endian
inline constexpr uint32_t kRemapTableAddress = 0x70000;
inline constexpr uint32_t kRemapTableSize = 3788;
inline constexpr uint32_t kIdentityAddress = 0x7FFFC;  // u16 product id, u16 vendor id

// LED data on the wire.
inline constexpr size_t kMaxLedEntries = 15;  // 11/12: entries after the count byte
inline constexpr size_t kLedEntrySize = 4;    // two position bytes, LE16 colour
inline constexpr size_t kLedPositions = 16;   // each position byte is 0..15
inline constexpr size_t kKeyMaskSize = 17;

// Valid polling-rate codes: 1, 2, 4, 8 (thousands of Hz).
bool IsPollingRateCode(uint8_t code);

struct FirmwareVersion {
  uint8_t major = 1;
  uint8_t minor = 0;
  uint8_t patch = 5;
  auto operator<=>(const FirmwareVersion&) const = default;
  std::string ToString() const;  // "1.0.5"
  static std::optional<FirmwareVersion> Parse(const std::string& text);
  FirmwareVersion Next() const;  // patch + 1, carrying into minor and major
};

// Per-key colours by LED position: [first position byte][second position byte], LedColor16.
using KeyColorMatrix = std::array<std::array<uint16_t, kLedPositions>, kLedPositions>;

// The colour that static preset n (0..6) shows on every key.
uint16_t PresetColor(uint8_t preset);

// Settings and LED state the keyboard keeps (survive re-enumeration).
struct KeyboardSettings {
  uint8_t pollingRate = 8;
  uint8_t layout = 0;        // 0 US, 1 UK, 2 KR
  uint8_t knobFunction = 0;  // 0..4
  uint8_t breath = 0;
  uint8_t ledOn = 1;
  uint8_t touchMode = 6;     // 6 = off
  uint8_t effectKind = effect::kStatic;
  uint8_t effectMode = 0;    // reported with the kind
  uint8_t staticMode = 0;    // preset 0..6, bit 7 = preset off (user colours)
  uint8_t ledStateByte4 = 0; // reported, never changed by a command
  uint8_t spmState = 0;      // reported, never changed by a command
  uint8_t sideMode = 11;     // 11 = off
  uint8_t resetStep = 1;     // value of 1A 08
  uint8_t brightness = 32;   // 0..32
  std::array<uint8_t, 2> speed{0, 0};  // [0] key light, [1] side light; 0..7 as sent
  uint16_t sideBrightness = 64;        // 0..64
  uint16_t sideValueB = 0;             // 0..256
  std::array<uint8_t, kKeyMaskSize> keyMask{};
  KeyColorMatrix stagedColors{};     // what 10/11 set
  KeyColorMatrix committedColors{};  // what 13 made visible
  uint32_t flashWriteSeriesClosed = 0;  // count of 07
  uint32_t colorCommits = 0;            // count of 13
};

enum class Mode { Application, BootLoader };

struct DeviceState {
  DeviceState();

  Mode mode = Mode::Application;
  uint16_t vendorId = kVendorId;
  uint16_t productId = kApplicationProductId;        // of the application
  uint16_t bootProductId = kBootLoaderProductId;
  FirmwareVersion version;                           // of the application
  std::optional<FirmwareVersion> updateVersion;      // version after programming (else Next())
  bool applicationValid = true;                      // false from an APROM erase until a restart
  uint32_t programmedEnd = 0;  // contiguous bytes programmed from 0 since the last APROM erase
  bool programmingFault = false;
  KeyboardSettings settings;
  NorFlash bootLoader{kBootLoaderSize};
  NorFlash application{kApplicationSize};
  NorFlash dataFlash{kDataFlashSize};

  uint16_t CurrentProductId() const {
    return mode == Mode::Application ? productId : bootProductId;
  }
  // Writes the identity word (product id, vendor id) at 0x7FFFC of the data flash.
  void WriteIdentity();
  // The colour command 12 reports for a position: a preset's colour while a preset shows,
  // else the committed key colour.
  uint16_t VisibleColor(uint8_t first, uint8_t second) const;
};

enum class LogKind {
  Command,        // one command packet and its reply
  ProtocolError,  // refused command (answered with status 0)
  NorViolation,   // flash write over programmed bytes
  Fault,          // an injected fault took effect
  Bus,            // arrival, removal, connections
  InputReport,    // a report the keyboard sent on its own
  Note,           // anything else worth knowing
};
const char* LogKindName(LogKind kind);

struct LogNote {
  LogKind kind;
  std::string text;
};

// What the device does after answering.
enum class After {
  Nothing,
  Reenumerate,  // leave the bus and come back (mode may have changed)
};

struct Outcome {
  Packet reply{};
  std::string text;             // decoded command, e.g. "F2 write space 3 0x0007000C len 56"
  std::vector<LogNote> notes;   // protocol errors, NOR violations, mode changes
  After after = After::Nothing;
  bool busy = false;            // an application-area erase: the device is busy for a while
  bool refused = false;         // answered with status 0
};

// Handles one command packet. Never throws; every byte of the packet is untrusted.
Outcome HandlePacket(DeviceState& state, const Packet& packet);

// Helpers shared with the log and the control socket.
std::string HexBytes(std::span<const uint8_t> bytes, size_t limit = 64);
uint16_t ReadLe16(const uint8_t* p);
uint32_t ReadLe32(const uint8_t* p);
void WriteLe16(uint8_t* p, uint16_t v);
void WriteLe32(uint8_t* p, uint32_t v);

// Maps a wire address of a space to (area, offset) and checks the range. Returns nullptr when
// the space is unknown or [address, address + length) is outside the area.
NorFlash* MapFlash(DeviceState& state, uint8_t space, uint32_t address, uint32_t length,
                   uint32_t& offset);

}  // namespace tv::emu
