// Key assignment on the main window against the software keyboard: the palette's edits of the
// remap table and what reaches the keyboard's flash, the assignment texts, Apply, the macro
// purge over the profile files, the knob, the layout and key count, and the polling rate with
// its page.
#include <QObject>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include "CloseMessageBoxAsUser.h"
#include "MainWindowDeviceFixture.h"
#include "mainwindow/PollingrateDlg.h"
#include "assign/RemapEdit.h"
#include "protocol/CommandPacket.h"
#include "platform/mfc/CMessageBoxDialog.h"
#include "UiToolkitSupport.h"
#include "platform/internal/win32/user/WindowCapture.h"
#include "ui/Texts.h"

namespace {

using tv::platform::ScopedVirtualClock;
using namespace tv::test;
using Bytes = std::vector<uint8_t>;

constexpr int kKeyA = 59;
constexpr int kKeyC = 77;
constexpr int kKeyLeftCtrl = 91;

// Closes every box of the program, wait boxes included, and keeps their texts.
class BoxCloser {
 public:
  BoxCloser() {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      CCustomMessageBox* pBox = g_pCustomMessageBox;
      if (!pBox || !pBox->GetSafeHwnd() || pBox->GetSafeHwnd() == m_hClosing) return;
      m_hClosing = pBox->GetSafeHwnd();
      texts.push_back(pBox->m_strMessage);
      tv::test::CloseMessageBoxAsUser();
    });
    m_timer.start(5);
  }
  std::vector<CString> texts;

 private:
  QTimer m_timer;
  HWND m_hClosing = nullptr;
};

// The exact packets of one whole write of table: erase, 68 body chunks, the header, 07.
std::vector<Bytes> RemapWritePackets(const KeyRemapTable& table) {
  std::vector<Bytes> out;
  const auto* p = reinterpret_cast<const BYTE*>(&table);
  const CommandPacket erase = MakeFlashErase(FLASHSPACE_DATAFLASH, DATAFLASH_REMAP_TABLE, DATAFLASH_REMAP_ERASE_LENGTH);
  out.emplace_back(erase.begin(), erase.end());
  for (DWORD at = 12; at < KEY_REMAP_TABLE_SIZE; at += FLASHREQ_DATA_MAX) {
    const DWORD n = std::min<DWORD>(FLASHREQ_DATA_MAX, KEY_REMAP_TABLE_SIZE - at);
    const CommandPacket c = *MakeFlashWrite(FLASHSPACE_DATAFLASH, DATAFLASH_REMAP_TABLE + at, std::span<const BYTE>(p + at, n));
    out.emplace_back(c.begin(), c.end());
  }
  const CommandPacket h = *MakeFlashWrite(FLASHSPACE_DATAFLASH, DATAFLASH_REMAP_TABLE, std::span<const BYTE>(p, 12));
  out.emplace_back(h.begin(), h.end());
  const CommandPacket close = MakeCommand(VCMD_CLOSE_FLASH_WRITES);
  out.emplace_back(close.begin(), close.end());
  return out;
}

// A keyboard macro of one event; the name's bytes are stored as they are, up to 20.
DeviceMacro NamedMacro(const char* name) {
  DeviceMacro m;
  std::memcpy(m.szName, name, std::min<std::size_t>(std::strlen(name), sizeof m.szName));
  m.vecEvents.push_back(DeviceMacroEvent{0x1004, 10, {}});
  m.wEventCount = 1;
  return m;
}

Bytes Packet(std::initializer_list<uint8_t> head) {
  Bytes b(COMMAND_PACKET_SIZE, 0);
  std::copy(head.begin(), head.end(), b.begin());
  return b;
}

class MainWindowAssign : public MainWindowDevice {
 protected:
  void SetUp() override {
    MainWindowDevice::SetUp();
    if (!CGlobalObjects::GetLive()) m_globals = std::make_unique<CGlobalObjects>();
    m_clock.emplace(1'000'000, true, 300);
    Plug();
    Open();
    w().m_DeviceUpdate.m_usVID = KEYBOARD_VENDOR_ID;
    w().m_DeviceUpdate.m_usPID = KEYBOARD_PRODUCT_ID;
    w().m_DeviceUpdate.m_bIdsSet = 1;
    w().m_bConnected = 1;
    // One current profile: a save writes its file.
    m_profiles = m_root + "/profiles";
    std::filesystem::create_directories(m_profiles);
    AppProfileWriteString(u"Path", u"Profile", CString::FromUtf8(m_profiles));
    w().m_listProfile.InsertItem(0, u"Work");
    w().m_nCurProfile = 0;
    m_keyboard->ClearLog();
  }
  void TearDown() override {
    tv::platform::SetMessageBoxHook(nullptr);
    MainWindowDevice::TearDown();
    m_clock.reset();
    m_globals.reset();
  }
  TimerNotingMainWindow& w() { return *m_main; }
  Bytes Flash() const { return m_keyboard->ReadFlash(tv::emu::FlashSpace::Data, DATAFLASH_REMAP_TABLE, KEY_REMAP_TABLE_SIZE); }
  KeyRemapTable FlashTable() const {
    KeyRemapTable t;
    const Bytes b = Flash();
    std::memcpy(&t, b.data(), sizeof t);
    return t;
  }
  bool Saved() const {
    const std::string path = m_profiles + "/Work.WKD";
    const bool bSaved = std::filesystem::exists(path);
    std::filesystem::remove(path);
    return bSaved;
  }
  static bool Lit(CBraksoWareDlg& dlg, UINT nId) {
    const auto it = std::find(kFunctionButtonIds.begin(), kFunctionButtonIds.end(), nId);
    return dlg.m_btnFunction[it - kFunctionButtonIds.begin()].m_bToggled != FALSE;
  }
  static bool Shown(CBraksoWareDlg& dlg, UINT nId) { return ::IsWindowVisible(::GetDlgItem(dlg.m_hWnd, static_cast<int>(nId))) != FALSE; }

