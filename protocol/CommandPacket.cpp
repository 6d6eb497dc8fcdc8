#include "protocol/CommandPacket.h"

#include <algorithm>

#include "protocol/LittleEndian.h"

namespace {

std::optional<CommandPacket> MakeKeyEntries(BYTE byCommand, std::span<const LedKeyEntry> entries,
                                            bool withColors) {
  if (entries.empty() || entries.size() > static_cast<std::size_t>(LED_KEY_ENTRIES_MAX)) {
    return std::nullopt;
  }
  CommandPacket packet = MakeCommand(byCommand, static_cast<BYTE>(entries.size()));
  BYTE* p = packet.data() + PACKET_ARG2;
  for (const LedKeyEntry& entry : entries) {
    LedKeyEntry sent = entry;
    if (!withColors) sent.wColor = 0;
    StoreLedKeyEntry(sent, p);
    p += LED_KEY_ENTRY_SIZE;
  }
  return packet;
}

}  // namespace

CommandPacket MakeCommand(BYTE byCommand, BYTE byArg1, BYTE byArg2) {
  CommandPacket packet{};
  packet[PACKET_COMMAND] = byCommand;
  packet[PACKET_ARG1] = byArg1;
  packet[PACKET_ARG2] = byArg2;
  return packet;
}

CommandPacket MakeFillKeyColor(LedColor16 wColor) {
  CommandPacket packet = MakeCommand(VCMD_FILL_KEY_COLOR);
  StoreLe16(packet.data() + PACKET_ARG1, wColor);
  return packet;
}

std::optional<CommandPacket> MakeSetKeyColors(std::span<const LedKeyEntry> entries) {
  return MakeKeyEntries(VCMD_SET_KEY_COLORS, entries, true);
}

std::optional<CommandPacket> MakeReadKeyColors(std::span<const LedKeyEntry> keys) {
  return MakeKeyEntries(VCMD_READ_KEY_COLORS, keys, false);
}

CommandPacket MakeSetKeyMask(std::span<const BYTE, KEY_MASK_LENGTH> mask) {
  CommandPacket packet = MakeCommand(VCMD_SET_KEY_MASK);
  std::copy(mask.begin(), mask.end(), packet.begin() + PACKET_ARG1);
  return packet;
}

CommandPacket MakeSetSideBrightness(WORD wA, WORD wB) {
  CommandPacket packet = MakeCommand(VCMD_SET_SIDE_BRIGHTNESS);
  StoreLe16(packet.data() + PACKET_ARG1, wA);
  StoreLe16(packet.data() + PACKET_ARG1 + sizeof(WORD), wB);
  return packet;
}
