// The command object: every vendor command and query the program sends to the keyboard, each
// one exchange (write the packet, read one reply) over the command collection's handle that the
// device's link keeps open between exchanges (device/HidCmd.h), never retried. Three windows
// own one each (main window, macro page, firmware update dialog) and set the target ids before
// use.
//
// The reading operations give TRUE and copy their data only when the reply echoes the command
// byte and the bytes received hold the data asked for; otherwise the outputs keep their values.
// Lengths outside what a reply can hold (or a request may ask) are refused before anything is
// sent.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "protocol/FlashRequest.h"
#include "device/HidCmd.h"
#include "device/KeyboardLink.h"
#include "protocol/SufFile.h"
#include "protocol/UsbIds.h"
#include "device/MacroFlashTransfer.h"
#include "platform/string/CString.h"
#include "platform/win32/kernel/WinTypes.h"


inline constexpr std::size_t KEY_COLOR_REPLY_SIZE = 64;
// The colours the last CDeviceUpdate::ReadKeyColors read: n LedKeyEntry from byte 0.
extern BYTE g_abyKeyColorReply[KEY_COLOR_REPLY_SIZE];

// ---- The firmware update's process-wide buffers (one update at a time) ----
extern std::vector<BYTE> g_APROMBuff;    // the update file as read
extern DWORD g_APRomSize;                // its size (0: nothing loaded)
extern std::vector<BYTE> g_pAPROMData;   // the descrambled firmware
extern DWORD g_APRomDataSize;
extern const BYTE* g_pLdromImage;        // the chosen boot-loader image
extern DWORD g_nLdromImageSize;
inline constexpr std::size_t BOOT_DEVICE_ID_SIZE = 4;
extern BYTE g_BootDeviceId[BOOT_DEVICE_ID_SIZE];  // u16 product id, u16 vendor id

// How often one chunk of the boot-loader image is sent before the refresh gives up.
inline constexpr int LDROM_CHUNK_ATTEMPTS = 3;
// How often the boot-loader image is erased, written and checked before the refresh fails.
inline constexpr int LDROM_REFRESH_ATTEMPTS = 6;
inline constexpr DWORD LDROM_ERASE_PAUSE_MS = 80;
inline constexpr DWORD APROM_ERASE_PAUSE_PER_2K_MS = 40;

// The boot-loader image built in for the target ids, or nothing: no image for them, or only a
// placeholder (the maker's images are not part of the program; a placeholder is never written).
// TestLdromImage replaces the built-in images (nullopt: the built-in ones again).
std::optional<std::span<const BYTE>> BuiltInLdromImage(WORD wVendorId, WORD wProductId);
void TestLdromImage(std::optional<std::vector<BYTE>> image);

// It is the real keyboard link (device/KeyboardLink.h): the keyboard's sequences (read-back,
// profile write, commands, the remap, key-colour and macro-flash transfers) go through its
// exchanges.
class CDeviceUpdate : public IKeyboardLink {
 public:
  CDeviceUpdate() = default;
  virtual ~CDeviceUpdate();
  CDeviceUpdate(const CDeviceUpdate&) = delete;
  CDeviceUpdate& operator=(const CDeviceUpdate&) = delete;

  // Sends one 64-byte packet and drops the reply. TRUE when a reply of at least one byte came
  // (its content is not looked at); FALSE when the device is absent, the write failed or no
  // reply came.
  BOOL SendCommand(const BYTE* pPacket) override;
  // Sends one F2 flash write; TRUE only when the reply echoes the command (a refused or
  // foreign reply counts as no answer).
  BOOL WriteFlash(const BYTE* pPacket) override;
  // Reply bytes 1..n to pOut, n = packet byte 1 (at most 63).
  BOOL Query(BYTE* pPacket, BYTE* pOut) override;
  // Reply bytes 1..n to pOut, n = packet byte 2 (at most 63).
  BOOL QuerySub(BYTE* pPacket, BYTE* pOut) override;
  // n = packet byte 1 as given (at most 63); byte 1 is then set to 0 in the caller's packet and
  // goes out as 0. Reply bytes 1..n to pOut.
  BOOL QueryValue(BYTE* pPacket, BYTE* pOut) override;
  // Reply bytes 1, 2, 3: major, minor, patch.
  BOOL GetFwVersion(BYTE* pPacket, BYTE abyOut[3]) override;
  // F3 read: reply bytes 2..n+1 to pOut, n = packet byte 1 (1..56).
  BOOL ReadFlash(BYTE* pPacket, BYTE* pOut) override;
  // 12 n: 4 x n bytes from reply byte 2 into g_abyKeyColorReply, n = packet byte 1 (1..15).
  BOOL ReadKeyColors(BYTE* pPacket);
  // The same, the 4 x n bytes also to pOut (untouched on failure).
  BOOL ReadKeyColors(BYTE* pPacket, BYTE* pOut) override;
  // The program's clock: a pause the keyboard needs between flash operations.
  void Pause(DWORD dwMilliseconds) override;
  // Progress of a macro block read, to m_onProgress.
  void SetReadProgress(int nPercent) override;