  std::unique_ptr<CGlobalObjects> m_globals;
  std::optional<ScopedVirtualClock> m_clock;
  std::string m_profiles;
};

// ---- Palette -------------------------------------------------------------------------------------

TEST_F(MainWindowAssign, EachPaletteFunctionAssignsItsBitsToTheSelectedKey) {
  g_vecDeviceMacros.clear();
  for (int k = 0; k < 7; ++k) g_vecDeviceMacros.push_back(NamedMacro(("M" + std::to_string(k)).c_str()));
  struct Case {
    UINT id;
    BYTE byByte;
    BYTE byMask;
    BYTE byMacro;
    bool bFn;
  };
  const Case cases[] = {
      {1116, 0, 0x04, 0, false}, {1117, 0, 0x10, 0, false}, {1118, 0, 0x08, 0, false},
      {1119, 0, 0x01, 0, false}, {1120, 0, 0x02, 0, false},
      {1111, 2, 0x04, 0, true},  {1112, 2, 0x01, 0, true},  {1113, 4, 0x01, 0, true},
      {1114, 3, 0x01, 0, true},  {1115, 6, 0x01, 0, true},  {1130, 7, 0x01, 0, true}, {1129, 8, 0x01, 0, true},
      {1121, 0, 0, 0x80, false}, {1122, 0, 0, 0x01, false}, {1125, 0, 0, 0x08, false}, {1128, 0, 0, 0x40, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    w().SelectKeyToAssign(kKeyA);
    w().SendMessage(WM_COMMAND, MAKEWPARAM(c.id, BN_CLICKED), 0);
    // One entry for A: exactly the function's bits, whatever A had before.
    KeyAssignRecord want{};
    MakeRemapSource(kKeyA, want.abySource);
    if (c.byMask) want.abyTarget[c.byByte] = c.byMask;
    if (c.bFn) want.abyTarget[REMAP_TARGET_FN_BYTE] |= REMAP_TARGET_FN_MASK;
    want.byMacro = c.byMacro;
    ASSERT_EQ(static_cast<int>(w().m_RemapTable.wCount), 1);
    EXPECT_EQ(w().m_nRemapCount, 1);
    EXPECT_EQ(std::memcmp(&w().m_RemapTable.aEntry[0], &want, sizeof want), 0);
    EXPECT_TRUE(Lit(w(), c.id));
    // The same table is in the keyboard.
    const KeyRemapTable flash = FlashTable();
    EXPECT_EQ(std::memcmp(&flash, &w().m_RemapTable, sizeof flash), 0);
  }
  // The last press unlit the other macro buttons.
  EXPECT_FALSE(Lit(w(), 1122));
  EXPECT_TRUE(Lit(w(), 1128));
}

TEST_F(MainWindowAssign, MuteThenVolumeUpReplacesAndDefaultRemovesEachTimeWritingTheWholeTable) {
  w().SelectKeyToAssign(kKeyA);
  w().SendMessage(WM_COMMAND, MAKEWPARAM(1112, BN_CLICKED), 0);
  // Exactly one whole write, of the table as it now is, and the profile saved.
  EXPECT_EQ(Commands(), RemapWritePackets(w().m_RemapTable));
  EXPECT_TRUE(Saved());
  KeyRemapTable expected{};
  InitRemapTable(expected);
  expected.wCount = 1;
  MakeRemapSource(kKeyA, expected.aEntry[0].abySource);
  expected.aEntry[0].abyTarget[11] = 0x40;
  expected.aEntry[0].abyTarget[2] = 0x01;
  EXPECT_EQ(Flash(), BytesOf(&expected, sizeof expected));
  EXPECT_EQ(g_vecRemapKeyMarks, std::vector<int>{kKeyA});

  // Volume Up on the same key: replaced in place.
  m_keyboard->ClearLog();
  w().SendMessage(WM_COMMAND, MAKEWPARAM(1113, BN_CLICKED), 0);
  expected.aEntry[0].abyTarget[2] = 0;
  expected.aEntry[0].abyTarget[4] = 0x01;
  EXPECT_EQ(Flash(), BytesOf(&expected, sizeof expected));
  EXPECT_EQ(w().m_nRemapCount, 1);

  // Default: the entry goes, the shorter table is written, the picker selection emptied.
  m_keyboard->ClearLog();
  g_vecSelectedKeys = {1, 2};
  w().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CATEGORY_DEFAULT, BN_CLICKED), 0);
  KeyRemapTable empty{};
  InitRemapTable(empty);
  EXPECT_EQ(Commands(), RemapWritePackets(empty));
  EXPECT_EQ(Flash(), BytesOf(&empty, sizeof empty));
  EXPECT_TRUE(g_vecSelectedKeys.empty());
  EXPECT_TRUE(g_vecRemapKeyMarks.empty());

  // Default again on a key without entry: nothing removed, still written.
  m_keyboard->ClearLog();
  w().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CATEGORY_DEFAULT, BN_CLICKED), 0);
  EXPECT_EQ(Commands(), RemapWritePackets(empty));

  // A category alone changes nothing and sends nothing; no key selected: a function does nothing.
  m_keyboard->ClearLog();
  w().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CATEGORY_MULTIMEDIA, BN_CLICKED), 0);
  w().SelectKeyToAssign(-1);
  w().SendMessage(WM_COMMAND, MAKEWPARAM(1112, BN_CLICKED), 0);
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(static_cast<int>(w().m_RemapTable.wCount), 0);
}

