// CDeviceUpdate: the firmware update through the keyboard's boot loader (update file,
// boot-loader refresh, application programming, restart).
#include <algorithm>
#include <cstring>

#include "protocol/CommandPacket.h"
#include "device/DeviceUpdate.h"
#include "protocol/FlashRequest.h"
#include "protocol/LittleEndian.h"
#include "protocol/ReplyReport.h"
#include "platform/mfc/CFile.h"
#include "platform/win32/kernel/Clock.h"
#include "platform/win32/files/Resources.h"
#include "res/ResourceIds.h"
#include "ui/Texts.h"

std::vector<BYTE> g_APROMBuff;
DWORD g_APRomSize = 0;
std::vector<BYTE> g_pAPROMData;
DWORD g_APRomDataSize = 0;
const BYTE* g_pLdromImage = nullptr;
DWORD g_nLdromImageSize = 0;
BYTE g_BootDeviceId[BOOT_DEVICE_ID_SIZE] = {};

namespace {

constexpr DWORD kLdromAreaSize = LDROM_ERASE_LENGTH;  // 4 KiB read back from the window
constexpr DWORD kAltInfoBlockSize = 0x1000;
constexpr DWORD kAltSmallBlockSize = 0x200;
// Where the ids stand in the alternative boot loaders' blocks.
constexpr std::size_t kAltInfoIdsFirst = 0;
constexpr std::size_t kAltInfoIdsSecond = 0x7FC;
constexpr std::size_t kAltSmallIds = 0x1FC;

// The boot-loader images by vendor id and the top four bits of the product id.
constexpr WORD kOtherLdromVendor = 0x258A;

std::optional<std::vector<BYTE>>& TestImage() {
  static std::optional<std::vector<BYTE>> image;
  return image;
}

UINT LdromResourceFor(WORD wVendorId, WORD wProductId) {
  const unsigned top = wProductId >> 12;
  if (wVendorId == kOtherLdromVendor) {
    if (top == 0x1) return IDR_LDROM_328;
    if (top == 0xF) return IDR_LDROM_432;
    return 0;
  }
  if (top == 0xE) return IDR_LDROM_328;
  if (top == 0xA) return IDR_LDROM_432;
  return 0;
}

bool IsPlaceholder(std::span<const std::uint8_t> image) {
  const std::size_t n = sizeof(kLdromPlaceholderMarker) - 1;
  return image.size() >= n && std::memcmp(image.data(), kLdromPlaceholderMarker, n) == 0;
}

}  // namespace

std::optional<std::span<const BYTE>> BuiltInLdromImage(WORD wVendorId, WORD wProductId) {
  const UINT id = LdromResourceFor(wVendorId, wProductId);
  if (id == 0) return std::nullopt;
  if (TestImage()) return std::span<const BYTE>(*TestImage());
  const std::span<const std::uint8_t> image = tv::platform::FindBinaryResource(kLdromResourceType, id);
  if (image.empty() || IsPlaceholder(image)) return std::nullopt;
  return std::span<const BYTE>(image.data(), image.size());
}

void TestLdromImage(std::optional<std::vector<BYTE>> image) { TestImage() = std::move(image); }

void CDeviceUpdate::SetBootError(const CString& strError) {
  std::lock_guard<std::mutex> lock(m_bootErrorLock);
  m_strBootError = strError;
}

CString CDeviceUpdate::LastBootError() const {
  std::lock_guard<std::mutex> lock(m_bootErrorLock);
  return m_strBootError;
}

// ---------------------------------------------------------------- loading a file

BOOL CDeviceUpdate::LoadUpdateFile(CString strPath) {
  SetBootError(CString());
  m_bLdromSkipped = FALSE;
  // 1-2. The whole file.
  CFile file;
  if (!file.Open(strPath, CFile::modeRead | CFile::typeBinary)) {
    SetBootError(LoadText(IDS_BOOT_FILE_UNREADABLE));
    return FALSE;
  }
  const ULONGLONG nLength = file.GetLength();
  // Anything larger than the largest file is refused unread.
  std::vector<BYTE> data(static_cast<std::size_t>(std::min<ULONGLONG>(nLength, SUF_FILE_MAX + 1)));
  const UINT nRead = data.empty() ? 0 : file.Read(data.data(), static_cast<UINT>(data.size()));
  file.Close();
  data.resize(nRead);
  if (nLength > data.size()) data.resize(SUF_FILE_MAX + 1);  // counts as too large

  // Nothing is sent anywhere before the file is one for this keyboard and of a valid size.
  const SufCheck eCheck = CheckSufFile(data, KEYBOARD_VENDOR_ID, KEYBOARD_PRODUCT_ID);
  WORD wFileVendor = 0, wFileProduct = 0;
  ReadSufIds(data, wFileVendor, wFileProduct);
  if (eCheck != SufCheck::Ok) {
    CString s;
    s.Format(LoadText(IDS_BOOT_FILE_REFUSED), wFileVendor, wFileProduct);
    SetBootError(s);
    return FALSE;
  }
  FreeFirmware();
  g_APROMBuff = std::move(data);
  g_APRomSize = static_cast<DWORD>(g_APROMBuff.size());

  // 3.
  m_usFileVID = wFileVendor;
  m_usFilePID = wFileProduct;

  // 4. The alternative boot loaders only take their target ids.
  if (ProbeAltBootLoaders()) return TRUE;

  // 5-6. The keyboard in its application gets its boot loader refreshed and restarts into it.
  m_usVID = m_usFileVID;
  m_usPID = m_usFilePID;
  const WORD awTarget[2] = {m_usVID, m_usPID};
  if (!IsDevicePresent(awTarget)) return TRUE;
  if (!UpdateLdrom()) {
    SetBootError(LoadText(IDS_BOOT_REFRESH_FAILED));
    return FALSE;
  }
  const CommandPacket restart = MakeRestart();
  SendCommand(restart.data());
  return TRUE;
}

