// The MACRO page against the software keyboard: writing the keyboard's macros (erase extent,
// commit word last, the record's copy, failures that change nothing), deleting a keyboard
// macro, the PC macro commands and the macro files, the name rules, the viewer's rows, the
// key filter, the popup menus and the factory reset.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "MainWindowDeviceFixture.h"
#include "mainwindow/PopupMenus.h"
#include "protocol/CommandPacket.h"
#include "platform/mfc/AppProfile.h"
#include "protocol/SettingsImage.h"
#include "protocol/RemapTable.h"
#include "keys/GlobalObjects.h"
#include "macros/AddDelay.h"
#include "macros/AddKeyboard.h"
#include "macros/AppIni.h"
#include "macros/KeyLookups.h"
#include "macros/MacroDialogs.h"
#include "macros/MacroItemEdit.h"
#include "macros/MacroItemText.h"
#include "mainwindow/MacroDlg.h"
#include "mainwindow/MacroDlgShared.h"
#include "macros/MacroFile.h"
#include "macros/MacroName.h"
#include "macros/MacroViewer.h"
#include "platform/desktop/FileDialogs.h"
#include "mainwindow/ProfilePage.h"

namespace {

using tv::platform::ScopedVirtualClock;
using namespace tv::test;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A macro of n 12-byte key events: its image is 124 + 12 n bytes.
DeviceMacro KeyMacro(const std::string& name, int nEvents) {
  DeviceMacro m;
  std::memcpy(m.szName, name.data(), std::min<std::size_t>(name.size(), sizeof m.szName));
  for (int i = 0; i < nEvents; ++i) {
    DeviceMacroEvent e{};
    e.wCode = DEVMACRO_KEY_STATE;
    e.dwDelay = static_cast<DWORD>(10 * (i + 1));
    e.abyData[1] = static_cast<BYTE>(4 + i % 20);
    m.vecEvents.push_back(e);
  }
  m.wEventCount = static_cast<WORD>(nEvents);
  return m;
}

std::string Utf8(const CString& s) { return s.ToUtf8(); }

// Answers the program's message boxes as the user would with OK (a question gets its OK button
// clicked), noting each text once.
class OkAnswerer {
 public:
  OkAnswerer() {
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      CCustomMessageBox* pBox = g_pCustomMessageBox;
      if (!pBox || pBox->m_nType == kMessageBoxWait || !pBox->GetSafeHwnd() || pBox->GetSafeHwnd() == m_hAnswered) return;
      m_hAnswered = pBox->GetSafeHwnd();
      texts.push_back(pBox->m_strMessage);
      pBox->PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(pBox->m_btnOK.m_hWnd));
    });
    m_timer.start();
  }
  std::vector<CString> texts;

 private:
  QTimer m_timer;
  HWND m_hAnswered = nullptr;
};

class MacroPage : public MainWindowDevice {
 protected:
  void SetUp() override {
    MainWindowDevice::SetUp();
    g_vecMacros.clear();
    g_bMacroModified = FALSE;
  }
  void TearDown() override {
    tv::desktop::SetFileDialogHook(nullptr);
    g_vecMacros.clear();
    MainWindowDevice::TearDown();
  }
  // The main window with the keyboard attached and marked connected.
  CMacroDlg& Connected() {
    Plug();
    TimerNotingMainWindow& w = Open();
    w.m_bConnected = 1;
    m_keyboard->ClearLog();
    return *g_pMacroDlg;
  }
  size_t Count(uint8_t command) const {
    size_t n = 0;
    for (const auto& p : Commands()) n += p[0] == command;
    return n;
  }
  size_t NorViolations() const {
    size_t n = 0;
    for (const tv::emu::LogEntry& e : m_keyboard->Log()) n += e.kind == tv::emu::LogKind::NorViolation;
    return n;
  }
  Bytes Flash(DWORD length) const { return m_keyboard->ReadFlash(tv::emu::FlashSpace::Data, DATAFLASH_MACRO_BLOCK, length); }
  Bytes RecordArea() const {
    Bytes area(SETTINGS_MACRO_AREA_SIZE);
    g_Settings.Read(SETTINGS_OFS_MACRO_AREA, area.data(), area.size());
    return area;
  }
  CString MacFile(const char* name) const { return CString::FromUtf8(m_root + "/" + name); }
};

TEST_F(MacroPage, AWriteErasesTheBlocksOfCommitWordAndImageWritesTheCommitWordLastAndKeepsACopy) {
  ScopedVirtualClock clock(1'000'000, false);
  CMacroDlg& page = Connected();
  struct Case {
    int nEvents;     // image 124 + 12 n bytes
    DWORD dwBlocks;  // 512-byte blocks of the commit word and the image
  };
  // 508 bytes fill one block with the commit word; 520 need a second.
  const Case cases[] = {{31, 1}, {32, 1}, {33, 2}, {0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nEvents);
    // Old bytes all over the first blocks: the write must erase what it writes over.
    ASSERT_TRUE(m_keyboard->PokeFlash(tv::emu::FlashSpace::Data, DATAFLASH_MACRO_BLOCK, Bytes(1024, 0x00)));
    g_vecDeviceMacros = c.nEvents ? std::vector<DeviceMacro>{KeyMacro("Keys", c.nEvents)} : std::vector<DeviceMacro>{};
    const std::vector<DeviceMacro> written = g_vecDeviceMacros;
    m_keyboard->ClearLog();
    m_main->commands.clear();

    ASSERT_TRUE(page.WriteDeviceMacros());
    PumpPending();

    EXPECT_EQ(Count(0xF1), c.dwBlocks);
    EXPECT_EQ(NorViolations(), 0u);
    const auto p = Commands();
    ASSERT_GE(p.size(), 2u);
    EXPECT_EQ(p.back()[0], 0x07);
    if (c.nEvents) {
      // The commit word is the last write, and the block is the image of the list.
      EXPECT_EQ(Bytes(p[p.size() - 2].begin(), p[p.size() - 2].begin() + 12),
                (Bytes{0xF2, 0x04, 0x03, 0x00, 0x00, 0x00, 0x06, 0x00, 0x4B, 0x52, 0x41, 0x4D}));
      const Bytes block = MacroBlockOf(written);
      const DWORD used = 4 + CalcMacroImageSize(written);
      EXPECT_EQ(Flash(used), Bytes(block.begin(), block.begin() + used));
      EXPECT_EQ(RecordArea(), block);
    } else {
      EXPECT_EQ(Count(0xF2), 0u);
      Bytes expected(SETTINGS_MACRO_AREA_SIZE, 0);
      std::memcpy(expected.data(), "KRAM", 4);
      EXPECT_EQ(RecordArea(), expected);
    }
    // The main window is told to save the profile.
    EXPECT_TRUE(m_main->Got(IDC_UPDATE_MACRO));
    // What was written reads back.
    g_vecDeviceMacros.clear();
    EXPECT_EQ(ReadMacroBlock(m_main->m_DeviceUpdate, g_vecDeviceMacros, g_MacroReadBuf),
              c.nEvents ? MacroBlockRead::Ok : MacroBlockRead::NoMacros);
    EXPECT_EQ(g_vecDeviceMacros, written);
  }
}