TEST_F(MainWindowAssign, CategoriesShowTheirGroupAndTheMacroButtonsCarryTheKeyboardsMacroNames) {
  g_vecDeviceMacros = {NamedMacro("Alpha"), NamedMacro("Beta")};
  w().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CATEGORY_MACRO, BN_CLICKED), 0);
  EXPECT_TRUE(Shown(w(), 1122));
  EXPECT_TRUE(Shown(w(), 1123));
  for (UINT id : {1121u, 1124u, 1125u, 1126u, 1127u, 1128u, 1112u, 1116u}) EXPECT_FALSE(Shown(w(), id)) << id;
  EXPECT_EQ(w().m_btnFunction[6].m_strLabel, CString(u"Alpha"));
  EXPECT_EQ(w().m_btnFunction[7].m_strLabel, CString(u"Beta"));
  EXPECT_TRUE(Lit(w(), IDC_CATEGORY_MACRO));
  EXPECT_FALSE(Lit(w(), IDC_CATEGORY_DEFAULT));
  w().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CATEGORY_MOUSE, BN_CLICKED), 0);
  for (UINT id : {1116u, 1117u, 1118u, 1119u, 1120u}) EXPECT_TRUE(Shown(w(), id)) << id;
  for (UINT id : {1111u, 1122u, 1123u}) EXPECT_FALSE(Shown(w(), id)) << id;
  EXPECT_EQ(w().m_bKeyPickerShown, 0);
  w().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CATEGORY_KEYBOARD, BN_CLICKED), 0);
  EXPECT_EQ(w().m_bKeyPickerShown, 1);
  for (UINT id : {1116u, 1111u}) EXPECT_FALSE(Shown(w(), id)) << id;
  EXPECT_TRUE(Commands().empty());
}

// The Macro category without a keyboard macro shows no button; the empty area says how macros
// get onto the keyboard (the orange hint text), and only then.
TEST_F(MainWindowAssign, AnEmptyMacroCategorySaysHowMacrosGetOntoTheKeyboard) {
  w().SetWindowPos(nullptr, 0, 0, 1500, 960, SWP_NOZORDER | SWP_NOACTIVATE);
  w().ShowWindow(SW_SHOW);
  w().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PAGE_ASSIGN, BN_CLICKED), 0);
  struct Case {
    const char* name;
    std::vector<DeviceMacro> macros;
    UINT nCategory;
    bool bHint;
  };
  const Case cases[] = {{"no macro", {}, IDC_CATEGORY_MACRO, true},
                        {"one macro", {NamedMacro("Alpha")}, IDC_CATEGORY_MACRO, false},
                        {"no macro, mouse shown", {}, IDC_CATEGORY_MOUSE, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_vecDeviceMacros = c.macros;
    w().SendMessage(WM_COMMAND, MAKEWPARAM(c.nCategory, BN_CLICKED), 0);
    PumpPending();
    const QImage shot = tv::platform::CaptureWindowImage(w().m_hWnd);
    ASSERT_FALSE(shot.isNull());
    int orange = 0;
    for (int y = 560; y < 700; ++y)
      for (int x = 615; x < 1005; ++x) {
        const QRgb p = shot.pixel(x, y);
        if (qRed(p) > 0xC0 && qGreen(p) > 0x40 && qGreen(p) < 0x90 && qBlue(p) < 0x40) ++orange;
      }
    EXPECT_EQ(orange > 50, c.bHint) << orange << " orange pixels";
    if (c.bHint) tv::test::SaveScreenshot(w().m_hWnd, "assign-palette-no-macros");
  }
  g_vecDeviceMacros.clear();
}

// ---- Assignment texts ----------------------------------------------------------------------------

