// The read-back sequence without a window, against the software keyboard's protocol handler
// (no sockets): the packets of the whole sequence in order, what each reply gives, a lost reply
// that keeps the held value and is reported, a silent keyboard, and progress to the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "device/ReadBack.h"
#include "protocol/CommandPacket.h"
#include "protocol/FlashRequest.h"
#include "protocol/LittleEndian.h"
#include "protocol/MacroFlashImage.h"
#include "support/KeyboardLinkOnTestKeyboard.h"

namespace {

using Bytes = std::vector<BYTE>;

DeviceMacro KeyMacro(const char* name, int nEvents) {
  DeviceMacro m;
  std::memcpy(m.szName, name, std::min(std::strlen(name), sizeof m.szName));
  for (int i = 0; i < nEvents; ++i) {
    DeviceMacroEvent e;
    e.wCode = static_cast<WORD>(0x1004 + i);
    e.dwDelay = static_cast<DWORD>(10 * (i + 1));
    m.vecEvents.push_back(e);
  }
  m.wEventCount = static_cast<WORD>(nEvents);
  return m;
}

Bytes MacroBlockOf(const std::vector<DeviceMacro>& macros) {
  Bytes image(MACRO_BLOCK_SIZE), area(MACRO_BLOCK_SIZE);
  DWORD size = 0;
  EXPECT_TRUE(BuildMacroImage(macros, image.data(), size));
  CopyMacroImageToArea(image.data(), area.data());
  return area;
}

Bytes Packet(std::initializer_list<BYTE> head) {
  Bytes p(COMMAND_PACKET_SIZE, 0);
  std::copy(head.begin(), head.end(), p.begin());
  return p;
}

// The flash reads of length bytes from address, in chunks of at most 56.
void AppendFlashReads(std::vector<Bytes>& out, DWORD address, DWORD length) {
  for (DWORD done = 0; done < length;) {
    const DWORD n = std::min<DWORD>(FLASHREQ_DATA_MAX, length - done);
    const CommandPacket p = *MakeFlashRead(FLASHSPACE_DATAFLASH, address + done, n);
    out.emplace_back(p.begin(), p.end());
    done += n;
  }
}

// The ten queries after the tables, in order.
const std::vector<Bytes>& Queries() {
  static const std::vector<Bytes> queries = {
      Packet({0x23, 0x00}), Packet({0x26, 0x00}), Packet({0x28, 0x00}),       Packet({0x21, 0x01}),
      Packet({0x1F, 0x04}), Packet({0x15, 0x01}), Packet({0x17, 0x00, 0x01}), Packet({0x17, 0x01, 0x01}),
      Packet({0x19, 0x07}), Packet({0x1B, 0x11})};
  return queries;
}

class ReadBack : public ::testing::Test {
 protected:
  void SetUp() override {
    table.wCount = 2;
    std::memcpy(table.szTag, KEY_REMAP_TAG, KEY_REMAP_TAG_SIZE);
    table.aEntry[0].abyTarget[1] = 4;
    table.aEntry[1].abyTarget[2] = 5;
    m_link.keyboard.PokeDataFlash(DATAFLASH_REMAP_TABLE, {reinterpret_cast<const BYTE*>(&table), sizeof table});
    m_link.keyboard.PokeDataFlash(DATAFLASH_MACRO_BLOCK, block);
    auto& k = m_link.keyboard.State().settings;
    k.pollingRate = 4;
    k.knobFunction = 3;
    k.breath = 1;
    k.layout = 1;
    k.sideBrightness = 40;
    k.sideValueB = 0x123;
    k.brightness = 20;
    k.speed = {2, 5};
    k.ledOn = 1;
    k.touchMode = 2;
    k.effectKind = 2;
    k.effectMode = 5;
    k.ledStateByte4 = 9;
    k.spmState = 1;
    k.sideMode = 4;
    for (std::size_t i = 0; i < k.keyMask.size(); ++i) k.keyMask[i] = static_cast<uint8_t>(0x11 * (i + 1));

    // What the window holds before: every value differs from the keyboard's.
    held.byPollingRate = 8;
    held.byKnobFunction = 1;
    held.byBreath = 0;
    held.byLayout = 0;
    held.wSideLedBrightness = 64;
    held.wLedValueB = 7;
    held.byLedBrightness = 32;
    held.byLedSpeed = 6;
    held.bySideLedSpeed = 7;
    held.ledState = LedState{0, 6, 3, 0x80, 0, 0, 11};
    held.abyKeyMask.fill(0xEE);
    heldTable.wCount = 77;
  }

  // What the keyboard above answers.
  ReadBackSettings KeyboardSettings() const {
    ReadBackSettings s;
    s.byPollingRate = 4;
    s.byKnobFunction = 3;
    s.byBreath = 1;
    s.byLayout = 1;
    s.wSideLedBrightness = 40;
    s.wLedValueB = 0x123;
    s.byLedBrightness = 20;
    s.byLedSpeed = 2;
    s.bySideLedSpeed = 5;
    s.ledState = LedState{1, 2, 2, 5, 9, 1, 4};
    for (std::size_t i = 0; i < s.abyKeyMask.size(); ++i) s.abyKeyMask[i] = static_cast<BYTE>(0x11 * (i + 1));
    return s;
  }

