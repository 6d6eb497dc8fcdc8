#pragma once
// The software keyboard on the virtual HID bus, for in-process tests and for the program
// tandrel-vrel-emulator.
//
//   tv::emu::Emulator emu(busDir);          // or Emulator(Options{...})
//   emu.Start();                             // the keyboard arrives: <busDir>/<name>/device.json
//   ... the code under test talks to it through platform/hid ...
//   emu.Settings().pollingRate;              // what the keyboard now holds
//   emu.ReadFlash(FlashSpace::Data, 0x70000, 12);
//   emu.Log();                               // every command, decoded, with its reply
//   emu.AddFault("noreply cmd=F2 after=4");  // the 5th flash write goes unanswered
//   emu.Unplug(); emu.Replug();
//   emu.Stop();                              // or let the destructor do it
//
// Bus contract: the device folder holds device.json (written to a temporary name, then renamed),
// one Unix stream socket per top-level collection and control.sock. Each connection to a
// collection socket is one open handle; frames are `u8 kind, u16 length LE, payload` with
// payload = report id + data (kind 1 host -> device output report, kind 2 device -> host input
// report). Input reports go to every open handle of the collection. Leaving the bus closes every
// handle (end-of-file) and removes the folder.
//
// The command channel (usage page 0xFF00, usage 0) has no numbered reports: output reports are
// report id 0 + the 64-byte command, replies and the reports the keyboard sends on its own
// (0x25 polling rate changed, 0x2A refresh request, 0xF0 version) are report id 0 + 64 bytes
// whose first byte is the command echo or the report code.
//
// Threads: one I/O thread per emulator serves every socket. Start, Stop and destruction belong to
// the owner's thread; every other method is thread-safe and may be called from any thread
// except from inside a Modify() callback. Methods that change the bus
// (Unplug, Replug, EnterBootLoader, SendInputReport, Control, Advance, Release) return after the
// I/O thread has done the work. Timings are real time (steady clock).

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "emulator/FaultRules.h"
#include "emulator/Protocol.h"

namespace tv::emu {

struct Options {
  std::string busDir;             // empty: DefaultBusDir()
  std::string name = "keyboard";  // device sub-folder of the bus folder
  uint16_t productId = kApplicationProductId;  // of the application firmware
  bool startInBootLoader = false;  // as after an interrupted update: application area erased
  FirmwareVersion version;         // application version at start (1.0.5)
  std::optional<FirmwareVersion> updateVersion;  // after programming; default version.Next()
  int replyLatencyMs = 0;   // every reply is sent this much later
  int detachDelayMs = 10;   // from the reply of 23 c / F4 01 to leaving the bus
  int reenumerateMs = 50;   // from leaving the bus to coming back
  int eraseBusyMs = 20;     // busy window after an application-area erase
  std::string stateFile;    // optional: flash and settings loaded at Start, saved at Stop
  // Optional: a second control socket at this path, outside the device folder. It is made at
  // Start and removed at Stop, so it stays while the keyboard is off the bus (replug).
  std::string controlSocket;
  // Optional: every command packet handled is appended to this file as one line of hex, the
  // request and the reply, without times, so that two runs of one flow can be compared.
  std::string trafficFile;
  size_t logLimit = 100000; // oldest entries are dropped beyond this
};

// $TANDREL_VREL_HID_DIR, else $XDG_RUNTIME_DIR/tandrel-vrel/hid, else
// /tmp/tandrel-vrel-<uid>/hid.
std::string DefaultBusDir();

struct LogEntry {
  uint64_t sequence = 0;
  double timeMs = 0;  // since Start
  LogKind kind = LogKind::Note;
  std::string text;   // decoded, e.g. "23 polling rate 8" or a protocol error
  std::vector<uint8_t> request;  // Command: the 64-byte packet; InputReport: the data
  std::vector<uint8_t> reply;    // Command: the bytes after the report id as sent; empty = none
};

class Emulator {
 public:
  explicit Emulator(std::string busDir = {});
  explicit Emulator(Options options);
  ~Emulator();  // Stop()
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  // Creates the bus folder if needed, replaces a stale device folder of the same name (fails when
  // another emulator still serves it), starts the I/O thread; the keyboard arrives.
  bool Start(std::string* error = nullptr);
  // The keyboard leaves, the I/O thread is joined, the state file (if any) is written.
  void Stop();
  bool IsRunning() const;
  const Options& GetOptions() const;

