// The profile writer and the profile file loaders against the software keyboard: the exact
// packets of a write, the effect commands by effect kind, a write that breaks off, an area
// without a commit word, profile files that must not be applied, and two applies in a row.
#include "MainWindowDeviceFixture.h"

#include <fstream>

#include "device/KeyColorTransfer.h"
#include "mainwindow/FrontLed.h"
#include "protocol/CommandPacket.h"
#include "protocol/LedColor16.h"
#include "mainwindow/ProfileApply.h"
#include "platform/win32/kernel/Sync.h"

namespace {

using tv::platform::ScopedVirtualClock;
using namespace tv::test;
using Packets = std::vector<std::vector<uint8_t>>;

std::vector<uint8_t> P(const CommandPacket& p) { return std::vector<uint8_t>(p.begin(), p.end()); }
std::vector<uint8_t> P(std::initializer_list<uint8_t> bytes) {
  std::vector<uint8_t> p(COMMAND_PACKET_SIZE, 0);
  std::copy(bytes.begin(), bytes.end(), p.begin());
  return p;
}

// A record whose settings all differ from the defaults: wave 3, two macros, three remap entries.
struct ReferenceRecord {
  std::unique_ptr<SettingsImage> rec = std::make_unique<SettingsImage>();
  std::vector<DeviceMacro> macros = {MakeKeyMacro("Alpha", 3, 0x1004), MakeKeyMacro("Beta", 40, 0x1010)};
  KeyRemapTable table = MakeRemapTable(3);

