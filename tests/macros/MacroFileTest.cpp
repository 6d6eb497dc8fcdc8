// The .mac file: exact bytes, round trips, merge, and files that must be refused whole.
#include <gtest/gtest.h>

#include <cstring>

#include "macros/MacroFile.h"
#include "macros/MacroTestSupport.h"
#include "platform/win32/files/AtomicFile.h"

namespace {

void PutLe32(std::vector<BYTE>& v, std::uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<BYTE>(x >> (8 * i)));
}

// One record as the file holds it: the name field, nine properties, repeat, items.
void PutRecord(std::vector<BYTE>& v, const std::u16string& name, const std::vector<MacroItem>& items,
               std::uint32_t repeat = MACRO_REPEAT_ONCE, std::uint32_t prop0 = 0x71, std::uint32_t prop1 = 0x72) {
  std::size_t start = v.size();
  v.resize(start + 512, 0);
  for (std::size_t i = 0; i < name.size(); ++i) {
    v[start + 2 * i] = static_cast<BYTE>(name[i]);
    v[start + 2 * i + 1] = static_cast<BYTE>(name[i] >> 8);
  }
  PutLe32(v, prop0);
  PutLe32(v, prop1);
  for (int i = 2; i < 9; ++i) PutLe32(v, 0);
  PutLe32(v, repeat);
  PutLe32(v, static_cast<std::uint32_t>(items.size()));
  for (const MacroItem& it : items) {
    PutLe32(v, static_cast<std::uint32_t>(it.nType));
    PutLe32(v, static_cast<std::uint32_t>(it.nData1));
    PutLe32(v, static_cast<std::uint32_t>(it.nData2));
    PutLe32(v, static_cast<std::uint32_t>(it.nData3));
  }
}

std::vector<BYTE> FileOf(std::initializer_list<std::pair<std::u16string, std::vector<MacroItem>>> macros) {
  std::vector<BYTE> v;
  PutLe32(v, static_cast<std::uint32_t>(macros.size()));
  for (const auto& [name, items] : macros) PutRecord(v, name, items);
  return v;
}

std::vector<MacroRecord> Sentinel() {
  MacroRecord a = MacroRecord::CreateNew(u"Keep me");
  a.vecItems.push_back(DelayItem(123));
  return {a};
}

class MacroFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_vecMacros.clear();
    g_vecMacrosMerge.clear();
    g_bMacroModified = FALSE;
  }
  void TearDown() override { SetUp(); }
  TempDir m_dir;
};

TEST_F(MacroFileTest, OneMacroWithItsStartItemIsTheExact576ByteFile) {
  // Count 1; name "Test" in UTF-16LE, zero-padded to 512 bytes; properties 0x71, 0x72 and
  // seven zeros; repeat 0x10424; one item, the start item.
  std::vector<BYTE> expected(576, 0);
  expected[0] = 1;
  const char* name = "Test";
  for (int i = 0; i < 4; ++i) expected[4 + 2 * i] = static_cast<BYTE>(name[i]);
  expected[4 + 512] = 0x71;
  expected[4 + 516] = 0x72;
  expected[4 + 548] = 0x24;
  expected[4 + 549] = 0x04;
  expected[4 + 550] = 0x01;
  expected[4 + 552] = 1;

  g_vecMacros = {MacroRecord::CreateNew(u"Test")};
  g_bMacroModified = TRUE;
  ASSERT_TRUE(SaveMacroFile(m_dir.File("one.mac")));
  EXPECT_FALSE(g_bMacroModified);
  EXPECT_EQ(m_dir.Read("one.mac"), expected);

  g_vecMacros.clear();
  ASSERT_TRUE(LoadMacroFile(m_dir.File("one.mac")));
  ASSERT_EQ(g_vecMacros.size(), 1u);
  EXPECT_EQ(g_vecMacros[0].strName, CString(u"Test"));
  EXPECT_EQ(g_vecMacros[0].vecItems, std::vector<MacroItem>{kStartItem});
  EXPECT_EQ(SerializeMacroFile(g_vecMacros), expected);
}

