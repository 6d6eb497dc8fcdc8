// The profile write as a sequence, without a window: the software keyboard's protocol handler
// behind the keyboard link, and hooks that note each step with the packets sent so far.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "device/MacroFlashTransfer.h"
#include "device/ProfileWrite.h"
#include "device/RemapTransfer.h"
#include "protocol/CommandPacket.h"
#include "protocol/FlashRequest.h"
#include "protocol/LedColor16.h"
#include "protocol/LittleEndian.h"
#include "protocol/MacroFlashImage.h"
#include "support/KeyboardLinkOnTestKeyboard.h"

namespace {

using Bytes = std::vector<BYTE>;
using Packets = std::vector<Bytes>;

Bytes P(const CommandPacket& p) { return Bytes(p.begin(), p.end()); }
Bytes P(std::initializer_list<BYTE> head) {
  Bytes p(COMMAND_PACKET_SIZE, 0);
  std::copy(head.begin(), head.end(), p.begin());
  return p;
}

DeviceMacro Macro(const char* name, std::size_t events) {
  DeviceMacro m;
  std::memcpy(m.szName, name, std::min(std::strlen(name), sizeof m.szName));
  for (std::size_t i = 0; i < events; ++i) {
    DeviceMacroEvent e;
    e.wCode = 0x1004;
    e.dwDelay = static_cast<DWORD>(i);
    m.vecEvents.push_back(e);
  }
  m.wEventCount = static_cast<WORD>(events);
  return m;
}

// A record whose settings all differ from the keyboard's: wave 3, two macros in a committed
// area, a table of three entries with a byte pattern.
struct Record {
  std::unique_ptr<SettingsImage> rec = std::make_unique<SettingsImage>();
  std::vector<DeviceMacro> macros = {Macro("Alpha", 40), Macro("Beta", 3)};
  Bytes image = Bytes(MACRO_BLOCK_SIZE);
  DWORD imageSize = 0;

  Record() {
    BuildDefaultSettings(*rec);
    rec->byKnobFunction = 2;
    rec->byBreath = 1;
    rec->wSideLedBrightness = 50;
    rec->wLedValueB = 20;
    rec->byLedBrightness = 25;
    rec->byLedSpeed = 4;
    rec->bySideLedSpeed = 6;
    rec->byLedOn = 1;
    rec->byKeyTouchMode = 1;
    rec->byEffectKind = EFFECT_KIND_WAVE;
    rec->byEffectMode = 3;
    rec->bySideLedMode = 5;
    for (std::size_t i = 0; i < sizeof rec->abyRemapTable; ++i) rec->abyRemapTable[i] = static_cast<BYTE>(i * 7 + 1);
    Table().wCount = 3;
    EXPECT_TRUE(BuildMacroImage(macros, image.data(), imageSize));
    CopyMacroImageToArea(image.data(), rec->abyMacroArea);
    for (int k = 0; k < KEY_INDEX_COUNT; ++k) rec->clrKeys[k] = RGB(k, 255 - k, 2 * k);
  }
  KeyRemapTable& Table() { return *reinterpret_cast<KeyRemapTable*>(rec->abyRemapTable); }
  // The table as it goes out: the record's, tagged.
  KeyRemapTable Tagged() const {
    KeyRemapTable table;
    std::memcpy(&table, rec->abyRemapTable, sizeof table);
    std::memcpy(table.szTag, KEY_REMAP_TAG, KEY_REMAP_TAG_SIZE);
    return table;
  }
  ProfileWriteRecord Write(int layout = 0) const {
    return ProfileWriteRecord{.settings = *rec, .pMacroArea = rec->abyMacroArea, .bWriteMacros = true,
                              .nLayout = layout, .byResetStep = 1};
  }
};

// The macro step's packets: the erases, the image in chunks of 56 after the commit word, the
// commit word last.
Packets MacroPackets(const Record& r) {
  Packets out;
  for (DWORD k = 0; k < MacroEraseBlockCount(r.imageSize); ++k)
    out.push_back(P(MakeFlashErase(FLASHSPACE_DATAFLASH, DATAFLASH_MACRO_BLOCK + k * 512, 512)));
  for (DWORD p = 0; p < r.imageSize; p += 56)
    out.push_back(P(*MakeFlashWrite(FLASHSPACE_DATAFLASH, DATAFLASH_MACRO_BLOCK + 4 + p,
                                    std::span<const BYTE>(r.image.data() + p, std::min<DWORD>(56, r.imageSize - p)))));
  const BYTE commit[4] = {0x4B, 0x52, 0x41, 0x4D};
  out.push_back(P(*MakeFlashWrite(FLASHSPACE_DATAFLASH, DATAFLASH_MACRO_BLOCK, commit)));
  return out;
}

// The table step's packets: the erase, the body from byte 12 in chunks of 56, the header.
Packets TablePackets(const KeyRemapTable& table) {
  Packets out;
  const auto* t = reinterpret_cast<const BYTE*>(&table);
  out.push_back(P(MakeFlashErase(FLASHSPACE_DATAFLASH, DATAFLASH_REMAP_TABLE, 3788)));
  for (DWORD p = 12; p < 3788; p += 56)
    out.push_back(P(*MakeFlashWrite(FLASHSPACE_DATAFLASH, DATAFLASH_REMAP_TABLE + p,
                                    std::span<const BYTE>(t + p, std::min<DWORD>(56, 3788 - p)))));
  out.push_back(P(*MakeFlashWrite(FLASHSPACE_DATAFLASH, DATAFLASH_REMAP_TABLE, std::span<const BYTE>(t, 12))));
  return out;
}

const char* StepName(ProfileWriteStep e) {
  switch (e) {
    case ProfileWriteStep::Macros: return "Macros";
    case ProfileWriteStep::RemapTable: return "RemapTable";
    case ProfileWriteStep::LedSettings: return "LedSettings";
    case ProfileWriteStep::Effect: return "Effect";
    case ProfileWriteStep::LightSettings: return "LightSettings";
    case ProfileWriteStep::CloseWrites: return "CloseWrites";
    case ProfileWriteStep::Done: return "Done";
  }
  return "?";
}

// Notes every hook as "name@packets sent so far" (a failed exchange seen as "!"), and the steps.
class NotingHooks : public IProfileWriteHooks {
 public:
  explicit NotingHooks(const tv::testing::TestKeyboardLink& keyboard) : m_keyboard(keyboard) {}

