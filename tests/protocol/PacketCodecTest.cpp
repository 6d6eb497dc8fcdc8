// The byte-level units of the device link: command packets, flash requests, replies, the
// 16-bit key colour and the packed version.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "protocol/CommandPacket.h"
#include "protocol/FlashRequest.h"
#include "protocol/FwVersion.h"
#include "protocol/InputReport.h"
#include "protocol/LedColor16.h"
#include "protocol/ReplyReport.h"

namespace {

// The packet's bytes up to the last non-zero one, and a check that the rest is zero.
std::vector<BYTE> Head(const CommandPacket& packet) {
  std::size_t end = packet.size();
  while (end > 0 && packet[end - 1] == 0) --end;
  return std::vector<BYTE>(packet.begin(), packet.begin() + static_cast<long>(end));
}

std::string Utf8(const CString& s) { return std::string(s.View().begin(), s.View().end()); }

// ---- LedColor16 -----------------------------------------------------------------------------

struct ColorCase {
  COLORREF clr;        // 0x00BBGGRR
  LedColor16 wire;
  COLORREF back;
};

TEST(LedColor16, PacksChannelsIntoFiveBitsWithBitTenClearAndBack) {
  const ColorCase cases[] = {
      {0x0000FF, 0x001F, 0x0000F8},  // red
      {0x00FF00, 0x03E0, 0x00F800},  // green
      {0xFF0000, 0xF800, 0xF80000},  // blue
      {0xFFFFFF, 0xFBFF, 0xF8F8F8},  // white: bit 10 stays clear
      {0x000000, 0x0000, 0x000000},
      {0x070707, 0x0000, 0x000000},  // below one step of five bits
      {0x080808, 0x0821, 0x080808},
      {0x7F4E1F, 0x7923, 0x784818},  // R 1F, G 4E, B 7F
  };
  for (const ColorCase& c : cases) {
    SCOPED_TRACE(c.clr);
    EXPECT_EQ(LedColor16FromColorRef(c.clr), c.wire);
    EXPECT_EQ(LedColor16FromRgb(GetRValue(c.clr), GetGValue(c.clr), GetBValue(c.clr)), c.wire);
    EXPECT_EQ(LedColor16ToColorRef(c.wire), c.back);
    EXPECT_EQ(c.wire & 0x0400, 0);
  }
  // Bit 10 is not a colour bit: a wire value with it set decodes as without it.
  EXPECT_EQ(LedColor16ToColorRef(0xFFFF), 0xF8F8F8u);
}

TEST(LedColor16, KeyEntryIsRowColumnThenColourLittleEndian) {
  BYTE bytes[4] = {};
  StoreLedKeyEntry({3, 12, 0xF800}, bytes);
  EXPECT_EQ(std::vector<BYTE>(bytes, bytes + 4), (std::vector<BYTE>{0x03, 0x0C, 0x00, 0xF8}));
  EXPECT_EQ(LoadLedKeyEntry(bytes), (LedKeyEntry{3, 12, 0xF800}));
}

// ---- Command packets -----------------------------------------------------------------------

struct PacketCase {
  const char* name;
  CommandPacket packet;
  std::vector<BYTE> bytes;
};

TEST(CommandPacket, BuildsEveryCommandOfTheTable) {
  const BYTE mask[KEY_MASK_LENGTH] = {0x01, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x05};
  const PacketCase cases[] = {
      {"close flash writes", MakeCommand(VCMD_CLOSE_FLASH_WRITES), {0x07}},
      {"fill black", MakeFillKeyColor(0), {0x10}},
      {"fill white", MakeFillKeyColor(0xFBFF), {0x10, 0xFF, 0xFB}},
      {"commit", MakeCommand(VCMD_COMMIT_LED), {0x13}},
      {"get brightness", MakeCommand(VCMD_GET_BRIGHTNESS, QUERY_LENGTH_ONE_BYTE), {0x15, 0x01}},
      {"set brightness", MakeCommand(VCMD_SET_BRIGHTNESS, 0x20), {0x16, 0x20}},
      {"get side speed", MakeCommand(VCMD_GET_SPEED, SPEED_SIDE_LIGHT, QUERY_LENGTH_ONE_BYTE), {0x17, 0x01, 0x01}},
      {"set key speed", MakeCommand(VCMD_SET_SPEED, SPEED_KEY_LIGHT, SPEED_SLIDER_MAX - 2), {0x18, 0x00, 0x05}},
      {"led state", MakeCommand(VCMD_GET_LED_STATE, QUERY_LENGTH_LED_STATE), {0x19, 0x07}},
      {"wave 3", MakeCommand(VCMD_LED_MODE, LEDMODE_WAVE, 3), {0x1A, 0x02, 0x03}},
      {"reset step", MakeCommand(VCMD_LED_MODE, LEDMODE_RESET_STEP, 1), {0x1A, 0x08, 0x01}},
      {"get key mask", MakeCommand(VCMD_GET_KEY_MASK, QUERY_LENGTH_KEY_MASK), {0x1B, 0x11}},
      {"set key mask", MakeSetKeyMask(mask),
       {0x1C, 0x01, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x05}},
      {"get side values", MakeCommand(VCMD_GET_SIDE_BRIGHTNESS, QUERY_LENGTH_SIDE_VALUES), {0x1F, 0x04}},
      {"set side values", MakeSetSideBrightness(0x0040, 0x0100), {0x20, 0x40, 0x00, 0x00, 0x01}},
      {"get layout", MakeCommand(VCMD_GET_LAYOUT, QUERY_LENGTH_ONE_BYTE), {0x21, 0x01}},
      {"set layout KR", MakeCommand(VCMD_SET_LAYOUT, 2), {0x22, 0x02}},
      {"polling 8000", MakeCommand(VCMD_POLLING_RATE, 8), {0x23, 0x08}},
      {"knob scroll", MakeCommand(VCMD_SET_KNOB, 4), {0x27, 0x04}},
      {"breath on", MakeCommand(VCMD_SET_BREATH, 1), {0x29, 0x01}},
      {"version", MakeCommand(VCMD_GET_FW_VERSION), {0xF0}},
      {"restart", MakeRestart(), {0xF4, 0x01}},
      {"erase remap table", MakeFlashErase(FLASHSPACE_DATAFLASH, DATAFLASH_REMAP_TABLE, DATAFLASH_REMAP_ERASE_LENGTH),
       {0xF1, 0x03, 0x00, 0x00, 0xCC, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x07}},
      {"erase application", MakeFlashErase(FLASHSPACE_APROM, 0, APROM_ERASE_LENGTH),
       {0xF1, 0x02, 0x00, 0x00, 0x00, 0x00, 0x06}},
      {"read remap table", *MakeFlashRead(FLASHSPACE_DATAFLASH, DATAFLASH_REMAP_TABLE, FLASHREQ_DATA_MAX),
       {0xF3, 0x38, 0x03, 0x00, 0x00, 0x00, 0x07}},
      {"read boot id", *MakeFlashRead(FLASHSPACE_DATAFLASH, DATAFLASH_BOOT_ID, 4),
       {0xF3, 0x04, 0x03, 0x00, 0xFC, 0xFF, 0x07}},
      {"read alt block", *MakeFlashRead(FLASHSPACE_DATAFLASH, ALT_SMALL_BLOCK_ADDRESS, 8),
       {0xF3, 0x08, 0x03, 0x00, 0x00, 0xDE, 0x01, 0x10}},
  };
  for (const PacketCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Head(c.packet), c.bytes);
  }
}