TEST_F(MacroPage, AFailedWriteOrNoKeyboardLeavesTheListTheRecordAndTheProfileAsTheyWere) {
  ScopedVirtualClock clock;
  CMacroDlg& page = Connected();
  // What the keyboard was last known to hold.
  const std::vector<DeviceMacro> known = {KeyMacro("Known", 2)};
  const Bytes knownBlock = MacroBlockOf(known);
  struct Case {
    const char* name;
    const char* fault;  // nullptr: no keyboard
    UINT nText;
  };
  const Case cases[] = {
      {"an erase without answer", "noreply cmd=F1 times=1", IDS_MACRO_WRITE_FAILED},
      {"a chunk never answered", "noreply cmd=F2 after=1 times=5", IDS_MACRO_WRITE_FAILED},
      {"the commit word never answered", "noreply cmd=F2 after=4 times=5", IDS_MACRO_WRITE_FAILED},
      {"no keyboard", nullptr, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_Settings.Write(SETTINGS_OFS_MACRO_AREA, knownBlock.data(), knownBlock.size());
    g_vecDeviceMacros = {KeyMacro("Known", 2), KeyMacro("New", 10)};
    m_main->m_bConnected = c.fault ? 1 : 0;
    if (c.fault) {
      ASSERT_TRUE(m_keyboard->AddFault(c.fault));
    }
    m_main->commands.clear();
    MessageBoxWatcher boxes;

    EXPECT_FALSE(page.WriteDeviceMacros());
    PumpPending();
    m_keyboard->ClearFaults();

    EXPECT_EQ(g_vecDeviceMacros, known);
    EXPECT_EQ(RecordArea(), knownBlock);
    ASSERT_EQ(boxes.texts.size(), 1u);
    CString strExpected;
    strExpected.LoadString(c.nText);
    EXPECT_EQ(Utf8(boxes.texts[0]), Utf8(strExpected));
    // Without a keyboard the main window hears nothing; after a failed write it hears of the
    // failure, which saves nothing.
    if (!c.fault) {
      EXPECT_FALSE(m_main->Got(IDC_UPDATE_MACRO));
    }
  }
  // An erase that failed wrote nothing over the block.
  g_Settings.Write(SETTINGS_OFS_MACRO_AREA, knownBlock.data(), knownBlock.size());
  m_main->m_bConnected = 1;
  g_vecDeviceMacros = {KeyMacro("Other", 3)};
  m_keyboard->ClearLog();
  ASSERT_TRUE(m_keyboard->AddFault("noreply cmd=F1 times=1"));
  {
    MessageBoxWatcher boxes;
    EXPECT_FALSE(page.WriteDeviceMacros());
  }
  m_keyboard->ClearFaults();
  EXPECT_EQ(Count(0xF2), 0u);
}

TEST_F(MacroPage, SendingWithoutAKeyboardChangesNothing) {
  ScopedVirtualClock clock(1'000'000, false);
  CMacroDlg& page = Connected();
  m_main->m_bConnected = 0;
  g_vecMacros = {MacroRecord::CreateNew(u"Macro 1")};
  page.ReloadMacroNames();
  page.m_lstMacros.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  g_vecDeviceMacros = {KeyMacro("Kept", 1)};
  const std::vector<DeviceMacro> before = g_vecDeviceMacros;
  const Bytes area = RecordArea();
  MessageBoxWatcher boxes;

  page.SendMessage(WM_COMMAND, IDC_MACRO_SEND, 0);

  EXPECT_EQ(g_vecDeviceMacros, before);
  EXPECT_EQ(RecordArea(), area);
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(boxes.texts.size(), 1u);
}

TEST_F(MacroPage, DeletingAKeyboardMacroMarksItsBitAndWritesTheRemainingMacros) {
  ScopedVirtualClock clock(1'000'000, false);
  CMacroDlg& page = Connected();
  g_vecDeviceMacros = {KeyMacro("Zero", 1), KeyMacro("One", 2), KeyMacro("Two", 3)};
  page.ReloadMacroLists();
  for (int i = 0; i < 3; ++i) page.m_lstDeviceMacros.SetItemState(i, i == 1 ? LVIS_SELECTED : 0, LVIS_SELECTED);
  OkAnswerer boxes;

  page.SendMessage(WM_COMMAND, IDC_MACRO_DELETE_DEVICE, 0);
  PumpPending();

  EXPECT_EQ(m_main->m_byDeletedMacroBit, 0x02);
  const std::vector<DeviceMacro> remaining = {KeyMacro("Zero", 1), KeyMacro("Two", 3)};
  EXPECT_EQ(g_vecDeviceMacros, remaining);
  EXPECT_EQ(page.m_lstDeviceMacros.GetItemCount(), 2);
  const Bytes block = MacroBlockOf(remaining);
  const DWORD used = 4 + CalcMacroImageSize(remaining);
  EXPECT_EQ(Flash(used), Bytes(block.begin(), block.begin() + used));
  EXPECT_EQ(NorViolations(), 0u);
}

// Keys that start keyboard macros follow the deletion: an entry that only started the deleted
// macro goes, later macros move down one place, other assignments stay; in the working table,
// on the keyboard and in every whole profile.
TEST_F(MacroPage, DeletingAKeyboardMacroRenumbersTheAssignmentsEverywhere) {
  ScopedVirtualClock clock(1'000'000, false);
  CMacroDlg& page = Connected();
  g_vecDeviceMacros = {KeyMacro("Zero", 1), KeyMacro("One", 2), KeyMacro("Two", 3)};
  page.ReloadMacroLists();

  // Keys 30..33 start: macro 0; macro 1 alone; macro 2; Ctrl (target byte 0 bit 0) with macro 1.
  struct Assignment {
    BYTE byCtrl, byMacro;
  };
  const auto tableOf = [](const std::vector<Assignment>& entries) {
    KeyRemapTable t{};
    InitRemapTable(t);
    t.wCount = static_cast<WORD>(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      MakeRemapSource(30 + static_cast<int>(i), t.aEntry[i].abySource);
      t.aEntry[i].abyTarget[0] = entries[i].byCtrl;
      t.aEntry[i].byMacro = entries[i].byMacro;
    }
    return t;
  };
  const KeyRemapTable before = tableOf({{0, 0x01}, {0, 0x02}, {0, 0x04}, {0x01, 0x02}});
  KeyRemapTable after = tableOf({{0, 0x01}, {0, 0x02}, {0x01, 0}});
  MakeRemapSource(32, after.aEntry[1].abySource);  // macro 2's key, now macro 1
  MakeRemapSource(33, after.aEntry[2].abySource);
  m_main->m_RemapTable = before;
  m_main->m_RemapTableRead = before;
  m_main->m_nRemapCount = before.wCount;

  // Two whole profiles hold the same table.
  const std::string folder = m_root + "/profiles";
  std::filesystem::create_directories(folder);
  AppProfileWriteString(u"Path", u"Profile", CString::FromUtf8(folder));
  auto rec = std::make_unique<SettingsImage>();
  BuildDefaultSettings(*rec);
  std::memcpy(rec->abyRemapTable, &before, sizeof before);
  m_main->m_listProfile.DeleteAllItems();
  for (const char* name : {".Default", "Game"}) {
    std::ofstream(folder + "/" + name + ".WKD", std::ios::binary)
        .write(reinterpret_cast<const char*>(rec.get()), sizeof *rec);
    m_main->m_listProfile.InsertItem(m_main->m_listProfile.GetItemCount(), CString::FromUtf8(name));
  }

  for (int i = 0; i < 3; ++i) page.m_lstDeviceMacros.SetItemState(i, i == 1 ? LVIS_SELECTED : 0, LVIS_SELECTED);
  {
    OkAnswerer boxes;
    page.SendMessage(WM_COMMAND, IDC_MACRO_DELETE_DEVICE, 0);
    PumpPending();
  }

  const auto bytesOf = [](const KeyRemapTable& t) { return Bytes(reinterpret_cast<const BYTE*>(&t), reinterpret_cast<const BYTE*>(&t) + sizeof t); };
  EXPECT_EQ(bytesOf(m_main->m_RemapTable), bytesOf(after));
  EXPECT_EQ(bytesOf(m_main->m_RemapTableRead), bytesOf(after));
  EXPECT_EQ(m_main->m_nRemapCount, 3);
  EXPECT_EQ(m_keyboard->ReadFlash(tv::emu::FlashSpace::Data, DATAFLASH_REMAP_TABLE, sizeof after), bytesOf(after));
  for (const char* name : {".Default", "Game"}) {
    std::ifstream in(folder + "/" + name + ".WKD", std::ios::binary);
    const Bytes file{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(file.size(), SETTINGS_IMAGE_SIZE) << name;
    EXPECT_EQ(Bytes(file.begin() + SETTINGS_OFS_REMAP_TABLE, file.begin() + SETTINGS_OFS_REMAP_TABLE + sizeof after),
              bytesOf(after))
        << name;
  }
}

TEST_F(MacroPage, CopyNamesTheCopyWithTheFirstFreeNumberAndKeepsTheShownMacro) {
  ScopedVirtualClock clock(1'000'000, false);
  CMacroDlg& page = Connected();
  page.m_strMacroFile = MacFile("copy.mac");
  MacroRecord source = MacroRecord::CreateNew(u"Source");
  source.vecItems.push_back({MACRO_ITEM_DELAY, 500, 0, 0});
  g_vecMacros = {source, MacroRecord::CreateNew(u"Macro Copy 1"), MacroRecord::CreateNew(u"Macro Copy 2")};
  g_vecMacros.shrink_to_fit();  // the copy moves every record
  ASSERT_TRUE(SaveMacroFile(page.m_strMacroFile));
  page.ReloadMacroLists();
  ASSERT_EQ(page.m_nCurMacro, 0);

  page.SendMessage(WM_COMMAND, IDC_MACRO_COPY, 0);

  ASSERT_EQ(g_vecMacros.size(), 4u);
  EXPECT_EQ(Utf8(g_vecMacros[3].strName), "Macro Copy 3");
  EXPECT_EQ(g_vecMacros[3].vecItems, source.vecItems);
  EXPECT_EQ(page.m_nCurMacro, 0);
  EXPECT_EQ(page.m_lstMacros.GetNextItem(-1, LVNI_SELECTED), 0);
  // The item list still edits the shown macro, wherever the list put it.
  EXPECT_EQ(page.m_lstItems.m_pItems, &g_vecMacros[0].vecItems);
  // The file holds the copy.
  g_vecMacros.clear();
  ASSERT_TRUE(LoadMacroFile(page.m_strMacroFile));
  EXPECT_EQ(g_vecMacros.size(), 4u);
}

TEST_F(MacroPage, OpenMakesTheFileCurrentAddMergesOrImportsAndABadFileChangesNothing) {
  ScopedVirtualClock clock(1'000'000, false);
  CMacroDlg& page = Connected();
  page.m_strMacroFile = MacFile("current.mac");
  g_vecMacros = {MacroRecord::CreateNew(u"Current")};
  ASSERT_TRUE(SaveMacroFile(page.m_strMacroFile));
  g_vecMacros = {MacroRecord::CreateNew(u"Other 1"), MacroRecord::CreateNew(u"Other 2")};
  ASSERT_TRUE(SaveMacroFile(MacFile("other.mac")));
  std::ofstream(m_root + "/Clicks.mcr") << "MOUSE : C100 : C200 : Click\nDELAY : 300\n";
  std::ofstream(m_root + "/broken.mac") << "not a macro file";
  page.ReloadMacroLists();
  std::string chosen;
  tv::desktop::SetFileDialogHook([&](const tv::desktop::FileDialogRequest&) {
    return tv::desktop::FileDialogAnswer{true, CString::FromUtf8(m_root + "/" + chosen).GetString(), -1};
  });

  // Open: the file replaces the list and is the current file from now on.
  chosen = "other.mac";
  page.SendMessage(WM_COMMAND, IDC_MACRO_OPEN, 0);
  EXPECT_EQ(Utf8(page.m_strMacroFile), m_root + "/other.mac");
  EXPECT_EQ(Utf8(AppProfileGetString(u"Path", u"Macro")), m_root + "/other.mac");
  ASSERT_EQ(page.m_lstMacros.GetItemCount(), 2);
  EXPECT_EQ(page.m_lstItems.m_pItems, &g_vecMacros[static_cast<std::size_t>(page.m_nCurMacro)].vecItems);

  // Add File: a text macro is imported and the current file saved with it.
  chosen = "Clicks.mcr";
  page.SendMessage(WM_COMMAND, IDC_MACRO_ADD_FILE, 0);
  ASSERT_EQ(g_vecMacros.size(), 3u);
  EXPECT_EQ(Utf8(g_vecMacros[2].strName), "Clicks");
  EXPECT_EQ(g_vecMacros[2].vecItems.size(), 5u);  // start, down, delay, up, delay
  EXPECT_EQ(page.m_lstItems.m_pItems, &g_vecMacros[2].vecItems);
  g_vecMacros.clear();
  ASSERT_TRUE(LoadMacroFile(page.m_strMacroFile));
  EXPECT_EQ(g_vecMacros.size(), 3u);

  // A file that is not a macro file: the user is told, nothing changes.
  chosen = "broken.mac";
  {
    MessageBoxWatcher boxes;
    page.SendMessage(WM_COMMAND, IDC_MACRO_OPEN, 0);
    page.SendMessage(WM_COMMAND, IDC_MACRO_ADD_FILE, 0);
    EXPECT_EQ(boxes.texts.size(), 2u);
  }
  EXPECT_EQ(g_vecMacros.size(), 3u);
  EXPECT_EQ(Utf8(page.m_strMacroFile), m_root + "/other.mac");
}

TEST_F(MacroPage, SaveSaysDoneOnlyWhenTheFileWasWritten) {
  ScopedVirtualClock clock(1'000'000, false);
  CMacroDlg& page = Connected();
  CString strDone;
  strDone.LoadString(314);
  for (const bool bWritable : {true, false}) {
    SCOPED_TRACE(bWritable);
    page.m_strMacroFile = MacFile(bWritable ? "ok.mac" : "missing/folder/x.mac");
    g_vecMacros = {MacroRecord::CreateNew(u"Macro 1")};
    g_bMacroModified = TRUE;
    MessageBoxWatcher boxes;
    page.SendMessage(WM_COMMAND, IDC_MACRO_SAVE, 0);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0] == strDone, bWritable);
    EXPECT_EQ(g_bMacroModified == FALSE, bWritable);
    // A failure names the file and the real reason.
    if (!bWritable) {
      EXPECT_NE(boxes.texts[0].Find(page.m_strMacroFile), -1) << Utf8(boxes.texts[0]);
      EXPECT_NE(boxes.texts[0].Find(u"folder does not exist"), -1) << Utf8(boxes.texts[0]);
    }
  }
  // A full disk is named as such, not as a folder to check.
  const CString strFull = macropage::MacroFileNotSavedText(u"/home/u/Documents/Tandrel Vrel/BraksoMacro.mac", ERROR_DISK_FULL);
  EXPECT_NE(strFull.Find(u"disk is full"), -1) << Utf8(strFull);
  EXPECT_EQ(strFull.Find(u"Check that the folder"), -1) << Utf8(strFull);
}