  // As ReadFlash, to the first alternative boot loader (m_usAltVID1, m_usLdromPID).
  BOOL ReadFlashAlt(BYTE* pPacket, BYTE* pOut);

  // ---- The firmware update through the boot loader ----
  // Reads the update file and checks it (size, magic, and the keyboard's own ids): a file
  // that fails the check changes nothing and sends nothing. Then takes the file's ids as the
  // target ids and, when the keyboard runs its application, refreshes the boot loader and asks
  // the keyboard to restart into it. FALSE with LastBootError() when the file cannot be read,
  // fails the check or the refresh fails.
  BOOL LoadUpdateFile(CString strPath);
  // The 4 KiB information block of the first alternative boot loader.
  BOOL ReadInfoBlock(BYTE* pOut);
  // Checks the loaded file against the target ids and descrambles its firmware.
  BOOL DecFirmware();
  // Makes the keyboard's boot-loader area equal to the built-in image; TRUE when it is, and
  // TRUE without sending anything when no real image is built in (LdromRefreshSkipped()).
  BOOL UpdateLdrom();
  // Writes the chosen image through the application: 0, or -1 when a chunk went unanswered
  // LDROM_CHUNK_ATTEMPTS times.
  int WriteLdrom();
  // Reads the boot-loader area back: TRUE only when every read was answered and the area
  // equals the image.
  BOOL VerifyLdrom();
  // One read request to the boot loader; the data go to g_BootDeviceId.
  BOOL BootRead(const BYTE* pRequest);
  // One request to the boot loader, judged: a write is good when its status is not 0 and its
  // echo equals the data; any other request answers its status byte. 0 without a reply.
  int BootRequest(const BYTE* pRequest);
  int BootChannelRequest(const BYTE* pRequest);
  // Writes one request to the boot loader without reading a reply.
  BOOL BootCommand(const BYTE* pRequest);
  // Checks, descrambles and programs the loaded file.
  BOOL M480WriteAprom();
  // Erases the application area and writes the firmware in verified chunks. FALSE when the
  // erase was not answered with a good status or a chunk failed.
  BOOL ProgramAprom();
  void FreeFirmware();

  // Why the last boot-loader operation failed, in the words the user sees (empty after a
  // success).
  CString LastBootError() const;
  BOOL LdromRefreshSkipped() const { return m_bLdromSkipped; }

  // Closes the member channel and the handles the link keeps open to the command object's
  // device (device removed, window destroyed); waits for an exchange on them.
  void CloseChannel();

  // Why the last operation of this object failed: what its channel said (absent, access
  // denied, time-out, device left), or HIDFAIL_WRONG_ECHO / HIDFAIL_SHORT_REPLY when a reply
  // came that does not carry what was asked. HIDFAIL_NONE after a success; a length refused
  // before anything was sent leaves it as it was.
  HidFailure LastFailure() const { return m_eLastFailure.load(); }

  WORD m_usAltVID1 = ALT_BOOTLOADER_VENDOR_ID1;
  WORD m_usAltVID2 = ALT_BOOTLOADER_VENDOR_ID2;
  WORD m_usLdromPID = BOOTLOADER_PRODUCT_ID;
  WORD m_usAltPID = ALT_BOOTLOADER_PRODUCT_ID;
  WORD m_usLdromVID = BOOTLOADER_VENDOR_ID;
  WORD m_usVID = 0;
  WORD m_usPID = 0;
  WORD m_usFileVID = 0;
  WORD m_usFilePID = 0;
  CHidCmd m_HidCmd;
  int m_nLastPercent = 0;
  // Told the percentage done of the firmware programming (each time it grows) and of a macro
  // block read, on the thread that runs them; whoever shows it posts to its own thread.
  std::function<void(int nPercent)> m_onProgress;
  int m_bIdsSet = 1;
  int m_nEraseBlock = DATAFLASH_ERASE_BLOCK;

 private:
  // One exchange of a reading operation: n bytes from dataOffset of a reply that echoes the
  // packet's command byte go to pOut.
  BOOL ReadExchange(CHidCmd& channel, WORD wVendorId, WORD wProductId, const BYTE* pPacket,
                    std::size_t dataOffset, std::size_t n, BYTE* pOut);
  // The member channel serves one call at a time.
  BOOL MemberReadExchange(const BYTE* pPacket, std::size_t dataOffset, std::size_t n, BYTE* pOut);

  // The judgement of one boot-loader reply.
  int JudgeBootReply(const BYTE* pRequest, const CHidCmd& channel, DWORD nRead);
  // Probes the alternative boot loaders; TRUE when one was present (nothing else is sent then).
  BOOL ProbeAltBootLoaders();
  void SetBootError(const CString& strError);

  std::mutex m_channelLock;
  std::atomic<HidFailure> m_eLastFailure{HIDFAIL_NONE};
  mutable std::mutex m_bootErrorLock;
  CString m_strBootError;
  BOOL m_bLdromSkipped = FALSE;
};
