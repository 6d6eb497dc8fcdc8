#include "protocol/MacroFlashImage.h"

#include <algorithm>
#include <cstring>

BYTE g_MacroImage[MACRO_BLOCK_SIZE];
BYTE g_MacroReadBuf[MACRO_BLOCK_SIZE];

namespace {

std::size_t MacroCountInImage(const std::vector<DeviceMacro>& vecMacros) {
  return std::min<std::size_t>(vecMacros.size(), MACRO_IMAGE_MAX_MACROS);
}

// Image bytes of one macro; saturates far above the block size so the sum cannot wrap.
std::uint64_t MacroBytes(const DeviceMacro& m) {
  std::uint64_t n = DEVMACRO_HEADER_SIZE;
  for (const DeviceMacroEvent& e : m.vecEvents) n += static_cast<std::uint64_t>(DeviceMacroEventFlashSize(e.wCode));
  return n;
}

}  // namespace

DWORD CalcMacroImageSize(const std::vector<DeviceMacro>& vecMacros) {
  if (vecMacros.empty()) return 0;
  std::uint64_t n = MACRO_IMAGE_DIRECTORY_SIZE;
  const std::size_t nCount = MacroCountInImage(vecMacros);
  for (std::size_t k = 0; k < nCount; ++k) n += MacroBytes(vecMacros[k]);
  return static_cast<DWORD>(std::min<std::uint64_t>(n, 0xFFFFFFFFu));
}

DWORD GetMacroImageSize() {
  std::memset(g_MacroImage, 0, sizeof g_MacroImage);
  return CalcMacroImageSize(g_vecDeviceMacros);
}

bool BuildMacroImage(const std::vector<DeviceMacro>& vecMacros, BYTE* pImage, DWORD& dwSize) {
  const DWORD dwTotal = CalcMacroImageSize(vecMacros);
  if (dwTotal == 0 || !MacroImageFits(dwTotal)) return false;
  const std::size_t nCount = MacroCountInImage(vecMacros);
  for (std::size_t k = 0; k < nCount; ++k) {
    if (vecMacros[k].vecEvents.size() >= DEVMACRO_NO_EVENTS) return false;
  }

  std::memset(pImage, 0, MACRO_BLOCK_SIZE);
  StoreLe32(pImage, static_cast<DWORD>(nCount));
  // Offsets are block offsets: image position + the commit word.
  StoreLe32(pImage + MACRO_OFFSETS_OFFSET - MACRO_COMMIT_SIZE, MACRO_FIRST_MACRO_OFFSET);
  DWORD p = MACRO_IMAGE_DIRECTORY_SIZE;
  for (std::size_t k = 0; k < nCount; ++k) {
    const DeviceMacro& m = vecMacros[k];
    StoreLe16(pImage + p, static_cast<WORD>(m.vecEvents.size()));
    StoreLe16(pImage + p + 2, static_cast<WORD>(m.sRepeat));
    std::memcpy(pImage + p + 4, m.szName, DEVMACRO_NAME_SIZE);
    p += DEVMACRO_HEADER_SIZE;
    for (const DeviceMacroEvent& e : m.vecEvents) {
      BYTE ev[DEVMACRO_EVENT_SIZE];
      StoreLe16(ev, e.wCode);
      StoreLe32(ev + 2, e.dwDelay);
      std::memcpy(ev + 6, e.abyData, DEVMACRO_PAYLOAD_SIZE);
      const int nSize = DeviceMacroEventFlashSize(e.wCode);
      std::memcpy(pImage + p, ev, static_cast<std::size_t>(nSize));
      p += static_cast<DWORD>(nSize);
    }
    if (k + 1 < MACRO_IMAGE_MAX_MACROS)
      StoreLe32(pImage + MACRO_OFFSETS_OFFSET - MACRO_COMMIT_SIZE + 4 * (k + 1), p + MACRO_COMMIT_SIZE);
  }
  dwSize = p;
  return true;
}

void CopyMacroImageToArea(const BYTE* pImage, BYTE* pArea) {
  StoreLe32(pArea, MACRO_COMMIT_WORD);
  std::memcpy(pArea + MACRO_COMMIT_SIZE, pImage, MACRO_IMAGE_MAX_SIZE);
}

MacroAreaStatus ParseMacroArea(const BYTE* pArea, DWORD dwLength, std::vector<DeviceMacro>& vecOut) {
  dwLength = std::min(dwLength, MACRO_BLOCK_SIZE);
  if (dwLength < MACRO_COMMIT_SIZE || LoadLe32(pArea) != MACRO_COMMIT_WORD) return MacroAreaStatus::NoCommit;
  const DWORD dwCount = dwLength < MACRO_COUNT_OFFSET + 4 ? 0xFFFFFFFFu : LoadLe32(pArea + MACRO_COUNT_OFFSET);
  if (dwCount > MACRO_IMAGE_MAX_MACROS) {
    vecOut.clear();
    return MacroAreaStatus::BadCount;
  }
  // A count of 0 has been read as 24 in the past, which turned an empty block into 24 empty
  // macros; it means no macros.
  std::vector<DeviceMacro> vecRead(dwCount);
  for (DWORD k = 0; k < dwCount; ++k) {
    const DWORD dwSlot = MACRO_OFFSETS_OFFSET + 4 * k;
    if (dwSlot + 4 > dwLength) break;
    const DWORD o = LoadLe32(pArea + dwSlot);
    if (o < MACRO_FIRST_MACRO_OFFSET || o > dwLength || dwLength - o < DEVMACRO_HEADER_SIZE) break;
    DeviceMacro m;
    const WORD wEvents = LoadLe16(pArea + o);
    m.wEventCount = wEvents;
    m.sRepeat = static_cast<SHORT>(LoadLe16(pArea + o + 2));
    std::memcpy(m.szName, pArea + o + 4, DEVMACRO_NAME_SIZE);
    bool bWhole = true;
    if (wEvents != DEVMACRO_NO_EVENTS) {
      DWORD p = o + DEVMACRO_HEADER_SIZE;
      m.vecEvents.reserve(wEvents);
      for (WORD i = 0; i < wEvents; ++i) {
        if (dwLength - p < 2) {
          bWhole = false;
          break;
        }
        const WORD wCode = LoadLe16(pArea + p);
        const DWORD dwSize = static_cast<DWORD>(DeviceMacroEventFlashSize(wCode));
        if (dwLength - p < dwSize) {
          bWhole = false;
          break;
        }
        DeviceMacroEvent e;
        e.wCode = wCode;
        e.dwDelay = LoadLe32(pArea + p + 2);
        if (dwSize == DEVMACRO_EVENT_SIZE) std::memcpy(e.abyData, pArea + p + 6, DEVMACRO_PAYLOAD_SIZE);
        m.vecEvents.push_back(e);
        p += dwSize;
      }
    }
    if (!bWhole) break;
    vecRead[k] = std::move(m);
  }
  vecOut = std::move(vecRead);
  return MacroAreaStatus::Ok;
}

DWORD MacroAreaReadLength(const BYTE* pHeader) {
  const DWORD dwCount = LoadLe32(pHeader + MACRO_COUNT_OFFSET);
  if (dwCount >= MACRO_IMAGE_MAX_MACROS) return MACRO_BLOCK_SIZE;  // 24 macros: no end offset
  const DWORD dwEnd = LoadLe32(pHeader + MACRO_OFFSETS_OFFSET + 4 * dwCount);
  return std::clamp(dwEnd, MACRO_BLOCK_HEADER_SIZE, MACRO_BLOCK_SIZE);
}