  ReferenceRecord() {
    BuildDefaultSettings(*rec);
    rec->byPollingRate = 8;
    rec->byKnobFunction = 2;
    rec->byBreath = 1;
    rec->wSideLedBrightness = 50;
    rec->wLedValueB = 20;
    rec->byLedBrightness = 25;
    rec->byLedSpeed = 4;
    rec->bySideLedSpeed = 6;
    rec->byLedOn = 1;
    rec->byKeyTouchMode = 1;
    rec->byEffectKind = 2;
    rec->byEffectMode = 3;
    rec->bySideLedMode = 5;
    std::memcpy(rec->abyRemapTable, &table, sizeof table);
    const std::vector<uint8_t> block = MacroBlockOf(macros);
    std::memcpy(rec->abyMacroArea, block.data(), block.size());
    for (int k = 0; k < 106; ++k) rec->clrKeys[k] = RGB(k, 255 - k, 2 * k);
  }
};

// The packets of the macro step and the table step of a write.
Packets MacroAndTablePackets(const std::vector<DeviceMacro>& macros, const KeyRemapTable& table) {
  Packets out;
  const DWORD size = CalcMacroImageSize(macros);
  for (DWORD k = 0; k < MacroEraseBlockCount(size); ++k)
    out.push_back(P(MakeFlashErase(FLASHSPACE_DATAFLASH, DATAFLASH_MACRO_BLOCK + k * 512, 512)));
  if (size != 0) {
    std::vector<BYTE> image(MACRO_BLOCK_SIZE);
    DWORD built = 0;
    EXPECT_TRUE(BuildMacroImage(macros, image.data(), built));
    for (DWORD p = 0; p < built; p += 56)
      out.push_back(P(*MakeFlashWrite(FLASHSPACE_DATAFLASH, DATAFLASH_MACRO_BLOCK + 4 + p,
                                      std::span<const BYTE>(image.data() + p, std::min<DWORD>(56, built - p)))));
    const BYTE commit[4] = {0x4B, 0x52, 0x41, 0x4D};
    out.push_back(P(*MakeFlashWrite(FLASHSPACE_DATAFLASH, DATAFLASH_MACRO_BLOCK, commit)));
  }
  const auto* t = reinterpret_cast<const BYTE*>(&table);
  out.push_back(P(MakeFlashErase(FLASHSPACE_DATAFLASH, DATAFLASH_REMAP_TABLE, 3788)));
  for (DWORD p = 12; p < 3788; p += 56)
    out.push_back(P(*MakeFlashWrite(FLASHSPACE_DATAFLASH, DATAFLASH_REMAP_TABLE + p,
                                    std::span<const BYTE>(t + p, std::min<DWORD>(56, 3788 - p)))));
  out.push_back(P(*MakeFlashWrite(FLASHSPACE_DATAFLASH, DATAFLASH_REMAP_TABLE, std::span<const BYTE>(t, 12))));
  return out;
}

void Load(TimerNotingMainWindow& w, const SettingsImage& rec) {
  g_Settings.Store(rec);
  g_SettingsIncoming.Store(rec);
  std::memcpy(&w.m_RemapTable, rec.abyRemapTable, sizeof(KeyRemapTable));
}

std::string WriteFile(const std::string& folder, const std::string& name, const void* data, std::size_t n) {
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/" + name + ".WKD";
  std::ofstream(path, std::ios::binary).write(static_cast<const char*>(data), static_cast<std::streamsize>(n));
  return path;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// A committed macro area that passes every bound (24 macros, each inside the area) and still
// cannot be written: all 24 offsets name the same macro of 226 twelve-byte events, so the image
// the writer builds holds 24 copies of it, 65,764 bytes, more than the block takes.
void LayOversizedMacroArea(uint8_t* pArea) {
  std::memset(pArea, 0, MACRO_BLOCK_SIZE);
  StoreLe32(pArea, MACRO_COMMIT_WORD);
  StoreLe32(pArea + MACRO_COUNT_OFFSET, 24);
  for (int k = 0; k < 24; ++k) StoreLe32(pArea + MACRO_OFFSETS_OFFSET + 4 * k, MACRO_FIRST_MACRO_OFFSET);
  StoreLe16(pArea + MACRO_FIRST_MACRO_OFFSET, 226);
}

TEST_F(MainWindowDevice, AProfileWriteSendsTheWholeRecordInProtocolOrder) {
  ScopedVirtualClock clock(1'000'000, false);
  tv::emu::Emulator& keyboard = Plug();
  TimerNotingMainWindow& w = Open();
  ReferenceRecord ref;
  Load(w, *ref.rec);
  w.m_bApplyPending = 1;
  g_SettingsSaved.Patch([](SettingsImage& r) { r.byReserved3 = 0x77; });
  keyboard.ClearLog();
  const ULONGLONG start = GetTickCount64();

  w.WriteProfileToDevice();

  Packets expected = MacroAndTablePackets(ref.macros, ref.table);
  for (const auto& p : Packets{P({0x1A, 0x01, 1}), P({0x1A, 0x06, 5}), P({0x1A, 0x02, 3}), P({0x1A, 0x08, 1}),
                               P({0x1A, 0x05, 1}), P({0x18, 0x01, 1}), P({0x20, 50, 0, 20, 0}), P({0x18, 0x00, 3}),
                               P({0x16, 25}), P({0x29, 1}), P({0x27, 2}), P({0x07})})
    expected.push_back(p);
  EXPECT_EQ(Commands(), expected);
  // The pauses the keyboard needs: 40 ms per macro block erased, 320 ms after the table erase,
  // 1.5 s after the closing command.
  const DWORD blocks = MacroEraseBlockCount(CalcMacroImageSize(ref.macros));
  EXPECT_GE(GetTickCount64() - start, 40u * blocks + 320u + 1500u);

  // The keyboard holds the record.
  EXPECT_EQ(keyboard.ReadFlash(tv::emu::FlashSpace::Data, DATAFLASH_REMAP_TABLE, 3788), BytesOf(&ref.table, 3788));
  const std::vector<uint8_t> block = MacroBlockOf(ref.macros);
  const DWORD used = 4 + CalcMacroImageSize(ref.macros);
  EXPECT_EQ(keyboard.ReadFlash(tv::emu::FlashSpace::Data, DATAFLASH_MACRO_BLOCK, used),
            std::vector<uint8_t>(block.begin(), block.begin() + used));
  const auto k = keyboard.Settings();
  EXPECT_EQ(k.effectKind, 2);
  EXPECT_EQ(k.effectMode, 3);
  EXPECT_EQ(k.brightness, 25);
  EXPECT_EQ(k.speed[0], 3);
  EXPECT_EQ(k.speed[1], 1);
  EXPECT_EQ(k.sideBrightness, 50);
  EXPECT_EQ(k.sideValueB, 20);
  EXPECT_EQ(k.knobFunction, 2);
  EXPECT_EQ(k.breath, 1);
  EXPECT_EQ(k.sideMode, 5);
  EXPECT_EQ(k.touchMode, 1);
  // The program's side.
  EXPECT_EQ(g_vecDeviceMacros, ref.macros);
  EXPECT_FALSE(LastProfileWriteFailed());
  EXPECT_EQ(w.m_bApplyPending, 0);
  EXPECT_EQ(w.m_bBusy, 0);
  EXPECT_EQ(w.m_bListenPause, 0);
  EXPECT_EQ(g_SettingsSaved.Inspect([](const SettingsImage& r) { return BytesOf(&r, SETTINGS_IMAGE_SIZE); }),
            BytesOf(ref.rec.get(), SETTINGS_IMAGE_SIZE));
  EXPECT_EQ(w.m_nLedSpeed, 4);
  EXPECT_EQ(w.m_nSideLedSpeed, 6);
  EXPECT_TRUE(PumpUntil([&] { return w.Got(IDC_PAGE_POLLING); }));
}

struct EffectCase {
  const char* name;
  int ledOn, kind, mode, layout;
  Packets effect;  // between 1A 06 and 1A 08
};

TEST_F(MainWindowDevice, TheEffectCommandFollowsTheEffectKind) {
  std::vector<EffectCase> cases = {
      {"wave 7", 1, 2, 7, 0, {P({0x1A, 0x02, 7})}},
      {"preset 2", 1, 3, 2, 0, {P({0x1A, 0x07, 2}), {0x12}, {0x12}, {0x12}, {0x12}, {0x12}, {0x12}, {0x12}, {0x12}}},
      {"key mask", 1, 4, 9, 0, {P({0x1A, 0x04, 0})}},
      {"kind 5", 1, 5, 1, 0, {}},
      {"LED off", 0, 2, 3, 0, {}},
  };
  // Kind 7 with the preset off on the UK layout: the record's colours, 105 keys in 7 batches.
  // Static colours with the preset off (US layout, 104 keys): the preset the mode names, then
  // the record's own colours, never black.
  for (const EffectCase& base : {EffectCase{"keyboard colours", 1, 7, 0x85, 1, {P({0x1A, 0x07, 0})}},
                                 EffectCase{"static colours, preset off", 1, 3, 0x82, 0, {P({0x1A, 0x07, 2})}}}) {
    EffectCase colours = base;
    for (int i = 0; i < 7; ++i) colours.effect.push_back({0x11});
    colours.effect.push_back(P({0x1B, 0x11}));
    colours.effect.push_back({0x1C});
    colours.effect.push_back(P({0x13}));
    cases.push_back(colours);
  }

  for (const EffectCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedVirtualClock clock(1'000'000, false);
    tv::emu::Emulator& keyboard = Plug();
    TimerNotingMainWindow& w = Open();
    ReferenceRecord ref;
    ref.rec->byLedOn = static_cast<BYTE>(c.ledOn);
    ref.rec->byEffectKind = static_cast<BYTE>(c.kind);
    ref.rec->byEffectMode = static_cast<BYTE>(c.mode);
    std::memset(ref.rec->abyMacroArea, 0xFF, 100);
    Load(w, *ref.rec);
    w.m_nLayout = c.layout;
    keyboard.ClearLog();

    w.WriteProfileToDevice();

    const Packets all = Commands();
    const auto from = std::find(all.begin(), all.end(), P({0x1A, 0x06, 5}));
    const auto to = std::find(all.begin(), all.end(), P({0x1A, 0x08, 1}));
    ASSERT_NE(from, all.end());
    ASSERT_NE(to, all.end());
    Packets effect(from + 1, to);
    ASSERT_EQ(effect.size(), c.effect.size());
    for (std::size_t i = 0; i < effect.size(); ++i) {
      // Where only the command byte is given, only it is compared.
      if (c.effect[i].size() == 1) {
        EXPECT_EQ(effect[i][0], c.effect[i][0]) << i;
      } else {
        EXPECT_EQ(effect[i], c.effect[i]) << i;
      }
    }
    if (c.mode & EFFECT_MODE_PRESET_OFF) {
      // Every key's colour of the record reached the keyboard and was committed; the keys show
      // them on the COLOR page too.
      std::vector<WORD> sent;
      for (const auto& p : effect) {
        for (int i = 0; p[0] == 0x11 && i < p[1]; ++i) sent.push_back(LoadLe16(&p[2 + 4 * i + 2]));
      }
      ASSERT_EQ(sent.size(), c.layout == 1 ? 105u : 104u);
      for (std::size_t k = 0; k < sent.size(); ++k) {
        EXPECT_EQ(sent[k], LedColor16FromColorRef(ref.rec->clrKeys[k])) << "key " << k;
        EXPECT_EQ(g_clrKeyColors[k], ref.rec->clrKeys[k]) << "key " << k;
      }
      EXPECT_EQ(keyboard.Settings().colorCommits, 1u);
      EXPECT_TRUE(g_vecSelectedKeys.empty());
    }
    if (c.kind == 3 && (c.mode & EFFECT_MODE_PRESET_OFF)) {
      // The keyboard shows static colours with the preset off, the mode as the record has it.
      EXPECT_EQ(keyboard.Settings().effectKind, 3);
      EXPECT_EQ(keyboard.Settings().staticMode, c.mode);
      EXPECT_EQ(g_pFrontLed->m_bNoColors, 0);
    }
    m_main->DestroyWindow();
    m_main.reset();
    PumpPending();
    m_keyboard.reset();
  }
}

// A record whose macro area has no commit word holds no macros, and the keyboard is to hold that
// profile: its macro block's first block is erased (nothing written after it), the program's
// list of the keyboard's macros is emptied, and the profile is written whole.
TEST_F(MainWindowDevice, AnAreaWithoutACommitWordEmptiesTheKeyboardsMacros) {
  ScopedVirtualClock clock(1'000'000, false);
  tv::emu::Emulator& keyboard = Plug();
  const std::vector<DeviceMacro> held = {MakeKeyMacro("Kept", 4, 0x1004)};
  const std::vector<uint8_t> block = MacroBlockOf(held);
  keyboard.PokeFlash(tv::emu::FlashSpace::Data, DATAFLASH_MACRO_BLOCK, block);
  TimerNotingMainWindow& w = Open();
  g_vecDeviceMacros = held;
  ReferenceRecord ref;
  std::memset(ref.rec->abyMacroArea, 0xFF, 100);
  Load(w, *ref.rec);
  keyboard.ClearLog();

  w.m_bApplyPending = 1;
  w.WriteProfileToDevice();

  Packets macroRegion;
  for (const auto& p : Commands()) {
    if (p[0] != 0xF1 && p[0] != 0xF2) continue;
    const DWORD address = p[0] == 0xF1 ? LoadLe32(&p[8]) : LoadLe32(&p[4]);
    if (address < DATAFLASH_REMAP_TABLE) macroRegion.push_back(p);
  }
  EXPECT_EQ(macroRegion, Packets{P(MakeFlashErase(FLASHSPACE_DATAFLASH, DATAFLASH_MACRO_BLOCK, 512))});
  EXPECT_EQ(keyboard.ReadFlash(tv::emu::FlashSpace::Data, DATAFLASH_MACRO_BLOCK, 512), std::vector<uint8_t>(512, 0xFF));
  std::vector<DeviceMacro> onKeyboard;
  const std::vector<uint8_t> now = keyboard.ReadFlash(tv::emu::FlashSpace::Data, DATAFLASH_MACRO_BLOCK, MACRO_BLOCK_SIZE);
  EXPECT_NE(ParseMacroArea(now.data(), MACRO_BLOCK_SIZE, onKeyboard), MacroAreaStatus::Ok);
  EXPECT_TRUE(g_vecDeviceMacros.empty());
  EXPECT_FALSE(LastProfileWriteFailed());
  EXPECT_EQ(w.m_bApplyPending, 0);
}

// The fifth table chunk goes unanswered: the header is never sent, nothing after it either, the
// apply stays pending, nothing is declared saved; through the start command the wait box closes,
// the controls come back and the user is told.
TEST_F(MainWindowDevice, AWriteThatBreaksOffStaysPendingAndIsReported) {
  ScopedVirtualClock clock(1'000'000, true);
  tv::emu::Emulator& keyboard = Plug();
  TimerNotingMainWindow& w = Open();
  ReferenceRecord ref;
  std::memset(ref.rec->abyMacroArea, 0xFF, 100);

  // Directly: the packets.
  Load(w, *ref.rec);
  w.m_bApplyPending = 1;
  g_SettingsSaved.Patch([](SettingsImage& r) { r.byReserved3 = 0x77; });
  ASSERT_TRUE(keyboard.AddFault("noreply cmd=F2 after=4 times=1"));
  keyboard.ClearLog();
  w.WriteProfileToDevice();
  Packets expected = MacroAndTablePackets({}, ref.table);
  expected.resize(1 + 1 + 5);  // the macro block's first block, the table erase and five chunks
  EXPECT_EQ(Commands(), expected);
  EXPECT_TRUE(LastProfileWriteFailed());
  EXPECT_EQ(w.m_bApplyPending, 1);
  EXPECT_EQ(w.m_bBusy, 0);
  EXPECT_EQ(w.m_bListenPause, 0);
  EXPECT_EQ(g_SettingsSaved.Inspect([](const SettingsImage& r) { return r.byReserved3; }), 0x77);
  EXPECT_NE(keyboard.ReadFlash(tv::emu::FlashSpace::Data, DATAFLASH_REMAP_TABLE, 11),
            std::vector<uint8_t>(KEY_REMAP_TAG, KEY_REMAP_TAG + 11));

  // Through timer 110 and the start command, with the writer on its thread.
  MessageBoxWatcher boxes;
  ASSERT_TRUE(keyboard.AddFault("noreply cmd=F2 after=4 times=1"));
  g_SettingsIncoming.Store(*ref.rec);
  if (CWnd* pClose = w.GetDlgItem(1)) pClose->EnableWindow(FALSE);
  w.OnProfileApplyTimer();
  ASSERT_TRUE(PumpUntil([&] { return !boxes.texts.empty(); }));
  CString expectedText;
  expectedText.LoadString(IDS_PROFILE_WRITE_FAILED);
  EXPECT_EQ(boxes.texts.front(), expectedText);
  EXPECT_TRUE(PumpUntil([&] { return !IsProfileWriterRunning() && g_pCustomMessageBox == nullptr; }));
  EXPECT_EQ(w.m_bApplyPending, 1);
  EXPECT_TRUE(w.GetDlgItem(1)->IsWindowEnabled());
  EXPECT_TRUE(w.m_listProfile.IsWindowEnabled());
}

// A record whose macros cannot be written reaches the writer (here without the file check):
// nothing is sent, the apply ends instead of waiting for the next connect, and the user is told
// that the profile is at fault, not the connection.
TEST_F(MainWindowDevice, ARecordTheWriterCannotWriteEndsTheApplyAndBlamesTheProfile) {
  ScopedVirtualClock clock(1'000'000, true);
  tv::emu::Emulator& keyboard = Plug();
  TimerNotingMainWindow& w = Open();
  ReferenceRecord ref;
  LayOversizedMacroArea(ref.rec->abyMacroArea);
  const std::vector<uint8_t> flashBefore = keyboard.ReadFlash(tv::emu::FlashSpace::Data, DATAFLASH_MACRO_BLOCK, 512);
  w.m_bWriteMacros = 1;
  w.m_bApplyPending = 1;
  w.m_bListenPause = 1;  // as the switch leaves it
  g_SettingsIncoming.Store(*ref.rec);
  MessageBoxWatcher boxes;
  keyboard.ClearLog();

  w.OnProfileApplyTimer();

  ASSERT_TRUE(PumpUntil([&] { return !boxes.texts.empty(); }));
  EXPECT_TRUE(PumpUntil([&] { return !IsProfileWriterRunning() && g_pCustomMessageBox == nullptr; }));
  CString expected;
  expected.LoadString(IDS_PROFILE_FILE_CONTENT);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], expected);
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(keyboard.ReadFlash(tv::emu::FlashSpace::Data, DATAFLASH_MACRO_BLOCK, 512), flashBefore);
  EXPECT_TRUE(LastProfileWriteFailed());
  EXPECT_EQ(w.m_bApplyPending, 0);
  EXPECT_EQ(w.m_bBusy, 0);
  EXPECT_EQ(w.m_bListenPause, 0);
  EXPECT_TRUE(w.GetDlgItem(1)->IsWindowEnabled());
  EXPECT_TRUE(w.m_listProfile.IsWindowEnabled());
}