TEST(MacroNames, TheKeyboardMustBeAbleToHoldTheName) {
  struct Case {
    const char16_t* name;
    bool valid;
  };
  const Case cases[] = {
      {u"Macro 1", true},
      {u"", false},
      {u"12345678901234567890", true},                            // 20 bytes
      {u"\uB9E4\uD06C\uB85C \uB9E4\uD06C\uB85C \uB9E4\uD06C", true},  // 8 Korean + 2 blanks: 18 bytes
      {u"\uB9E4\uD06C\uB85C\uB9E4\uD06C\uB85C\uB9E4\uD06C\uB85C\uB9E4\uD06C", false},  // 11 Korean: 22 bytes
      {u"Caf\u00E9", false},                                      // no CP949 code without loss
      {u"\U0001F600", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsDeviceMacroNameValid(CString(c.name)) != FALSE, c.valid) << CString(c.name).ToUtf8();
}

TEST(MacroNames, ANewMacroGetsTheFirstFreeNumber) {
  g_vecMacros = {MacroRecord::CreateNew(u"Macro 1"), MacroRecord::CreateNew(u"Macro 3"), MacroRecord::CreateNew(u"macro 2")};
  EXPECT_EQ(MakeFreeMacroName(u"Macro %d").ToUtf8(), "Macro 2");
  EXPECT_EQ(MakeFreeMacroName(u"DMacro %d").ToUtf8(), "DMacro 1");
  g_vecMacros.clear();
}

TEST(MacroViewerRows, AKeyMacroShowsDownUpAndTheDelays) {
  CGlobalObjects globals;  // the key code table
  DeviceMacro m;
  DeviceMacroEvent down{};
  down.wCode = DEVMACRO_KEY_STATE;
  down.dwDelay = 20;
  down.abyData[1] = 0x04;  // A
  DeviceMacroEvent up{};
  up.wCode = DEVMACRO_KEY_STATE;
  up.dwDelay = 20;
  DeviceMacroEvent click{};
  click.wCode = DEVMACRO_REL_MOVE | DEVMACRO_BTN_LEFT_DOWN;
  click.abyData[0] = 0xFB;  // dx -5
  click.abyData[1] = 0xFF;
  click.abyData[2] = 3;
  m.vecEvents = {down, up, click};
  const MacroViewerRows rows = BuildMacroViewerRows(m, 1920, 1080);
  ASSERT_EQ(rows.vecRows.size(), 5u);
  EXPECT_EQ(rows.vecRows[0].ToUtf8(), "Keyboard  A Down");
  EXPECT_EQ(rows.vecRows[1].ToUtf8(), "    Delay 20 ms ");
  EXPECT_EQ(rows.vecRows[2].ToUtf8(), "Keyboard  A Up");
  EXPECT_EQ(rows.vecRows[4].ToUtf8(), "Mouse Left Button Down Relative coordination(-5,3) ");
  EXPECT_EQ(rows.strSummary.ToUtf8(), "5 items saved (0.04 seconds)");
}

TEST_F(MacroPage, TheKeyFilterRewritesKeyMessagesOnly) {
  CMacroDlg& page = Connected();
  MSG key{page.GetSafeHwnd(), WM_KEYDOWN, VK_SPACE, 0, 0, {}};
  page.PreTranslateMessage(&key);
  EXPECT_EQ(key.wParam, 0u);
  MSG command{page.GetSafeHwnd(), WM_COMMAND, 0x20, 0, 0, {}};
  page.PreTranslateMessage(&command);
  EXPECT_EQ(command.wParam, 0x20u);
  MSG timer{page.GetSafeHwnd(), WM_TIMER, 0x20, 0, 0, {}};
  page.PreTranslateMessage(&timer);
  EXPECT_EQ(timer.wParam, 0x20u);
}

TEST_F(MacroPage, ThePopupMenusOfferTheirCommandsAndGrayWhatNeedsASelection) {
  CMacroDlg& page = Connected();
  struct Case {
    int nSource;
    std::vector<UINT> ids;
    std::vector<bool> grayed;  // with nothing selected
  };
  const Case cases[] = {
      {kPopupMacros, {32886, 32787, 32788, 32789, IDC_MACRO_OPEN, IDC_MACRO_SAVE_AS, IDC_MACRO_ADD_FILE},
       {false, false, true, true, false, false, false}},
      {kPopupItems, {32790, 32791, 32792, 32793, 32794, 32892}, {false, false, false, true, true, false}},
      {kPopupDevice, {32788, 32833}, {true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nSource);
    page.CreateMacroPopupMenu(c.nSource);
    ASSERT_NE(g_pPopupMenu, nullptr);
    ASSERT_EQ(g_pPopupMenu->GetMenuItemCount(), static_cast<int>(c.ids.size()));
    for (std::size_t i = 0; i < c.ids.size(); ++i) {
      EXPECT_EQ(g_pPopupMenu->GetMenuItemID(static_cast<int>(i)), c.ids[i]);
      const UINT state = g_pPopupMenu->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION);
      EXPECT_EQ((state & MF_GRAYED) != 0, c.grayed[i]) << i;
    }
    DeletePopupMenus();
  }
}

// "Erase all data": after a large macro was deleted (the page's write erases only the blocks
// of what is left, so its old bytes stay in flash), the reset erases every block of the macro
// region; no byte of any macro survives, and neither the record nor the current profile's file
// keeps a copy.
TEST_F(MacroPage, TheFactoryResetErasesTheWholeMacroRegionAndClearsTheCopiesOfTheRecordAndTheProfileFile) {
  ScopedVirtualClock clock(1'000'000, false);
  CMacroDlg& page = Connected();
  // Without a keyboard: nothing, not even a question.
  m_main->m_bConnected = 0;
  {
    MessageBoxWatcher boxes;
    m_main->SendMessage(WM_COMMAND, IDC_RESET_ALL, 0);
    EXPECT_TRUE(boxes.texts.empty());
  }
  EXPECT_TRUE(Commands().empty());

  m_main->m_bConnected = 1;
  const std::vector<DeviceMacro> macros = {KeyMacro("Small", 2), KeyMacro("Big", 300)};  // 3,772 bytes
  const Bytes block = MacroBlockOf(macros);
  ASSERT_TRUE(m_keyboard->PokeFlash(tv::emu::FlashSpace::Data, DATAFLASH_MACRO_BLOCK, block));
  g_Settings.Write(SETTINGS_OFS_MACRO_AREA, block.data(), block.size());
  // The current profile's file holds the macros too: the next profile write would send them.
  const std::string profile = m_root + "/profiles/Work.WKD";
  std::filesystem::create_directories(m_root + "/profiles");
  AppProfileWriteString(u"Path", u"Profile", CString::FromUtf8(m_root + "/profiles"));
  std::ofstream(profile, std::ios::binary)
      .write(reinterpret_cast<const char*>(g_Settings.Snapshot().get()), SETTINGS_IMAGE_SIZE);
  m_main->m_listProfile.DeleteAllItems();
  m_main->m_listProfile.InsertItem(0, u"Work");
  m_main->m_nCurProfile = 0;
  g_vecDeviceMacros = macros;
  page.ReloadMacroLists();
  // The big macro is deleted on the page: the keyboard gets the small one; the big one's
  // bytes past the small image's block stay in flash.
  for (int i = 0; i < 2; ++i) page.m_lstDeviceMacros.SetItemState(i, i == 1 ? LVIS_SELECTED : 0, LVIS_SELECTED);
  {
    OkAnswerer boxes;
    page.SendMessage(WM_COMMAND, IDC_MACRO_DELETE_DEVICE, 0);
    PumpPending();
  }
  ASSERT_EQ(g_vecDeviceMacros.size(), 1u);
  const DWORD used = 4 + CalcMacroImageSize(macros);
  const Bytes left = Flash(used);
  ASSERT_EQ(Bytes(left.begin() + 1024, left.end()), Bytes(block.begin() + 1024, block.begin() + used));

  m_main->m_bConnected = 1;
  m_keyboard->ClearLog();
  {
    OkAnswerer boxes;
    m_main->SendMessage(WM_COMMAND, IDC_RESET_ALL, 0);
    EXPECT_EQ(boxes.texts.size(), 2u);  // the question and "Done!"
  }
  std::vector<Bytes> erases;
  for (const auto& p : Commands())
    if (p[0] == 0xF1) erases.push_back(Bytes(p.begin(), p.begin() + 12));
  // The remap table's erase (0x0ECC bytes at 0x70000) comes first, then every 512-byte block
  // of the macro region.
  std::vector<Bytes> expected = {{0xF1, 0x03, 0x00, 0x00, 0xCC, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00}};
  for (DWORD k = 0; k < MACRO_BLOCK_SIZE / 512; ++k) {
    const CommandPacket erase = MakeFlashErase(FLASHSPACE_DATAFLASH, DATAFLASH_MACRO_BLOCK + k * 512, 512);
    expected.push_back(Bytes(erase.begin(), erase.begin() + 12));
  }
  EXPECT_EQ(erases, expected);
  EXPECT_TRUE(g_vecDeviceMacros.empty());
  EXPECT_EQ(page.m_lstDeviceMacros.GetItemCount(), 0);
  EXPECT_EQ(RecordArea(), Bytes(SETTINGS_MACRO_AREA_SIZE, 0));
  std::ifstream in(profile, std::ios::binary);
  const Bytes file{std::istreambuf_iterator<char>(in), {}};
  ASSERT_EQ(file.size(), SETTINGS_IMAGE_SIZE);
  EXPECT_EQ(Bytes(file.begin() + SETTINGS_OFS_MACRO_AREA, file.end()), Bytes(SETTINGS_MACRO_AREA_SIZE, 0));
  EXPECT_EQ(Flash(MACRO_BLOCK_SIZE), Bytes(MACRO_BLOCK_SIZE, 0xFF));
  EXPECT_EQ(m_main->m_bResetRunning, 0);
}

}  // namespace