  void Progress(ProfileWriteStep e) override {
    steps.push_back(e);
    Note(std::string("step ") + StepName(e));
  }
  void MacrosTaken(const std::vector<DeviceMacro>& v) override { Note("MacrosTaken " + std::to_string(v.size())); }
  void MacrosDone() override { Note("MacrosDone"); }
  void TakeRemapTable(KeyRemapTable& table) override {
    // Under the table's write lock: no other write of the table can start.
    tableLockHeld = !RemapFlashWriteLock().try_lock();
    if (!tableLockHeld) RemapFlashWriteLock().unlock();
    if (replacement) table = *replacement;
    Note("TakeRemapTable");
  }
  void LedSettingsTaken() override { Note("LedSettingsTaken"); }
  void LedOnSent() override { Note("LedOnSent"); }
  void SideLightSent() override { Note("SideLightSent"); }
  void BeforeEffect(bool bFailed) override { Note(bFailed ? "BeforeEffect!" : "BeforeEffect"); }
  void AfterEffect(bool bFailed) override { Note(bFailed ? "AfterEffect!" : "AfterEffect"); }
  void KeyColorsChosen(int nKeys) override { Note("KeyColorsChosen " + std::to_string(nKeys)); }
  void KeyMaskBuilt(const BYTE (&abyMask)[LED_KEY_MASK_SIZE]) override {
    mask.assign(abyMask, abyMask + LED_KEY_MASK_SIZE);
    Note("KeyMaskBuilt");
  }
  void BrightnessSent() override { Note("BrightnessSent"); }
  void LightSettingsSent() override { Note("LightSettingsSent"); }

  std::vector<std::string> events;
  std::vector<ProfileWriteStep> steps;
  Bytes mask;
  bool tableLockHeld = false;
  const KeyRemapTable* replacement = nullptr;