TEST_F(MacroFileTest, RoundTripKeepsStoredFieldsBitForBitAndDropsTheOthers) {
  MacroRecord a = MacroRecord::CreateNew(u"\uD55C\uAE00 macro");  // Hangul name
  a.vecItems = {kStartItem, KeyItem(0x41, 0x1E, 1), DelayItem(-1), MouseItem(-32768, 0x7FFFFFFF, 0xFFEC0800),
                MacroItem{99, 1, 2, 3}};
  for (int i = 0; i < 9; ++i) a.anProperty[i] = -i * 1000003;
  a.dwRepeat = 0xFFFF0224;
  a.nState = 7;
  a.nReserved = 9;
  a.abReserved[0] = 0xAA;
  MacroRecord b = MacroRecord::CreateNew(u"b");
  b.vecItems.clear();  // a record with no items at all
  g_vecMacros = {a, b};
  ASSERT_TRUE(SaveMacroFile(m_dir.File("rt.mac")));
  const std::vector<BYTE> bytes = m_dir.Read("rt.mac");

  g_vecMacros.clear();
  ASSERT_TRUE(LoadMacroFile(m_dir.File("rt.mac")));
  ASSERT_EQ(g_vecMacros.size(), 2u);
  const MacroRecord& r = g_vecMacros[0];
  EXPECT_EQ(r.strName, a.strName);
  EXPECT_EQ(r.vecItems, a.vecItems);
  EXPECT_EQ(0, std::memcmp(r.anProperty, a.anProperty, sizeof a.anProperty));
  EXPECT_EQ(r.dwRepeat, a.dwRepeat);
  EXPECT_EQ(r.nState, -1);
  EXPECT_EQ(r.nReserved, 0);
  EXPECT_EQ(r.abReserved[0], 0);
  EXPECT_TRUE(g_vecMacros[1].vecItems.empty());
  EXPECT_EQ(SerializeMacroFile(g_vecMacros), bytes);
}

TEST_F(MacroFileTest, EmptyListIsAFourByteFileAndLoadingItEmptiesTheList) {
  g_vecMacros.clear();
  ASSERT_TRUE(SaveMacroFile(m_dir.File("empty.mac")));
  EXPECT_EQ(m_dir.Read("empty.mac"), (std::vector<BYTE>{0, 0, 0, 0}));
  g_vecMacros = Sentinel();
  ASSERT_TRUE(LoadMacroFile(m_dir.File("empty.mac")));
  EXPECT_TRUE(g_vecMacros.empty());
}

TEST_F(MacroFileTest, MalformedFilesAreRefusedWholeAndLeaveTheListAsItWas) {
  const std::vector<BYTE> good = FileOf({{u"A", {kStartItem, DelayItem(5)}}, {u"B", {kStartItem}}});
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
  };
  std::vector<Case> cases = {
      {"empty file", {}},
      {"three bytes", {1, 0, 0}},
      {"negative count", {0xFF, 0xFF, 0xFF, 0xFF}},
      {"count without records", {1, 0, 0, 0}},
      {"huge count", {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3}},
      {"garbage", std::vector<BYTE>(1000, 0xA5)},
  };
  {
    std::vector<BYTE> v = good;  // item count of the first record made negative
    v[4 + 552 + 3] = 0x80;
    cases.push_back({"negative item count", v});
  }
  {
    std::vector<BYTE> v = good;  // item count far beyond the bytes left
    v[4 + 552] = 0xFF;
    v[4 + 553] = 0xFF;
    v[4 + 554] = 0x0F;
    cases.push_back({"oversized item count", v});
  }
  // Every cut of a good file short of its end.
  for (std::size_t n = 0; n < good.size(); n += (n < 600 ? 1 : 7))
    cases.push_back({"truncated", std::vector<BYTE>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n))});

  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " (" + std::to_string(c.bytes.size()) + " bytes)");
    m_dir.Write("bad.mac", c.bytes);
    g_vecMacros = Sentinel();
    EXPECT_FALSE(LoadMacroFile(m_dir.File("bad.mac")));
    EXPECT_FALSE(MergeMacroFile(m_dir.File("bad.mac")));
    ASSERT_EQ(g_vecMacros.size(), 1u);
    EXPECT_EQ(g_vecMacros[0].strName, CString(u"Keep me"));
    EXPECT_EQ(g_vecMacros[0].vecItems.size(), 2u);
  }
  m_dir.Write("good.mac", good);
  EXPECT_TRUE(LoadMacroFile(m_dir.File("good.mac")));
  EXPECT_EQ(g_vecMacros.size(), 2u);
}

