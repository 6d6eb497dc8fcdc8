// The flash and colour transfers over the device-command object's HID exchanges, against the
// software keyboard on a private virtual bus: the exchange log is compared with the packet
// sequences, and the keyboard's fault rules stand in for a keyboard that does not answer. A
// series runs whole while another thread sends.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <numeric>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "protocol/CommandPacket.h"
#include "device/DeviceUpdate.h"
#include "protocol/FlashRequest.h"
#include "emulator/Emulator.h"
#include "protocol/DeviceMacro.h"
#include "protocol/MacroFlashImage.h"
#include "device/KeyColorTransfer.h"
#include "device/KeyboardCommands.h"
#include "device/MacroFlashTransfer.h"
#include "device/RemapTransfer.h"
#include "platform/win32/kernel/Clock.h"

namespace {

using tv::emu::Emulator;
using tv::emu::FlashSpace;
using tv::platform::ScopedVirtualClock;
using Bytes = std::vector<BYTE>;

// Real time the virtual clock grants the keyboard's thread before it moves on by itself.
constexpr DWORD kRealGraceMs = 300;

// One macro whose image is 124 + 8 x nShort + 12 x nLong bytes.
DeviceMacro SizedMacro(std::size_t nShort, std::size_t nLong) {
  DeviceMacro m;
  std::memcpy(m.szName, "sized", 5);
  for (std::size_t i = 0; i < nShort + nLong; ++i) {
    DeviceMacroEvent e;
    e.wCode = i < nShort ? 0x8000 : 0x5000;
    e.dwDelay = static_cast<DWORD>(20 + i);
    if (i >= nShort) std::fill(e.abyData, e.abyData + 6, static_cast<BYTE>(i));
    m.vecEvents.push_back(e);
  }
  m.wEventCount = static_cast<WORD>(m.vecEvents.size());
  return m;
}

class DeviceTransfers : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/tv-transfers-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_root = folder;
    std::filesystem::create_directories(m_root + "/hid");
    setenv("TANDREL_VREL_HID_DIR", (m_root + "/hid").c_str(), 1);
    tv::emu::Options options;
    options.busDir = m_root + "/hid";
    m_keyboard = std::make_unique<Emulator>(options);
    std::string error;
    ASSERT_TRUE(m_keyboard->Start(&error)) << error;
    m_device.m_usVID = KEYBOARD_VENDOR_ID;
    m_device.m_usPID = KEYBOARD_PRODUCT_ID;
    g_vecDeviceMacros.clear();
  }
  void TearDown() override {
    g_vecDeviceMacros.clear();
    m_device.CloseChannel();
    m_keyboard.reset();
    unsetenv("TANDREL_VREL_HID_DIR");
    std::error_code ec;
    std::filesystem::remove_all(m_root, ec);
  }

  // The command packets the keyboard handled (and answered or not), in order.
  std::vector<Bytes> Commands() const {
    std::vector<Bytes> out;
    for (const tv::emu::LogEntry& e : m_keyboard->Log())
      if (e.kind == tv::emu::LogKind::Command) out.push_back(e.request);
    return out;
  }
  std::size_t CountCommand(BYTE command) const {
    std::size_t n = 0;
    for (const Bytes& p : Commands()) n += p[0] == command;
    return n;
  }
  Bytes MacroBlock(DWORD length) const {
    return m_keyboard->ReadFlash(FlashSpace::Data, DATAFLASH_MACRO_BLOCK, length);
  }

  ScopedVirtualClock m_clock{1'000'000, true, kRealGraceMs};
  std::string m_root;
  std::unique_ptr<Emulator> m_keyboard;
  CDeviceUpdate m_device;
};

