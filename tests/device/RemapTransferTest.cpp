// The key remap table into and out of the keyboard's data flash, against the software
// keyboard's protocol handler (no sockets), and the commit's clean-up of a table.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "device/RemapTransfer.h"
#include "support/KeyboardLinkOnTestKeyboard.h"

namespace {

using Bytes = std::vector<BYTE>;

bool StartsWith(const Bytes& packet, const Bytes& head) {
  return packet.size() >= head.size() && std::equal(head.begin(), head.end(), packet.begin());
}

// A table with nCount entries in use: entry i remaps key i to a target that names it, and every
// other byte of the table carries a pattern, so that each byte that reaches the flash is checked.
KeyRemapTable PatternTable(int nCount, bool bTagged = true) {
  KeyRemapTable table;
  BYTE* p = reinterpret_cast<BYTE*>(&table);
  for (std::size_t i = 0; i < sizeof table; ++i) p[i] = static_cast<BYTE>(i * 13 + 7);
  if (bTagged) std::memcpy(table.szTag, KEY_REMAP_TAG, KEY_REMAP_TAG_SIZE);
  table.wCount = static_cast<WORD>(nCount);
  return table;
}

Bytes TableBytes(const KeyRemapTable& table) {
  const BYTE* p = reinterpret_cast<const BYTE*>(&table);
  return Bytes(p, p + sizeof table);
}

class RemapTransfer : public ::testing::Test {
 protected:
  tv::testing::KeyboardLinkOnTestKeyboard m_link;
};

TEST_F(RemapTransfer, WriteErasesSendsTheBodyInChunksAndTheHeaderLast) {
  for (int count : {0, 110, 111}) {
    SCOPED_TRACE(count);
    tv::testing::KeyboardLinkOnTestKeyboard link;
    const KeyRemapTable table = PatternTable(count);
    ASSERT_TRUE(WriteRemapTableToFlash(link, table));

    const auto& p = link.keyboard.Packets();
    ASSERT_EQ(p.size(), 1u + 68 + 1);
    // F1 03 00 00, length 3,788 (0xECC), address 0x70000, the rest zero.
    Bytes erase(64, 0);
    const Bytes eraseHead = {0xF1, 0x03, 0x00, 0x00, 0xCC, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00};
    std::copy(eraseHead.begin(), eraseHead.end(), erase.begin());
    EXPECT_EQ(p[0], erase);
    EXPECT_EQ(link.pauses, (std::vector<DWORD>{320}));
    // Body: table bytes 12..3787 at 0x7000C.., 67 chunks of 56 and one of 24.
    const Bytes bytes = TableBytes(table);
    for (std::size_t k = 0; k < 68; ++k) {
      const Bytes& chunk = p[1 + k];
      const DWORD n = k < 67 ? 56 : 24;
      const DWORD offset = 12 + 56 * static_cast<DWORD>(k);
      EXPECT_TRUE(StartsWith(chunk, {0xF2, static_cast<BYTE>(n), 0x03, 0x00})) << k;
      EXPECT_EQ(LoadLe32(&chunk[4]), 0x70000 + offset) << k;
      EXPECT_TRUE(std::equal(bytes.begin() + offset, bytes.begin() + offset + n, chunk.begin() + 8)) << k;
    }
    // Header: F2 0C 03 00, 0x70000, the tag and the count's low byte.
    Bytes header = {0xF2, 0x0C, 0x03, 0x00, 0x00, 0x00, 0x07, 0x00};
    header.insert(header.end(), bytes.begin(), bytes.begin() + 12);
    header.resize(64, 0);
    EXPECT_EQ(p.back(), header);
    EXPECT_EQ(link.keyboard.DataFlash(DATAFLASH_REMAP_TABLE, KEY_REMAP_TABLE_SIZE), bytes);
  }
}

TEST_F(RemapTransfer, AChunkWithoutAnswerEndsTheWriteBeforeTheHeader) {
  // Over the packets: 1 the erase, 2.. the chunks. The 5th chunk is packet 6.
  const KeyRemapTable table = PatternTable(3);
  m_link.keyboard.FailSends({6});
  EXPECT_FALSE(WriteRemapTableToFlash(m_link, table));
  ASSERT_EQ(m_link.keyboard.Packets().size(), 6u);
  EXPECT_EQ(m_link.keyboard.Count(0xF2), 5u);
  // The keyboard's table has no tag: the next read-back takes it as invalid.
  const Bytes flash = m_link.keyboard.DataFlash(DATAFLASH_REMAP_TABLE, KEY_REMAP_TAG_SIZE);
  EXPECT_EQ(flash, Bytes(KEY_REMAP_TAG_SIZE, 0xFF));
}

// Only the header's own echo confirms the table: no answer, or an answer that echoes another
// command, leaves the write unconfirmed, and the caller does not take the table as tagged.
TEST_F(RemapTransfer, TheTableCountsAsWrittenOnlyWhenItsHeaderIsAnsweredWithItsEcho) {
  constexpr std::size_t kHeader = 1 + 68 + 1;  // after the erase and the body
  enum class Reply { Echo, None, OtherEcho };
  struct Case {
    const char* what;
    Reply reply;
    bool written;
  };
  const Case cases[] = {
      {"its own echo", Reply::Echo, true},
      {"no answer", Reply::None, false},
      {"another command's echo", Reply::OtherEcho, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tv::testing::KeyboardLinkOnTestKeyboard link;
    if (c.reply == Reply::None) link.keyboard.FailSends({kHeader});
    if (c.reply == Reply::OtherEcho) link.keyboard.GarbleEchoes({kHeader});
    EXPECT_EQ(WriteRemapTableToFlash(link, PatternTable(3)) != FALSE, c.written);
    EXPECT_EQ(link.keyboard.Packets().size(), kHeader);
  }
}

TEST_F(RemapTransfer, AnEraseWithoutAnswerWritesNothing) {
  m_link.keyboard.FailSends({1});
  EXPECT_FALSE(WriteRemapTableToFlash(m_link, PatternTable(3)));
  ASSERT_EQ(m_link.keyboard.Packets().size(), 1u);
  EXPECT_EQ(m_link.keyboard.Count(0xF2), 0u);
  EXPECT_TRUE(m_link.pauses.empty());
}

TEST_F(RemapTransfer, ReadTakesTheTableOnlyWhenEveryChunkIsAnswered) {
  struct Case {
    const char* what;
    KeyRemapTable flash;
  };
  const Case cases[] = {
      {"tagged, 110 entries", PatternTable(110)},
      {"tagged, 111 entries", PatternTable(111)},
      {"untagged", PatternTable(5, false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tv::testing::KeyboardLinkOnTestKeyboard link;
    const Bytes bytes = TableBytes(c.flash);
    link.keyboard.PokeDataFlash(DATAFLASH_REMAP_TABLE, bytes);
    KeyRemapTable read{};
    ASSERT_TRUE(ReadRemapTableFromFlash(link, read));
    // Read as it stands: the checks of tag and count belong to the caller.
    EXPECT_EQ(TableBytes(read), bytes);
    const auto& p = link.keyboard.Packets();
    ASSERT_EQ(p.size(), 68u);
    for (std::size_t k = 0; k < p.size(); ++k) {
      Bytes head = {0xF3, static_cast<BYTE>(k < 67 ? 56 : 36), 0x03, 0x00};
      const DWORD address = 0x70000 + 56 * static_cast<DWORD>(k);
      head.insert(head.end(), {static_cast<BYTE>(address), static_cast<BYTE>(address >> 8),
                               static_cast<BYTE>(address >> 16), 0x00});
      head.resize(64, 0);
      EXPECT_EQ(p[k], head) << k;
    }

    // A chunk without an answer: the read stops there and the table stays as it was.
    for (std::size_t failing : {std::size_t{1}, std::size_t{30}, std::size_t{68}}) {
      tv::testing::KeyboardLinkOnTestKeyboard partial;
      partial.keyboard.PokeDataFlash(DATAFLASH_REMAP_TABLE, bytes);
      partial.keyboard.FailSends({failing});
      KeyRemapTable kept = PatternTable(2);
      const Bytes before = TableBytes(kept);
      EXPECT_FALSE(ReadRemapTableFromFlash(partial, kept)) << failing;
      EXPECT_EQ(TableBytes(kept), before) << failing;
      EXPECT_EQ(partial.keyboard.Packets().size(), failing);
    }
  }
}

TEST_F(RemapTransfer, CloseSendsSevenAndPauses) {
  CloseRemapWrite(m_link);
  Bytes close(64, 0);
  close[0] = 0x07;
  ASSERT_EQ(m_link.keyboard.Packets().size(), 1u);
  EXPECT_EQ(m_link.keyboard.Packets()[0], close);
  EXPECT_EQ(m_link.pauses, (std::vector<DWORD>{500, 1000}));
}

// ---- The commit's clean-up ------------------------------------------------------------------

KeyRemapEntry Entry(int nKey, BYTE byTargetByte, BYTE byMacro = 0) {
  KeyRemapEntry e{};
  if (nKey >= 0) MakeRemapSource(nKey, e.abySource);
  e.abyTarget[byTargetByte] = 0x01;
  e.byMacro = byMacro;
  return e;
}

TEST(RemapCompact, DropsRepeatedAndUnknownKeysClosesUpAndPrunesMacroBits) {
  struct Case {
    const char* what;
    std::vector<KeyRemapEntry> entries;
    int count;
    std::size_t macros;
    std::vector<int> keys;       // kept, in order
    std::vector<BYTE> macroBits;  // of the kept entries
    bool macroRemoved;
  };
  const Case cases[] = {
      {"clean table", {Entry(5, 1), Entry(7, 2)}, 2, 0, {5, 7}, {0, 0}, false},
      {"second entry of a key dropped", {Entry(5, 1), Entry(9, 2), Entry(5, 3), Entry(11, 4)}, 4, 0,
       {5, 9, 11}, {0, 0, 0}, false},
      {"entry naming no key dropped", {Entry(-1, 1), Entry(20, 2)}, 2, 0, {20}, {0}, false},
      {"macro 2 with three macros kept", {Entry(1, 1, 0x04)}, 1, 3, {1}, {0x04}, false},
      {"macro 3 with three macros removed", {Entry(1, 1, 0x08)}, 1, 3, {1}, {0x00}, true},
      {"stop bit kept while macros exist", {Entry(1, 1, 0x80)}, 1, 1, {1}, {0x80}, false},
      {"every macro bit goes without macros", {Entry(1, 1, 0x81)}, 1, 0, {1}, {0x00}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeyRemapTable table{};
    InitRemapTable(table);
    for (std::size_t i = 0; i < c.entries.size(); ++i) table.aEntry[i] = c.entries[i];
    table.wCount = static_cast<WORD>(c.count);
    std::vector<int> keys;
    const RemapCompactResult r = CompactRemapTable(table, c.count, c.macros, keys);
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(r.nKept, static_cast<int>(c.keys.size()));
    EXPECT_EQ(static_cast<std::size_t>(table.wCount), c.keys.size());  // by value: the table is packed
    EXPECT_EQ(r.bMacroBitsRemoved, c.macroRemoved);
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      EXPECT_EQ(FindRemapSourceKey(table.aEntry[i].abySource), c.keys[i]);
      EXPECT_EQ(table.aEntry[i].byMacro, c.macroBits[i]);
    }
    // The freed slots are zero.
    const KeyRemapEntry zero{};
    for (int i = r.nKept; i < c.count; ++i)
      EXPECT_EQ(std::memcmp(&table.aEntry[i], &zero, sizeof zero), 0) << i;
  }
}

TEST(RemapCompact, ACountAbove110WalksOnly110Slots) {
  // 110 distinct keys would need 110 distinct sources; 105 exist, so the last five repeat and
  // go. The count 111 must not make the clean-up read the knob records after the slots.
  KeyRemapTable table{};
  InitRemapTable(table);
  for (int i = 0; i < KEY_REMAP_MAX_ENTRIES; ++i) table.aEntry[i] = Entry(i % 105, 1);
  std::memset(&table.knobDown, 0xAB, sizeof table.knobDown);
  const Bytes knobs = Bytes(reinterpret_cast<const BYTE*>(&table.knobDown),
                            reinterpret_cast<const BYTE*>(&table.knobDown) + 2 * sizeof(KnobAssign) + 1);
  for (int count : {110, 111, 0xFFFF}) {
    SCOPED_TRACE(count);
    KeyRemapTable t = table;
    t.wCount = static_cast<WORD>(count);
    std::vector<int> keys;
    EXPECT_EQ(CompactRemapTable(t, count, 0, keys).nKept, 105);
    EXPECT_EQ(static_cast<int>(t.wCount), 105);
    EXPECT_TRUE(std::equal(knobs.begin(), knobs.end(), reinterpret_cast<const BYTE*>(&t.knobDown)));
  }
}

}  // namespace