 private:
  void Note(const std::string& name) { events.push_back(name + "@" + std::to_string(m_keyboard.Packets().size())); }
  const tv::testing::TestKeyboardLink& m_keyboard;
};

class ProfileWrite : public ::testing::Test {
 protected:
  tv::testing::KeyboardLinkOnTestKeyboard m_link;
  NotingHooks m_hooks{m_link.keyboard};
  Record m_record;
};

// The LED and light packets of the reference record, after the table.
Packets SettingsPackets() {
  return {P({0x1A, 0x01, 1}), P({0x1A, 0x06, 5}), P({0x1A, 0x02, 3}), P({0x1A, 0x08, 1}), P({0x1A, 0x05, 1}),
          P({0x18, 0x01, 1}), P({0x20, 50, 0, 20, 0}), P({0x18, 0x00, 3}), P({0x16, 25}), P({0x29, 1}),
          P({0x27, 2}), P({0x07})};
}

TEST_F(ProfileWrite, TheWholeRecordGoesOutInOrderWithEachHookBetweenItsPackets) {
  const ProfileWriteResult result = WriteProfile(m_link, m_record.Write(), m_hooks);

  Packets expected = MacroPackets(m_record);
  const std::size_t m = expected.size();
  for (const Bytes& p : TablePackets(m_record.Tagged())) expected.push_back(p);
  const std::size_t t = expected.size();
  for (const Bytes& p : SettingsPackets()) expected.push_back(p);
  EXPECT_EQ(m_link.keyboard.Packets(), expected);

  const auto at = [](const char* name, std::size_t n) { return std::string(name) + "@" + std::to_string(n); };
  EXPECT_EQ(m_hooks.events,
            (std::vector<std::string>{at("step Macros", 0), at("MacrosTaken 2", 0), at("MacrosDone", m),
                                      at("step RemapTable", m), at("TakeRemapTable", m), at("step LedSettings", t),
                                      at("LedSettingsTaken", t), at("LedOnSent", t + 1), at("SideLightSent", t + 2),
                                      at("step Effect", t + 2), at("BeforeEffect", t + 2), at("AfterEffect", t + 3),
                                      at("step LightSettings", t + 3), at("BrightnessSent", t + 9),
                                      at("LightSettingsSent", t + 11), at("step CloseWrites", t + 11),
                                      at("step Done", t + 12)}));
  EXPECT_TRUE(m_hooks.tableLockHeld);
  // The pauses the keyboard needs: per macro block erased, after the table erase, after 07.
  std::vector<DWORD> pauses(MacroEraseBlockCount(m_record.imageSize), MACRO_ERASE_PAUSE_MS);
  for (DWORD ms : {320u, 500u, 1000u}) pauses.push_back(ms);
  EXPECT_EQ(m_link.pauses, pauses);

  EXPECT_FALSE(result.Failed());
  EXPECT_TRUE(result.bMacrosWritten);
  EXPECT_TRUE(result.bRemapTableWritten);
  EXPECT_EQ(result.vecMacros.size(), 2u);
  // The keyboard holds the record.
  const KeyRemapTable table = m_record.Tagged();
  const auto* t0 = reinterpret_cast<const BYTE*>(&table);
  EXPECT_EQ(m_link.keyboard.DataFlash(DATAFLASH_REMAP_TABLE, 3788), Bytes(t0, t0 + 3788));
  EXPECT_EQ(m_link.keyboard.DataFlash(DATAFLASH_MACRO_BLOCK, 4 + m_record.imageSize),
            Bytes(m_record.rec->abyMacroArea, m_record.rec->abyMacroArea + 4 + m_record.imageSize));
  const auto& k = m_link.keyboard.State().settings;
  EXPECT_EQ(k.effectKind, 2);
  EXPECT_EQ(k.brightness, 25);
  EXPECT_EQ(k.sideBrightness, 50);
  EXPECT_EQ(k.knobFunction, 2);
  EXPECT_EQ(k.sideMode, 5);
  EXPECT_EQ(k.flashWriteSeriesClosed, 1u);
}

// The table the caller puts in goes out, not the record's.
TEST_F(ProfileWrite, TheCallersTableReplacesTheRecordsRightBeforeItsErase) {
  KeyRemapTable own = m_record.Tagged();
  own.wCount = 1;
  own.aEntry[0].byMacro = 0x42;
  m_hooks.replacement = &own;
  WriteProfile(m_link, m_record.Write(), m_hooks);
  const auto* p = reinterpret_cast<const BYTE*>(&own);
  EXPECT_EQ(m_link.keyboard.DataFlash(DATAFLASH_REMAP_TABLE, 3788), Bytes(p, p + 3788));
}

struct EffectCase {
  const char* name;
  BYTE ledOn, kind, mode;
  int layout;
  Packets effect;  // between 1A 06 and 1A 08 (one byte given: only the command is compared)
  std::vector<std::string> hooks;  // from BeforeEffect to AfterEffect, without the counts
  std::size_t colours;             // key colours uploaded (0: no upload)
};

TEST_F(ProfileWrite, TheEffectCommandsFollowTheEffectKind) {
  // The preset, then the record's colours: 105 keys (UK layout) in 7 batches, the mask, 13.
  const auto upload = [](BYTE byPreset) {
    Packets out = {P({0x1A, 0x07, byPreset})};
    for (int i = 0; i < 7; ++i) out.push_back({0x11});
    for (const Bytes& p : Packets{P({0x1B, 0x11}), {0x1C}, P({0x13})}) out.push_back(p);
    return out;
  };
  const Packets colours = upload(0);
  const std::vector<std::string> uploadHooks = {"BeforeEffect", "KeyColorsChosen 105", "KeyMaskBuilt", "AfterEffect"};
  const std::vector<EffectCase> cases = {
      {"wave 7", 1, 2, 7, 0, {P({0x1A, 0x02, 7})}, {"BeforeEffect", "AfterEffect"}, 0},
      {"static, preset 2", 1, 3, 2, 0, {P({0x1A, 0x07, 2})}, {"BeforeEffect", "AfterEffect"}, 0},
      // Preset off: the keys show the record's own colours, and the mode names the same preset.
      {"static, preset off", 1, 3, 0x83, 1, upload(3), uploadHooks, 105},
      {"static, preset off naming no preset", 1, 3, 0xFF, 1, upload(0), uploadHooks, 105},
      {"key mask", 1, 4, 9, 0, {P({0x1A, 0x04, 0})}, {"BeforeEffect", "AfterEffect"}, 0},
      {"keyboard colours, preset 4", 1, 7, 4, 0, {P({0x1A, 0x07, 4})}, {"BeforeEffect", "AfterEffect"}, 0},
      // Preset off on the UK layout: the record's colours, 105 keys in 7 full batches.
      {"keyboard colours, preset off", 1, 7, 0x85, 1, colours, uploadHooks, 105},
      // On the US layout the seventh batch is a partial one: keys 90..103.
      {"keyboard colours, preset off, US layout",
       1, 7, 0x85, 0, colours,
       {"BeforeEffect", "KeyColorsChosen 104", "KeyMaskBuilt", "AfterEffect"}, 104},
      {"kind 5", 1, 5, 1, 0, {}, {"BeforeEffect", "AfterEffect"}, 0},
      {"lighting off", 0, 2, 3, 0, {}, {"BeforeEffect", "AfterEffect"}, 0},
  };
  for (const EffectCase& c : cases) {
    SCOPED_TRACE(c.name);
    tv::testing::KeyboardLinkOnTestKeyboard link;
    NotingHooks hooks(link.keyboard);
    m_record.rec->byLedOn = c.ledOn;
    m_record.rec->byEffectKind = c.kind;
    m_record.rec->byEffectMode = c.mode;

    EXPECT_FALSE(WriteProfile(link, m_record.Write(c.layout), hooks).Failed());

    const Packets& all = link.keyboard.Packets();
    const auto from = std::find(all.begin(), all.end(), P({0x1A, 0x06, 5}));
    const auto to = std::find(all.begin(), all.end(), P({0x1A, 0x08, 1}));
    ASSERT_NE(from, all.end());
    ASSERT_NE(to, all.end());
    const Packets effect(from + 1, to);
    ASSERT_EQ(effect.size(), c.effect.size());
    for (std::size_t i = 0; i < effect.size(); ++i) {
      if (c.effect[i].size() == 1) {
        EXPECT_EQ(effect[i][0], c.effect[i][0]) << i;
      } else {
        EXPECT_EQ(effect[i], c.effect[i]) << i;
      }
    }
    std::vector<std::string> between;
    bool in = false;
    for (const std::string& e : hooks.events) {
      const std::string name = e.substr(0, e.find('@'));
      in = in || name == "BeforeEffect";
      if (in) between.push_back(name);
      if (name == "AfterEffect") break;
    }
    EXPECT_EQ(between, c.hooks);
    if (c.colours != 0) {
      // Every key's colour reached the keyboard, the record's, the mask sent has every key's
      // bit, and the keyboard got its pause after the commit.
      std::vector<WORD> sent;
      for (const Bytes& p : effect) {
        for (int i = 0; p[0] == 0x11 && i < p[1]; ++i) sent.push_back(LoadLe16(&p[2 + 4 * i + 2]));
      }
      ASSERT_EQ(sent.size(), c.colours);
      for (std::size_t k = 0; k < sent.size(); ++k)
        EXPECT_EQ(sent[k], LedColor16FromColorRef(m_record.rec->clrKeys[k])) << "key " << k;
      EXPECT_EQ(link.keyboard.State().settings.colorCommits, 1u);
      EXPECT_EQ(Bytes(effect[9].begin() + 1, effect[9].begin() + 1 + LED_KEY_MASK_SIZE), hooks.mask);
      EXPECT_EQ(std::count(link.pauses.begin(), link.pauses.end(), 500u), 2);
    }
  }
}

// A write whose exchange at packet `fail` goes unanswered sends nothing after it, takes no
// pause after it, says where it stopped, and still takes every step to its end.
TEST_F(ProfileWrite, AnUnansweredExchangeStopsTheSendsAndSaysWhere) {
  const std::size_t m = MacroPackets(m_record).size();
  const std::size_t t = m + TablePackets(m_record.Tagged()).size();
  struct Case {
    const char* name;
    std::size_t fail;
    ProfileWriteStep stoppedAt;
    bool macrosWritten, tableWritten;
  };
  const Case cases[] = {
      {"the first macro erase", 1, ProfileWriteStep::Macros, false, false},
      {"a table chunk", m + 5, ProfileWriteStep::RemapTable, true, false},
      {"the table's header", t, ProfileWriteStep::RemapTable, true, false},
      {"the side light", t + 2, ProfileWriteStep::LedSettings, true, true},
      {"the effect", t + 3, ProfileWriteStep::Effect, true, true},
      {"the brightness", t + 9, ProfileWriteStep::LightSettings, true, true},
      {"the closing command", t + 12, ProfileWriteStep::CloseWrites, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tv::testing::KeyboardLinkOnTestKeyboard link;
    NotingHooks hooks(link.keyboard);
    link.keyboard.FailSends({c.fail});

    const ProfileWriteResult result = WriteProfile(link, m_record.Write(), hooks);

    EXPECT_EQ(link.keyboard.Packets().size(), c.fail);
    EXPECT_TRUE(result.Failed());
    EXPECT_EQ(result.eStoppedAt, c.stoppedAt);
    EXPECT_EQ(result.bMacrosWritten, c.macrosWritten);
    EXPECT_EQ(result.bRemapTableWritten, c.tableWritten);
    ASSERT_FALSE(hooks.steps.empty());
    EXPECT_EQ(hooks.steps.back(), ProfileWriteStep::Done);
    // The effect hooks are told whether the write has failed by then.
    const bool failedBeforeEffect = c.fail <= t + 2;
    EXPECT_NE(std::find(hooks.events.begin(), hooks.events.end(),
                        std::string(failedBeforeEffect ? "BeforeEffect!@" : "BeforeEffect@") +
                            std::to_string(std::min(c.fail, t + 2))),
              hooks.events.end());
    // No pause after the failure: the last pause is one a packet before it asked for.
    if (c.fail <= t) {
      EXPECT_EQ(std::count(link.pauses.begin(), link.pauses.end(), 1000u), 0);
    }
  }
}

// A macro chunk that is not answered once is sent again (the macro transfer's own retry), and
// the write goes on as a whole one.
TEST_F(ProfileWrite, AMacroChunkIsSentAgainBeforeTheWriteCountsAsFailed) {
  const std::size_t firstChunk = MacroEraseBlockCount(m_record.imageSize) + 1;
  m_link.keyboard.FailSends({firstChunk});
  const ProfileWriteResult result = WriteProfile(m_link, m_record.Write(), m_hooks);
  EXPECT_FALSE(result.Failed());
  EXPECT_TRUE(result.bMacrosWritten);
  const Packets& all = m_link.keyboard.Packets();
  ASSERT_GT(all.size(), firstChunk);
  EXPECT_EQ(all[firstChunk - 1], all[firstChunk]);
  EXPECT_EQ(all.back(), P({0x07}));
}

// An area without the commit word holds no macros: the keyboard is to hold none, so its list
// is empty and the block's first 512 bytes (the commit word with them) are erased, nothing
// written after.
TEST_F(ProfileWrite, AnAreaWithoutTheCommitWordEmptiesTheKeyboardsMacros) {
  std::memset(m_record.rec->abyMacroArea, 0xFF, 100);

  const ProfileWriteResult result = WriteProfile(m_link, m_record.Write(), m_hooks);

  EXPECT_FALSE(result.Failed());
  EXPECT_TRUE(result.bMacrosWritten);
  EXPECT_TRUE(result.vecMacros.empty());
  Packets expected = {P(MakeFlashErase(FLASHSPACE_DATAFLASH, DATAFLASH_MACRO_BLOCK, 512))};
  for (const Bytes& p : TablePackets(m_record.Tagged())) expected.push_back(p);
  const Packets& all = m_link.keyboard.Packets();
  ASSERT_GE(all.size(), expected.size());
  EXPECT_EQ(Packets(all.begin(), all.begin() + static_cast<long>(expected.size())), expected);
  const std::vector<std::string> first(m_hooks.events.begin(), m_hooks.events.begin() + 4);
  EXPECT_EQ(first, (std::vector<std::string>{"step Macros@0", "MacrosTaken 0@0", "MacrosDone@1", "step RemapTable@1"}));
}

// Macros are written only when asked; otherwise the keyboard's macro block gets no packet.
TEST_F(ProfileWrite, TheMacroBlockIsLeftAloneWhenNotAsked) {
  struct Case {
    const char* name;
    bool writeMacros;
    bool committed;
    std::vector<std::string> macroHooks;
  };
  const Case cases[] = {
      {"macros not written", false, true, {}},
      {"macros not written, area without the commit word", false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tv::testing::KeyboardLinkOnTestKeyboard link;
    NotingHooks hooks(link.keyboard);
    Record r;
    if (!c.committed) std::memset(r.rec->abyMacroArea, 0xFF, 100);
    ProfileWriteRecord record = r.Write();
    record.bWriteMacros = c.writeMacros;

    const ProfileWriteResult result = WriteProfile(link, record, hooks);

    EXPECT_FALSE(result.Failed());
    EXPECT_FALSE(result.bMacrosWritten);
    EXPECT_TRUE(result.vecMacros.empty());
    EXPECT_EQ(link.keyboard.Packets().front(), TablePackets(r.Tagged()).front());
    const std::vector<std::string> first(hooks.events.begin(),
                                         hooks.events.begin() + static_cast<long>(c.macroHooks.size()));
    EXPECT_EQ(first, c.macroHooks);
    EXPECT_EQ(hooks.events[c.macroHooks.size()], "step RemapTable@0");
  }
}

// A committed area whose image does not fit the keyboard's block: nothing of it is sent, and
// the write stops there.
TEST_F(ProfileWrite, AnImageTooLargeForTheBlockStopsTheWriteBeforeItsFirstPacket) {
  std::memset(m_record.rec->abyMacroArea, 0, MACRO_BLOCK_SIZE);
  StoreLe32(m_record.rec->abyMacroArea, MACRO_COMMIT_WORD);
  StoreLe32(m_record.rec->abyMacroArea + MACRO_COUNT_OFFSET, 24);
  for (int k = 0; k < 24; ++k)
    StoreLe32(m_record.rec->abyMacroArea + MACRO_OFFSETS_OFFSET + 4 * k, MACRO_FIRST_MACRO_OFFSET);
  StoreLe16(m_record.rec->abyMacroArea + MACRO_FIRST_MACRO_OFFSET, 226);

  const ProfileWriteResult result = WriteProfile(m_link, m_record.Write(), m_hooks);

  EXPECT_TRUE(m_link.keyboard.Packets().empty());
  EXPECT_EQ(result.eStoppedAt, ProfileWriteStep::Macros);
  EXPECT_EQ(m_hooks.steps.back(), ProfileWriteStep::Done);
}

}  // namespace