TEST_F(DeviceTransfers, MacroWriteErasesTheBlocksOfCommitWordAndImageAtThe512Boundaries) {
  struct Case {
    std::size_t nShort, nLong;
    DWORD size;    // image bytes; the block holds 4 + size
    DWORD blocks;  // erased: while k x 512 < 4 + size
  };
  const Case cases[] = {{0, 0, 0, 1},       {0, 32, 508, 1},  {2, 31, 512, 2},
                        {1, 74, 1020, 2},   {0, 75, 1024, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    m_keyboard->ClearLog();
    g_vecDeviceMacros.clear();
    if (c.size != 0) g_vecDeviceMacros.push_back(SizedMacro(c.nShort, c.nLong));
    ASSERT_EQ(CalcMacroImageSize(g_vecDeviceMacros), c.size);
    ASSERT_TRUE(m_keyboard->PokeFlash(FlashSpace::Data, DATAFLASH_MACRO_BLOCK, Bytes(0x800, 0x00)));

    EXPECT_TRUE(WriteDeviceMacros(m_device, DATAFLASH_MACRO_BLOCK, g_vecDeviceMacros, g_MacroImage));
    const std::vector<Bytes> p = Commands();
    ASSERT_GE(p.size(), c.blocks + 1);
    for (DWORD k = 0; k < c.blocks; ++k) {
      Bytes erase(64, 0);
      const Bytes head = {0xF1, 0x03, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00};
      std::copy(head.begin(), head.end(), erase.begin());
      StoreLe32(&erase[8], DATAFLASH_MACRO_BLOCK + 0x200 * k);
      EXPECT_EQ(p[k], erase) << k;
    }
    EXPECT_EQ(CountCommand(0xF1), c.blocks);
    const std::size_t chunks = (c.size + 55) / 56;
    EXPECT_EQ(CountCommand(0xF2), c.size == 0 ? 0 : chunks + 1);
    EXPECT_EQ(p.back(), [] { Bytes b(64, 0); b[0] = 0x07; return b; }());
    if (c.size == 0) continue;
    // The commit word goes last of the writes, and the block reads back whole.
    Bytes commit = {0xF2, 0x04, 0x03, 0x00, 0x00, 0x00, 0x06, 0x00, 0x4B, 0x52, 0x41, 0x4D};
    commit.resize(64, 0);
    EXPECT_EQ(p[p.size() - 2], commit);
    const std::vector<DeviceMacro> written = g_vecDeviceMacros;
    g_vecDeviceMacros.clear();
    EXPECT_EQ(ReadMacroBlock(m_device, g_vecDeviceMacros, g_MacroReadBuf), MacroBlockRead::Ok);
    EXPECT_EQ(g_vecDeviceMacros, written);
    EXPECT_EQ(LoadLe32(g_MacroReadBuf), MACRO_COMMIT_WORD);
  }
}

TEST_F(DeviceTransfers, AMacroChunkWithoutAGoodAnswerIsSentAgainThenTheWriteStopsBeforeTheCommit) {
  g_vecDeviceMacros = {SizedMacro(0, 20)};  // 364 bytes: 7 chunks
  struct Case {
    const char* fault;
    bool written;
  };
  const Case cases[] = {
      {"noreply cmd=F2 after=2 times=1", true},                   // the third chunk's first send
      {"echo cmd=F2 after=3 times=2", true},                      // two wrong answers, then a good one
      {"noreply cmd=F2 after=2 times=3", false},                  // never answered
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    ASSERT_TRUE(m_keyboard->PokeFlash(FlashSpace::Data, DATAFLASH_MACRO_BLOCK, Bytes(0x200, 0xFF)));
    m_keyboard->ClearLog();
    ASSERT_TRUE(m_keyboard->AddFault(c.fault));
    EXPECT_EQ(WriteDeviceMacros(m_device, DATAFLASH_MACRO_BLOCK, g_vecDeviceMacros, g_MacroImage), c.written ? TRUE : FALSE);
    m_keyboard->ClearFaults();
    const std::vector<Bytes> p = Commands();
    const std::size_t writes = CountCommand(0xF2);
    if (c.written) {
      // 7 chunks and the commit word, and the resent chunk twice or three times in a row.
      EXPECT_GT(writes, 8u);
      EXPECT_EQ(LoadLe32(MacroBlock(4).data()), MACRO_COMMIT_WORD);
    } else {
      // Chunks 1 and 2, then chunk 3 three times; no commit word; 07 still closes the series.
      EXPECT_EQ(writes, 2u + MACRO_WRITE_CHUNK_ATTEMPTS);
      EXPECT_EQ(p[1 + 2], p[1 + 3]);
      EXPECT_EQ(p[1 + 3], p[1 + 4]);
      EXPECT_EQ(LoadLe32(MacroBlock(4).data()), 0xFFFFFFFFu);
      EXPECT_EQ(p.back()[0], 0x07);
    }
  }
}

TEST_F(DeviceTransfers, MacroReadWithoutAnswerKeepsTheListAndWithoutCommitWordEmptiesIt) {
  g_vecDeviceMacros = {SizedMacro(3, 10)};
  ASSERT_TRUE(WriteDeviceMacros(m_device, DATAFLASH_MACRO_BLOCK, g_vecDeviceMacros, g_MacroImage));
  const std::vector<DeviceMacro> before = {SizedMacro(1, 1)};
  Bytes previous(MACRO_BLOCK_SIZE, 0x3C);

  // No answer to a read in the header or in the body: nothing changes.
  for (const char* fault : {"noreply cmd=F3 after=1 times=1", "noreply cmd=F3 after=3 times=1"}) {
    SCOPED_TRACE(fault);
    g_vecDeviceMacros = before;
    std::memcpy(g_MacroReadBuf, previous.data(), MACRO_BLOCK_SIZE);
    ASSERT_TRUE(m_keyboard->AddFault(fault));
    EXPECT_EQ(ReadMacroBlock(m_device, g_vecDeviceMacros, g_MacroReadBuf), MacroBlockRead::Failed);
    m_keyboard->ClearFaults();
    EXPECT_EQ(g_vecDeviceMacros, before);
    EXPECT_TRUE(std::equal(previous.begin(), previous.end(), g_MacroReadBuf));
  }

  // No commit word: the keyboard holds no macros; the buffer is the header as read.
  ASSERT_TRUE(m_keyboard->PokeFlash(FlashSpace::Data, DATAFLASH_MACRO_BLOCK, Bytes(4, 0xFF)));
  g_vecDeviceMacros = before;
  EXPECT_EQ(ReadMacroBlock(m_device, g_vecDeviceMacros, g_MacroReadBuf), MacroBlockRead::NoMacros);
  EXPECT_TRUE(g_vecDeviceMacros.empty());
  EXPECT_EQ(LoadLe32(g_MacroReadBuf), 0xFFFFFFFFu);
  const Bytes header = MacroBlock(MACRO_BLOCK_HEADER_SIZE);
  EXPECT_TRUE(std::equal(header.begin(), header.end(), g_MacroReadBuf));
}

}  // namespace

