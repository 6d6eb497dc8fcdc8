#include "protocol/FlashRequest.h"

#include <algorithm>

CommandPacket MakeFlashErase(BYTE bySpace, DWORD dwAddress, DWORD dwLength) {
  CommandPacket packet = MakeCommand(VCMD_FLASH_ERASE);
  packet[FLASHREQ_ERASE_SPACE] = bySpace;
  StoreLe32(packet.data() + FLASHREQ_ERASE_LENGTH, dwLength);
  StoreLe32(packet.data() + FLASHREQ_ERASE_ADDRESS, dwAddress);
  return packet;
}

std::optional<CommandPacket> MakeFlashWrite(BYTE bySpace, DWORD dwAddress,
                                            std::span<const BYTE> data) {
  if (data.empty() || data.size() > FLASHREQ_DATA_MAX) return std::nullopt;
  CommandPacket packet = MakeCommand(VCMD_FLASH_WRITE);
  packet[FLASHREQ_LENGTH] = static_cast<BYTE>(data.size());
  packet[FLASHREQ_SPACE] = bySpace;
  StoreLe32(packet.data() + FLASHREQ_ADDRESS, dwAddress);
  std::copy(data.begin(), data.end(), packet.begin() + FLASHREQ_DATA);
  return packet;
}

std::optional<CommandPacket> MakeImageChunkWrite(BYTE bySpace, std::span<const BYTE> image, DWORD dwOffset) {
  if (dwOffset >= image.size()) return std::nullopt;
  const std::size_t n = std::min<std::size_t>(FLASHREQ_DATA_MAX, image.size() - dwOffset);
  return MakeFlashWrite(bySpace, dwOffset, image.subspan(dwOffset, n));
}

std::optional<CommandPacket> MakeFlashRead(BYTE bySpace, DWORD dwAddress, DWORD dwLength) {
  if (dwLength == 0 || dwLength > FLASHREQ_DATA_MAX) return std::nullopt;
  CommandPacket packet = MakeCommand(VCMD_FLASH_READ);
  packet[FLASHREQ_LENGTH] = static_cast<BYTE>(dwLength);
  packet[FLASHREQ_SPACE] = bySpace;
  StoreLe32(packet.data() + FLASHREQ_ADDRESS, dwAddress);
  return packet;
}

CommandPacket MakeRestart() { return MakeCommand(VCMD_CONTROL, CONTROL_RESTART); }
