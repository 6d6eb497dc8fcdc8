// Writing and reading the macro block through flash requests, against the software keyboard's
// protocol handler (no sockets: the shared test link).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "protocol/FlashRequest.h"
#include "protocol/ReplyReport.h"
#include "device/MacroFlashTransfer.h"
#include "macros/MacroTestSupport.h"
#include "support/TestKeyboardLink.h"

namespace {

// The macro transfer's link, with the test keyboard behind it. Reads can be made to fail
// (1-based over the reads), as can any send (over every packet, TestKeyboardLink).
class KeyboardFlashLink : public IMacroFlashLink {
 public:
  BOOL SendCommand(const BYTE* pPacket) override { return keyboard.Exchange(pPacket) ? TRUE : FALSE; }
  BOOL ReadFlash(BYTE* pPacket, BYTE* pOut) override {
    m_reads.emplace_back(LoadLe32(pPacket + FLASHREQ_ADDRESS), pPacket[FLASHREQ_LENGTH]);
    EXPECT_EQ(pPacket[PACKET_COMMAND], VCMD_FLASH_READ);
    EXPECT_EQ(pPacket[FLASHREQ_SPACE], FLASHSPACE_DATAFLASH);
    if (m_failReads.count(m_reads.size())) return FALSE;
    const auto reply = keyboard.Exchange(pPacket);
    if (!reply || (*reply)[REPLY_ECHO] != VCMD_FLASH_READ) return FALSE;
    std::memcpy(pOut, reply->data() + REPLY_BLOCK_DATA, pPacket[FLASHREQ_LENGTH]);
    return TRUE;
  }
  void Pause(DWORD ms) override { m_pauses.push_back(ms); }
  void SetReadProgress(int n) override { m_progress.push_back(n); }
  void EndReadProgress() override { ++m_progressEnds; }

  // The macro block as the keyboard holds it, and a way to change it behind the program's back.
  std::vector<BYTE> Flash() const { return keyboard.DataFlash(DATAFLASH_MACRO_BLOCK, MACRO_BLOCK_SIZE); }
  void SetFlash(const std::vector<BYTE>& block) { keyboard.PokeDataFlash(DATAFLASH_MACRO_BLOCK, block); }
  // The packets the transfer sent (reads included).
  const std::vector<std::vector<BYTE>>& Packets() const { return keyboard.Packets(); }