namespace {
TEST_F(MacroPage, AddProposesTheFirstFreeNameAndAppendsTheMacro) {
  ScopedVirtualClock clock;
  CMacroDlg& page = Connected();
  page.m_strMacroFile = MacFile("add.mac");
  g_vecMacros = {MacroRecord::CreateNew(u"Macro 2")};
  page.ReloadMacroNames();
  HWND hDialog = nullptr;
  CString strProposed;
  tv::platform::PostToUiThread([&] {
    ASSERT_TRUE(PumpUntil([&] {
      hDialog = ::GetForegroundWindow();
      return hDialog && hDialog != page.GetSafeHwnd() && hDialog != m_main->GetSafeHwnd();
    }));
    CWnd* pEdit = CWnd::FromHandle(::GetDlgItem(hDialog, IDC_MACRO_NAME_EDIT));
    ASSERT_NE(pEdit, nullptr);
    pEdit->GetWindowText(strProposed);
    ::PostMessageW(hDialog, WM_COMMAND, IDOK, 0);
  });
  page.SendMessage(WM_COMMAND, ID_MACRO_ADD, 0);
  EXPECT_EQ(Utf8(strProposed), "Macro 1");
  ASSERT_EQ(g_vecMacros.size(), 2u);
  EXPECT_EQ(Utf8(g_vecMacros[1].strName), "Macro 1");
  EXPECT_EQ(g_vecMacros[1].dwRepeat, MACRO_REPEAT_ONCE);
  EXPECT_EQ(g_vecMacros[1].vecItems.size(), 1u);
  EXPECT_EQ(page.m_nCurMacro, 1);
  g_vecMacros.clear();
  ASSERT_TRUE(LoadMacroFile(page.m_strMacroFile));
  EXPECT_EQ(g_vecMacros.size(), 2u);
}
}  // namespace

// Typed as a person types, with the page's own key filter on the way: the blanks reach the
// name, and Space on the focused OK button leaves the dialog open.
TEST_F(MacroPage, SpacesCanBeTypedInTheNameAndSpaceNeverPressesTheButton) {
  ScopedVirtualClock clock;
  CMacroDlg& page = Connected();
  page.m_strMacroFile = MacFile("spaces.mac");
  g_vecMacros.clear();
  page.ReloadMacroNames();
  bool bOpenAfterSpace = false;
  tv::platform::PostToUiThread([&] {
    HWND hDialog = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
      hDialog = ::GetForegroundWindow();
      return hDialog && hDialog != page.GetSafeHwnd() && hDialog != m_main->GetSafeHwnd();
    }));
    const HWND hEdit = ::GetDlgItem(hDialog, IDC_MACRO_NAME_EDIT);
    ::SetFocus(hEdit);
    ::SendMessageW(hEdit, EM_SETSEL, 0, -1);
    tv::test::Type(hDialog, QStringLiteral("My Macro 2"));
    ::SetFocus(::GetDlgItem(hDialog, IDOK));
    tv::test::Key(hDialog, Qt::Key_Space, QStringLiteral(" "));
    PumpPending();
    bOpenAfterSpace = ::IsWindow(hDialog) && ::IsWindowVisible(hDialog);
    ::PostMessageW(hDialog, WM_COMMAND, IDOK, 0);
  });
  page.SendMessage(WM_COMMAND, ID_MACRO_ADD, 0);
  EXPECT_TRUE(bOpenAfterSpace);
  ASSERT_EQ(g_vecMacros.size(), 1u);
  EXPECT_EQ(Utf8(g_vecMacros[0].strName), "My Macro 2");
}

