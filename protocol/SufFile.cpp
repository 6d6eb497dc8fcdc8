#include "protocol/SufFile.h"

#include <algorithm>
#include <cstring>

#include "protocol/LittleEndian.h"

const BYTE g_SufMagic[SUF_MAGIC_SIZE] = {'T', 'R', 'A', 'M', 'B', 'O', 'L', 'I',
                                         'X', '_', 'D', 'E', 'L', 'V', 'I', 'R'};
// This program's own key: update files for it are made with it (tools/make-suf).
const BYTE g_SufKey[SUF_KEY_SIZE] = {0x5A, 0xC3, 0x17, 0x9E, 0x42, 0xD8, 0x6B, 0x01,
                                     0xF4, 0x3D, 0x88, 0x27, 0xB6, 0x7C, 0xE9, 0x50};

bool ReadSufIds(std::span<const BYTE> file, WORD& wVendorId, WORD& wProductId) {
  if (file.size() < SUF_IDS_END) return false;
  wProductId = LoadLe16(file.data() + SUF_PID_OFFSET);
  wVendorId = LoadLe16(file.data() + SUF_VID_OFFSET);
  return true;
}

SufCheck CheckSufFile(std::span<const BYTE> file, WORD wVendorId, WORD wProductId) {
  if (file.size() <= SUF_HEADER_SIZE) return file.size() < SUF_IDS_END ? SufCheck::WrongIds : SufCheck::NoPayload;
  if (file.size() > SUF_FILE_MAX) return SufCheck::TooLarge;
  if (std::memcmp(file.data(), g_SufMagic, SUF_MAGIC_SIZE) != 0) return SufCheck::BadMagic;
  WORD wFileVendor = 0, wFileProduct = 0;
  ReadSufIds(file, wFileVendor, wFileProduct);
  if (wFileVendor != wVendorId || wFileProduct != wProductId) return SufCheck::WrongIds;
  return SufCheck::Ok;
}

void ScrambleSufPayload(std::span<BYTE> payload) {
  for (std::size_t at = 0; at < payload.size(); ++at) {
    const std::size_t k = at / SUF_BLOCK_SIZE;
    const std::size_t i = at % SUF_BLOCK_SIZE;
    payload[at] = static_cast<BYTE>(payload[at] ^ g_SufKey[i & 15] ^ (k & 0xFF) ^ (i & 0xFF));
  }
}

std::vector<BYTE> BuildSufFile(std::span<const BYTE> image, WORD wVendorId, WORD wProductId) {
  if (image.empty() || image.size() > APROM_IMAGE_MAX) return {};
  std::vector<BYTE> file(SUF_HEADER_SIZE + image.size(), 0);
  std::memcpy(file.data(), g_SufMagic, SUF_MAGIC_SIZE);
  StoreLe16(file.data() + SUF_PID_OFFSET, wProductId);
  StoreLe16(file.data() + SUF_VID_OFFSET, wVendorId);
  std::copy(image.begin(), image.end(), file.begin() + SUF_HEADER_SIZE);
  ScrambleSufPayload(std::span<BYTE>(file).subspan(SUF_HEADER_SIZE));
  return file;
}