BOOL CDeviceUpdate::ReadInfoBlock(BYTE* pOut) {
  std::vector<BYTE> block(kAltInfoBlockSize, 0);
  BOOL bOk = TRUE;
  for (DWORD at = 0; at < kAltInfoBlockSize && bOk; at += FLASHREQ_DATA_MAX) {
    const DWORD n = std::min(FLASHREQ_DATA_MAX, kAltInfoBlockSize - at);
    auto request = MakeFlashRead(FLASHSPACE_DATAFLASH, ALT_INFO_BLOCK_ADDRESS + at, n);
    bOk = ReadFlashAlt(request->data(), block.data() + at);
  }
  std::memcpy(pOut, block.data(), block.size());
  return bOk;
}

BOOL CDeviceUpdate::ProbeAltBootLoaders() {
  const auto matches = [this](const BYTE* pIds) {
    return LoadLe16(pIds) == m_usFilePID && LoadLe16(pIds + 2) == m_usFileVID;
  };
  const WORD awAlt1[2] = {m_usAltVID1, m_usLdromPID};
  if (IsDevicePresent(awAlt1)) {
    std::vector<BYTE> block(kAltInfoBlockSize, 0);
    if (ReadInfoBlock(block.data())) {
      BYTE abyIds[4] = {};
      auto request = MakeFlashRead(FLASHSPACE_DATAFLASH, ALT_BOOT_ID_ADDRESS, sizeof abyIds);
      if (matches(block.data() + kAltInfoIdsFirst) || matches(block.data() + kAltInfoIdsSecond) ||
          (ReadFlashAlt(request->data(), abyIds) && matches(abyIds))) {
        m_usVID = m_usFileVID;
        m_usPID = m_usFilePID;
      }
    }
    return TRUE;
  }
  const WORD awAlt2[2] = {m_usAltVID2, m_usLdromPID};
  if (IsDevicePresent(awAlt2)) {
    std::vector<BYTE> block(kAltSmallBlockSize, 0);
    BOOL bOk = FALSE;
    for (DWORD at = 0; at < kAltSmallBlockSize; at += FLASHREQ_DATA_MAX) {
      const DWORD n = std::min(FLASHREQ_DATA_MAX, kAltSmallBlockSize - at);
      auto request = MakeFlashRead(FLASHSPACE_DATAFLASH, ALT_SMALL_BLOCK_ADDRESS + at, n);
      CHidCmd channel;
      bOk = ReadExchange(channel, m_usAltVID2, m_usLdromPID, request->data(), REPLY_BLOCK_DATA, n,
                         block.data() + at);
    }
    if (bOk && matches(block.data() + kAltSmallIds)) {
      m_usVID = m_usFileVID;
      m_usPID = m_usFilePID;
    }
    return TRUE;
  }
  return FALSE;
}

// ---------------------------------------------------------------- the firmware

BOOL CDeviceUpdate::DecFirmware() {
  // 1-3. Size, magic and ids (a file of 512 bytes has no firmware and is refused too).
  if (CheckSufFile(std::span<const BYTE>(g_APROMBuff.data(), g_APRomSize), m_usVID, m_usPID) != SufCheck::Ok)
    return FALSE;
  g_APRomDataSize = g_APRomSize - static_cast<DWORD>(SUF_HEADER_SIZE);
  // 4-5.
  g_pAPROMData.assign(g_APROMBuff.begin() + SUF_HEADER_SIZE, g_APROMBuff.begin() + g_APRomSize);
  ScrambleSufPayload(g_pAPROMData);
  return TRUE;
}

