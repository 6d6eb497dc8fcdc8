// Fuzz target: a firmware update file (.suf) as the update takes it: the file check against the
// keyboard's ids, the descrambling, and the boot loader's write requests made from the image.
#include <cstring>
#include <span>
#include <vector>

#include "FuzzTarget.h"
#include "device/DeviceUpdate.h"
#include "protocol/FlashRequest.h"
#include "protocol/SufFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  if (nSize > SUF_FILE_MAX + SUF_BLOCK_SIZE) return -1;  // the reader refuses larger files by size
  const std::span<const BYTE> file(pData, nSize);

  WORD wVendor = 0, wProduct = 0;
  const bool bIds = ReadSufIds(file, wVendor, wProduct);
  FUZZ_CHECK(bIds == (nSize >= SUF_IDS_END));

  // Only an image made for the keyboard itself is taken; the same file is refused for any other
  // device.
  const SufCheck eCheck = CheckSufFile(file, KEYBOARD_VENDOR_ID, KEYBOARD_PRODUCT_ID);
  if (eCheck != SufCheck::Ok) return 0;
  FUZZ_CHECK(bIds && wVendor == KEYBOARD_VENDOR_ID && wProduct == KEYBOARD_PRODUCT_ID);
  FUZZ_CHECK(nSize > SUF_HEADER_SIZE && nSize - SUF_HEADER_SIZE <= APROM_IMAGE_MAX);
  FUZZ_CHECK(std::memcmp(pData, g_SufMagic, SUF_MAGIC_SIZE) == 0);
  FUZZ_CHECK(CheckSufFile(file, KEYBOARD_VENDOR_ID, static_cast<WORD>(KEYBOARD_PRODUCT_ID ^ 1)) == SufCheck::WrongIds);
  FUZZ_CHECK(CheckSufFile(file, static_cast<WORD>(KEYBOARD_VENDOR_ID ^ 1), KEYBOARD_PRODUCT_ID) == SufCheck::WrongIds);

  // Descrambled, then rebuilt with the same ids: the same magic, ids and payload come back.
  std::vector<BYTE> image(pData + SUF_HEADER_SIZE, pData + nSize);
  ScrambleSufPayload(image);
  const std::vector<BYTE> rebuilt = BuildSufFile(image, wVendor, wProduct);
  FUZZ_CHECK(rebuilt.size() == nSize);
  FUZZ_CHECK(std::memcmp(rebuilt.data(), pData, SUF_IDS_END) == 0);
  FUZZ_CHECK(std::memcmp(rebuilt.data() + SUF_HEADER_SIZE, pData + SUF_HEADER_SIZE, nSize - SUF_HEADER_SIZE) == 0);

  // The write requests cover the image in order, 56 bytes each (the last one what is left),
  // each carrying its own bytes at its own offset.
  DWORD dwOffset = 0;
  while (dwOffset < image.size()) {
    const auto request = MakeImageChunkWrite(FLASHSPACE_APROM, image, dwOffset);
    FUZZ_CHECK(request.has_value());
    const DWORD n = (*request)[FLASHREQ_LENGTH];
    FUZZ_CHECK(n == std::min<std::size_t>(FLASHREQ_DATA_MAX, image.size() - dwOffset));
    FUZZ_CHECK(LoadLe32(request->data() + FLASHREQ_ADDRESS) == dwOffset);
    FUZZ_CHECK(std::memcmp(request->data() + FLASHREQ_DATA, image.data() + dwOffset, n) == 0);
    dwOffset += n;
  }
  FUZZ_CHECK(dwOffset == image.size());
  FUZZ_CHECK(!MakeImageChunkWrite(FLASHSPACE_APROM, image, dwOffset).has_value());
  return 0;
}