TEST_F(MacroFileTest, MissingFileChangesNothing) {
  g_vecMacros = Sentinel();
  EXPECT_FALSE(LoadMacroFile(m_dir.File("absent.mac")));
  EXPECT_FALSE(MergeMacroFile(m_dir.File("absent.mac")));
  EXPECT_EQ(g_vecMacros.size(), 1u);
}

TEST_F(MacroFileTest, RecordWithEmptyNameIsReadWholeSoTheNextRecordStaysInStep) {
  // Written as a writer that stores every field of an unnamed record would write it.
  const std::vector<BYTE> bytes = FileOf({{u"", {kStartItem, DelayItem(7)}}, {u"After", {kStartItem, DelayItem(9)}}});
  m_dir.Write("unnamed.mac", bytes);
  ASSERT_TRUE(LoadMacroFile(m_dir.File("unnamed.mac")));
  ASSERT_EQ(g_vecMacros.size(), 2u);
  EXPECT_TRUE(g_vecMacros[0].strName.IsEmpty());
  EXPECT_EQ(g_vecMacros[1].strName, CString(u"After"));
  EXPECT_EQ(g_vecMacros[1].vecItems, (std::vector<MacroItem>{kStartItem, DelayItem(9)}));

  // The merge skips the unnamed record but still reads past it.
  g_vecMacros = Sentinel();
  ASSERT_TRUE(MergeMacroFile(m_dir.File("unnamed.mac")));
  ASSERT_EQ(g_vecMacros.size(), 2u);
  EXPECT_EQ(g_vecMacros[1].strName, CString(u"After"));
}

TEST_F(MacroFileTest, UnnamedRecordIsWrittenUnderAFreeGeneratedName) {
  std::vector<MacroRecord> list = {MacroRecord::CreateNew(u"Macro 1"), MacroRecord::CreateNew(u""),
                                   MacroRecord::CreateNew(u"")};
  std::vector<MacroRecord> read;
  const std::vector<BYTE> bytes = SerializeMacroFile(list);
  ASSERT_TRUE(ParseMacroFile(bytes.data(), bytes.size(), read));
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[1].strName, CString(u"Macro 2"));
  EXPECT_EQ(read[2].strName, CString(u"Macro 3"));
}

TEST_F(MacroFileTest, NamesLongerThanTheFieldAreCutWithRoomForTheTerminator) {
  struct Case {
    std::u16string name;
    std::size_t expectedLength;
  };
  std::u16string pairAtEdge(254, u'x');
  pairAtEdge += u"\U0001F600";  // a surrogate pair across the 255-unit limit
  const Case cases[] = {{std::u16string(255, u'n'), 255}, {std::u16string(256, u'n'), 255},
                        {std::u16string(400, u'n'), 255}, {pairAtEdge, 254}};
  for (const Case& c : cases) {
    std::vector<MacroRecord> list = {MacroRecord::CreateNew(CString(c.name)), MacroRecord::CreateNew(u"next")};
    const std::vector<BYTE> bytes = SerializeMacroFile(list);
    EXPECT_EQ(bytes[4 + 510], 0);  // the last unit of the name field is a terminator
    EXPECT_EQ(bytes[4 + 511], 0);
    std::vector<MacroRecord> read;
    ASSERT_TRUE(ParseMacroFile(bytes.data(), bytes.size(), read));
    EXPECT_EQ(static_cast<std::size_t>(read[0].strName.GetLength()), c.expectedLength);
    EXPECT_EQ(read[1].strName, CString(u"next"));
  }
}