  // --- Bus ---
  std::string DeviceDir() const;  // <busDir>/<name>
  bool IsPresent() const;
  uint64_t Arrivals() const;  // how many times the keyboard has arrived since Start
  // Pulls the cable now: pending replies are dropped, handles see end-of-file, the folder goes.
  // With a duration the keyboard comes back by itself after it.
  void Unplug(std::optional<std::chrono::milliseconds> comeBackAfter = std::nullopt);
  // Plugs it in again. A keyboard whose application area was erased and not fully programmed
  // comes back as the boot loader; otherwise as the application.
  void Replug();
  // Restarts the application into the boot loader, as F4 01 does.
  void EnterBootLoader();
  bool WaitPresent(bool present, std::chrono::milliseconds timeout) const;
  bool WaitArrivals(uint64_t count, std::chrono::milliseconds timeout) const;

  // --- Input reports (report id 0 + 64 bytes, data zero-padded), to every open command handle.
  void SendInputReport(std::span<const uint8_t> data);
  void ChangePollingRateOnDevice(uint8_t code);  // stores the rate, sends 25 code
  void RequestRefresh();                         // sends 2A
  void AnnounceVersion();                        // sends F0 major minor patch

  // --- State ---
  DeviceState Snapshot() const;  // full copy, flash included
  KeyboardSettings Settings() const;
  Mode CurrentMode() const;
  FirmwareVersion Version() const;
  // Changes the state under the emulator's lock (test set-up); do not call the emulator from it.
  void Modify(const std::function<void(DeviceState&)>& change);
  // Reads flash by wire address (as F3 would, without the 56-byte limit); empty when out of range.
  std::vector<uint8_t> ReadFlash(FlashSpace space, uint32_t address, uint32_t length) const;
  // Sets flash bytes directly (no NOR rules); false when out of range.
  bool PokeFlash(FlashSpace space, uint32_t address, std::span<const uint8_t> bytes);
  std::string StateText() const;  // what the control command "state" prints

  // --- Faults (syntax in FaultRules.h) ---
  bool AddFault(const std::string& rule, std::string* error = nullptr);
  void AddFault(const FaultRule& rule);
  void ClearFaults();
  std::vector<FaultRule> Faults() const;

  // --- Hold and advance: while held, command packets are queued unanswered. ---
  void Hold();
  size_t Advance(size_t packets = 1);  // handles up to that many queued packets
  void Release();                      // stops holding and handles the queue
  size_t PendingPackets() const;
  bool WaitPending(size_t count, std::chrono::milliseconds timeout) const;

  // --- Work in hand (any thread) ---
  // True while a command is on its way in, being handled, queued behind a busy window or a
  // re-enumeration, or its reply not yet taken by the host. Replies held back on purpose
  // (latency, delay faults, Hold) do not count. A test clock that moves on by itself when the
  // program has been quiet for a while asks this first: the keyboard's own thread may be slow to
  // run on a busy machine, and its reply is still coming.
  bool HasWorkInHand() const;
  // The same over every emulator running in this process.
  static bool AnyHasWorkInHand();

  // --- Log ---
  std::vector<LogEntry> Log() const;
  std::vector<Packet> Commands() const;  // the command packets handled, in order
  size_t CommandCount() const;           // command packets handled since Start/ClearLog
  bool WaitCommands(size_t count, std::chrono::milliseconds timeout) const;
  void ClearLog();

  // --- Control: one line of the control socket's language; returns its output, ending in a
  // line "ok" or "error: <reason>". ---
  std::string Control(const std::string& line);

  class Impl;

 private:
  std::unique_ptr<Impl> m_impl;
};

}  // namespace tv::emu