TEST(CommandPacket, KeyColourPacketsCarryOneToFifteenEntries) {
  const LedKeyEntry two[] = {{0, 1, 0x001F}, {5, 15, 0xFBFF}};
  EXPECT_EQ(Head(*MakeSetKeyColors(two)),
            (std::vector<BYTE>{0x11, 0x02, 0x00, 0x01, 0x1F, 0x00, 0x05, 0x0F, 0xFF, 0xFB}));
  // A read request names the keys only.
  EXPECT_EQ(Head(*MakeReadKeyColors(two)), (std::vector<BYTE>{0x12, 0x02, 0x00, 0x01, 0x00, 0x00, 0x05, 0x0F}));

  std::vector<LedKeyEntry> keys(LED_KEY_ENTRIES_MAX, LedKeyEntry{1, 1, 0xFFFF});
  auto full = MakeSetKeyColors(keys);
  ASSERT_TRUE(full);
  EXPECT_EQ((*full)[1], 15);
  EXPECT_EQ((*full)[2 + 14 * 4 + 3], 0xFF);  // the last entry ends at byte 61
  EXPECT_EQ((*full)[62], 0);

  keys.push_back({});
  EXPECT_FALSE(MakeSetKeyColors(keys));
  EXPECT_FALSE(MakeReadKeyColors(keys));
  EXPECT_FALSE(MakeSetKeyColors({}));
}

