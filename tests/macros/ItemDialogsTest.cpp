// The item dialogs (delay, key, mouse) and the key picker: the items they make, their checks,
// the picker's usage table, and how each looks.
#include <gtest/gtest.h>

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "UiTestSupport.h"
#include "UiToolkitSupport.h"
#include "keys/GlobalObjects.h"
#include "keys/KeyCodeTable.h"
#include "macros/AddDelay.h"
#include "macros/AddKeyboard.h"
#include "macros/AddMouse.h"
#include "macros/AppIni.h"
#include "macros/KeyLookups.h"
#include "macros/KeyboardAdd.h"
#include "macros/MacroDialogFrame.h"
#include "macros/MacroDialogs.h"
#include "macros/MacroGlobals.h"
#include "res/ResourceIds.h"
#include "support/PrivateUserFolders.h"

namespace {

std::vector<UINT> g_messages;
void CollectMessage(UINT n) { g_messages.push_back(n); }

class FakeTarget : public IMacroItemTarget {
 public:
  std::vector<MacroItem> keyItems, mouseItems;
  int GetInsertIndex() override { return 1; }
  BOOL InsertItem(int, const MacroItem* p, BOOL) override {
    mouseItems.push_back(*p);
    return TRUE;
  }
  BOOL AddMacroItem(const MacroItem* p) override {
    keyItems.push_back(*p);
    return TRUE;
  }
  BOOL AddMouseMacroItem(const MacroItem* p) override {
    mouseItems.push_back(*p);
    return TRUE;
  }
};

MacroItem KeyItem(UINT usage, int action) {
  return {MACRO_ITEM_KEY, static_cast<std::int32_t>(g_KeyCodeTable[FindKeyIndexByHidUsage(usage)].GetKeyCode()), action, 0};
}
MacroItem Delay(int ms) { return {MACRO_ITEM_DELAY, ms, 0, 0}; }

class ItemDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    CGlobalObjectSlots rows;
    FillMacroGlobalSlots(rows);
    FillMacroDialogGlobalSlots(rows);
    m_pGlobals = std::make_unique<CGlobalObjects>(rows);
    g_AppIni->KeyDelayTime = 33;
    g_AppIni->Serialize(TRUE);
    g_pMacroItemTarget = &m_target;
    g_messages.clear();
    SetMacroDialogMessageSink(&CollectMessage);
  }
  void TearDown() override {
    SetMacroDialogMessageSink(nullptr);
    g_pMacroItemTarget = nullptr;
    m_pGlobals.reset();
  }
  // Runs dlg modally; step(n) is called every 30 ms with n = 0, 1, 2, ... while it is open.
  INT_PTR RunModal(CDialogEx& dlg, const std::function<void(int)>& step) {
    int n = 0;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
      if (dlg.m_hWnd) step(n++);
    });
    driver.start(30);
    const INT_PTR r = dlg.DoModal();
    driver.stop();
    tv::test::PumpPending();
    return r;
  }

  tv::test::PrivateUserFolders m_folders;
  std::unique_ptr<CGlobalObjects> m_pGlobals;
  FakeTarget m_target;
};

TEST(ItemDelayRule, RangeAndLiveLimits) {
  struct Case {
    const char16_t* text;
    bool accepted;
    DWORD clamped;
  };
  const Case cases[] = {{u"9", false, 10},     {u"10", true, 10},       {u"65535", true, 65535},
                        {u"65536", false, 65535}, {u"-1", false, 65535}, {u"5", false, 10},
                        {u"abc", false, 10},   {u"", false, 10},        {u"1500", true, 1500}};
  for (const auto& c : cases) {
    EXPECT_EQ(ParseItemDelay(c.text).has_value(), c.accepted) << CString(c.text).ToUtf8();
    EXPECT_EQ(ClampItemDelay(c.text), c.clamped) << CString(c.text).ToUtf8();
  }
}