namespace {
// A macro file the page cannot read is never written over: it is moved aside whole (a cut file,
// a named pipe), the user is told once which file, and the macro added next is saved alone in a
// new file.
TEST_F(MacroPage, AnUnreadableMacroFileIsKeptAsideWholeAndTheNextAddIsSaved) {
  ScopedVirtualClock clock;
  CMacroDlg& page = Connected();
  const struct {
    const char* name;
    bool bPipe;
  } cases[] = {{"cut short", false}, {"named pipe", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string strFile = m_root + "/" + c.name + ".mac";
    page.m_strMacroFile = CString::FromUtf8(strFile);
    Bytes whole;
    if (c.bPipe) {
      ASSERT_EQ(::mkfifo(strFile.c_str(), 0600), 0);
    } else {
      g_vecMacros = {MacroRecord::CreateNew(u"One"), MacroRecord::CreateNew(u"Two"), MacroRecord::CreateNew(u"Three")};
      ASSERT_TRUE(SaveMacroFile(page.m_strMacroFile));
      std::ifstream in(strFile, std::ios::binary);
      whole.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      whole.resize(whole.size() - 100);
      std::ofstream(strFile, std::ios::binary | std::ios::trunc)
          .write(reinterpret_cast<const char*>(whole.data()), static_cast<std::streamsize>(whole.size()));
    }
    g_vecMacros.clear();
    g_bMacroModified = FALSE;
    OkAnswerer answers;
    page.ReloadMacroLists();
    page.ReloadMacroLists();
    ASSERT_EQ(answers.texts.size(), 1u) << "told once";
    EXPECT_NE(answers.texts[0].Find(page.m_strMacroFile), -1) << Utf8(answers.texts[0]);

    // The kept file: the whole of what was there, under a name that says so.
    std::vector<std::string> aside;
    for (const auto& e : std::filesystem::directory_iterator(m_root))
      if (e.path().filename().string().rfind(std::string(c.name) + ".mac.damaged-", 0) == 0) aside.push_back(e.path().string());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_NE(answers.texts[0].Find(CString::FromUtf8(aside[0])), -1) << Utf8(answers.texts[0]);
    if (c.bPipe) {
      struct stat st;
      ASSERT_EQ(::lstat(aside[0].c_str(), &st), 0);
      EXPECT_TRUE(S_ISFIFO(st.st_mode));
    } else {
      std::ifstream in(aside[0], std::ios::binary);
      EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), whole);
    }

    // Add: the new macro is saved in a new file of the page's name.
    tv::platform::PostToUiThread([&] {
      HWND hDialog = nullptr;
      ASSERT_TRUE(PumpUntil([&] {
        hDialog = ::GetForegroundWindow();
        return hDialog && hDialog != page.GetSafeHwnd() && hDialog != m_main->GetSafeHwnd();
      }));
      ::PostMessageW(hDialog, WM_COMMAND, IDOK, 0);
    });
    page.SendMessage(WM_COMMAND, ID_MACRO_ADD, 0);
    g_vecMacros.clear();
    ASSERT_TRUE(LoadMacroFile(page.m_strMacroFile));
    ASSERT_EQ(g_vecMacros.size(), 1u);
    EXPECT_EQ(Utf8(g_vecMacros[0].strName), "Macro 1");
    EXPECT_EQ(answers.texts.size(), 1u);
  }
}

TEST_F(MacroPage, TheMenusDeleteActsWhileTheMainWindowOrThePageIsActiveOnly) {
  ScopedVirtualClock clock;
  CMacroDlg& page = Connected();
  page.m_strMacroFile = MacFile("delete.mac");
  struct Case {
    const char* name;
    CWnd* pActive;
    bool bDeleted;
  };
  const Case cases[] = {
      {"the page", &page, true},
      {"the main window", m_main.get(), true},
      {"another window of the program", &m_launcher, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_vecMacros = {MacroRecord::CreateNew(u"One"), MacroRecord::CreateNew(u"Two")};
    ASSERT_TRUE(SaveMacroFile(page.m_strMacroFile));
    page.ReloadMacroNames();
    page.m_lstMacros.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    page.m_nPopupSource = kPopupMacros;
    c.pActive->ShowWindow(SW_SHOW);
    c.pActive->SetForegroundWindow();
    PumpPending();
    ASSERT_EQ(::GetForegroundWindow(), c.pActive == &page ? m_main->GetSafeHwnd() : c.pActive->GetSafeHwnd());
    OkAnswerer boxes;
    page.SendMessage(WM_COMMAND, ID_MACRO_DELETE, 0);
    EXPECT_EQ(g_vecMacros.size(), c.bDeleted ? 1u : 2u);
  }
}

TEST_F(MacroPage, ChoosingAnotherMacroAfterDroppedEditsShowsTheFilesMacroFromTheNewList) {
  ScopedVirtualClock clock;
  CMacroDlg& page = Connected();
  page.m_strMacroFile = MacFile("choose.mac");
  MacroRecord first = MacroRecord::CreateNew(u"First");
  MacroRecord second = MacroRecord::CreateNew(u"Second");
  second.vecItems.push_back({MACRO_ITEM_DELAY, 700, 0, 0});
  g_vecMacros = {first, second};
  ASSERT_TRUE(SaveMacroFile(page.m_strMacroFile));
  page.ReloadMacroLists();
  // An edit not in the file, then a click on the second macro; the question is answered with
  // Cancel, which reads the file again.
  g_vecMacros[1].vecItems.push_back({MACRO_ITEM_DELAY, 5, 0, 0});
  g_bMacroModified = TRUE;
  page.m_lstMacros.SetItemState(0, 0, LVIS_SELECTED);
  page.m_lstMacros.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  MessageBoxWatcher boxes;  // closes the question: Cancel
  NMITEMACTIVATE click{};
  click.hdr.hwndFrom = page.m_lstMacros.GetSafeHwnd();
  click.hdr.idFrom = IDC_MACRO_LIST;
  click.hdr.code = NM_CLICK;
  click.iItem = 1;
  page.SendMessage(WM_NOTIFY, IDC_MACRO_LIST, reinterpret_cast<LPARAM>(&click));
  PumpPending();

  EXPECT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(page.m_nCurMacro, 1);
  EXPECT_EQ(g_vecMacros[1].vecItems, second.vecItems);
  EXPECT_EQ(page.m_lstItems.m_pItems, &g_vecMacros[1].vecItems);
  EXPECT_EQ(page.m_lstItems.GetItemCount(), 2);
  EXPECT_FALSE(g_bMacroModified);
}
}  // namespace

namespace {
TEST_F(MacroPage, SendReplacesByNameRefusesASeventhMacroAndWritesTheKeyboardEitherWay) {
  ScopedVirtualClock clock;
  CMacroDlg& page = Connected();
  page.m_strMacroFile = MacFile("send.mac");
  MacroRecord pc = MacroRecord::CreateNew(u"Two");
  pc.vecItems.push_back({MACRO_ITEM_KEY, 0x41 | (0x1E << 16), MACRO_KEY_DOWN, 0});
  g_vecMacros = {pc, MacroRecord::CreateNew(u"Seventh")};
  ASSERT_TRUE(SaveMacroFile(page.m_strMacroFile));
  CString strFull;
  strFull.LoadString(140);
  struct Case {
    int nRow;           // the PC macro sent
    std::size_t nSize;  // keyboard macros afterwards
    bool bRefused;
  };
  const Case cases[] = {{0, 6, false}, {1, 6, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nRow);
    g_vecDeviceMacros.clear();
    for (const char* name : {"One", "Two", "Three", "Four", "Five", "Six"}) g_vecDeviceMacros.push_back(KeyMacro(name, 1));
    const std::vector<DeviceMacro> before = g_vecDeviceMacros;
    page.ReloadMacroLists();
    for (int i = 0; i < 2; ++i) page.m_lstMacros.SetItemState(i, i == c.nRow ? LVIS_SELECTED : 0, LVIS_SELECTED);
    m_keyboard->ClearLog();
    MessageBoxWatcher boxes;

    page.SendMessage(WM_COMMAND, IDC_MACRO_SEND, 0);
    // The main window handles what the send posted (the profile save after a write) before the
    // next click, as its message loop does: left queued, that save would run inside the next
    // case's box and close it as it closes the wait box.
    PumpPending();

    ASSERT_EQ(g_vecDeviceMacros.size(), c.nSize);
    EXPECT_EQ(AnsiToMacroName(g_vecDeviceMacros[1].szName).ToUtf8(), "Two");
    if (c.bRefused) {
      EXPECT_EQ(g_vecDeviceMacros, before);
      ASSERT_EQ(boxes.texts.size(), 1u);
      EXPECT_TRUE(boxes.texts[0] == strFull);
    } else {
      EXPECT_NE(g_vecDeviceMacros[1], before[1]);  // replaced in place
      EXPECT_TRUE(boxes.texts.empty());
    }
    // The keyboard gets the list in both cases.
    const Bytes block = MacroBlockOf(g_vecDeviceMacros);
    const DWORD used = 4 + CalcMacroImageSize(g_vecDeviceMacros);
    EXPECT_EQ(Flash(used), Bytes(block.begin(), block.begin() + used));
  }
}

TEST_F(MacroPage, DeletingAllKeyboardMacrosWithNoneTellsSoAndSendsNothing) {
  ScopedVirtualClock clock;
  CMacroDlg& page = Connected();
  g_vecDeviceMacros.clear();
  MessageBoxWatcher boxes;
  page.DeleteAllDeviceMacros(TRUE);
  ASSERT_EQ(boxes.texts.size(), 1u);
  CString strNone;
  strNone.LoadString(316);
  EXPECT_TRUE(boxes.texts[0] == strNone);
  EXPECT_TRUE(Commands().empty());
}
}  // namespace

// ---- item editing on the page ---------------------------------------------------------------