void CDeviceUpdate::FreeFirmware() {
  if (g_APRomSize == 0) return;
  g_APROMBuff.clear();
  g_APROMBuff.shrink_to_fit();
  g_pAPROMData.clear();
  g_pAPROMData.shrink_to_fit();
  g_APRomSize = 0;
  g_APRomDataSize = 0;
}

// ---------------------------------------------------------------- the boot-loader refresh

BOOL CDeviceUpdate::UpdateLdrom() {
  // 1. Only a real image is ever written.
  const auto image = BuiltInLdromImage(m_usVID, m_usPID);
  if (!image) {
    m_bLdromSkipped = TRUE;
    return TRUE;
  }
  g_pLdromImage = image->data();
  g_nLdromImageSize = static_cast<DWORD>(std::min<std::size_t>(image->size(), kLdromAreaSize));
  // 2.
  if (VerifyLdrom()) return TRUE;
  // 3-4.
  BOOL bSame = FALSE;
  for (int nAttempt = 0; nAttempt < LDROM_REFRESH_ATTEMPTS && !bSame; ++nAttempt) {
    const CommandPacket erase = MakeFlashErase(FLASHSPACE_LDROM, LDROM_ERASE_ADDRESS, LDROM_ERASE_LENGTH);
    SendCommand(erase.data());
    Pause(LDROM_ERASE_PAUSE_MS);
    if (WriteLdrom() != 0) return FALSE;  // the keyboard stopped answering
    bSame = VerifyLdrom();
  }
  return bSame;
}

int CDeviceUpdate::WriteLdrom() {
  std::lock_guard<std::mutex> lock(m_channelLock);
  DWORD dwOffset = 0;
  int nAttempts = 0;
  while (dwOffset < g_nLdromImageSize) {
    const DWORD n = std::min(FLASHREQ_DATA_MAX, g_nLdromImageSize - dwOffset);
    auto request = MakeFlashWrite(FLASHSPACE_LDROM, LDROM_WINDOW_ADDRESS + dwOffset,
                                  std::span<const BYTE>(g_pLdromImage + dwOffset, n));
    DWORD nRead = 0;
    if (m_HidCmd.Exchange(m_usVID, m_usPID, request->data(), &nRead) && nRead > HID_REPORT_PAYLOAD) {
      dwOffset += n;
      nAttempts = 0;
    } else if (++nAttempts >= LDROM_CHUNK_ATTEMPTS) {
      m_eLastFailure = m_HidCmd.LastFailure();
      return -1;
    }
  }
  return 0;
}

BOOL CDeviceUpdate::VerifyLdrom() {
  std::vector<BYTE> area(kLdromAreaSize, 0);
  for (DWORD at = 0; at < kLdromAreaSize; at += FLASHREQ_DATA_MAX) {
    const DWORD n = std::min(FLASHREQ_DATA_MAX, kLdromAreaSize - at);
    auto request = MakeFlashRead(FLASHSPACE_LDROM, LDROM_WINDOW_ADDRESS + at, n);
    // A part that was not read is not known to be right.
    if (!ReadFlash(request->data(), area.data() + at)) return FALSE;
  }
  return g_pLdromImage && std::memcmp(area.data(), g_pLdromImage, g_nLdromImageSize) == 0;
}

// ---------------------------------------------------------------- the boot loader's requests

BOOL CDeviceUpdate::BootRead(const BYTE* pRequest) {
  const std::size_t n = std::min<std::size_t>(pRequest[FLASHREQ_LENGTH], BOOT_DEVICE_ID_SIZE);
  CHidCmd channel;
  BYTE abyIds[BOOT_DEVICE_ID_SIZE] = {};
  if (n == 0 || !ReadExchange(channel, m_usLdromVID, m_usLdromPID, pRequest, REPLY_BLOCK_DATA, n, abyIds))
    return FALSE;
  std::memcpy(g_BootDeviceId, abyIds, n);
  return TRUE;
}

int CDeviceUpdate::JudgeBootReply(const BYTE* pRequest, const CHidCmd& channel, DWORD nRead) {
  const ReplyReport reply(channel.m_abyReport + HID_REPORT_PAYLOAD, nRead > 0 ? nRead - HID_REPORT_PAYLOAD : 0);
  if (reply.Received() == 0) {
    CString s;
    s.Format(LoadText(IDS_BOOT_NO_REPLY), static_cast<int>(channel.LastFailure()));
    SetBootError(s);
    return 0;
  }
  const BYTE* pReply = channel.m_abyReport + HID_REPORT_PAYLOAD;
  if (pRequest[PACKET_COMMAND] == VCMD_FLASH_WRITE) {
    // The status is looked at only once the reply is known to hold it (the bytes past what
    // arrived are left from the request), and the echo only as far as it arrived.
    if (!reply.Holds(REPLY_FLASH_STATUS, 1)) {
      CString s;
      s.Format(LoadText(IDS_BOOT_SHORT_REPLY), static_cast<int>(reply.Received()));
      SetBootError(s);
      return 0;
    }
    const std::size_t n = pRequest[FLASHREQ_LENGTH];
    const bool bEcho = reply.Holds(REPLY_BLOCK_DATA, n) &&
                       std::memcmp(pReply + REPLY_BLOCK_DATA, pRequest + FLASHREQ_DATA, n) == 0;
    if (pReply[REPLY_FLASH_STATUS] == 0 || !bEcho) {
      SetBootError(LoadText(IDS_BOOT_WRITE_NOT_CONFIRMED));
      return 0;
    }
    return 1;
  }
  return reply.Holds(REPLY_FLASH_STATUS, 1) ? pReply[REPLY_FLASH_STATUS] : 0;
}