TEST(FlashRequest, WriteCarriesUpToFiftySixBytesAfterAnEightByteHeader) {
  std::vector<BYTE> data(FLASHREQ_DATA_MAX);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<BYTE>(i + 1);
  auto packet = MakeFlashWrite(FLASHSPACE_LDROM, LDROM_WINDOW_ADDRESS + 0x38, data);
  ASSERT_TRUE(packet);
  EXPECT_EQ(std::vector<BYTE>(packet->begin(), packet->begin() + 8),
            (std::vector<BYTE>{0xF2, 0x38, 0x01, 0x00, 0x38, 0x00, 0x10, 0x00}));
  EXPECT_EQ(std::vector<BYTE>(packet->begin() + 8, packet->end()), data);

  data.push_back(0);
  EXPECT_FALSE(MakeFlashWrite(FLASHSPACE_DATAFLASH, 0, data));
  EXPECT_FALSE(MakeFlashWrite(FLASHSPACE_DATAFLASH, 0, {}));
  EXPECT_FALSE(MakeFlashRead(FLASHSPACE_DATAFLASH, 0, 0));
  EXPECT_FALSE(MakeFlashRead(FLASHSPACE_DATAFLASH, 0, FLASHREQ_DATA_MAX + 1));
  EXPECT_EQ(LoadLe32(packet->data() + FLASHREQ_ADDRESS), LDROM_WINDOW_ADDRESS + 0x38);
}

// ---- Replies ---------------------------------------------------------------------------------

struct ReplyCase {
  const char* name;
  BYTE command;
  std::vector<BYTE> received;  // after the report id
  std::size_t offset;
  std::size_t n;
  bool taken;
};

TEST(ReplyReport, TakesDataOnlyFromAnEchoingReplyThatHoldsIt) {
  const ReplyCase cases[] = {
      {"query byte", 0x23, {0x23, 0x08}, REPLY_QUERY_DATA, 1, true},
      {"wrong echo", 0x23, {0xDC, 0x08}, REPLY_QUERY_DATA, 1, false},
      {"empty", 0x00, {}, REPLY_QUERY_DATA, 0, false},
      {"echo only, nothing asked", 0x23, {0x23}, REPLY_QUERY_DATA, 0, true},
      {"one byte short", 0x1B, {0x1B, 1, 2, 3, 4, 5, 6, 7}, REPLY_QUERY_DATA, 8, false},
      {"exactly long enough", 0x1B, {0x1B, 1, 2, 3, 4, 5, 6, 7, 8}, REPLY_QUERY_DATA, 8, true},
      {"block data from byte 2", 0xF3, {0xF3, 0x38, 0xAA, 0xBB}, REPLY_BLOCK_DATA, 2, true},
      {"block data short", 0xF3, {0xF3, 0x38, 0xAA}, REPLY_BLOCK_DATA, 2, false},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> out(c.n + 1, 0x5A);
    const ReplyReport reply(c.received.data(), c.received.size());
    EXPECT_EQ(reply.Take(c.command, c.offset, c.n, out.data()), c.taken);
    for (std::size_t i = 0; i < c.n; ++i) {
      EXPECT_EQ(out[i], c.taken ? c.received[c.offset + i] : 0x5A) << i;
    }
    EXPECT_EQ(out[c.n], 0x5A);  // never beyond n
  }
  // Bytes beyond the 64 of a report are not looked at.
  std::vector<BYTE> big(100, 0x12);
  EXPECT_EQ(ReplyReport(big.data(), big.size()).Received(), REPLY_REPORT_SIZE);
  EXPECT_FALSE(ReplyReport(big.data(), big.size()).Holds(REPLY_BLOCK_DATA, REPLY_BLOCK_DATA_MAX + 1));
}