namespace {

constexpr std::int32_t kKeyA = 0x41 | (0x1E << 16);
constexpr std::int32_t kKeyB = 0x42 | (0x30 << 16);
const MacroItem kStart{MACRO_ITEM_START, 0, 0, 0};
MacroItem Delay(std::int32_t ms) { return {MACRO_ITEM_DELAY, ms, 0, 0}; }
MacroItem Key(std::int32_t code, std::int32_t action) { return {MACRO_ITEM_KEY, code, action, 0}; }

class MacroItemPage : public MacroPage {
 protected:
  // The page showing one macro "Items" with these items, saved in its file.
  CMacroDlg& ShowItems(const std::vector<MacroItem>& items, const char* file = "items.mac") {
    CMacroDlg& page = Connected();
    page.m_strMacroFile = MacFile(file);
    MacroRecord rec = MacroRecord::CreateNew(u"Items");
    rec.vecItems = items;
    g_vecMacros = {rec};
    EXPECT_TRUE(SaveMacroFile(page.m_strMacroFile));
    page.ReloadMacroLists();
    EXPECT_EQ(page.m_lstItems.GetItemCount(), static_cast<int>(items.size()));
    return page;
  }
  static void Select(CMacroDlg& page, const std::vector<int>& rows) {
    for (int i = 0; i < page.m_lstItems.GetItemCount(); ++i) page.m_lstItems.SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
    for (int r : rows) page.m_lstItems.SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
  }
  static std::vector<int> Selected(CMacroDlg& page) {
    std::vector<int> rows;
    for (int r = page.m_lstItems.GetNextItem(-1, LVNI_SELECTED); r >= 0; r = page.m_lstItems.GetNextItem(r, LVNI_SELECTED))
      rows.push_back(r);
    return rows;
  }
  // The items of the macro as the file holds them.
  std::vector<MacroItem> FileItems(CMacroDlg& page) {
    const std::vector<MacroRecord> kept = g_vecMacros;
    const BOOL bModified = g_bMacroModified;
    std::vector<MacroItem> items;
    if (LoadMacroFile(page.m_strMacroFile) && !g_vecMacros.empty()) items = g_vecMacros[0].vecItems;
    g_vecMacros = kept;
    g_bMacroModified = bModified;
    page.m_lstItems.m_pItems = page.CurMacro() ? &page.CurMacro()->vecItems : nullptr;
    return items;
  }
  // The rows of the item list match the macro's items.
  static void ExpectRowsMatch(CMacroDlg& page) {
    const std::vector<MacroItem>& items = g_vecMacros[0].vecItems;
    ASSERT_EQ(page.m_lstItems.GetItemCount(), static_cast<int>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) {
      CString strText;
      EXPECT_EQ(Utf8(page.m_lstItems.GetItemText(static_cast<int>(i), 0)), Utf8(*FormatMacroItem(&strText, &items[i]))) << i;
    }
  }
};

TEST_F(MacroItemPage, TheItemCommandsChangeTheMacroMarkItModifiedAndSaveWhereTheyShould) {
  ScopedVirtualClock clock;
  const std::vector<MacroItem> items = {kStart, Delay(100), Key(kKeyA, MACRO_KEY_DOWN), Delay(200), Key(kKeyA, MACRO_KEY_UP)};
  struct Case {
    const char* name;
    UINT nCommand;
    std::vector<int> selected;
    std::vector<MacroItem> expected;
    std::vector<int> selectedAfter;
    bool bSaved;  // the file holds the result (else it still holds the original)
  };
  const Case cases[] = {
      {"delete one row", IDC_MACRO_DELETE_ITEM, {2}, {kStart, Delay(100), Delay(200), Key(kKeyA, MACRO_KEY_UP)}, {1}, false},
      {"delete several rows", IDC_MACRO_DELETE_ITEM, {1, 3}, {kStart, Key(kKeyA, MACRO_KEY_DOWN), Key(kKeyA, MACRO_KEY_UP)}, {0}, false},
      {"delete with only the start row", IDC_MACRO_DELETE_ITEM, {0}, items, {}, true},
      {"delete from the menu", ID_MACRO_ITEM_DELETE, {4}, {kStart, Delay(100), Key(kKeyA, MACRO_KEY_DOWN), Delay(200)}, {3}, false},
      {"delete all", ID_MACRO_ITEM_DELETE_ALL, {2}, {kStart}, {0}, false},
      {"up", IDC_MACRO_ITEM_UP, {2}, {kStart, Key(kKeyA, MACRO_KEY_DOWN), Delay(100), Delay(200), Key(kKeyA, MACRO_KEY_UP)}, {1}, true},
      {"up from row 1 does nothing", IDC_MACRO_ITEM_UP, {1}, items, {1}, true},
      {"down", IDC_MACRO_ITEM_DOWN, {3}, {kStart, Delay(100), Key(kKeyA, MACRO_KEY_DOWN), Key(kKeyA, MACRO_KEY_UP), Delay(200)}, {4}, true},
      {"down from the last row does nothing", IDC_MACRO_ITEM_DOWN, {4}, items, {4}, true},
      {"delay + by 10 %", IDC_MACRO_DELAY_PLUS, {2}, {kStart, Delay(110), Key(kKeyA, MACRO_KEY_DOWN), Delay(220), Key(kKeyA, MACRO_KEY_UP)}, {2}, true},
      {"delay - by 10 %", IDC_MACRO_DELAY_MINUS, {}, {kStart, Delay(90), Key(kKeyA, MACRO_KEY_DOWN), Delay(180), Key(kKeyA, MACRO_KEY_UP)}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMacroDlg& page = ShowItems(items);
    ASSERT_FALSE(g_bMacroModified);
    Select(page, c.selected);
    page.m_btnSave.EnableWindow(FALSE);
    m_main->SetForegroundWindow();
    PumpPending();

    page.SendMessage(WM_COMMAND, c.nCommand, 0);
    PumpPending();

    EXPECT_EQ(g_vecMacros[0].vecItems, c.expected);
    ExpectRowsMatch(page);
    EXPECT_EQ(Selected(page), c.selectedAfter);
    const bool bChanged = c.expected != items;
    // Every change is marked; a change that is saved is no longer pending.
    EXPECT_EQ(g_bMacroModified != FALSE, bChanged && !c.bSaved);
    EXPECT_EQ(FileItems(page), c.bSaved ? c.expected : items);
    if (bChanged) {
      EXPECT_TRUE(page.m_btnSave.IsWindowEnabled());
    }
  }
}
}  // namespace

namespace {
TEST_F(MacroItemPage, InsertionsExpandAndTheLimitsRefuseWithoutLosingTheOriginal) {
  ScopedVirtualClock clock;
  const MacroItem press = Key(kKeyB, MACRO_KEY_PRESS);
  const MacroItem single = Delay(50);
  struct Case {
    const char* name;
    int nItems;  // items of the macro (start item and delays)
    bool bReplace;
    MacroItem item;
    bool bAccepted;
    int nGrowth;
  };
  const Case cases[] = {
      {"a press below the limit", MACRO_MAX_ITEMS_FOR_PRESS - 1, false, press, true, 3},
      {"a press at 4,987", MACRO_MAX_ITEMS_FOR_PRESS, false, press, false, 0},
      {"a single item at 4,987", MACRO_MAX_ITEMS_FOR_PRESS, false, single, true, 1},
      {"a single item at 4,990", MACRO_MAX_ITEMS, false, single, false, 0},
      {"a press replacing a row at 4,988", MACRO_MAX_ITEMS_FOR_PRESS + 1, true, press, false, 0},
      {"a press replacing a row at 4,987", MACRO_MAX_ITEMS_FOR_PRESS, true, press, true, 2},
      {"a single item replacing a row at 4,990", MACRO_MAX_ITEMS, true, single, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<MacroItem> items(static_cast<std::size_t>(c.nItems), Delay(20));
    items[0] = kStart;
    CMacroDlg& page = ShowItems(items);
    MessageBoxWatcher boxes;
    const BOOL bDone = c.bReplace ? page.ReplaceItem(2, &c.item, FALSE) : page.InsertItem(2, &c.item, FALSE);
    EXPECT_EQ(bDone != FALSE, c.bAccepted);
    EXPECT_EQ(static_cast<int>(g_vecMacros[0].vecItems.size()), c.nItems + c.nGrowth);
    EXPECT_EQ(page.m_lstItems.GetItemCount(), c.nItems + c.nGrowth);
    if (!c.bAccepted) {
      // Refused: the box, and the macro as it was (a replaced row stays).
      EXPECT_EQ(g_vecMacros[0].vecItems, items);
      ASSERT_EQ(boxes.texts.size(), 1u);
      CString strLimit;
      strLimit.LoadString(IDS_MACRO_ITEM_LIMIT);
      EXPECT_TRUE(boxes.texts[0] == strLimit);
    } else {
      EXPECT_TRUE(boxes.texts.empty());
    }
  }
  // A key press inserted after row 2: down, the key pause, up; the up row is selected.
  CMacroDlg& page = ShowItems({kStart, Delay(100), Delay(200)});
  Select(page, {2});
  ASSERT_EQ(page.GetInsertIndex(), 3);
  ASSERT_TRUE(page.AddMacroItem(&press));
  const auto nPause = static_cast<std::int32_t>(g_AppIni && g_AppIni->KeyDelayTime ? g_AppIni->KeyDelayTime : 33);
  EXPECT_EQ(g_vecMacros[0].vecItems, (std::vector<MacroItem>{kStart, Delay(100), Delay(200), Key(kKeyB, MACRO_KEY_DOWN),
                                                             Delay(nPause), Key(kKeyB, MACRO_KEY_UP)}));
  EXPECT_EQ(Selected(page), std::vector<int>{5});
  EXPECT_TRUE(g_bMacroModified);
  ExpectRowsMatch(page);
}

TEST_F(MacroItemPage, UnsavedEditsSurviveACancelledItemDialogAndAReload) {
  ScopedVirtualClock clock;
  CGlobalObjects globals;  // the key code table the key dialog looks keys up in
  CMacroDlg& page = ShowItems({kStart, Delay(100), Delay(200), Delay(300)});
  // An edit not in the file.
  Select(page, {2});
  page.SendMessage(WM_COMMAND, IDC_MACRO_DELETE_ITEM, 0);
  const std::vector<MacroItem> edited = {kStart, Delay(100), Delay(300)};
  ASSERT_EQ(g_vecMacros[0].vecItems, edited);
  ASSERT_TRUE(g_bMacroModified);

  // Keys pressed while the key dialog is open wait in the dialog; Cancel drops them, not the edit.
  std::size_t nWhileOpen = 0;
  tv::platform::PostToUiThread([&] {
    ASSERT_TRUE(PumpUntil([] { return g_pAddKeyboard && g_pAddKeyboard->GetSafeHwnd(); }));
    g_pAddKeyboard->HandleKey(0x41, 0, 0x1E, TRUE);
    g_pAddKeyboard->HandleKey(0x41, 0, 0x1E, FALSE);
    nWhileOpen = g_vecMacros[0].vecItems.size();
    g_pAddKeyboard->PostMessage(WM_COMMAND, IDCANCEL, 0);
  });
  page.SendMessage(WM_COMMAND, IDC_MACRO_ADD_KEYBOARD, 0);
  EXPECT_EQ(nWhileOpen, edited.size());
  EXPECT_EQ(g_vecMacros[0].vecItems, edited);
  ExpectRowsMatch(page);
  EXPECT_TRUE(g_bMacroModified);

  // A reload of the page's lists (after a profile write) does not read the file over the edit.
  page.ReloadMacroLists();
  EXPECT_EQ(g_vecMacros[0].vecItems, edited);
  EXPECT_TRUE(g_bMacroModified);
  ExpectRowsMatch(page);

  // The key dialog's OK keeps its keys and saves the file.
  tv::platform::PostToUiThread([&] {
    ASSERT_TRUE(PumpUntil([] { return g_pAddKeyboard && g_pAddKeyboard->GetSafeHwnd(); }));
    g_pAddKeyboard->HandleKey(0x41, 0, 0x1E, TRUE);
    g_pAddKeyboard->HandleKey(0x41, 0, 0x1E, FALSE);
    g_pAddKeyboard->PostMessage(WM_COMMAND, IDOK, 0);
  });
  page.SendMessage(WM_COMMAND, IDC_MACRO_ADD_KEYBOARD, 0);
  EXPECT_EQ(g_vecMacros[0].vecItems.size(), edited.size() + 4);
  EXPECT_FALSE(g_bMacroModified);
  const std::vector<MacroItem> kept = g_vecMacros[0].vecItems;
  EXPECT_EQ(FileItems(page), kept);
}

// The key dialog shows the key pressed and puts it in once, on OK; a second stroke replaces the
// first. OK saves the file whether the dialog came from the item menu or the add button, as an
// edit's OK does.
TEST_F(MacroItemPage, TheKeyDialogShowsTheKeyAndAddsItOnceOnOkFromTheMenuOrTheButton) {
  ScopedVirtualClock clock;
  CGlobalObjects globals;
  const auto nPause = static_cast<std::int32_t>(g_AppIni && g_AppIni->KeyDelayTime ? g_AppIni->KeyDelayTime : 33);
  struct Case {
    const char* name;
    UINT nCommand;
  } cases[] = {{"item menu", ID_MACRO_ITEM_KEYBOARD}, {"add button", IDC_MACRO_ADD_KEYBOARD}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMacroDlg& page = ShowItems({kStart, Delay(100)});
    Select(page, {1});
    std::string shownAfterFirst, shownAfterSecond;
    std::size_t nWhileOpen = 0;
    tv::platform::PostToUiThread([&] {
      ASSERT_TRUE(PumpUntil([] { return g_pAddKeyboard && g_pAddKeyboard->GetSafeHwnd(); }));
      CString str;
      g_pAddKeyboard->HandleKey('A', 0, 0x1E, TRUE);
      g_pAddKeyboard->HandleKey('A', 1, 0x1E, FALSE);
      g_pAddKeyboard->m_editKey.GetWindowText(str);
      shownAfterFirst = Utf8(str);
      g_pAddKeyboard->HandleKey('B', 0, 0x30, TRUE);
      g_pAddKeyboard->HandleKey('B', 1, 0x30, FALSE);
      g_pAddKeyboard->m_editKey.GetWindowText(str);
      shownAfterSecond = Utf8(str);
      nWhileOpen = g_vecMacros[0].vecItems.size();
      g_pAddKeyboard->PostMessage(WM_COMMAND, IDOK, 0);
    });
    page.SendMessage(WM_COMMAND, c.nCommand, 0);
    PumpPending();
    EXPECT_EQ(shownAfterFirst, Utf8(GetKeyNameByHidUsage(GetHidUsageByVk(static_cast<DWORD>(kKeyA)))));
    EXPECT_EQ(shownAfterSecond, Utf8(GetKeyNameByHidUsage(GetHidUsageByVk(static_cast<DWORD>(kKeyB)))));
    EXPECT_EQ(nWhileOpen, 2u);
    const std::vector<MacroItem> expected = {kStart, Delay(100), Key(kKeyB, MACRO_KEY_DOWN), Delay(nPause),
                                             Key(kKeyB, MACRO_KEY_UP), Delay(nPause)};
    EXPECT_EQ(g_vecMacros[0].vecItems, expected);
    ExpectRowsMatch(page);
    EXPECT_FALSE(g_bMacroModified);
    EXPECT_EQ(FileItems(page), expected);
  }
}

TEST_F(MacroItemPage, DelayToolsWriteTheFileOnceAndTheRepeatCountAppliesOnEnterOrLeavingTheField) {
  ScopedVirtualClock clock;
  // Delay + over three delays with a file that cannot be written: one attempt, one message.
  {
    CMacroDlg& page = ShowItems({kStart, Delay(100), Delay(200), Delay(300)});
    page.m_strMacroFile = MacFile("missing/folder/x.mac");
    MessageBoxWatcher boxes;
    page.SendMessage(WM_COMMAND, IDC_MACRO_DELAY_PLUS, 0);
    EXPECT_EQ(g_vecMacros[0].vecItems, (std::vector<MacroItem>{kStart, Delay(110), Delay(220), Delay(330)}));
    EXPECT_EQ(boxes.texts.size(), 1u);
    EXPECT_TRUE(g_bMacroModified);
  }
  // The delay percentage: 1..100, anything else 33.
  {
    CMacroDlg& page = ShowItems({kStart, Delay(100)});
    for (const auto& [text, shown] : std::vector<std::pair<const char16_t*, const char*>>{{u"50", "50"}, {u"150", "33"}, {u"", "33"}}) {
      page.m_edtDelayPercent.SetWindowText(text);
      CString strShown;
      page.m_edtDelayPercent.GetWindowText(strShown);
      EXPECT_EQ(Utf8(strShown), shown);
      EXPECT_EQ(page.m_nDelayPercent, std::stoi(shown));
    }
  }

  // The repeat count of a macro the keyboard holds: typing alone changes nothing; Enter saves
  // and sends once; leaving the field afterwards does neither again.
  MessageBoxWatcher boxes;  // none expected
  CMacroDlg& page = ShowItems({kStart, Key(kKeyA, MACRO_KEY_DOWN), Delay(40), Key(kKeyA, MACRO_KEY_UP)});
  g_vecDeviceMacros = {KeyMacro("Items", 2)};
  page.ReloadMacroLists();
  const DWORD dwBefore = g_vecMacros[0].dwRepeat;
  m_keyboard->ClearLog();
  page.m_edtRepeatCount.SetFocus();
  for (const char16_t* typed : {u"5", u"57"}) page.m_edtRepeatCount.SetWindowText(typed);
  PumpPending();
  EXPECT_EQ(g_vecMacros[0].dwRepeat, dwBefore);
  EXPECT_EQ(Count(0x07), 0u);

  m_main->m_bConnected = 1;
  MSG enter{page.m_edtRepeatCount.GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  EXPECT_TRUE(page.PreTranslateMessage(&enter));
  PumpPending();
  EXPECT_EQ(g_vecMacros[0].dwRepeat, 57u << 16 | MACRO_REPEAT_COUNT);
  EXPECT_FALSE(g_bMacroModified);
  EXPECT_EQ(Count(0x07), 1u);

  page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MACRO_REPEAT_COUNT, EN_KILLFOCUS),
                   reinterpret_cast<LPARAM>(page.m_edtRepeatCount.GetSafeHwnd()));
  PumpPending();
  EXPECT_EQ(Count(0x07), 1u);

  // A count of 0 is 1.
  page.m_edtRepeatCount.SetWindowText(u"0");
  page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MACRO_REPEAT_COUNT, EN_KILLFOCUS),
                   reinterpret_cast<LPARAM>(page.m_edtRepeatCount.GetSafeHwnd()));
  PumpPending();
  EXPECT_EQ(g_vecMacros[0].dwRepeat, 1u << 16 | MACRO_REPEAT_COUNT);