TEST_F(ItemDialogs, DelayDialogRefusesOutOfRangeAndRemembersTheLastValue) {
  CAddDelay dlg;
  const INT_PTR r = RunModal(dlg, [&](int n) {
    switch (n) {
      case 0:
        tv::test::SaveScreenshot(dlg.m_hWnd, "macros_delay_dialog");
        dlg.m_editDelay.SetWindowText(u"9");
        dlg.SendMessage(WM_COMMAND, IDOK, 0);
        break;
      case 1:
        dlg.m_editDelay.SetWindowText(u"65536");
        dlg.SendMessage(WM_COMMAND, IDOK, 0);
        break;
      case 2:
        dlg.m_editDelay.SetWindowText(u"65535");
        dlg.SendMessage(WM_COMMAND, IDOK, 0);
        break;
      default:
        break;
    }
  });
  EXPECT_EQ(r, IDOK);
  EXPECT_EQ(g_messages, (std::vector<UINT>{IDS_DELAY_RANGE, IDS_DELAY_RANGE}));
  EXPECT_EQ(dlg.m_item, Delay(65535));
  EXPECT_EQ(g_AppIni->DelayTime, 65535u);
  // The next "Add Delay" starts from it.
  CAddDelay next;
  CString shown;
  RunModal(next, [&](int) {
    next.m_editDelay.GetWindowText(shown);
    next.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(shown.ToUtf8(), "65535");
}

// An item opened for editing shows its own form and value first, and OK without a change
// returns it byte for byte: a clock-time or wait-for-key delay must not become a plain one, a
// random spread must not be dropped, a value from an imported file must not be refused.
TEST_F(ItemDialogs, DelayDialogShowsTheItemInItsOwnFormAndOkUnchangedKeepsIt) {
  constexpr std::int32_t kWaitA = 0x41;
  constexpr std::int32_t kWaitCtrlShiftAUp =
      0x41 | MACRO_WAITKEY_RELEASE | MACRO_WAITKEY_MODIFIERS | MACRO_WAITKEY_CTRL | MACRO_WAITKEY_SHIFT;
  CString strClock, strWaitKey;
  strClock.LoadString(IDS_DELAY_CLOCK_KIND);
  strWaitKey.LoadString(171);
  struct Case {
    const char* name;
    MacroItem item;
    const char16_t* shown;
    CString kind;  // the line under the edit
    bool readOnly;
  };
  const Case cases[] = {
      {"plain", {MACRO_ITEM_DELAY, 1500, 0, 0}, u"1500", u"10 ~ 65535", false},
      {"plain with a random spread", {MACRO_ITEM_DELAY, 1500, 0, 7}, u"1500", u"10 ~ 65535", false},
      {"plain below the range (imported)", {MACRO_ITEM_DELAY, 5, 0, 0}, u"5", u"10 ~ 65535", false},
      {"clock, hours minutes seconds", {MACRO_ITEM_DELAY, 13 * 3600000 + 5 * 60000 + 9 * 1000 + 250, 0x07, 0},
       u"13:05:09", strClock, false},
      {"clock, minutes seconds", {MACRO_ITEM_DELAY, 5 * 60000 + 30 * 1000, 0x05, 0}, u"--:05:30", strClock, false},
      {"clock, seconds", {MACRO_ITEM_DELAY, 42 * 1000, 0x03, 0}, u"--:--:42", strClock, false},
      {"clock, no part", {MACRO_ITEM_DELAY, 0, 0x01, 0}, u"--:--:--", strClock, false},
      {"wait for a press", {MACRO_ITEM_DELAY, kWaitA, 0x10, 0}, u"A Down", strWaitKey, true},
      {"wait for a release with modifiers", {MACRO_ITEM_DELAY, kWaitCtrlShiftAUp, 0x10, 0}, u"Ctrl+Shift+A Up",
       strWaitKey, true},
      {"a form this program does not know", {MACRO_ITEM_DELAY, 1234, 0x20, 0}, u"1234", u"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_messages.clear();
    CAddDelay dlg;
    dlg.m_item = c.item;
    CString shown;
    bool readOnly = false;
    const INT_PTR r = RunModal(dlg, [&](int n) {
      if (n != 0) return;
      dlg.m_editDelay.GetWindowText(shown);
      readOnly = (dlg.m_editDelay.GetStyle() & ES_READONLY) != 0;
      if (c.item.nData1 == kWaitCtrlShiftAUp) tv::test::SaveScreenshot(dlg.m_hWnd, "macros_delay_dialog_wait_key");
      if (c.item.nData2 == 0x07) tv::test::SaveScreenshot(dlg.m_hWnd, "macros_delay_dialog_clock_time");
      dlg.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(shown.ToUtf8(), CString(c.shown).ToUtf8());
    EXPECT_EQ(dlg.m_strKind.ToUtf8(), c.kind.ToUtf8());
    EXPECT_EQ(readOnly, c.readOnly);
    EXPECT_EQ(r, IDOK);
    EXPECT_EQ(dlg.m_item, c.item);
    EXPECT_TRUE(g_messages.empty());
  }
}

// A change is taken in the item's own form: a plain delay keeps its random spread, a clock time
// keeps being a clock time with the parts typed; what is not a time of day is refused and the
// dialog stays open.
TEST_F(ItemDialogs, DelayDialogTakesAChangeInTheItemsOwnForm) {
  struct Case {
    const char* name;
    MacroItem item;
    std::vector<const char16_t*> typed;  // each followed by OK
    MacroItem result;
    std::vector<UINT> messages;
  };
  const Case cases[] = {
      {"plain keeps its spread", {MACRO_ITEM_DELAY, 1500, 0, 7}, {u"9", u"2000"}, {MACRO_ITEM_DELAY, 2000, 0, 7},
       {IDS_DELAY_RANGE}},
      {"clock to hours minutes seconds", {MACRO_ITEM_DELAY, 5 * 60000, 0x05, 0}, {u"07:15:00"},
       {MACRO_ITEM_DELAY, 7 * 3600000 + 15 * 60000, 0x07, 0}, {}},
      {"clock to seconds only", {MACRO_ITEM_DELAY, 5 * 60000, 0x07, 0}, {u"24:00:00", u"12:--:05", u"2000", u" --:--:5 "},
       {MACRO_ITEM_DELAY, 5000, 0x03, 0}, {IDS_DELAY_CLOCK_RANGE, IDS_DELAY_CLOCK_RANGE, IDS_DELAY_CLOCK_RANGE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_messages.clear();
    CAddDelay dlg;
    dlg.m_item = c.item;
    const INT_PTR r = RunModal(dlg, [&](int n) {
      if (n >= static_cast<int>(c.typed.size())) return;
      dlg.m_editDelay.SetWindowText(c.typed[static_cast<std::size_t>(n)]);
      dlg.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(r, IDOK);
    EXPECT_EQ(dlg.m_item, c.result);
    EXPECT_EQ(g_messages, c.messages);
  }
}

// Typed key by key into the dialog, as a person does: each form can be typed in the item's own
// kind, and what is out of range is refused with the dialog left open.
TEST_F(ItemDialogs, DelayDialogTakesWhatIsTypedKeyByKey) {
  struct Case {
    const char* name;
    MacroItem item;
    const char* typed;
    bool accepted;
    MacroItem result;  // when accepted
    UINT refusal;      // when not
  };
  const MacroItem clock{MACRO_ITEM_DELAY, 5 * 60000, 0x07, 0};
  const Case cases[] = {
      {"plain ms", Delay(100), "250", true, Delay(250), 0},
      {"plain below 10", Delay(100), "9", false, {}, IDS_DELAY_RANGE},
      {"plain above 65535", Delay(100), "65536", false, {}, IDS_DELAY_RANGE},
      {"hh:mm:ss", clock, "07:05:00", true, {MACRO_ITEM_DELAY, 7 * 3600000 + 5 * 60000, 0x07, 0}, 0},
      {"--:mm:ss", clock, "--:05:30", true, {MACRO_ITEM_DELAY, 5 * 60000 + 30000, 0x05, 0}, 0},
      {"hours out of range", clock, "24:00:00", false, {}, IDS_DELAY_CLOCK_RANGE},
      {"minutes out of range", clock, "12:60:00", false, {}, IDS_DELAY_CLOCK_RANGE},
      {"a plain number for a clock time", clock, "2000", false, {}, IDS_DELAY_CLOCK_RANGE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_messages.clear();
    CAddDelay dlg;
    dlg.m_item = c.item;
    CString shown;
    const INT_PTR r = RunModal(dlg, [&](int n) {
      if (n == 0) {
        dlg.m_editDelay.SetFocus();
        dlg.m_editDelay.SetSel(0, -1);
        tv::test::Type(dlg.m_hWnd, QString::fromLatin1(c.typed));
        dlg.m_editDelay.GetWindowText(shown);
        dlg.SendMessage(WM_COMMAND, IDOK, 0);
      } else {
        dlg.EndDialog(IDCANCEL);
      }
    });
    EXPECT_EQ(shown.ToUtf8(), c.typed);
    EXPECT_EQ(r, c.accepted ? IDOK : IDCANCEL);
    if (c.accepted) {
      EXPECT_EQ(dlg.m_item, c.result);
    }
    EXPECT_EQ(g_messages, c.accepted ? std::vector<UINT>{} : std::vector<UINT>{c.refusal});
  }
}

TEST(DelayClockTime, TheTypedFormsAndTheirParts) {
  struct Case {
    const char16_t* text;
    bool accepted;
    std::int32_t ms;
    std::int32_t mode;
  };
  const Case cases[] = {
      {u"23:59:59", true, 23 * 3600000 + 59 * 60000 + 59000, 0x07},
      {u"0:0:0", true, 0, 0x07},
      {u"--:59:01", true, 59 * 60000 + 1000, 0x05},
      {u"--:--:00", true, 0, 0x03},
      {u"--:--:--", true, 0, 0x01},
      {u"24:00:00", false, 0, 0},
      {u"00:60:00", false, 0, 0},
      {u"00:00:60", false, 0, 0},
      {u"12:--:05", false, 0, 0},
      {u"12:30:--", false, 0, 0},
      {u"12:30", false, 0, 0},
      {u"12:30:00:00", false, 0, 0},
      {u"123:00:00", false, 0, 0},
      {u"-1:00:00", false, 0, 0},
      {u"", false, 0, 0},
  };
  for (const Case& c : cases) {
    const MacroItem before{MACRO_ITEM_DELAY, 4242, 0x101, 3};  // a display bit above the mode byte stays
    MacroItem item = before;
    EXPECT_EQ(ParseDelayClockTime(c.text, item) != FALSE, c.accepted) << CString(c.text).ToUtf8();
    const MacroItem expected = c.accepted ? MacroItem{MACRO_ITEM_DELAY, c.ms, 0x100 | c.mode, 3} : before;
    EXPECT_EQ(item, expected) << CString(c.text).ToUtf8();
    if (c.accepted) {
      EXPECT_EQ(ParseDelayClockTime(FormatDelayClockTime(item), item), TRUE);
      EXPECT_EQ(item, expected) << CString(c.text).ToUtf8();
    }
  }
}

TEST_F(ItemDialogs, KeyDialogAddModeEntersPressesAndReleases) {
  CAddKeyboard dlg;  // no window: the key steps alone
  dlg.HandleKey('A', 0, 0x1E, TRUE);
  dlg.HandleKey('A', 0, 0x1E, TRUE);  // auto-repeat
  dlg.HandleKey('A', 1, 0x1E, FALSE);
  // Nothing reaches the macro before OK.
  EXPECT_TRUE(m_target.keyItems.empty());
  EXPECT_EQ(dlg.StrokeText().ToUtf8(), GetKeyNameByHidUsage(0x04).ToUtf8());
  ASSERT_TRUE(dlg.CommitStroke());
  EXPECT_EQ(m_target.keyItems, (std::vector<MacroItem>{KeyItem(0x04, 1), Delay(33), KeyItem(0x04, 2), Delay(33)}));
  // Committed once: a second OK adds nothing more.
  ASSERT_TRUE(dlg.CommitStroke());
  EXPECT_EQ(m_target.keyItems.size(), 4u);

  // Seven keys held: the seventh press adds nothing; its release is a whole press.
  m_target.keyItems.clear();
  const UINT vks[] = {'Q', 'W', 'E', 'R', 'T', 'Y', 'U'};
  const UINT scans[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16};
  for (int i = 0; i < 7; ++i) dlg.HandleKey(vks[i], 0, scans[i], TRUE);
  EXPECT_EQ(dlg.m_vecStroke.size(), 6u);
  dlg.HandleKey('U', 1, 0x16, FALSE);
  EXPECT_EQ(std::vector<MacroItem>(dlg.m_vecStroke.begin() + 6, dlg.m_vecStroke.end()),
            (std::vector<MacroItem>{KeyItem(0x18, 1), KeyItem(0x18, 2)}));
  // OK while the six are still held lets them go in the macro too, last pressed first.
  ASSERT_TRUE(dlg.CommitStroke());
  ASSERT_EQ(m_target.keyItems.size(), 2u * 14);
  EXPECT_EQ(m_target.keyItems[16], KeyItem(0x1C, 2));  // "Y"
  EXPECT_EQ(m_target.keyItems[26], KeyItem(0x14, 2));  // "Q"

  // The right-hand Ctrl comes as the generic Ctrl with the E0 flag.
  m_target.keyItems.clear();
  CAddKeyboard fresh;
  fresh.HandleKey(0x11, RI_KEY_E0, 0x1D, TRUE);
  ASSERT_FALSE(fresh.m_vecStroke.empty());
  EXPECT_EQ(GetHidUsageByVk(static_cast<DWORD>(fresh.m_vecStroke[0].nData1)), 0xE4);
  // A key with no row adds nothing.
  fresh.m_vecStroke.clear();
  fresh.HandleKey(0xAD, 0, 0, TRUE);
  EXPECT_TRUE(fresh.m_vecStroke.empty());
}

// A stroke runs from the first press until every key is up; the field names its keys, and the
// next stroke replaces it (pressing a key twice does not add it twice).
TEST_F(ItemDialogs, KeyDialogStrokesAndWhatTheFieldShows) {
  const CString ctrl = GetKeyNameByHidUsage(0xE0), c = GetKeyNameByHidUsage(0x06), a = GetKeyNameByHidUsage(0x04);
  struct Event {
    UINT vk, scan;
    BOOL bPress;
  };
  struct Case {
    const char* what;
    std::vector<Event> events;
    std::string shown;
    std::vector<MacroItem> stroke;
  } cases[] = {
      {"one key", {{'A', 0x1E, TRUE}, {'A', 0x1E, FALSE}}, a.ToUtf8(), {KeyItem(0x04, 1), KeyItem(0x04, 2)}},
      {"the same key twice", {{'A', 0x1E, TRUE}, {'A', 0x1E, FALSE}, {'A', 0x1E, TRUE}, {'A', 0x1E, FALSE}}, a.ToUtf8(),
       {KeyItem(0x04, 1), KeyItem(0x04, 2)}},
      {"a combination", {{0x11, 0x1D, TRUE}, {'C', 0x2E, TRUE}, {'C', 0x2E, FALSE}, {0x11, 0x1D, FALSE}},
       (ctrl + u" + " + c).ToUtf8(), {KeyItem(0xE0, 1), KeyItem(0x06, 1), KeyItem(0x06, 2), KeyItem(0xE0, 2)}},
      {"another key after a combination", {{0x11, 0x1D, TRUE}, {'C', 0x2E, TRUE}, {'C', 0x2E, FALSE}, {0x11, 0x1D, FALSE},
        {'A', 0x1E, TRUE}, {'A', 0x1E, FALSE}}, a.ToUtf8(), {KeyItem(0x04, 1), KeyItem(0x04, 2)}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    CAddKeyboard dlg;
    for (const Event& e : k.events) dlg.HandleKey(e.vk, e.bPress ? 0 : 1, e.scan, e.bPress);
    EXPECT_EQ(dlg.StrokeText().ToUtf8(), k.shown);
    EXPECT_EQ(dlg.m_vecStroke, k.stroke);
  }
  // The picker's key is a stroke of its own, shown alone.
  CAddKeyboard dlg;
  dlg.HandleKey('A', 0, 0x1E, TRUE);
  ASSERT_TRUE(dlg.EnterPickedKey(0x06));
  EXPECT_EQ(dlg.StrokeText().ToUtf8(), c.ToUtf8());
  EXPECT_EQ(dlg.m_vecStroke, (std::vector<MacroItem>{KeyItem(0x06, 1), KeyItem(0x06, 2)}));
  EXPECT_TRUE(m_target.keyItems.empty());
}

TEST_F(ItemDialogs, KeyDialogPickModeKeepsTheAction) {
  CAddKeyboard dlg;
  dlg.m_bPickMode = TRUE;
  dlg.m_item = KeyItem(0x04, MACRO_KEY_UP);
  g_nLastKeyAction = MACRO_KEY_UP;
  dlg.HandleKey('B', 0, 0x30, TRUE);
  dlg.HandleKey('B', 1, 0x30, FALSE);  // releases are ignored
  dlg.HandleKey('C', 0, 0x2E, TRUE);   // the last one wins
  EXPECT_EQ(dlg.m_item, KeyItem(0x06, MACRO_KEY_UP));
  EXPECT_TRUE(m_target.keyItems.empty());
  EXPECT_TRUE(dlg.EnterPickedKey(0x14));  // "Q" from the picker
  EXPECT_EQ(dlg.m_item, KeyItem(0x14, MACRO_KEY_UP));
  EXPECT_FALSE(dlg.EnterPickedKey(0xFF));
}

TEST_F(ItemDialogs, KeyDialogWindow) {
  CAddKeyboard dlg;
  const INT_PTR r = RunModal(dlg, [&](int n) {
    if (n == 0) tv::test::SaveScreenshot(dlg.m_hWnd, "macros_key_dialog");
    if (n == 1) {
      // Enter and Esc do nothing to it.
      ::SendMessageW(dlg.m_editKey.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
      dlg.m_editDelay.SetWindowText(u"5");
      dlg.SendMessage(WM_COMMAND, IDOK, 0);
    }
    if (n == 2) {
      dlg.m_editDelay.SetWindowText(u"40");
      dlg.SendMessage(WM_COMMAND, IDOK, 0);
    }
  });
  EXPECT_EQ(r, IDOK);
  EXPECT_EQ(g_messages, std::vector<UINT>{IDS_DELAY_RANGE});
  EXPECT_EQ(g_AppIni->KeyDelayTime, 40u);
}

TEST(MouseItemChoices, FlagsBuilderAndItsInverse) {
  struct Case {
    const char* name;
    MouseItemChoice c;
    MacroItem item;
  };
  const Case cases[] = {
      {"right click, absolute position", {2, 3, FALSE, 0, TRUE, TRUE, 100, 200}, {2, 100, 200, 0xB018}},
      {"left press, relative", {1, 1, FALSE, 0, TRUE, FALSE, -5, 7}, {2, -5, 7, 0x3002}},
      {"middle release, no position", {3, 2, FALSE, 0, FALSE, FALSE, 9, 9}, {2, 0, 0, 0x40}},
      {"backward click", {4, 3, FALSE, 0, FALSE, FALSE, 0, 0}, {2, 0, 0, 0x10180}},
      {"forward press", {5, 1, FALSE, 0, FALSE, FALSE, 0, 0}, {2, 0, 0, 0x20080}},
      {"wheel down", {0, 0, TRUE, 1, FALSE, FALSE, 0, 0}, {2, 0, 0, static_cast<std::int32_t>(0xFFEC0800)}},
      {"wheel up", {0, 0, TRUE, 2, FALSE, FALSE, 0, 0}, {2, 0, 0, 0x00140800}},
      {"not used", {0, 3, FALSE, 0, FALSE, FALSE, 0, 0}, {2, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BuildMouseItem(c.c), c.item) << c.name;
    if (c.item.nData3 == 0) continue;
    EXPECT_EQ(BuildMouseItem(MouseChoiceFromItem(c.item)), c.item) << c.name;
  }
  EXPECT_FALSE(IsMeaningfulMouseItem({2, 0, 0, 0x8000}));
  EXPECT_FALSE(IsMeaningfulMouseItem({2, 0, 0, 0x8200}));
  EXPECT_TRUE(IsMeaningfulMouseItem({2, 0, 0, 0x3000}));
}

TEST_F(ItemDialogs, MouseDialogRelativeCaptures) {
  CAddMouse dlg;  // no window: the capture steps alone
  dlg.m_choice.bIncludePos = TRUE;
  dlg.m_choice.bAbsolute = FALSE;
  dlg.ShowCursorPosition({10, 10});
  dlg.CapturePosition();  // the reference point; the item carries the position as it was
  dlg.ShowCursorPosition({25, 40});
  dlg.CapturePosition();
  EXPECT_EQ(m_target.mouseItems, (std::vector<MacroItem>{{2, 0, 0, 0x3000}, {2, 15, 30, 0x3000}}));
  EXPECT_TRUE(dlg.m_bCaptured);
  dlg.m_choice.bAbsolute = TRUE;
  dlg.ShowCursorPosition({640, 480});
  dlg.CapturePosition();
  EXPECT_EQ(m_target.mouseItems.back(), (MacroItem{2, 640, 480, 0xB000}));
  EXPECT_EQ(g_AppIni->RecOptions & 0x180u, 0x180u);
}

TEST_F(ItemDialogs, MouseDialogWindowAddsOnOkOnlyWithoutCapture) {
  g_dwLastMouseFlags = 6;
  g_ptLastMouse = {0, 0};
  CAddMouse dlg;
  const INT_PTR r = RunModal(dlg, [&](int n) {
    if (n == 0) tv::test::SaveScreenshot(dlg.m_hWnd, "macros_mouse_dialog");
    if (n == 1) {
      dlg.m_boxButton.SetCurSel(2);  // Right
      dlg.SendMessage(WM_COMMAND, MAKEWPARAM(1497, CBN_SELCHANGE), 0);
      dlg.SendMessage(WM_COMMAND, MAKEWPARAM(1499, BN_CLICKED), 0);  // include position
      dlg.SendMessage(WM_COMMAND, MAKEWPARAM(1033, BN_CLICKED), 0);  // absolute
      dlg.m_editX.SetWindowText(u"100");
      dlg.m_editY.SetWindowText(u"200");
      tv::test::SaveScreenshot(dlg.m_hWnd, "macros_mouse_dialog_position");
      dlg.SendMessage(WM_COMMAND, IDOK, 0);
    }
  });
  EXPECT_EQ(r, IDOK);
  EXPECT_EQ(m_target.mouseItems, (std::vector<MacroItem>{{2, 100, 200, 0xB018}}));
}

TEST(KeyPickerTable, UsagesIdsAndPlaces) {
  struct Case {
    UINT id;
    int usage;
  };
  const Case cases[] = {{1035, 20}, {1109, 88}, {1019, 231}, {1083, 101}, {1000, 41}, {1080, 44}, {1057, 100}};
  for (const auto& c : cases) {
    const int i = FindKeyboardAddKey(c.id);
    ASSERT_GE(i, 0) << c.id;
    EXPECT_EQ(g_KeyboardAddKeys[static_cast<size_t>(i)].byUsage, c.usage) << c.id;
  }
  std::set<UINT> ids;
  std::set<int> usages;
  for (const KeyboardAddKey& k : g_KeyboardAddKeys) {
    ids.insert(k.nCtrlId);
    usages.insert(k.byUsage);
    EXPECT_NE(k.byUsage, 0);
  }
  EXPECT_EQ(ids.size(), 105u);
  EXPECT_EQ(usages.size(), 105u);
  EXPECT_EQ(FindKeyboardAddKey(1057), KEYBOARD_ADD_ISO_INDEX);
  EXPECT_EQ(g_KeyboardAddKeys[95].cx, 192);  // Space
  EXPECT_EQ(g_KeyboardAddKeys[91].cy, 54);   // keypad Enter
}

TEST_F(ItemDialogs, KeyPickerReturnsTheClickedUsageAndIgnoresEnter) {
  CKeyboardAdd picker;
  std::vector<std::string> steps;
  const INT_PTR r = RunModal(picker, [&](int n) {
    if (n == 0) {
      tv::test::SaveScreenshot(picker.m_hWnd, "macros_key_picker");
      ::SendMessageW(picker.m_hWnd, WM_KEYDOWN, VK_RETURN, 0);
      ::SendMessageW(picker.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    }
    if (n == 1) {
      steps.push_back(picker.m_hWnd ? "open" : "closed");
      CWnd* pQ = picker.GetDlgItem(1035);
      picker.SendMessage(WM_COMMAND, MAKEWPARAM(1035, BN_CLICKED), reinterpret_cast<LPARAM>(pQ ? pQ->m_hWnd : nullptr));
    }
  });
  EXPECT_EQ(r, IDOK);
  EXPECT_EQ(picker.m_nSelUsage, 20);
  EXPECT_EQ(steps, std::vector<std::string>{"open"});
}

}  // namespace