// Profile files are checked before anything is applied: a file that is too short or too long,
// or whose rate code, remap count or macro area is out of bounds, is left as it is, nothing is
// sent, the current profile stays, and the user is told. A file right at the limits (text 0)
// is taken: it becomes the incoming profile and no box is shown.
TEST_F(MainWindowDevice, ProfileFilesThatCannotBeAppliedAreRefusedAndLeftAsTheyAre) {
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    UINT text;  // 0: the file is applied
  };
  using Patch = std::pair<std::size_t, std::vector<uint8_t>>;
  const auto patch = [](std::vector<Patch> patches) {
    return [patches](std::vector<uint8_t>& f) {
      for (const auto& [offset, bytes] : patches) std::copy(bytes.begin(), bytes.end(), f.begin() + static_cast<long>(offset));
    };
  };
  const auto patch1 = [&](std::size_t offset, std::vector<uint8_t> bytes) { return patch({{offset, std::move(bytes)}}); };
  const std::size_t area = SETTINGS_OFS_MACRO_AREA;
  const auto le32 = [](DWORD v) {
    return std::vector<uint8_t>{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                                static_cast<uint8_t>(v >> 24)};
  };
  // One macro of one key event whose header ends `room` bytes before the block's end: the
  // event (12 bytes) fits only when room is 12 or more.
  const auto lastMacro = [&](DWORD room) {
    const DWORD offset = MACRO_BLOCK_SIZE - DEVMACRO_HEADER_SIZE - room;
    return patch({{area + MACRO_COUNT_OFFSET, le32(1)},
                  {area + MACRO_OFFSETS_OFFSET, le32(offset)},
                  {area + offset, {1, 0}},
                  {area + offset + DEVMACRO_HEADER_SIZE, {0x04, 0x10}}});
  };
  // The most macros a record holds, each of two key events.
  std::vector<DeviceMacro> full;
  for (int k = 0; k < MACRO_IMAGE_MAX_MACROS; ++k) full.push_back(MakeKeyMacro(("M" + std::to_string(k)).c_str(), 2, 0x1004));
  const std::vector<uint8_t> fullBlock = MacroBlockOf(full);
  const Case cases[] = {
      {"one byte short", [](std::vector<uint8_t>& f) { f.pop_back(); }, IDS_PROFILE_FILE_SIZE},
      {"one byte long", [](std::vector<uint8_t>& f) { f.push_back(0); }, IDS_PROFILE_FILE_SIZE},
      {"rate code 3", patch1(0, {3}), IDS_PROFILE_FILE_CONTENT},
      {"rate code 8 (8,000 Hz)", patch1(0, {8}), 0},
      {"rate code 16", patch1(0, {16}), IDS_PROFILE_FILE_CONTENT},
      {"remap count 110", patch1(SETTINGS_OFS_REMAP_COUNT, {110, 0}), 0},
      {"remap count 111", patch1(SETTINGS_OFS_REMAP_COUNT, {111, 0}), IDS_PROFILE_FILE_CONTENT},
      {"24 macros", patch1(area, fullBlock), 0},
      {"macro count 25", patch1(area + 4, {25, 0, 0, 0}), IDS_PROFILE_FILE_CONTENT},
      {"macro offset past the block", patch1(area + 8, {0xF0, 0xFF, 0, 0}), IDS_PROFILE_FILE_CONTENT},
      {"macro offset into the header", patch1(area + 8, {0x10, 0, 0, 0}), IDS_PROFILE_FILE_CONTENT},
      {"last event ends at the block's end", lastMacro(12), 0},
      {"last event runs past the block", lastMacro(6), IDS_PROFILE_FILE_CONTENT},
      // Every macro lies inside the area, but 24 of them share one place: the image they make
      // is larger than the keyboard's macro block.
      {"24 macros at one offset", [](std::vector<uint8_t>& f) { LayOversizedMacroArea(f.data() + area); },
       IDS_PROFILE_FILE_CONTENT},
  };
  ScopedVirtualClock clock(1'000'000, false);
  tv::emu::Emulator& keyboard = Plug();
  TimerNotingMainWindow& w = Open();
  SetEvent(w.m_hIdleEvent);  // as after a read-back
  MessageBoxWatcher boxes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReferenceRecord ref;
    std::vector<uint8_t> file = BytesOf(ref.rec.get(), SETTINGS_IMAGE_SIZE);
    c.damage(file);
    const std::string path = WriteFile(m_root + "/profiles", "Damaged", file.data(), file.size());
    g_SettingsIncoming.Patch([](SettingsImage& r) { r.byReserved3 = 0x66; });
    w.m_nCurProfile = 2;
    w.m_bApplyPending = 1;
    w.m_bListenPause = 1;  // as the switch leaves it
    boxes.texts.clear();
    keyboard.ClearLog();

    w.ApplyProfileFile(CString::FromUtf8(path));

    EXPECT_EQ(ReadFileBytes(path), file);
    if (c.text == 0) {
      // Taken: the file's record is the incoming profile, asked the rate (the keyboard's own
      // 8,000 Hz) and waits for its write.
      EXPECT_TRUE(boxes.texts.empty());
      EXPECT_EQ(g_SettingsIncoming.Inspect([](const SettingsImage& r) { return BytesOf(&r, SETTINGS_IMAGE_SIZE); }), file);
      EXPECT_EQ(w.m_bBusy, 1);
      EXPECT_EQ(w.m_bListenPause, 1);  // until the write has ended
      EXPECT_EQ(Commands(), (Packets{P({0x23})}));
      // Back to idle for the next row.
      w.KillTimer(IDT_PROFILE_APPLY);
      w.m_bBusy = 0;
      w.GetDlgItem(1)->EnableWindow(TRUE);
      w.m_listProfile.EnableWindow(TRUE);
      continue;
    }
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(g_SettingsIncoming.Inspect([](const SettingsImage& r) { return r.byReserved3; }), 0x66);
    EXPECT_EQ(w.m_nCurProfile, 2);
    EXPECT_EQ(w.m_bApplyPending, 0);
    EXPECT_EQ(w.m_bBusy, 0);
    EXPECT_EQ(w.m_bListenPause, 0);
    EXPECT_TRUE(w.GetDlgItem(1)->IsWindowEnabled());
    EXPECT_FALSE(w.Fired(IDT_PROFILE_APPLY));
    CString text;
    text.LoadString(c.text);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], text);
  }
  // A file that is not there.
  boxes.texts.clear();
  w.ApplyProfileFile(CString::FromUtf8(m_root + "/profiles/Missing.WKD"));
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(w.m_bBusy, 0);
  EXPECT_TRUE(w.GetDlgItem(1)->IsWindowEnabled());
}