  std::vector<Bytes> ExpectedPackets() const {
    std::vector<Bytes> out;
    AppendFlashReads(out, DATAFLASH_REMAP_TABLE, KEY_REMAP_TABLE_SIZE);
    AppendFlashReads(out, DATAFLASH_MACRO_BLOCK, MACRO_BLOCK_HEADER_SIZE);
    AppendFlashReads(out, DATAFLASH_MACRO_BLOCK, MacroAreaReadLength(block.data()));
    out.insert(out.end(), Queries().begin(), Queries().end());
    return out;
  }
  std::size_t FlashReadCount() const { return ExpectedPackets().size() - Queries().size(); }

  ReadBackResult Run() {
    ReadBackHooks hooks;
    hooks.onTablesRead = [this](const ReadBackResult& r) {
      m_packetsAtTables.push_back(m_link.keyboard.Packets().size());
      EXPECT_EQ(r.eMacroRead, MacroBlockRead::Ok);
    };
    hooks.onProgress = [this](int nDone, int nTotal) { m_progress.emplace_back(nDone, nTotal); };
    return RunReadBack(m_link, heldTable, held, m_macros, m_readBuf.data(), hooks);
  }

  KeyRemapTable table{};
  KeyRemapTable heldTable{};
  std::vector<DeviceMacro> macros = {KeyMacro("First", 3), KeyMacro("Second", 5)};
  Bytes block = MacroBlockOf(macros);
  ReadBackSettings held;

  tv::testing::KeyboardLinkOnTestKeyboard m_link;
  std::vector<DeviceMacro> m_macros;
  Bytes m_readBuf = Bytes(MACRO_BLOCK_SIZE, 0);
  std::vector<std::size_t> m_packetsAtTables;
  std::vector<std::pair<int, int>> m_progress;
};

void ExpectSameSettings(const ReadBackSettings& actual, const ReadBackSettings& expected) {
  EXPECT_EQ(actual.byPollingRate, expected.byPollingRate);
  EXPECT_EQ(actual.byKnobFunction, expected.byKnobFunction);
  EXPECT_EQ(actual.byBreath, expected.byBreath);
  EXPECT_EQ(actual.byLayout, expected.byLayout);
  EXPECT_EQ(actual.wSideLedBrightness, expected.wSideLedBrightness);
  EXPECT_EQ(actual.wLedValueB, expected.wLedValueB);
  EXPECT_EQ(actual.byLedBrightness, expected.byLedBrightness);
  EXPECT_EQ(actual.byLedSpeed, expected.byLedSpeed);
  EXPECT_EQ(actual.bySideLedSpeed, expected.bySideLedSpeed);
  EXPECT_EQ(actual.ledState, expected.ledState);
  EXPECT_EQ(actual.abyKeyMask, expected.abyKeyMask);
}

std::vector<std::pair<int, int>> FullProgress() {
  std::vector<std::pair<int, int>> out;
  for (int i = 1; i <= READ_BACK_STEP_COUNT; ++i) out.emplace_back(i, READ_BACK_STEP_COUNT);
  return out;
}

TEST_F(ReadBack, SendsTheWholeSequenceInOrderAndTakesEveryAnswer) {
  const ReadBackResult r = Run();

  EXPECT_EQ(m_link.keyboard.Packets(), ExpectedPackets());
  EXPECT_FALSE(r.bSilent);
  EXPECT_EQ(r.Failures(), 0);
  EXPECT_TRUE(r.bRemapTableWhole);
  EXPECT_EQ(std::memcmp(&r.remapTable, &table, sizeof table), 0);
  EXPECT_EQ(r.eMacroRead, MacroBlockRead::Ok);
  EXPECT_EQ(m_macros, macros);
  EXPECT_EQ(Bytes(m_readBuf.begin(), m_readBuf.end()), block);
  ExpectSameSettings(r.settings, KeyboardSettings());
  // The tables are handed over once, after the flash reads and before the first query.
  EXPECT_EQ(m_packetsAtTables, std::vector<std::size_t>{FlashReadCount()});
  EXPECT_EQ(m_progress, FullProgress());
}

// Each query in turn gets no reply: its value stays as held, it alone is reported, and the
// sequence goes on to its end.
struct LostQueryCase {
  ReadBackStep step;
  std::function<void(ReadBackSettings& expected, const ReadBackSettings& held)> keep;
};

TEST_F(ReadBack, ALostReplyKeepsTheHeldValueAndIsReported) {
  const LostQueryCase cases[] = {
      {ReadBackStep::PollingRate, [](auto& e, const auto& h) { e.byPollingRate = h.byPollingRate; }},
      {ReadBackStep::Knob, [](auto& e, const auto& h) { e.byKnobFunction = h.byKnobFunction; }},
      {ReadBackStep::Breath, [](auto& e, const auto& h) { e.byBreath = h.byBreath; }},
      {ReadBackStep::Layout, [](auto& e, const auto& h) { e.byLayout = h.byLayout; }},
      {ReadBackStep::SideValues,
       [](auto& e, const auto& h) {
         e.wSideLedBrightness = h.wSideLedBrightness;
         e.wLedValueB = h.wLedValueB;
       }},
      {ReadBackStep::Brightness, [](auto& e, const auto& h) { e.byLedBrightness = h.byLedBrightness; }},
      {ReadBackStep::LedSpeed, [](auto& e, const auto& h) { e.byLedSpeed = h.byLedSpeed; }},
      {ReadBackStep::SideLedSpeed, [](auto& e, const auto& h) { e.bySideLedSpeed = h.bySideLedSpeed; }},
      {ReadBackStep::LedState, [](auto& e, const auto& h) { e.ledState = h.ledState; }},
      {ReadBackStep::KeyMask, [](auto& e, const auto& h) { e.abyKeyMask = h.abyKeyMask; }},
  };
  const std::size_t nFirstQuery = FlashReadCount() + 1;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(static_cast<int>(cases[i].step));
    m_link.keyboard.ClearLog();
    m_progress.clear();
    m_packetsAtTables.clear();
    m_link.keyboard.FailSends({nFirstQuery + i});

    const ReadBackResult r = Run();

    EXPECT_EQ(m_link.keyboard.Packets(), ExpectedPackets());
    ReadBackSettings expected = KeyboardSettings();
    cases[i].keep(expected, held);
    ExpectSameSettings(r.settings, expected);
    EXPECT_TRUE(r.Failed(cases[i].step));
    EXPECT_EQ(r.Failures(), 1);
    EXPECT_EQ(m_progress, FullProgress());
  }
}