  // Infinite: the word keeps the count and the macro goes to the keyboard again.
  m_main->m_bConnected = 1;
  m_keyboard->ClearLog();
  page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MACRO_REPEAT_INFINITE, BN_CLICKED), 0);
  PumpPending();
  EXPECT_EQ(g_vecMacros[0].dwRepeat, 1u << 16 | MACRO_REPEAT_INFINITE);
  EXPECT_EQ(Count(0x07), 1u);
  EXPECT_FALSE(page.m_edtRepeatCount.IsWindowEnabled());
  for (const CString& text : boxes.texts) ADD_FAILURE() << text.ToUtf8();
}
}  // namespace

namespace {
// Editing a delay row and pressing OK without a change leaves the macro and its file as they
// were, whatever the delay's form: a clock time, a wait for a key, a plain delay with a spread.
TEST_F(MacroItemPage, EditingADelayWithoutAChangeLeavesTheFileAsItWas) {
  ScopedVirtualClock clock;
  CGlobalObjects globals;  // the key code table the wait-for-key text looks the key up in
  const std::vector<MacroItem> items = {kStart,
                                        {MACRO_ITEM_DELAY, 13 * 3600000 + 5 * 60000 + 9 * 1000, 0x07, 0},
                                        {MACRO_ITEM_DELAY, 0x41 | static_cast<std::int32_t>(MACRO_WAITKEY_RELEASE), 0x10, 0},
                                        {MACRO_ITEM_DELAY, 1500, 0, 4}};
  CMacroDlg& page = ShowItems(items);
  const auto fileBytes = [&] {
    std::ifstream in(fs::path(Utf8(page.m_strMacroFile)), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const Bytes before = fileBytes();
  ASSERT_FALSE(before.empty());
  for (int row = 1; row < static_cast<int>(items.size()); ++row) {
    SCOPED_TRACE(row);
    Select(page, {row});
    tv::platform::PostToUiThread([&] {
      HWND hDialog = nullptr;
      ASSERT_TRUE(PumpUntil([&] {
        hDialog = ::GetForegroundWindow();
        return hDialog && hDialog != page.GetSafeHwnd() && hDialog != m_main->GetSafeHwnd() &&
               ::GetDlgItem(hDialog, IDC_ITEM_DELAY_EDIT);
      }));
      ::PostMessageW(hDialog, WM_COMMAND, IDOK, 0);
    });
    page.SendMessage(WM_COMMAND, IDC_MACRO_EDIT_ITEM, 0);
    EXPECT_EQ(g_vecMacros[0].vecItems, items);
    EXPECT_EQ(FileItems(page), items);
    EXPECT_EQ(fileBytes(), before);
    ExpectRowsMatch(page);
  }
}

// Every repeat mode takes the count the edit shows, not the count the macro had: a count typed
// and then a click on "infinite" or "while held" keeps the typed count in the word and in the file.
TEST_F(MacroItemPage, EveryRepeatModeTakesTheCountOfTheEdit) {
  ScopedVirtualClock clock;
  struct Case {
    UINT nRadio;
    DWORD dwMode;
  };
  const Case cases[] = {{IDC_MACRO_REPEAT_INFINITE, MACRO_REPEAT_INFINITE},
                        {IDC_MACRO_REPEAT_HELD, MACRO_REPEAT_WHILE_HELD},
                        {IDC_MACRO_REPEAT_TIMES, MACRO_REPEAT_COUNT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nRadio);
    CMacroDlg& page = ShowItems({kStart, Delay(100)});
    g_vecMacros[0].dwRepeat = 5u << 16 | MACRO_REPEAT_COUNT;
    ASSERT_TRUE(SaveMacroFile(page.m_strMacroFile));
    page.ReloadMacroLists();
    CString strShown;
    page.m_edtRepeatCount.GetWindowText(strShown);
    ASSERT_EQ(Utf8(strShown), "5");

    page.m_edtRepeatCount.SetWindowText(u"9");
    page.SendMessage(WM_COMMAND, MAKEWPARAM(c.nRadio, BN_CLICKED), 0);
    PumpPending();

    const DWORD dwExpected = 9u << 16 | c.dwMode;
    EXPECT_EQ(g_vecMacros[0].dwRepeat, dwExpected);
    EXPECT_FALSE(g_bMacroModified);
    const std::vector<MacroRecord> shown = g_vecMacros;
    ASSERT_TRUE(LoadMacroFile(page.m_strMacroFile));
    ASSERT_EQ(g_vecMacros.size(), 1u);
    EXPECT_EQ(g_vecMacros[0].dwRepeat, dwExpected);
    g_vecMacros = shown;
  }
}
}  // namespace

namespace {
TEST_F(MacroItemPage, DragMovesTheSelectedItemsADropOutsideDeletesThemAndEditReplacesTheRow) {
  ScopedVirtualClock clock;
  const std::vector<MacroItem> items = {kStart, Delay(100), Delay(200), Delay(300)};
  CMacroDlg& page = ShowItems(items);

  // Row 0 cannot be dragged.
  Select(page, {0});
  NMLISTVIEW drag{};
  drag.hdr.hwndFrom = page.m_lstItems.GetSafeHwnd();
  drag.hdr.idFrom = IDC_MACRO_ITEM_LIST;
  drag.hdr.code = LVN_BEGINDRAG;
  drag.iItem = 0;
  page.SendMessage(WM_NOTIFY, IDC_MACRO_ITEM_LIST, reinterpret_cast<LPARAM>(&drag));
  EXPECT_EQ(page.m_nDragItem, -1);

  // A drop on row 3 moves row 1 there; the list is modified, the file not yet written.
  Select(page, {1});
  page.MoveItems(1, 3);
  EXPECT_EQ(g_vecMacros[0].vecItems, (std::vector<MacroItem>{kStart, Delay(200), Delay(300), Delay(100)}));
  EXPECT_EQ(Selected(page), std::vector<int>{3});
  EXPECT_TRUE(g_bMacroModified);
  EXPECT_EQ(FileItems(page), items);
  ExpectRowsMatch(page);

  // A drag released outside the item list deletes the dragged item.
  Select(page, {2});
  drag.iItem = 2;
  page.SendMessage(WM_NOTIFY, IDC_MACRO_ITEM_LIST, reinterpret_cast<LPARAM>(&drag));
  ASSERT_EQ(page.m_nDragItem, 2);
  page.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(page.m_nDragItem, -1);
  EXPECT_EQ(g_vecMacros[0].vecItems, (std::vector<MacroItem>{kStart, Delay(200), Delay(100)}));
  ExpectRowsMatch(page);

  // Edit: the delay dialog over row 1; OK replaces the row and writes the file.
  Select(page, {1});
  tv::platform::PostToUiThread([&] {
    HWND hDialog = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
      hDialog = ::GetForegroundWindow();
      return hDialog && hDialog != page.GetSafeHwnd() && hDialog != m_main->GetSafeHwnd();
    }));
    CWnd* pEdit = CWnd::FromHandle(::GetDlgItem(hDialog, IDC_ITEM_DELAY_EDIT));
    ASSERT_NE(pEdit, nullptr);
    pEdit->SetWindowText(u"750");
    ::PostMessageW(hDialog, WM_COMMAND, IDOK, 0);
  });
  page.SendMessage(WM_COMMAND, IDC_MACRO_EDIT_ITEM, 0);
  const std::vector<MacroItem> edited = {kStart, Delay(750), Delay(100)};
  EXPECT_EQ(g_vecMacros[0].vecItems, edited);
  EXPECT_FALSE(g_bMacroModified);
  EXPECT_EQ(FileItems(page), edited);
  ExpectRowsMatch(page);
}
}  // namespace

namespace {
TEST_F(MacroItemPage, RecordingHidesTheMainWindowAndThePageForRealAndShowsThemAgain) {
  CMacroDlg& page = Connected();
  m_main->ShowWindow(SW_SHOW);
  page.ShowWindow(SW_SHOW);
  g_pRecordOwner = &page;
  CRect rcBefore;
  m_main->GetWindowRect(&rcBefore);
  ShowMainWindowForRecording(FALSE);
  EXPECT_FALSE(m_main->IsWindowVisible());
  EXPECT_FALSE(page.IsWindowVisible());
  CRect rcHidden;
  m_main->GetWindowRect(&rcHidden);
  // Hidden, not parked off the screen.
  EXPECT_GE(rcHidden.left, 0);
  ShowMainWindowForRecording(TRUE);
  EXPECT_TRUE(m_main->IsWindowVisible());
  EXPECT_TRUE(page.IsWindowVisible());
  g_pRecordOwner = nullptr;
}
}  // namespace