TEST_F(MainWindowAssign, AnEntryShowsItsTextItsCategoryAndItsButton) {
  g_vecDeviceMacros = {NamedMacro("Zero"), NamedMacro("One"), NamedMacro("TwentyBytesExactly!!")};
  struct Case {
    const char* name;
    std::vector<std::pair<int, BYTE>> bits;  // target byte, mask
    BYTE byMacro;
    const char16_t* text;
    const char16_t* hover;  // the text over the key: no multimedia names
    UINT category;
    UINT lit;  // 0 none
    std::vector<unsigned> selected;
  };
  const Case cases[] = {
      {"mute", {{11, 0x40}, {2, 0x01}}, 0, u"FN+F1+Mute", u"FN+F1", IDC_CATEGORY_KEYBOARD, 1112, {96, 1}},
      {"calculator", {{11, 0x40}, {2, 0x04}}, 0, u"FN+Tab+Calculator", u"FN+Tab", IDC_CATEGORY_KEYBOARD, 1111,
       {96, 37}},
      // FN+F4 has no multimedia name: nothing is appended, no trailing "+".
      {"fn f4", {{11, 0x40}, {5, 0x01}}, 0, u"FN+F4", u"FN+F4", IDC_CATEGORY_KEYBOARD, 0, {96, 4}},
      {"ctrl c", {{2, 0x20}, {6, 0x10}}, 0, u"Ctrl+C", u"Ctrl+C", IDC_CATEGORY_KEYBOARD, 0, {kKeyLeftCtrl, kKeyC}},
      {"both shifts", {{2, 0x10}, {15, 0x10}}, 0, u"Shift+Shift", u"Shift+Shift", IDC_CATEGORY_KEYBOARD, 0, {74, 85}},
      {"left button", {{0, 0x04}}, 0, u"M-L", u"M-L", IDC_CATEGORY_MOUSE, 1116, {}},
      {"wheel down", {{0, 0x02}}, 0, u"Scroll Down", u"Scroll Down", IDC_CATEGORY_MOUSE, 1120, {}},
      {"macro 1", {}, 0x02, u"One", u"One", IDC_CATEGORY_MACRO, 1123, {}},
      // A name that fills its 20 bytes is read within them.
      {"macro 2", {}, 0x04, u"TwentyBytesExactly!!", u"TwentyBytesExactly!!", IDC_CATEGORY_MACRO, 1124, {}},
      {"stop", {}, 0x80, u"M-STOP", u"M-STOP", IDC_CATEGORY_DEFAULT, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyRemapTable& t = w().m_RemapTable;
    InitRemapTable(t);
    t.wCount = 1;
    MakeRemapSource(kKeyA, t.aEntry[0].abySource);
    for (const auto& [byByte, byMask] : c.bits) t.aEntry[0].abyTarget[byByte] |= byMask;
    t.aEntry[0].byMacro = c.byMacro;
    CString text;
    ASSERT_TRUE(w().ShowKeyAssign(kKeyA, text));
    EXPECT_EQ(text, CString(c.text));
    EXPECT_TRUE(Lit(w(), c.category));
    if (c.lit) {
      EXPECT_TRUE(Lit(w(), c.lit));
    }
    EXPECT_EQ(g_vecSelectedKeys, c.selected);
    // The hover text is the plain text of the entry (no multimedia names).
    CString hover;
    ASSERT_TRUE(w().GetRemapText(kKeyA, hover));
    EXPECT_EQ(hover, CString(c.hover));
    EXPECT_EQ(hover, w().FormatAssignText());
  }
  // A macro the keyboard does not hold has an empty name.
  g_vecDeviceMacros.clear();
  KeyAssignRecord& rec = w().m_KeyAssign;
  rec = KeyAssignRecord{};
  rec.byMacro = 0x04;
  EXPECT_TRUE(w().FormatAssignText().IsEmpty());

  // A key without entry: FALSE, the palette on Default with every function hidden.
  CString text = u"kept";
  EXPECT_FALSE(w().ShowKeyAssign(kKeyC, text));
  EXPECT_EQ(text, CString(u"kept"));
  EXPECT_TRUE(Lit(w(), IDC_CATEGORY_DEFAULT));
  for (int i = 5; i < FUNCTION_BUTTON_COUNT; ++i) EXPECT_FALSE(Shown(w(), kFunctionButtonIds[static_cast<std::size_t>(i)]));

  // The knob: Scroll lit for a wheel-down record, Volume for an all-zero one.
  w().m_RemapTable.knobDown.abyTarget[0] = REMAP_MOUSE_WHEEL_DOWN;
  EXPECT_TRUE(w().ShowKeyAssign(KEY_INDEX_KNOB, text));
  EXPECT_EQ(text, CString(u"Scroll"));
  EXPECT_TRUE(w().m_btnKnob[4].m_bToggled);
  EXPECT_FALSE(w().m_btnKnob[0].m_bToggled);
  w().m_RemapTable.knobDown = KnobAssign{};
  EXPECT_FALSE(w().ShowKeyAssign(KEY_INDEX_KNOB, text));
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_TRUE(w().m_btnKnob[0].m_bToggled);
}

// ---- Apply, failed writes ------------------------------------------------------------------------

TEST_F(MainWindowAssign, ApplyWritesTheTableAsItWasWhenPressed) {
  KeyRemapTable& t = w().m_RemapTable;
  InitRemapTable(t);
  t.wCount = 1;
  MakeRemapSource(kKeyA, t.aEntry[0].abySource);
  t.aEntry[0].abyTarget[0] = REMAP_MOUSE_RIGHT;
  t.byRandomTime = 1;
  const KeyRemapTable pressed = t;
  w().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_APPLY, BN_CLICKED), 0);
  // Edits after the press do not reach this write.
  t.aEntry[0].abyTarget[0] = REMAP_MOUSE_LEFT;
  ASSERT_TRUE(PumpUntil([] { return g_pApplyThread.load() == nullptr; }));
  EXPECT_EQ(Commands(), RemapWritePackets(pressed));
  EXPECT_EQ(Flash(), BytesOf(&pressed, sizeof pressed));
  EXPECT_EQ(w().m_bRemapRewritePending, 0);
}