TEST_F(MacroFileTest, MergeReplacesSameNamesInPlaceAndAppendsNewOnesInFileOrder) {
  m_dir.Write("add.mac", FileOf({{u"beta", {kStartItem, DelayItem(2)}},
                                 {u"Alpha", {kStartItem, DelayItem(3)}},
                                 {u"gamma", {kStartItem}}}));
  g_vecMacros = {MacroRecord::CreateNew(u"alpha"), MacroRecord::CreateNew(u"beta"), MacroRecord::CreateNew(u"z")};
  ASSERT_TRUE(MergeMacroFile(m_dir.File("add.mac")));
  std::vector<CString> names;
  for (const MacroRecord& r : g_vecMacros) names.push_back(r.strName);
  // "Alpha" differs from "alpha" only in case: a different macro.
  EXPECT_EQ(names, (std::vector<CString>{u"alpha", u"beta", u"z", u"Alpha", u"gamma"}));
  EXPECT_EQ(g_vecMacros[1].vecItems, (std::vector<MacroItem>{kStartItem, DelayItem(2)}));
  EXPECT_TRUE(g_vecMacrosMerge.empty());
}

TEST_F(MacroFileTest, FailedSaveKeepsTheModifiedFlagAndTheOldFile) {
  g_vecMacros = {MacroRecord::CreateNew(u"x")};
  g_bMacroModified = TRUE;
  EXPECT_FALSE(SaveMacroFile(m_dir.File("no-such-folder/x.mac")));
  EXPECT_TRUE(g_bMacroModified);

  ASSERT_TRUE(SaveMacroFile(m_dir.File("x.mac")));
  const std::vector<BYTE> before = m_dir.Read("x.mac");
  // A stale "x.mac.tmp" (once the fixed temporary name) does not stand in the way any more.
  std::filesystem::create_directory(m_dir.Path("x.mac.tmp"));
  ASSERT_TRUE(SaveMacroFile(m_dir.File("x.mac")));
  EXPECT_EQ(m_dir.Read("x.mac"), before);
  // The new content never reaches the file (its temporary vanishes before the rename).
  tv::SetAtomicReplaceHookForTest([](const std::string& temp) { std::filesystem::remove(temp); });
  g_vecMacros.push_back(MacroRecord::CreateNew(u"y"));
  g_bMacroModified = TRUE;
  const BOOL saved = SaveMacroFile(m_dir.File("x.mac"));
  tv::SetAtomicReplaceHookForTest(nullptr);
  EXPECT_FALSE(saved);
  EXPECT_TRUE(g_bMacroModified);
  EXPECT_EQ(m_dir.Read("x.mac"), before);
}

TEST(MacroModelTest, LookupsAndButtonFlags) {
  std::vector<MacroRecord> list = {MacroRecord::CreateNew(u"a"), MacroRecord::CreateNew(u"b"),
                                   MacroRecord::CreateNew(u"a")};
  EXPECT_EQ(FindMacroByName(list, -1, u"a"), 0);
  EXPECT_EQ(FindMacroByName(list, 0, u"a"), 2);
  EXPECT_EQ(FindMacroByName(list, -1, u"A"), -1);
  EXPECT_EQ(FindMacroByName(list, -1, u"c"), -1);

  struct Case {
    int button;
    BOOL pressed;
    DWORD flags;
  };
  const Case cases[] = {{1, TRUE, 0x2},       {1, FALSE, 0x4},       {2, TRUE, 0x8},  {2, FALSE, 0x10},
                        {4, TRUE, 0x20},      {4, FALSE, 0x40},      {5, TRUE, 0x10080}, {5, FALSE, 0x10100},
                        {6, TRUE, 0x20080},   {6, FALSE, 0x20100},   {3, TRUE, 0},    {0, FALSE, 0}};
  for (const Case& c : cases) EXPECT_EQ(MouseButtonToFlags(c.button, c.pressed), c.flags) << c.button;

  MacroRecord src = MacroRecord::CreateNew(u"src");
  src.abReserved[255] = 1;
  src.nState = 4;
  MacroRecord dst;
  CopyMacroRecord(dst, src);
  EXPECT_EQ(dst.abReserved[255], 1);
  EXPECT_EQ(dst.nState, 4);
  EXPECT_EQ(dst.strName, src.strName);
  EXPECT_EQ(dst.anProperty[1], 0x72);
  EXPECT_EQ(dst.dwRepeat, MACRO_REPEAT_ONCE);
}

}  // namespace