// Each series the keyboard gets is whole: a command that another thread sends while it runs
// (a preset chosen during an upload) goes out before its first command or after its last, never
// between, pauses included.
TEST_F(DeviceTransfers, ACommandOfAnotherThreadNeverFallsInsideASeries) {
  struct Case {
    const char* name;
    std::function<void(CDeviceUpdate&)> run;
    BYTE first;  // the series' first command byte
  };
  COLORREF aColors[KEY_COLOR_COUNT] = {};
  std::fill(std::begin(aColors), std::end(aColors), RGB(0, 0xFF, 0));
  const std::vector<unsigned int> vecSome = {1, 2, 3, 40, 41};
  std::vector<unsigned int> vecAll(LayoutKeySetSize(0));
  std::iota(vecAll.begin(), vecAll.end(), 0u);
  const Case cases[] = {
      {"colour fill", [&](CDeviceUpdate& d) {
         BYTE abyMask[LED_KEY_MASK_SIZE];
         LedColor16 wLast = 0;
         UploadKeyColorSequence(d, vecAll, LayoutKeySetSize(0), aColors, abyMask, wLast);
       }, VCMD_FILL_KEY_COLOR},
      {"colours key by key", [&](CDeviceUpdate& d) {
         BYTE abyMask[LED_KEY_MASK_SIZE];
         LedColor16 wLast = 0;
         UploadKeyColorSequence(d, vecSome, LayoutKeySetSize(0), aColors, abyMask, wLast);
       }, VCMD_SET_KEY_COLORS},
      {"key mask clear", [&](CDeviceUpdate& d) { BlackenKeys(d, vecAll); }, VCMD_FILL_KEY_COLOR},
      {"macro write", [&](CDeviceUpdate& d) {
         g_vecDeviceMacros = {SizedMacro(2, 90)};
         WriteDeviceMacros(d, DATAFLASH_MACRO_BLOCK, g_vecDeviceMacros, g_MacroImage);
       }, VCMD_FLASH_ERASE},
      {"remap table", [&](CDeviceUpdate& d) { WriteRemapTableToFlash(d, KeyRemapTable{}); }, VCMD_FLASH_ERASE},
      {"erase", [&](CDeviceUpdate& d) { EraseDataFlashBlocks(d, DATAFLASH_MACRO_BLOCK, 3); }, VCMD_FLASH_ERASE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_keyboard->ClearLog();
    std::atomic<bool> bSeriesDone{false};
    std::thread series([&] {
      c.run(m_device);
      bSeriesDone = true;
    });
    // The other sender starts once the series has begun.
    while (Commands().empty() && !bSeriesDone) std::this_thread::yield();
    CDeviceUpdate other;
    other.m_usVID = KEYBOARD_VENDOR_ID;
    other.m_usPID = KEYBOARD_PRODUCT_ID;
    EXPECT_TRUE(SetLedMode(other, LEDMODE_PRESET, 1));
    series.join();
    other.CloseChannel();

    const std::vector<Bytes> sent = Commands();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front()[0], c.first);
    // The preset is the last command: the series before it is whole.
    EXPECT_EQ(sent.back()[0], VCMD_LED_MODE);
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const Bytes& p) { return p[0] == VCMD_LED_MODE; }), 1);
  }
}