TEST_F(MainWindowAssign, AFailedWriteIsToldAndTheNextReadBackWritesTheTableAgain) {
  BoxCloser boxes;
  w().SelectKeyToAssign(kKeyA);
  // The 10th body chunk is lost: no header, 07 still, the user told.
  ASSERT_TRUE(m_keyboard->AddFault("noreply cmd=F2 after=9 times=1"));
  w().SendMessage(WM_COMMAND, MAKEWPARAM(1112, BN_CLICKED), 0);
  ASSERT_TRUE(PumpUntil([&] { return !boxes.texts.empty(); }));
  EXPECT_EQ(boxes.texts.front(), LoadText(IDS_REMAP_WRITE_FAILED));
  const std::vector<Bytes> sent = Commands();
  ASSERT_EQ(sent.size(), 1u + 10 + 1);
  EXPECT_EQ(sent.back(), Packet({0x07}));
  EXPECT_EQ(w().m_bRemapRewritePending, 1);
  EXPECT_NE(Flash()[0], 'R');  // the keyboard holds no tagged table
  const KeyRemapTable kept = w().m_RemapTable;
  ASSERT_EQ(static_cast<int>(kept.wCount), 1);

  // The read-back finds the tag missing: the assignment is written again, not emptied.
  m_keyboard->ClearLog();
  w().SyncFromDevice();
  ASSERT_TRUE(PumpUntil([&] { return w().m_bRemapRewritePending == 0; }));
  EXPECT_EQ(std::memcmp(&w().m_RemapTable, &kept, sizeof kept), 0);
  EXPECT_EQ(Flash(), BytesOf(&kept, sizeof kept));
  EXPECT_EQ(w().m_bRemapInvalid, 0);
  EXPECT_EQ(w().m_nRemapCount, 1);
}

// ---- Macro purge over the profile files ------------------------------------------------------------