TEST_F(ReadBack, ASilentKeyboardGetsOneRequestAndNothingIsRead) {
  m_link.keyboard.FailSends({1});

  const ReadBackResult r = Run();

  EXPECT_TRUE(r.bSilent);
  EXPECT_EQ(m_link.keyboard.Packets().size(), 1u);
  EXPECT_TRUE(m_packetsAtTables.empty());
  EXPECT_TRUE(m_progress.empty());
  // Packed fields: compared as values, not bound to references.
  EXPECT_EQ(static_cast<WORD>(r.remapTable.wCount), static_cast<WORD>(heldTable.wCount));
  ExpectSameSettings(r.settings, held);
  EXPECT_TRUE(m_macros.empty());
}

TEST_F(ReadBack, ATableOrMacroBlockBrokenOffKeepsWhatWasHeldAndTheQueriesStillGo) {
  // The third chunk of the table goes unanswered: the read of the table stops there.
  m_link.keyboard.FailSends({3});
  const ReadBackResult r = Run();

  EXPECT_FALSE(r.bSilent);
  EXPECT_FALSE(r.bRemapTableWhole);
  EXPECT_TRUE(r.Failed(ReadBackStep::RemapTable));
  EXPECT_EQ(std::memcmp(&r.remapTable, &heldTable, sizeof heldTable), 0);
  EXPECT_EQ(r.Failures(), 1);
  const auto& p = m_link.keyboard.Packets();
  ASSERT_GE(p.size(), 3u + Queries().size());
  EXPECT_EQ(std::vector<Bytes>(p.end() - static_cast<long>(Queries().size()), p.end()), Queries());
  ExpectSameSettings(r.settings, KeyboardSettings());
  EXPECT_EQ(m_progress, FullProgress());

  // The macro block's header goes unanswered: the list keeps what it held.
  m_link.keyboard.ClearLog();
  m_progress.clear();
  const std::vector<DeviceMacro> before = {KeyMacro("Kept", 1)};
  m_macros = before;
  m_link.keyboard.FailSends({KEY_REMAP_TABLE_SIZE / FLASHREQ_DATA_MAX + 2});
  ReadBackHooks hooks;
  MacroBlockRead eSeen = MacroBlockRead::Ok;
  hooks.onTablesRead = [&](const ReadBackResult& result) { eSeen = result.eMacroRead; };
  const ReadBackResult r2 = RunReadBack(m_link, heldTable, held, m_macros, m_readBuf.data(), hooks);
  EXPECT_EQ(eSeen, MacroBlockRead::Failed);
  EXPECT_TRUE(r2.Failed(ReadBackStep::MacroBlock));
  EXPECT_EQ(r2.Failures(), 1);
  EXPECT_EQ(m_macros, before);
  EXPECT_TRUE(r2.bRemapTableWhole);
}

TEST_F(ReadBack, LedStateAloneIsOneQueryDecodedOrNothing) {
  const std::optional<LedState> state = ReadLedState(m_link);
  ASSERT_TRUE(state.has_value());
  EXPECT_EQ(*state, (LedState{1, 2, 2, 5, 9, 1, 4}));
  EXPECT_EQ(m_link.keyboard.Packets(), std::vector<Bytes>{Packet({0x19, 0x07})});

  m_link.keyboard.FailSends({2});
  EXPECT_FALSE(ReadLedState(m_link).has_value());
}

}  // namespace