// ---- Input reports ---------------------------------------------------------------------------

// Reports the keyboard sends on its own: only the bytes that arrived count, and a value the
// keyboard cannot mean (a rate code it does not have, version 0.0.0) asks for nothing.
TEST(InputReport, AsksOnlyForWhatTheBytesThatArrivedHold) {
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;  // exactly what arrived
    InputReportKind kind;
    BYTE rate;
    FwVersion version;
  };
  const Case cases[] = {
      {"nothing", {}, InputReportKind::None, 0, 0},
      {"rate 8", {0x25, 8}, InputReportKind::PollingRate, 8, 0},
      {"rate code 3", {0x25, 3}, InputReportKind::None, 0, 0},
      {"rate code 0", {0x25, 0}, InputReportKind::None, 0, 0},
      {"rate without its code", {0x25}, InputReportKind::None, 0, 0},
      {"refresh", {0x2A}, InputReportKind::Refresh, 0, 0},
      {"version 1.0.5", {0xF0, 1, 0, 5}, InputReportKind::FwVersion, 0, 0x010005},
      {"version 0.0.1", {0xF0, 0, 0, 1}, InputReportKind::FwVersion, 0, 0x000001},
      {"version 0.0.0", {0xF0, 0, 0, 0}, InputReportKind::None, 0, 0},
      {"version cut after its minor", {0xF0, 1, 2}, InputReportKind::None, 0, 0},
      {"bare version code", {0xF0}, InputReportKind::None, 0, 0},
      {"unknown code", {0x33, 8, 8, 8}, InputReportKind::None, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // On the heap, exactly as long as what arrived, so the sanitizer sees any read past it.
    std::unique_ptr<BYTE[]> bytes(new BYTE[c.bytes.size() + 1]);
    std::copy(c.bytes.begin(), c.bytes.end(), bytes.get());
    const InputReportRequest req = ReadInputReport(bytes.get(), c.bytes.size());
    EXPECT_EQ(req.kind, c.kind);
    EXPECT_EQ(req.byRateCode, c.rate);
    EXPECT_EQ(req.dwVersion, c.version);
  }
}

// ---- FwVersion -------------------------------------------------------------------------------

TEST(FwVersion, PacksOneByteEachAndShowsMinorAndPatchWithoutSeparator) {
  struct Case {
    BYTE major, minor, patch;
    FwVersion packed;
    const char* dec;
    const char* hex;
  };
  const Case cases[] = {
      {1, 3, 7, 0x10307, "1.37", "1.37"},
      {1, 2, 3, 0x10203, "1.23", "1.23"},
      {1, 2, 5, 0x10205, "1.25", "1.25"},
      {1, 0, 5, 0x10005, "1.05", "1.05"},
      {2, 10, 11, 0x20A0B, "2.1011", "2.AB"},
      {255, 255, 255, 0xFFFFFF, "255.255255", "FF.FFFF"},
      {0, 0, 0, 0, "0.00", "0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dec);
    const FwVersion v = PackFwVersion(c.major, c.minor, c.patch);
    EXPECT_EQ(v, c.packed);
    EXPECT_EQ(FwVersionMajor(v), c.major);
    EXPECT_EQ(FwVersionMinor(v), c.minor);
    EXPECT_EQ(FwVersionPatch(v), c.patch);
    EXPECT_EQ(Utf8(FormatFwVersion(v)), c.dec);
    EXPECT_EQ(Utf8(FormatFwVersionHex(v)), c.hex);
  }
  EXPECT_EQ(PackFwVersion(1, 3, 7), 66311u);  // as the software info file writes it
  EXPECT_TRUE(IsNewerFwVersion(0x10400, 0x103FF));
  EXPECT_FALSE(IsNewerFwVersion(0x10307, 0x10307));
  EXPECT_FALSE(IsNewerFwVersion(0x00FFFF, 0x010000));
}

}  // namespace