TEST_F(MainWindowAssign, PurgeRewritesOnlyWholeProfilesAndLeavesTheRestOfEachRecord) {
  // Entries: macro 2 alone, macro 3, macro 0.
  auto rec = std::make_unique<SettingsImage>();
  BuildDefaultSettings(*rec);
  rec->byKnobFunction = 3;
  KeyRemapTable t{};
  InitRemapTable(t);
  t.wCount = 3;
  const BYTE macros[3] = {0x04, 0x08, 0x01};
  for (int i = 0; i < 3; ++i) {
    MakeRemapSource(i, t.aEntry[i].abySource);
    t.aEntry[i].byMacro = macros[i];
  }
  std::memcpy(rec->abyRemapTable, &t, sizeof t);
  const Bytes whole = BytesOf(rec.get(), sizeof *rec);
  Bytes longer = whole;
  longer.push_back(0x77);
  const Bytes shorter(whole.begin(), whole.end() - 1);
  Bytes untagged = whole;
  untagged[SETTINGS_OFS_REMAP_TABLE] = 'X';
  const auto write = [&](const char* name, const Bytes& b) {
    std::ofstream(m_profiles + "/" + name + ".WKD", std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  };
  const auto read = [&](const char* name) {
    std::ifstream in(m_profiles + "/" + name + ".WKD", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  };
  write("A", whole);
  write("B", longer);
  write("C", shorter);
  write("D", untagged);
  w().m_listProfile.DeleteAllItems();
  int i = 0;
  for (const char16_t* name : {u"A", u"B", u"C", u"D", u"Missing"}) w().m_listProfile.InsertItem(i++, name);
  w().m_nCurProfile = -1;

  w().m_byDeletedMacroBit = 0x04;
  std::memset(w().m_DeletedMacroRecord, 0, sizeof w().m_DeletedMacroRecord);
  w().m_DeletedMacroRecord[16] = 0x04;
  w().PurgeMacroFromProfiles();

  Bytes expected = whole;
  KeyRemapTable purged = t;
  PurgeMacroFromTable(purged, w().m_DeletedMacroRecord, 0x04);
  std::memcpy(expected.data() + SETTINGS_OFS_REMAP_TABLE, &purged, sizeof purged);
  EXPECT_EQ(static_cast<int>(purged.wCount), 2);
  EXPECT_EQ(read("A"), expected);
  EXPECT_EQ(read("B"), longer);
  EXPECT_EQ(read("C"), shorter);
  EXPECT_EQ(read("D"), untagged);
  EXPECT_FALSE(std::filesystem::exists(m_profiles + "/Missing.WKD"));
}

// ---- Knob -----------------------------------------------------------------------------------------

TEST_F(MainWindowAssign, KnobScrollSendsItReadsTheTableBackAndSavesIt) {
  const KeyRemapTable inFlash = MakeRemapTable(2);
  m_keyboard->PokeFlash(tv::emu::FlashSpace::Data, DATAFLASH_REMAP_TABLE, BytesOf(&inFlash, sizeof inFlash));
  w().SendMessage(WM_COMMAND, ID_KNOB_SCROLL, 0);
  const std::vector<Bytes> sent = Commands();
  ASSERT_EQ(sent.size(), 1u + 68);
  EXPECT_EQ(sent[0], Packet({0x27, 0x04}));
  for (std::size_t k = 1; k < sent.size(); ++k) EXPECT_EQ(sent[k][0], 0xF3);
  EXPECT_EQ(w().m_nKnobFunction, 4);
  EXPECT_EQ(m_keyboard->Settings().knobFunction, 4);
  EXPECT_EQ(g_Settings.Inspect([](const SettingsImage& r) { return r.byKnobFunction; }), 4);
  EXPECT_EQ(std::memcmp(&w().m_RemapTable, &inFlash, sizeof inFlash), 0);
  EXPECT_EQ(w().m_btnWheel.m_strLabel, CString(u"Scroll"));
  EXPECT_TRUE(Saved());
  // The knob buttons light themselves and choose the same way.
  m_keyboard->ClearLog();
  w().SendMessage(WM_COMMAND, MAKEWPARAM(1139, BN_CLICKED), 0);
  EXPECT_EQ(Commands()[0], Packet({0x27, 0x01}));
  EXPECT_TRUE(w().m_btnKnob[1].m_bToggled);
  EXPECT_FALSE(w().m_btnKnob[4].m_bToggled);
}

// ---- Layout and key count --------------------------------------------------------------------------

TEST_F(MainWindowAssign, EveryLayoutIsReachableAndOnlyTheCurrentButtonIsDisabled) {
  int questions = 0;
  int answer = IDYES;
  tv::platform::SetMessageBoxHook([&](HWND, const std::u16string& text, const std::u16string&, UINT) {
    ++questions;
    EXPECT_EQ(CString(text.c_str()), LoadText(312));
    return answer;
  });
  struct Step {
    UINT button;
    int layout;
    const char16_t* label;  // the middle key count (variant 2)
    int picture;
  };
  w().m_nSizeVariant = 2;
  // KR first offers the full reset with a question of its own; it is declined here.
  BoxCloser resetQuestions;
  const Step steps[] = {{IDC_KR, 2, u"87KEY", 5}, {IDC_UK, 1, u"87KEY", 7}, {IDC_KR, 2, u"87KEY", 5},
                        {IDC_US, 0, u"86KEY", 6}, {IDC_UK, 1, u"87KEY", 7}, {IDC_US, 0, u"86KEY", 6}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.button);
    m_keyboard->ClearLog();
    w().SendMessage(WM_COMMAND, MAKEWPARAM(s.button, BN_CLICKED), 0);
    PumpPending();  // the posted key-count command
    EXPECT_EQ(w().m_nLayout, s.layout);
    EXPECT_EQ(m_keyboard->Settings().layout, s.layout);
    EXPECT_EQ(w().m_nPictureCode, s.picture);
    EXPECT_EQ(w().m_btnKeyValue.m_strLabel, CString(s.label));
    CGdipButton* buttons[3] = {&w().m_btnUs, &w().m_btnUk, &w().m_btnKr};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(buttons[i]->IsWindowEnabled() != FALSE, i != s.layout) << i;
      EXPECT_EQ(buttons[i]->m_bToggled != FALSE, i == s.layout) << i;
    }
  }
  EXPECT_EQ(questions, 6);
  EXPECT_EQ(resetQuestions.texts.size(), 2u);
  // No: nothing changes, nothing is sent.
  answer = IDNO;
  m_keyboard->ClearLog();
  w().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_KR, BN_CLICKED), 0);
  EXPECT_EQ(w().m_nLayout, 0);
  EXPECT_TRUE(Commands().empty());
}