  tv::testing::TestKeyboardLink keyboard;
  std::vector<std::pair<DWORD, int>> m_reads;
  std::vector<DWORD> m_pauses;
  std::vector<int> m_progress;
  int m_progressEnds = 0;
  std::set<std::size_t> m_failReads;
};

DeviceMacro Macro(const char* name, std::size_t events, WORD code = 0x5000) {
  DeviceMacro m;
  std::memcpy(m.szName, name, std::min(std::strlen(name), sizeof m.szName));
  for (std::size_t i = 0; i < events; ++i) {
    DeviceMacroEvent e;
    e.wCode = code;
    e.dwDelay = static_cast<DWORD>(i);
    if (DeviceMacroEventFlashSize(code) == DEVMACRO_EVENT_SIZE) e.abyData[0] = static_cast<BYTE>(i);
    m.vecEvents.push_back(e);
  }
  m.wEventCount = static_cast<WORD>(events);
  return m;
}

std::vector<BYTE> ExpectedArea(const std::vector<DeviceMacro>& list) {
  std::vector<BYTE> image(MACRO_BLOCK_SIZE), area(MACRO_BLOCK_SIZE);
  DWORD size = 0;
  EXPECT_TRUE(BuildMacroImage(list, image.data(), size));
  CopyMacroImageToArea(image.data(), area.data());
  return area;
}

class MacroFlashTransferTest : public ::testing::Test {
 protected:
  std::vector<BYTE> m_image = std::vector<BYTE>(MACRO_BLOCK_SIZE);
  std::vector<BYTE> m_readBuf = std::vector<BYTE>(MACRO_BLOCK_SIZE);
  KeyboardFlashLink m_link;
};

TEST_F(MacroFlashTransferTest, WriteErasesWritesInChunksCommitsLastAndCloses) {
  const std::vector<DeviceMacro> list = {Macro("one", 1)};  // a 136-byte image
  ASSERT_TRUE(WriteDeviceMacros(m_link, DATAFLASH_MACRO_BLOCK, list, m_image.data()));
  const auto& p = m_link.Packets();
  ASSERT_EQ(p.size(), 1u + 3 + 1 + 1);
  const std::vector<BYTE> erase = {0xF1, 0x03, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x06, 0x00};
  EXPECT_TRUE(std::equal(erase.begin(), erase.end(), p[0].begin()));
  const DWORD chunks[][2] = {{0x60004, 56}, {0x6003C, 56}, {0x60074, 24}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(p[1 + i][0], 0xF2);
    EXPECT_EQ(p[1 + i][1], chunks[i][1]);
    EXPECT_EQ(LoadLe32(&p[1 + i][4]), chunks[i][0]);
  }
  const std::vector<BYTE> commit = {0xF2, 0x04, 0x03, 0x00, 0x00, 0x00, 0x06, 0x00, 0x4B, 0x52, 0x41, 0x4D};
  EXPECT_TRUE(std::equal(commit.begin(), commit.end(), p[4].begin()));
  std::vector<BYTE> close(64, 0);
  close[0] = 0x07;
  EXPECT_EQ(p[5], close);
  EXPECT_EQ(m_link.m_pauses, (std::vector<DWORD>{40, 500, 1000}));

  const std::vector<BYTE> area = ExpectedArea(list);
  const std::vector<BYTE> flash = m_link.Flash();
  EXPECT_TRUE(std::equal(area.begin(), area.begin() + 140, flash.begin()));
  EXPECT_EQ(flash[140], 0xFF);
}

TEST_F(MacroFlashTransferTest, EraseReachesTheBlockHoldingTheLastImageByte) {
  struct Case {
    std::size_t shortEvents, longEvents;
    DWORD size, blocks;
  };
  // The block holds the commit word and then the image: 4 + size bytes to erase.
  const Case cases[] = {{0, 32, 508, 1}, {2, 31, 512, 2}, {0, 75, 1024, 3}};
  for (const Case& c : cases) {
    DeviceMacro m = Macro("e", c.shortEvents, 0x8000);
    DeviceMacro tail = Macro("e", c.longEvents, 0x5000);
    for (DeviceMacroEvent& e : tail.vecEvents) std::fill(e.abyData, e.abyData + 6, 0x5A);
    m.vecEvents.insert(m.vecEvents.end(), tail.vecEvents.begin(), tail.vecEvents.end());
    m.wEventCount = static_cast<WORD>(m.vecEvents.size());
    const std::vector<DeviceMacro> list = {m};
    ASSERT_EQ(CalcMacroImageSize(list), c.size);

    KeyboardFlashLink link;
    link.SetFlash(std::vector<BYTE>(MACRO_BLOCK_SIZE, 0x00));  // bits that only an erase sets again
    ASSERT_TRUE(WriteDeviceMacros(link, DATAFLASH_MACRO_BLOCK, list, m_image.data()));
    EXPECT_EQ(link.keyboard.Count(VCMD_FLASH_ERASE), c.blocks) << c.size;
    const std::vector<BYTE> area = ExpectedArea(list);
    const std::vector<BYTE> flash = link.Flash();
    EXPECT_TRUE(std::equal(area.begin(), area.begin() + 4 + c.size, flash.begin())) << c.size;
    std::vector<DeviceMacro> read;
    ASSERT_TRUE(ReadMacroImage(link, read, m_readBuf.data()));
    EXPECT_EQ(read, list);
  }
}

TEST_F(MacroFlashTransferTest, EmptyListErasesOneBlockAndWritesNothing) {
  ASSERT_TRUE(WriteDeviceMacros(m_link, DATAFLASH_MACRO_BLOCK, {}, m_image.data()));
  ASSERT_EQ(m_link.Packets().size(), 2u);
  EXPECT_EQ(m_link.Packets()[0][0], 0xF1);
  EXPECT_EQ(m_link.Packets()[1][0], 0x07);
  EXPECT_FALSE(WriteMacroImage(m_link, DATAFLASH_MACRO_BLOCK, {}, m_image.data()));
  EXPECT_EQ(m_link.Packets().size(), 2u);
}

TEST_F(MacroFlashTransferTest, FailedChunkIsSentAgainAndAChunkThatNeverGoesStopsBeforeTheCommit) {
  const std::vector<DeviceMacro> list = {Macro("one", 10)};
  m_link.keyboard.FailSends({2});  // the second chunk's first send
  ASSERT_TRUE(WriteMacroImage(m_link, DATAFLASH_MACRO_BLOCK, list, m_image.data()));
  EXPECT_EQ(m_link.Packets()[1], m_link.Packets()[2]);
  EXPECT_EQ(LoadLe32(m_link.Flash().data()), MACRO_COMMIT_WORD);

  KeyboardFlashLink never;
  never.keyboard.FailSends({2, 3, 4});
  EXPECT_FALSE(WriteMacroImage(never, DATAFLASH_MACRO_BLOCK, list, m_image.data()));
  EXPECT_EQ(never.Packets().size(), 4u);
  EXPECT_EQ(LoadLe32(never.Flash().data()), 0xFFFFFFFFu);
}

TEST_F(MacroFlashTransferTest, ReadBackRebuildsTheListWithProgress) {
  const std::vector<DeviceMacro> list = {Macro("a", 3, 0x8001), Macro("b", 40, 0x4001), Macro("c", 2, 0x6000)};
  ASSERT_TRUE(WriteDeviceMacros(m_link, DATAFLASH_MACRO_BLOCK, list, m_image.data()));
  std::vector<DeviceMacro> read = {Macro("stale", 1)};
  ASSERT_TRUE(ReadMacroImage(m_link, read, m_readBuf.data()));
  EXPECT_EQ(read, list);

  const std::vector<BYTE> flash = m_link.Flash();
  const DWORD length = LoadLe32(&flash[8 + 4 * 3]);
  // Header of 104 bytes (56 + 48), then the used length from the block start.
  ASSERT_GE(m_link.m_reads.size(), 3u);
  EXPECT_EQ(m_link.m_reads[0], (std::pair<DWORD, int>{0x60000, 56}));
  EXPECT_EQ(m_link.m_reads[1], (std::pair<DWORD, int>{0x60038, 48}));
  DWORD total = 0;
  for (std::size_t i = 2; i < m_link.m_reads.size(); ++i) total += m_link.m_reads[i].second;
  EXPECT_EQ(total, length);
  EXPECT_TRUE(std::equal(flash.begin(), flash.begin() + length, m_readBuf.begin()));
  ASSERT_FALSE(m_link.m_progress.empty());
  EXPECT_EQ(m_link.m_progress.front(), 0);
  EXPECT_EQ(m_link.m_progress.back(), 100);
  EXPECT_TRUE(std::is_sorted(m_link.m_progress.begin(), m_link.m_progress.end()));
  EXPECT_EQ(m_link.m_progressEnds, 1);
}

TEST_F(MacroFlashTransferTest, FullBlockOfSixMacrosIsReadBackWhole) {
  std::vector<DeviceMacro> list;
  for (int i = 0; i < 5; ++i) list.push_back(Macro("part", 1030));
  list.push_back(Macro("tail", 290));
  ASSERT_TRUE(WriteDeviceMacros(m_link, DATAFLASH_MACRO_BLOCK, list, m_image.data()));
  EXPECT_GT(LoadLe32(&m_link.Flash()[8 + 4 * 5]), 0xF000u);
  std::vector<DeviceMacro> read;
  ASSERT_TRUE(ReadMacroImage(m_link, read, m_readBuf.data()));
  EXPECT_EQ(read, list);
}

// A keyboard holds at most 24 macros; a block with all of them is read back whole.
TEST_F(MacroFlashTransferTest, TheMostMacrosAKeyboardHoldsAreAllReadBack) {
  std::vector<DeviceMacro> list;
  for (int i = 0; i < 24; ++i) list.push_back(Macro(("m" + std::to_string(i)).c_str(), 2));
  ASSERT_TRUE(WriteDeviceMacros(m_link, DATAFLASH_MACRO_BLOCK, list, m_image.data()));
  ASSERT_EQ(LoadLe32(&m_link.Flash()[MACRO_COUNT_OFFSET]), 24u);
  std::vector<DeviceMacro> read;
  EXPECT_EQ(ReadMacroBlock(m_link, read, m_readBuf.data()), MacroBlockRead::Ok);
  EXPECT_EQ(read, list);
}

TEST_F(MacroFlashTransferTest, UnansweredReadsKeepTheListAndUncommittedBlocksYieldNone) {
  const std::vector<DeviceMacro> list = {Macro("a", 30, 0x8001)};
  ASSERT_TRUE(WriteDeviceMacros(m_link, DATAFLASH_MACRO_BLOCK, list, m_image.data()));
  const std::vector<DeviceMacro> before = {Macro("before", 1)};

  struct Case {
    const char* what;
    std::set<std::size_t> failReads;
    std::function<void(std::vector<BYTE>&)> change;
    MacroBlockRead result;
  };
  const Case cases[] = {
      // A read that is not answered to its end commits nothing: list and buffer stay.
      {"header read fails", {2}, nullptr, MacroBlockRead::Failed},
      {"a chunk in the middle fails", {5}, nullptr, MacroBlockRead::Failed},
      {"the last chunk fails", {11}, nullptr, MacroBlockRead::Failed},
      // A block without macros empties the list.
      {"no commit word", {}, [](std::vector<BYTE>& f) { f[0] = 0xFF; }, MacroBlockRead::NoMacros},
      {"count above 24", {}, [](std::vector<BYTE>& f) { f[4] = 25; }, MacroBlockRead::NoMacros},
  };
  const std::vector<BYTE> flash = m_link.Flash();
  for (const Case& c : cases) {
    KeyboardFlashLink link;
    std::vector<BYTE> block = flash;
    if (c.change) c.change(block);
    link.SetFlash(block);
    link.m_failReads = c.failReads;
    std::vector<DeviceMacro> read = before;
    std::vector<BYTE> buffer(MACRO_BLOCK_SIZE, 0x3C);
    EXPECT_EQ(ReadMacroBlock(link, read, buffer.data()), c.result) << c.what;
    if (c.result == MacroBlockRead::Failed) {
      EXPECT_EQ(read, before) << c.what;
      EXPECT_EQ(buffer, std::vector<BYTE>(MACRO_BLOCK_SIZE, 0x3C)) << c.what;
    } else {
      EXPECT_TRUE(read.empty()) << c.what;
    }
    read = before;
    link.m_reads.clear();
    EXPECT_FALSE(ReadMacroImage(link, read, buffer.data())) << c.what;
  }

  // Without the commit word the buffer holds the header that was read.
  KeyboardFlashLink link;
  std::vector<BYTE> block = flash;
  block[0] = 0xFF;
  link.SetFlash(block);
  std::vector<DeviceMacro> read;
  EXPECT_FALSE(ReadMacroImage(link, read, m_readBuf.data()));
  EXPECT_TRUE(std::equal(block.begin(), block.begin() + 104, m_readBuf.begin()));
  EXPECT_EQ(m_readBuf[104], 0);

  // A committed block with a count of 0 holds no macros.
  block = flash;
  block[4] = 0;
  link.SetFlash(block);
  read = before;
  EXPECT_TRUE(ReadMacroImage(link, read, m_readBuf.data()));
  EXPECT_TRUE(read.empty());
}

TEST_F(MacroFlashTransferTest, GlobalsFollowTheSameSequence) {
  g_vecDeviceMacros = {Macro("g", 2, 0x8001)};
  EXPECT_EQ(GetMacroImageSize(), 100u + 24 + 24);
  ASSERT_TRUE(WriteDeviceMacros(m_link, DATAFLASH_MACRO_BLOCK, g_vecDeviceMacros, g_MacroImage));
  g_vecDeviceMacros.clear();
  ASSERT_TRUE(ReadMacroImage(m_link, g_vecDeviceMacros, g_MacroReadBuf));
  ASSERT_EQ(g_vecDeviceMacros.size(), 1u);
  EXPECT_EQ(std::string(g_vecDeviceMacros[0].szName), "g");
  EXPECT_EQ(LoadLe32(g_MacroReadBuf), MACRO_COMMIT_WORD);
  g_vecDeviceMacros.clear();
}

}  // namespace