// Two profiles applied one right after the other: the second waits for the first writer, each
// profile's data goes to the keyboard in turn, the files stay as they were, and the profile that
// becomes current is always the one the keyboard has just received.
TEST_F(MainWindowDevice, TwoQuickSwitchesKeepEachProfilesDataToItself) {
  ScopedVirtualClock clock(1'000'000, false);
  tv::emu::Emulator& keyboard = Plug();
  TimerNotingMainWindow& w = Open();
  w.m_listProfile.DeleteAllItems();
  for (const char16_t* name : {u"Alpha", u"Beta", u"Gamma"}) w.m_listProfile.InsertItem(w.m_listProfile.GetItemCount(), name);
  w.m_nCurProfile = 2;
  SetEvent(w.m_hIdleEvent);  // as after a read-back

  ReferenceRecord a, b;
  a.rec->byLedBrightness = 5;
  a.rec->byEffectMode = 4;
  b.rec->byLedBrightness = 30;
  b.rec->byEffectMode = 9;
  b.rec->byKnobFunction = 4;
  std::memset(b.rec->abyMacroArea, 0xFF, 100);
  const std::string pathA = WriteFile(m_root + "/profiles", "Alpha", a.rec.get(), SETTINGS_IMAGE_SIZE);
  const std::string pathB = WriteFile(m_root + "/profiles", "Beta", b.rec.get(), SETTINGS_IMAGE_SIZE);
  const std::vector<uint8_t> fileA = ReadFileBytes(pathA), fileB = ReadFileBytes(pathB);

  // Alpha is loaded; its writer starts. While it runs Beta is loaded and its timer fires.
  w.m_bApplyPending = 1;
  w.ApplyProfileFile(CString::FromUtf8(pathA));
  clock->Advance(1000);
  ASSERT_TRUE(PumpUntil([&] { return w.Fired(IDT_PROFILE_APPLY); }));
  w.timers.clear();
  std::vector<int> currentAtEachWrite;
  bool secondQueued = false;
  QTimer during;
  during.setInterval(1);
  QObject::connect(&during, &QTimer::timeout, [&] {
    if (secondQueued || !IsProfileWriterRunning() || keyboard.CommandCount() < 20) return;
    secondQueued = true;
    w.ApplyProfileFile(CString::FromUtf8(pathB));
    // The working record is still Alpha's while Alpha's writer runs.
    EXPECT_EQ(g_Settings.Inspect([](const SettingsImage& r) { return r.byLedBrightness; }), 5);
    w.OnProfileApplyTimer();
    EXPECT_EQ(g_Settings.Inspect([](const SettingsImage& r) { return r.byLedBrightness; }), 5);
  });
  during.start();
  keyboard.ClearLog();
  w.OnProfileApplyTimer();
  ASSERT_TRUE(PumpUntil([&] { return secondQueued && !IsProfileWriterRunning() && w.m_nCurProfile == 1; }, 60000));
  during.stop();
  EXPECT_TRUE(PumpUntil([&] { return g_pCustomMessageBox == nullptr; }));

  // Both writes reached the keyboard in turn: brightness 5 then 30.
  std::vector<int> brightness;
  for (const auto& p : Commands()) {
    if (p[0] == 0x16) brightness.push_back(p[1]);
  }
  EXPECT_EQ(brightness, (std::vector<int>{5, 30}));
  EXPECT_EQ(keyboard.Settings().brightness, 30);
  EXPECT_EQ(keyboard.Settings().knobFunction, 4);
  EXPECT_EQ(w.m_nCurProfile, 1);
  EXPECT_EQ(w.m_listProfile.GetItemText(1, 1), CString(u"1"));
  EXPECT_EQ(w.m_bApplyPending, 0);
  EXPECT_EQ(g_Settings.Inspect([](const SettingsImage& r) { return r.byLedBrightness; }), 30);
  EXPECT_EQ(ReadFileBytes(pathA), fileA);
  EXPECT_EQ(ReadFileBytes(pathB), fileB);
}

}  // namespace