TEST_F(MainWindowAssign, KeyCountMovesThePictureWithinTheLayout) {
  struct Case {
    int layout, code;
    UINT command;
    int codeAfter;
    const char16_t* label;
  };
  const Case cases[] = {
      {2, 2, ID_KEY_VALUE_84, 3, u"85KEY"}, {2, 5, ID_KEY_VALUE_86, 5, u"87KEY"}, {1, 1, ID_KEY_VALUE_86, 7, u"87KEY"},
      {0, 0, ID_KEY_VALUE_86, 6, u"86KEY"}, {1, 7, ID_KEY_VALUE_87, 1, u"88KEY"}, {0, 6, ID_KEY_VALUE_87, 0, u"87KEY"},
      {1, 7, ID_KEY_VALUE_84, 4, u"85KEY"}, {0, 3, ID_KEY_VALUE_84, 3, u"84KEY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    w().m_nLayout = c.layout;
    w().m_nPictureCode = c.code;
    w().SendMessage(WM_COMMAND, c.command, 0);
    EXPECT_EQ(w().m_nPictureCode, c.codeAfter);
    EXPECT_EQ(w().m_btnKeyValue.m_strLabel, CString(c.label));
  }
  EXPECT_TRUE(Commands().empty());
  // The Windows key takes the short variant back to full.
  w().m_nSizeVariant = 1;
  w().m_nPictureCode = 4;
  w().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_WINDOWS_KEY, BN_CLICKED), 0);
  EXPECT_EQ(w().m_nSizeVariant, 0);
  EXPECT_EQ(w().m_nPictureCode, 1);
}

// ---- Polling rate -----------------------------------------------------------------------------------

TEST_F(MainWindowAssign, RateResetSendsTheRateWheneverTheKeyboardRunsAnother) {
  BoxCloser boxes;
  // The record says 8,000 Hz, the keyboard runs at 2,000 Hz: Reset (8,000) sends it.
  g_Settings.Patch([](SettingsImage& r) { r.byPollingRate = 8; });
  w().m_nPollingRate = 2;
  w().OnBnClickedRate8000();
  EXPECT_EQ(Commands(), (std::vector<Bytes>{Packet({0x23, 0x08})}));
  EXPECT_EQ(w().m_nPollingRate, 8);
  EXPECT_TRUE(Saved());
  ASSERT_FALSE(boxes.texts.empty());
  EXPECT_EQ(boxes.texts.back(), LoadText(380));
  // Both at 8,000 Hz: only the looks.
  ASSERT_TRUE(m_keyboard->WaitPresent(true, std::chrono::seconds(5)));
  m_keyboard->ClearLog();
  boxes.texts.clear();
  w().OnBnClickedRate8000();
  EXPECT_TRUE(Commands().empty());
  EXPECT_TRUE(boxes.texts.empty());
  EXPECT_FALSE(w().m_btnRate[3].IsWindowEnabled());
}

TEST_F(MainWindowAssign, ARateTheKeyboardDoesNotAnswerIsNeitherStoredNorAnnounced) {
  BoxCloser boxes;
  g_Settings.Patch([](SettingsImage& r) { r.byPollingRate = 8; });
  w().m_nPollingRate = 8;
  // The keyboard holds the command unanswered (and so keeps its rate).
  m_keyboard->Hold();
  const ULONGLONG start = GetTickCount64();
  w().OnBnClickedRate1000();
  ASSERT_TRUE(PumpUntil([&] { return !boxes.texts.empty(); }));
  EXPECT_EQ(boxes.texts, std::vector<CString>{LoadText(IDS_RATE_CHANGE_FAILED)});
  // The command went out and its reply was waited for: 2 s on the program's clock.
  EXPECT_EQ(m_keyboard->PendingPackets(), 1u);
  EXPECT_GE(GetTickCount64() - start, 2000u);
  EXPECT_EQ(m_keyboard->Settings().pollingRate, 8);
  EXPECT_EQ(g_Settings.Inspect([](const SettingsImage& r) { return r.byPollingRate; }), 8);
  EXPECT_EQ(w().m_nPollingRate, 8);
  EXPECT_FALSE(Saved());
  // The buttons show the keyboard's rate again.
  EXPECT_TRUE(w().m_btnRate[3].m_bToggled);
  EXPECT_FALSE(w().m_btnRate[0].m_bToggled);
}

TEST_F(MainWindowAssign, TheRateWaitEndsWhenTheKeyboardStaysAway) {
  // Time moves only when the test moves it.
  m_clock.reset();
  m_clock.emplace(2'000'000, false);
  g_Settings.Patch([](SettingsImage& r) { r.byPollingRate = 8; });
  w().m_nPollingRate = 8;
  std::vector<CString> texts;
  bool unplugged = false;
  HWND hClosing = nullptr;  // a box being closed is counted once
  QTimer driver;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    CCustomMessageBox* pBox = g_pCustomMessageBox;
    if (!pBox || !pBox->GetSafeHwnd()) return;
    if (pBox->m_nType != kMessageBoxWait) {
      if (pBox->GetSafeHwnd() == hClosing) return;
      hClosing = pBox->GetSafeHwnd();
      texts.push_back(pBox->m_strMessage);
      tv::test::CloseMessageBoxAsUser();
      return;
    }
    if (!unplugged) {
      // The keyboard left for its new rate and does not come back.
      unplugged = true;
      m_keyboard->WaitPresent(true, std::chrono::seconds(5));
      m_keyboard->Unplug();
      w().m_bConnected = 0;
    }
    // Time goes on while the box waits (the window may still hear of the keyboard's last
    // return before it hears of its removal).
    (*m_clock)->Advance(250);
  });
  driver.start(5);
  w().OnBnClickedRate1000();
  ASSERT_TRUE(PumpUntil([&] { return !texts.empty(); }));
  driver.stop();
  // It ended on the keyboard's absence and said so.
  EXPECT_EQ(texts, std::vector<CString>{LoadText(IDS_RATE_NOT_BACK)});
  EXPECT_EQ(m_keyboard->Settings().pollingRate, 1);
  EXPECT_TRUE(PumpUntil([&] {
    (*m_clock)->Advance(100);
    return w().Fired(IDT_DEVICE_OPEN);
  }));
}