int CDeviceUpdate::BootRequest(const BYTE* pRequest) {
  CHidCmd channel;
  DWORD nRead = 0;
  if (!channel.Exchange(m_usLdromVID, m_usLdromPID, pRequest, &nRead)) {
    m_eLastFailure = channel.LastFailure();
    if (nRead == 0 && m_eLastFailure == HIDFAIL_TIMEOUT) return JudgeBootReply(pRequest, channel, 0);
    SetBootError(LoadText(IDS_BOOT_NOT_ANSWERING));
    return 0;
  }
  return JudgeBootReply(pRequest, channel, nRead);
}

int CDeviceUpdate::BootChannelRequest(const BYTE* pRequest) {
  DWORD nRead = 0;
  if (!m_HidCmd.Exchange(m_usLdromVID, m_usLdromPID, pRequest, &nRead)) {
    m_eLastFailure = m_HidCmd.LastFailure();
    if (m_eLastFailure == HIDFAIL_TIMEOUT) return JudgeBootReply(pRequest, m_HidCmd, 0);
    SetBootError(LoadText(IDS_BOOT_NOT_ANSWERING));
    return 0;
  }
  return JudgeBootReply(pRequest, m_HidCmd, nRead);
}

BOOL CDeviceUpdate::BootCommand(const BYTE* pRequest) {
  CHidCmd channel;
  if (!channel.m_IO.OpenDevice(m_usLdromVID, m_usLdromPID)) return FALSE;
  const BOOL bOk = channel.WriteReport(pRequest);
  channel.m_IO.Close();
  return bOk;
}

// ---------------------------------------------------------------- programming

BOOL CDeviceUpdate::M480WriteAprom() {
  SetBootError(CString());
  if (g_APRomSize == 0) return FALSE;
  if (!DecFirmware()) {
    CString s;
    s.Format(LoadText(IDS_BOOT_FILE_REFUSED), m_usFileVID, m_usFilePID);
    SetBootError(s);
    return FALSE;
  }
  return ProgramAprom();
}

BOOL CDeviceUpdate::ProgramAprom() {
  // 1.
  const DWORD dwTotal = g_APRomDataSize;
  const BYTE* pData = g_pAPROMData.data();
  m_nLastPercent = 0;
  if (dwTotal == 0) return FALSE;

  // 2. Without a good answer to the erase nothing is written.
  const CommandPacket erase = MakeFlashErase(FLASHSPACE_APROM, 0, APROM_ERASE_LENGTH);
  if (BootRequest(erase.data()) == 0) {
    if (LastBootError().IsEmpty()) SetBootError(LoadText(IDS_BOOT_ERASE_REFUSED));
    return FALSE;
  }
  // 3.
  Pause(((dwTotal >> 11) + 1) * APROM_ERASE_PAUSE_PER_2K_MS);

  // 4-5. One chunk after the other; a chunk that fails stops the programming.
  std::lock_guard<std::mutex> lock(m_channelLock);
  DWORD dwWritten = 0;
  while (dwWritten < dwTotal) {
    auto request = MakeImageChunkWrite(FLASHSPACE_APROM, std::span<const BYTE>(pData, dwTotal), dwWritten);
    const DWORD n = (*request)[FLASHREQ_LENGTH];
    if (BootChannelRequest(request->data()) == 0) {
      CString s;
      s.Format(LoadText(IDS_BOOT_STOPPED_AT), static_cast<int>(dwWritten), static_cast<int>(dwTotal));
      const CString strCause = LastBootError();
      SetBootError(strCause.IsEmpty() ? s : strCause + u" " + s);
      return FALSE;
    }
    dwWritten += n;
    const int nPercent = static_cast<int>(static_cast<ULONGLONG>(dwWritten) * 100 / dwTotal);
    if (nPercent != m_nLastPercent) {
      m_nLastPercent = nPercent;
      if (m_onProgress) m_onProgress(nPercent);
    }
  }
  return TRUE;
}
