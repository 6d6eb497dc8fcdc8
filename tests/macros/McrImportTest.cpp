// Import of .mcr text macros.
#include <gtest/gtest.h>

#include "keys/GlobalsFixture.h"
#include "macros/McrImport.h"
#include "macros/MacroTestSupport.h"

namespace {

class McrImportTest : public BuiltGlobals {
 protected:
  void SetUp() override {
    BuiltGlobals::SetUp();
    g_vecMacros.clear();
  }
  void TearDown() override {
    g_vecMacros.clear();
    BuiltGlobals::TearDown();
  }

  static std::vector<MacroItem> Parse(std::initializer_list<const char16_t*> lines) {
    std::vector<CString> v;
    for (const char16_t* l : lines) v.emplace_back(l);
    MacroRecord rec;
    ParseMcrLines(v, rec);
    return rec.vecItems;
  }
  TempDir m_dir;
};

constexpr std::uint32_t kEsc = 0x1B | (0x01 << 16);

TEST_F(McrImportTest, LinesGiveTheirItems) {
  struct Case {
    const char16_t* line;
    std::vector<MacroItem> items;
  };
  const Case cases[] = {
      {u"MOUSE:C100:C200:Click", {MouseItem(100, 200, 0x2), DelayItem(100), MouseItem(100, 200, 0x4)}},
      {u"mouse : C100 : C200 : Click", {MouseItem(100, 200, 0x2), DelayItem(100), MouseItem(100, 200, 0x4)}},
      {u"Mouse:C100:C200:click", {}},  // the action is matched exactly
      {u"MOUSE:C1:C2:RightClick", {MouseItem(1, 2, 0x8), DelayItem(100), MouseItem(1, 2, 0x10)}},
      {u"MOUSE:5:6:LeftButtonDown", {MouseItem(5, 6, 0x2)}},
      {u"MOUSE:AC7C8:x9:LeftButtonUp", {MouseItem(8, 0, 0x4)}},  // after the last C; no digits is 0
      {u"MOUSE:0:0:RightButtonDown", {MouseItem(0, 0, 0x8)}},
      {u"MOUSE:0:0:RightButtonUp", {MouseItem(0, 0, 0x10)}},
      {u"MOUSE:0:0:MiddleButtonDown", {MouseItem(0, 0, 0x20)}},
      {u"MOUSE:0:0:MiddleButtonUp", {MouseItem(0, 0, 0x40)}},
      {u"MOUSE:C3:C4:Wheel: 3", {MouseItem(3, 4, 0x30800)}},
      {u"MOUSE:C3:C4:Wheel:-2", {MouseItem(3, 4, 0xFFFE0800)}},
      {u"MOUSE:C3:C4:Hover", {}},
      {u"DELAY 250", {DelayItem(250)}},
      {u"Delay: wait 40", {DelayItem(40)}},
      {u"DELAY", {}},  // nothing after a blank to take
      {u"KEYBOARD:ESC:KeyPress", {KeyItem(0x1B, 0x01, 1), DelayItem(100), KeyItem(0x1B, 0x01, 2)}},
      {u"keyboard: ESC :keypress", {KeyItem(0x1B, 0x01, 1), DelayItem(100), KeyItem(0x1B, 0x01, 2)}},
      {u"KEYBOARD:ESC:KeyDown", {KeyItem(0x1B, 0x01, 1)}},
      {u"KEYBOARD:ESC:KEYUP", {KeyItem(0x1B, 0x01, 2)}},
      {u"KEYBOARD:NumEnter:KeyDown", {KeyItem(0x0D, 0xE01C, 1)}},
      {u"KEYBOARD:-:KeyDown", {KeyItem(0x6D, 0x4A, 1)}},  // the first row named "-": keypad minus
      {u"KEYBOARD:esc:KeyDown", {}},                     // key names are matched exactly
      {u"KEYBOARD:ESC", {}},                             // no action
      {u"KEYBOARD:ESC:Hold", {}},
      {u"COMMENT:anything", {}},
      {u"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse({c.line}), c.items) << CString(c.line);
}

TEST_F(McrImportTest, KeyboardLineWithUnknownKeyIsSkippedInsteadOfRepeatingThePreviousKey) {
  EXPECT_EQ(Parse({u"KEYBOARD:ESC:KeyDown", u"KEYBOARD:NoSuchKey:KeyUp", u"KEYBOARD:ESC:KeyUp"}),
            (std::vector<MacroItem>{KeyItem(0x1B, 0x01, 1), KeyItem(0x1B, 0x01, 2)}));
  EXPECT_EQ(Parse({u"KEYBOARD:NoSuchKey:KeyPress"}), std::vector<MacroItem>{});
}

TEST_F(McrImportTest, MacroNameIsTheFileNameWithoutItsLastExtension) {
  struct Case {
    const char16_t* path;
    const char16_t* name;
  };
  const Case cases[] = {
      {u"/home/u/Documents/jump.mcr", u"jump"},
      {u"/home/u/two.dots.mcr", u"two.dots"},
      {u"C:\\macros\\win.MCR", u"win"},
      {u"/tmp/noext", u"noext"},
      {u"/tmp/.mcr", u".mcr"},
  };
  for (const Case& c : cases) EXPECT_EQ(McrMacroName(c.path), CString(c.name)) << CString(c.path);
  EXPECT_EQ(McrMacroName(CString(std::u16string(300, u'n') + u".mcr")).GetLength(), 255);
}

TEST_F(McrImportTest, TextIsSplitIntoLinesWhateverItsEncoding) {
  const std::string crlf = "KEYBOARD:ESC:KeyDown\r\nDELAY 5\r\n";
  EXPECT_EQ(SplitMcrText(reinterpret_cast<const BYTE*>(crlf.data()), crlf.size()),
            (std::vector<CString>{u"KEYBOARD:ESC:KeyDown", u"DELAY 5"}));
  const std::vector<BYTE> utf16 = {0xFF, 0xFE, 'A', 0, '\n', 0, 0x3A, 0xD5};
  EXPECT_EQ(SplitMcrText(utf16.data(), utf16.size()), (std::vector<CString>{u"A", u"\uD53A"}));
  const std::vector<BYTE> latin1 = {'a', 0xE9, '\n', 'b'};  // not UTF-8
  EXPECT_EQ(SplitMcrText(latin1.data(), latin1.size()), (std::vector<CString>{u"a\u00E9", u"b"}));
  const std::vector<BYTE> utf8 = {0xEF, 0xBB, 0xBF, 0xE2, 0x86, 0x90};
  EXPECT_EQ(SplitMcrText(utf8.data(), utf8.size()), (std::vector<CString>{u"\u2190"}));
}

TEST_F(McrImportTest, ImportBuildsANewMacroAndReplacesOneOfTheSameName) {
  m_dir.Write("my.combo.mcr", std::string("KEYBOARD:ESC:KeyPress\nDELAY 30\nMOUSE:C1:C2:Click\n"));
  MacroRecord old = MacroRecord::CreateNew(u"my.combo");
  g_vecMacros = {MacroRecord::CreateNew(u"first"), old, MacroRecord::CreateNew(u"last")};

  ASSERT_TRUE(ImportMcrFile(m_dir.File("my.combo.mcr")));
  ASSERT_EQ(g_vecMacros.size(), 3u);
  const MacroRecord& rec = g_vecMacros[1];
  EXPECT_EQ(rec.strName, CString(u"my.combo"));
  EXPECT_EQ(rec.anProperty[0], 0x71);
  EXPECT_EQ(rec.anProperty[1], 0x72);
  EXPECT_EQ(rec.dwRepeat, 0x10424u);
  EXPECT_EQ(rec.nState, -1);
  EXPECT_EQ(rec.vecItems, (std::vector<MacroItem>{kStartItem, KeyItem(0x1B, 0x01, 1), DelayItem(100), KeyItem(0x1B, 0x01, 2),
                                                  DelayItem(30), MouseItem(1, 2, 2), DelayItem(100), MouseItem(1, 2, 4)}));
  EXPECT_EQ(rec.vecItems[1].nData1, static_cast<std::int32_t>(kEsc));

  m_dir.Write("other.mcr", std::string("DELAY 1\n"));
  ASSERT_TRUE(ImportMcrFile(m_dir.File("other.mcr")));
  ASSERT_EQ(g_vecMacros.size(), 4u);
  EXPECT_EQ(g_vecMacros[3].strName, CString(u"other"));

  EXPECT_FALSE(ImportMcrFile(m_dir.File("absent.mcr")));
  EXPECT_EQ(g_vecMacros.size(), 4u);
}

}  // namespace