TEST_F(MainWindowAssign, ThePollingPageHoversItsRowsAndPostsTheRateOfTheRowClicked) {
  CPollingrateDlg& page = *g_pPollingrateDlg;
  page.m_bEnabled = 1;
  // The posted commands are looked at, not carried out.
  w().m_bConnected = 0;
  struct Case {
    CPoint point;
    int row;
  };
  const Case cases[] = {{{30, 40}, 0}, {{259, 141}, 1}, {{20, 142}, 2}, {{100, 250}, 3}, {{300, 40}, -1}, {{5000, 40}, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    page.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(c.point.x, c.point.y));
    EXPECT_EQ(page.m_nHoverRow, c.row);
    for (int i = 0; i < POLLING_ROW_COUNT; ++i) EXPECT_EQ(page.m_abRowHover[i], i == c.row ? 1 : 0);
    w().commands.clear();
    page.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.point.x, c.point.y));
    PumpPending();
    const bool bPosted = std::count(w().commands.begin(), w().commands.end(), static_cast<UINT>(1059 + c.row)) > 0;
    EXPECT_EQ(bPosted, c.row >= 0);
  }
  // Disabled: no hover, no post.
  page.m_bEnabled = 0;
  page.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(30, 40));
  EXPECT_EQ(page.m_nHoverRow, -1);
  w().commands.clear();
  page.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 40));
  PumpPending();
  EXPECT_TRUE(w().commands.empty());
  // Its Default button is the main window's Default.
  w().commands.clear();
  page.SendMessage(WM_COMMAND, MAKEWPARAM(1131, BN_CLICKED), 0);
  PumpPending();
  EXPECT_EQ(std::count(w().commands.begin(), w().commands.end(), 1131u), 1);
}

// ---- Looks ---------------------------------------------------------------------------------------------

TEST_F(MainWindowAssign, ScreenshotsOfTheAssignmentPageWithEachPaletteAndOfThePollingPage) {
  g_vecDeviceMacros = {NamedMacro("Copy line"), NamedMacro("Boss key"), NamedMacro("Greeting")};
  w().ShowWindow(SW_SHOW);
  w().EnableControls(TRUE);
  g_Settings.Patch([](SettingsImage& r) { r.byPollingRate = 2; });
  w().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PAGE_POLLING, BN_CLICKED), 0);
  PumpPending();
  EXPECT_FALSE(SaveScreenshot(w().m_hWnd, "assign-polling-page").empty());
  // Hovering the 2,000 Hz row.
  g_pPollingrateDlg->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(60, 100));
  PumpPending();
  EXPECT_FALSE(SaveScreenshot(w().m_hWnd, "assign-polling-page-hover").empty());

  w().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PAGE_ASSIGN, BN_CLICKED), 0);
  PumpPending();
  w().SelectKeyToAssign(kKeyA);
  SetKeyInfoText(u"A");
  PumpPending();
  const std::pair<UINT, const char*> palettes[] = {{IDC_CATEGORY_DEFAULT, "default"},
                                                   {IDC_CATEGORY_KEYBOARD, "keyboard"},
                                                   {IDC_CATEGORY_MOUSE, "mouse"},
                                                   {IDC_CATEGORY_MULTIMEDIA, "multimedia"},
                                                   {IDC_CATEGORY_MACRO, "macro"}};
  for (const auto& [id, name] : palettes) {
    w().SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    PumpPending();
    EXPECT_FALSE(SaveScreenshot(w().m_hWnd, std::string("assign-palette-") + name).empty());
  }
  // An assignment shown: Mute on A lit in the multimedia palette.
  w().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CATEGORY_MULTIMEDIA, BN_CLICKED), 0);
  w().SendMessage(WM_COMMAND, MAKEWPARAM(1112, BN_CLICKED), 0);
  CString text;
  w().GetRemapText(kKeyA, text);
  SetHoverKeyText(text);
  w().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CATEGORY_MULTIMEDIA, BN_CLICKED), 0);
  PumpPending();
  EXPECT_FALSE(SaveScreenshot(w().m_hWnd, "assign-palette-multimedia-mute").empty());
}

}  // namespace
