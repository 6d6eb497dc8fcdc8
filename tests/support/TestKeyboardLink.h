// The software keyboard's protocol handler as a test's keyboard, with nothing in between: each
// command packet goes straight to tv::emu::HandlePacket on a DeviceState the test can look at
// and change, and its reply comes straight back. No sockets, no threads, no clock. Tests of
// what the program sends to the keyboard (macro transfer, remap table, profile writer) share
// this one device model instead of each keeping a flash fake of its own.
//
// Sends can be made to fail (the packet is recorded but never reaches the keyboard, as with a
// write that did not go out), or be answered with a wrong echo, so retries, partial transfers
// and the judging of replies can be tested.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "emulator/Protocol.h"

namespace tv::testing {

class TestKeyboardLink {
 public:
  using Bytes = std::vector<std::uint8_t>;

  // Hands one 64-byte command packet to the keyboard; its 64-byte reply, or nothing when this
  // send was made to fail or the keyboard gave no reply.
  std::optional<emu::Packet> Exchange(const std::uint8_t* packet) {
    emu::Packet p{};
    std::memcpy(p.data(), packet, p.size());
    packets_.emplace_back(p.begin(), p.end());
    if (failing_.count(packets_.size())) return std::nullopt;
    emu::Outcome outcome = emu::HandlePacket(state_, p);
    if (garbled_.count(packets_.size())) outcome.reply[0] = static_cast<std::uint8_t>(p[0] + 1);
    return outcome.reply;
  }

  // The keyboard's state: flash, settings, mode.
  emu::DeviceState& State() { return state_; }
  // The bytes of the data flash from wire address `address` (the macro block, the remap
  // table...).
  Bytes DataFlash(std::uint32_t address, std::uint32_t length) const {
    const std::span<const std::uint8_t> bytes = state_.dataFlash.Read(address - emu::kDataFlashBase, length);
    return Bytes(bytes.begin(), bytes.end());
  }
  void PokeDataFlash(std::uint32_t address, std::span<const std::uint8_t> bytes) {
    state_.dataFlash.Poke(address - emu::kDataFlashBase, bytes);
  }

  // Every packet handed in, in order (failed ones too).
  const std::vector<Bytes>& Packets() const { return packets_; }
  // How many packets with this command byte were handed in.
  std::size_t Count(std::uint8_t command) const {
    return static_cast<std::size_t>(std::count_if(
        packets_.begin(), packets_.end(), [command](const Bytes& p) { return p[0] == command; }));
  }

  // The sends with these numbers (1-based, as counted in Packets()) fail.
  void FailSends(std::set<std::size_t> numbers) { failing_ = std::move(numbers); }
  // The keyboard handles the sends with these numbers, but their replies echo another command
  // byte (a reply that belongs to no such command).
  void GarbleEchoes(std::set<std::size_t> numbers) { garbled_ = std::move(numbers); }
  void ClearLog() {
    packets_.clear();
    failing_.clear();
    garbled_.clear();
  }

 private:
  emu::DeviceState state_;
  std::vector<Bytes> packets_;
  std::set<std::size_t> failing_;
  std::set<std::size_t> garbled_;
};

}  // namespace tv::testing
