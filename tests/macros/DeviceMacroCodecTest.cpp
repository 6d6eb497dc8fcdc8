// The encoder and decoder between PC macros and keyboard macros, and placing keyboard macros.
#include <gtest/gtest.h>

#include <cstring>

#include "keys/GlobalsFixture.h"
#include "macros/DeviceMacroCodec.h"
#include "protocol/MacroFlashImage.h"
#include "macros/MacroTestSupport.h"
#include "macros/Monitors.h"

namespace {

DeviceMacroEvent Ev(WORD code, DWORD delay, std::initializer_list<BYTE> payload = {}) {
  DeviceMacroEvent e;
  e.wCode = code;
  e.dwDelay = delay;
  int i = 0;
  for (BYTE b : payload) e.abyData[i++] = b;
  return e;
}
// A move or position event: dx/x and dy/y as little-endian 16-bit values.
DeviceMacroEvent Move(WORD code, DWORD delay, int dx, int dy) {
  const WORD x = static_cast<WORD>(dx), y = static_cast<WORD>(dy);
  return Ev(code, delay, {BYTE(x), BYTE(x >> 8), BYTE(y), BYTE(y >> 8), 0, 0});
}

constexpr std::uint32_t A = 0x41, B = 0x42;  // usages 0x04, 0x05
MacroItem Down(std::uint32_t vk) { return KeyItem(vk, 0, MACRO_KEY_DOWN); }
MacroItem Up(std::uint32_t vk) { return KeyItem(vk, 0, MACRO_KEY_UP); }
MacroItem LShiftDown() { return KeyItem(0x10, 0x2A, MACRO_KEY_DOWN); }

MacroRecord Rec(const char16_t* name, std::vector<MacroItem> items) {
  MacroRecord rec = MacroRecord::CreateNew(name);
  rec.vecItems.insert(rec.vecItems.end(), items.begin(), items.end());
  return rec;
}

class DeviceMacroCodecTest : public BuiltGlobals {
 protected:
  void SetUp() override {
    BuiltGlobals::SetUp();
    g_vecDeviceMacros.clear();
  }
  void TearDown() override {
    g_vecDeviceMacros.clear();
    BuiltGlobals::TearDown();
  }
  std::vector<DeviceMacroEvent> Encode(std::vector<MacroItem> items) { return m_codec.EncodeMacro(Rec(u"m", items)).vecEvents; }
  CDeviceMacroCodec m_codec;
};

TEST_F(DeviceMacroCodecTest, KeyChainsBecomeKeyStateSnapshots) {
  EXPECT_EQ(Encode({Down(A), Down(B), Up(B), Up(A)}),
            (std::vector<DeviceMacroEvent>{Ev(0x8001, 20, {0, 4}), Ev(0x8001, 20, {0, 4, 5}), Ev(0x8001, 20, {0, 4}),
                                           Ev(0x8001, 20, {})}));
  EXPECT_EQ(Encode({LShiftDown(), Down(A)}),
            (std::vector<DeviceMacroEvent>{Ev(0x8001, 20, {0x02}), Ev(0x8001, 20, {0x02, 4})}));
  // A sixth ordinary key is not recorded: the payload stays that of five keys.
  const std::vector<DeviceMacroEvent> six = Encode({Down(A), Down(B), Down(0x43), Down(0x44), Down(0x45), Down(0x46)});
  ASSERT_EQ(six.size(), 6u);
  EXPECT_EQ(six[5], Ev(0x8001, 20, {0, 4, 5, 6, 7, 8}));
  EXPECT_EQ(six[4], six[5]);
  // Pressing a held key again adds nothing; an action that is neither down nor up is an empty event.
  EXPECT_EQ(Encode({Down(A), Down(A), KeyItem(A, 0, 0)}),
            (std::vector<DeviceMacroEvent>{Ev(0x8001, 20, {0, 4}), Ev(0x8001, 20, {0, 4}), Ev(0, 20, {0, 4})}));
  // A key without a table row encodes usage 0 and takes no slot.
  EXPECT_EQ(Encode({Down(0xFF), Down(A)}),
            (std::vector<DeviceMacroEvent>{Ev(0x8001, 20, {}), Ev(0x8001, 20, {0, 4})}));
}

TEST_F(DeviceMacroCodecTest, DelaysSetTheDelayOfTheEventBeforeThem) {
  EXPECT_EQ(Encode({Down(A), DelayItem(300), DelayItem(200)}), (std::vector<DeviceMacroEvent>{Ev(0x8001, 500, {0, 4})}));
  EXPECT_EQ(Encode({Down(A), DelayItem(5)}), (std::vector<DeviceMacroEvent>{Ev(0x8001, 5, {0, 4})}));
  EXPECT_EQ(Encode({DelayItem(5), Down(A)}),
            (std::vector<DeviceMacroEvent>{Move(0x5000, 20, 0, 0), Ev(0x8001, 20, {0, 4})}));
  EXPECT_EQ(Encode({DelayItem(300), DelayItem(50)}), (std::vector<DeviceMacroEvent>{Move(0x5000, 350, 0, 0)}));
  // A start item between two delays ends the sum.
  EXPECT_EQ(Encode({Down(A), DelayItem(300), kStartItem, DelayItem(50)}),
            (std::vector<DeviceMacroEvent>{Ev(0x8001, 50, {0, 4})}));
}

TEST_F(DeviceMacroCodecTest, MouseItemsBecomeButtonWheelAndMoveEvents) {
  struct Case {
    std::uint32_t flags;
    DeviceMacroEvent event;
  };
  const Case cases[] = {
      {0x2, Ev(0x4001, 20)},        {0x4, Ev(0x4020, 20)},        {0x8, Ev(0x4002, 20)},
      {0x10, Ev(0x4040, 20)},       {0x20, Ev(0x4004, 20)},       {0x40, Ev(0x4080, 20)},
      {0x780800, Ev(0x4400, 20)},   {0xFF880800, Ev(0x4800, 20)}, {0x20080, Ev(0x4010, 20)},
      {0x20100, Ev(0x4200, 20)},    {0x10080, Ev(0x4008, 20)},    {0x10100, Ev(0x4100, 20)},
      {0x1000000, Ev(0x0000, 20)},  // nothing the keyboard knows: an empty event
      {0x3002, Move(0x5001, 20, -5, 3)},
      {0x3000, Move(0x5000, 20, -5, 3)},
      {0x20080 | 0x3000, Move(0x5010, 20, -5, 3)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Encode({MouseItem(-5, 3, c.flags)}), std::vector<DeviceMacroEvent>{c.event}) << std::hex << c.flags;
  }
  // Only the low 16 bits of a relative move are kept.
  EXPECT_EQ(Encode({MouseItem(0x12345, -0x10001, 0x3000)}), std::vector<DeviceMacroEvent>{Move(0x5000, 20, 0x2345, -1)});
}

TEST_F(DeviceMacroCodecTest, AbsolutePositionsGoHomeThenWalkAcrossTwoMonitors) {
  // The second monitor lies right of and below the first; the codec takes them as given, in
  // any order, and looks at no desktop.
  const std::vector<RECT> monitors = {RECT{1920, 1080, 3840, 2160}, RECT{0, 0, 1920, 1080}};
  auto encode = [&](const MacroItem& item, std::span<const RECT> given) {
    return m_codec.EncodeMacro(Rec(u"m", {item}), given).vecEvents;
  };
  struct Case {
    const char* what;
    MacroItem item;
    std::vector<DeviceMacroEvent> events;
  };
  const Case cases[] = {
      {"corner", MouseItem(0, 0, 0xB000), {Move(0x6000, 20, 1, 0)}},
      {"corner with a press", MouseItem(0, 0, 0xB002), {Move(0x6001, 20, 1, 0)}},
      {"inside the first monitor", MouseItem(500, 400, 0xB000), {Move(0x6000, 20, 1, 0), Move(0x5000, 20, 500, 400)}},
      {"right of the first monitor, not below it",
       MouseItem(2500, 500, 0xB000),
       {Move(0x6000, 20, 1, 0), Move(0x5000, 20, 2500, 500)}},
      {"on the second monitor",
       MouseItem(2500, 1500, 0xB002),
       {Move(0x6000, 20, 1, 0), Move(0x5001, 20, 1930, 1090), Move(0x5001, 20, 570, 410)}},
      {"far corner of the second monitor",
       MouseItem(3839, 2159, 0xB200),
       {Move(0x6000, 20, 1, 0), Move(0x5000, 20, 1930, 1090), Move(0x5000, 20, 1909, 1069)}},
  };
  for (const Case& c : cases) EXPECT_EQ(encode(c.item, monitors), c.events) << c.what;

  // Without monitors there is nothing to walk.
  EXPECT_EQ(encode(MouseItem(2500, 1500, 0xB000), {}),
            (std::vector<DeviceMacroEvent>{Move(0x6000, 20, 1, 0), Move(0x5000, 20, 2500, 1500)}));
  // The monitors set for the shell are the ones walked there.
  m_codec.SetMonitors(monitors);
  EXPECT_EQ(Encode({MouseItem(2500, 1500, 0xB002)}), cases[4].events);
}

// The desktop the program sees: two monitors, the second right of and below the first.
class TwoMonitorDesktop : public IScreenSource {
 public:
  void EnumMonitors(const std::function<BOOL(HMONITOR)>& fn) const override {
    for (std::uintptr_t i = 1; i <= 2; ++i)
      if (!fn(reinterpret_cast<HMONITOR>(i))) return;
  }
  BOOL GetMonitorRect(HMONITOR h, RECT* prc) const override {
    *prc = reinterpret_cast<std::uintptr_t>(h) == 1 ? RECT{0, 0, 1920, 1080} : RECT{1920, 1080, 3840, 2160};
    return TRUE;
  }
  SIZE GetVirtualScreenSize() const override { return SIZE{3840, 2160}; }
};

TEST_F(DeviceMacroCodecTest, WithoutMonitorsSetTheDesktopsMonitorsAreWalked) {
  TwoMonitorDesktop desktop;
  SetScreenSource(&desktop);
  const std::vector<DeviceMacroEvent> events = Encode({MouseItem(2500, 1500, 0xB000)});
  SetScreenSource(nullptr);
  EXPECT_EQ(events, (std::vector<DeviceMacroEvent>{Move(0x6000, 20, 1, 0), Move(0x5000, 20, 1930, 1090),
                                                   Move(0x5000, 20, 570, 410)}));
}

TEST_F(DeviceMacroCodecTest, HeaderCarriesEventCountRepeatAndAnsiName) {
  struct Case {
    std::uint32_t repeat;
    SHORT stored;
  };
  const Case cases[] = {{0x124, -1},     {0x50124, -1},    {0x224, -2},          {0x10424, 0},
                        {0x50424, 4},    {0x00424, 0},     {0x80000424, 0x7FFF}, {0xFFFF0424, 0x7FFF},
                        {0x7FFF0424, 0x7FFE}};
  for (const Case& c : cases) {
    MacroRecord rec = Rec(u"r", {Down(A)});
    rec.dwRepeat = c.repeat;
    EXPECT_EQ(m_codec.EncodeMacro(rec).sRepeat, c.stored) << std::hex << c.repeat;
  }

  const DeviceMacro m = m_codec.EncodeMacro(Rec(u"Macro1", {Down(A), Up(A)}));
  EXPECT_EQ(m.wEventCount, 2);
  EXPECT_EQ(std::string(m.szName, 20), std::string("Macro1") + std::string(14, '\0'));

  std::string nineSyllables;
  for (int i = 0; i < 9; ++i) nineSyllables += "\xB0\xA1";
  struct NameCase {
    std::u16string name;
    std::string ansi;
  };
  const NameCase names[] = {
      {u"\uAC00\uB098\uB2E4", "\xB0\xA1\xB3\xAA\xB4\xD9"},  // Hangul in CP949
      {u"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrst"},
      {u"a" + std::u16string(10, u'\uAC00'), "a" + nineSyllables},  // a double-byte character is never split
      {u"x\U0001F600y", "x?y"},                                    // no ANSI form
  };
  for (const NameCase& n : names) {
    char sz[20];
    MacroNameToAnsi(CString(n.name), sz);
    std::string expected = n.ansi;
    expected.resize(20, '\0');
    EXPECT_EQ(std::string(sz, 20), expected) << CString(n.name);
  }
  char sz[20] = "\xB0\xA1\xB3\xAA\xFF";  // a byte with no character of its own
  EXPECT_EQ(AnsiToMacroName(sz), CString(u"\uAC00\uB098?"));
  char full[20];
  std::memset(full, 'z', sizeof full);  // no terminator when all 20 bytes are used
  EXPECT_EQ(AnsiToMacroName(full), CString(std::u16string(20, u'z')));
}

TEST_F(DeviceMacroCodecTest, PlacingKeepsAtMostSixMacrosAndReplacesByName) {
  for (int i = 0; i < 6; ++i) {
    CString name;
    name.Format(u"M%d", i);
    ASSERT_TRUE(m_codec.EncodeDeviceMacro(Rec(name, {Down(A)})));
  }
  ASSERT_EQ(g_vecDeviceMacros.size(), 6u);
  EXPECT_FALSE(m_codec.EncodeDeviceMacro(Rec(u"M6", {Down(A)})));
  EXPECT_EQ(g_vecDeviceMacros.size(), 6u);

  EXPECT_TRUE(m_codec.EncodeDeviceMacro(Rec(u"M3", {Down(A), Up(A)})));
  ASSERT_EQ(g_vecDeviceMacros.size(), 6u);
  EXPECT_EQ(g_vecDeviceMacros[3].vecEvents.size(), 2u);
  EXPECT_EQ(FindDeviceMacroByName(-1, u"M3"), 3);
  EXPECT_EQ(FindDeviceMacroByName(3, u"M3"), -1);
  EXPECT_EQ(FindDeviceMacroByName(-1, u"m3"), -1);

  // Names compare in their stored 20-byte form, so a long name finds its own macro again.
  g_vecDeviceMacros.clear();
  ASSERT_TRUE(m_codec.EncodeDeviceMacro(Rec(u"a name longer than twenty bytes", {Down(A)})));
  ASSERT_TRUE(m_codec.EncodeDeviceMacro(Rec(u"a name longer than twenty bytes", {Down(B)})));
  EXPECT_EQ(g_vecDeviceMacros.size(), 1u);
}

TEST_F(DeviceMacroCodecTest, MacroTooLargeForTheBlockIsRefusedAndAReplacedMacroIsKept) {
  // 5,500 relative moves of 12 bytes: 100 + 24 + 66,000 bytes, more than 65,532.
  std::vector<MacroItem> many(5500, MouseItem(1, 1, 0x3000));
  ASSERT_TRUE(m_codec.EncodeDeviceMacro(Rec(u"keep", {Down(A)})));
  ASSERT_TRUE(m_codec.EncodeDeviceMacro(Rec(u"big", {Down(B)})));
  const std::vector<DeviceMacro> before = g_vecDeviceMacros;

  EXPECT_FALSE(m_codec.EncodeDeviceMacro(Rec(u"new", many)));
  EXPECT_EQ(g_vecDeviceMacros, before);
  EXPECT_FALSE(m_codec.EncodeDeviceMacro(Rec(u"big", many)));
  EXPECT_EQ(g_vecDeviceMacros, before);  // the previous "big" is still there

  // The largest macro that fits: 100 + 24 + 12 * n <= 65,532 gives n = 5,450.
  g_vecDeviceMacros.clear();
  EXPECT_TRUE(m_codec.EncodeDeviceMacro(Rec(u"fits", std::vector<MacroItem>(5450, MouseItem(1, 1, 0x3000)))));
  EXPECT_EQ(GetMacroImageSize(), 65524u);
  g_vecDeviceMacros.clear();
  EXPECT_FALSE(m_codec.EncodeDeviceMacro(Rec(u"one more", std::vector<MacroItem>(5451, MouseItem(1, 1, 0x3000)))));
}

TEST_F(DeviceMacroCodecTest, DecoderTurnsEventsBackIntoItems) {
  m_codec.SetScreenSize({1920, 1080});
  struct Case {
    const char* what;
    DeviceMacroEvent event;
    std::vector<MacroItem> items;
  };
  const Case cases[] = {
      {"absolute", Move(0x6000, 0, 5000, 5000), {MouseItem(961, 541, 0xB000)}},
      {"absolute near the corner", Move(0x6000, 0, 1, 0), {MouseItem(0, 0, 0xB000)}},
      {"absolute with a press", Move(0x6001, 20, 10000, 0),
       {MouseItem(1921, 0, 0xB000), MouseItem(0, 0, 0x2), DelayItem(20)}},
      {"relative", Move(0x5000, 0, -5, 3), {MouseItem(-5, 3, 0x3000)}},
      {"relative with a release", Move(0x5020, 7, -5, 3), {MouseItem(-5, 3, 0x3000), MouseItem(0, 0, 0x4), DelayItem(7)}},
      {"left", Ev(0x4001, 0), {MouseItem(0, 0, 0x2)}},
      {"right up", Ev(0x4040, 0), {MouseItem(0, 0, 0x10)}},
      {"middle", Ev(0x4004, 0), {MouseItem(0, 0, 0x20)}},
      {"middle up", Ev(0x4080, 0), {MouseItem(0, 0, 0x40)}},
      {"back", Ev(0x4008, 0), {MouseItem(0, 0, 0x10080)}},
      {"forward", Ev(0x4010, 0), {MouseItem(0, 0, 0x20080)}},
      {"back up", Ev(0x4100, 0), {MouseItem(0, 0, 0x10100)}},
      {"forward up", Ev(0x4200, 0), {MouseItem(0, 0, 0x20100)}},
      {"wheel up", Ev(0x4400, 0), {MouseItem(0, 0, 0x140800)}},
      {"wheel down", Ev(0x4800, 0), {MouseItem(0, 0, 0xFFEC0800)}},
      {"empty", Ev(0x0000, 30), {DelayItem(30)}},
  };
  for (const Case& c : cases) {
    DeviceMacro m;
    m.vecEvents = {c.event};
    MacroRecord rec;
    m_codec.DecodeDeviceMacro(m, rec);
    EXPECT_EQ(rec.vecItems, c.items) << c.what;
  }
}

TEST_F(DeviceMacroCodecTest, DecoderFollowsTheKeyStateAndStartsEmptyForEachMacro) {
  DeviceMacro chain;
  chain.vecEvents = {Ev(0x8001, 20, {0, 4}), Ev(0x8001, 20, {0, 4, 5}), Ev(0x8001, 20, {0, 4}), Ev(0x8001, 20, {})};
  MacroRecord rec;
  m_codec.DecodeDeviceMacro(chain, rec);
  const MacroItem kA1 = KeyItem(0x41, 0x1E, 1), kA2 = KeyItem(0x41, 0x1E, 2), kB1 = KeyItem(0x42, 0x30, 1),
                  kB2 = KeyItem(0x42, 0x30, 2);
  EXPECT_EQ(rec.vecItems, (std::vector<MacroItem>{kA1, DelayItem(20), kA1, kB1, DelayItem(20), kA1, kB2, DelayItem(20),
                                                  kA2, DelayItem(20)}));

  // Release-all lets go of the modifiers and keys held.
  DeviceMacro held;
  held.vecEvents = {Ev(0x8001, 0, {0x02, 4}), Ev(0x8000, 0)};
  rec.vecItems.clear();
  m_codec.DecodeDeviceMacro(held, rec);
  EXPECT_EQ(rec.vecItems, (std::vector<MacroItem>{KeyItem(0x10, 0x2A, 1), kA1, KeyItem(0x10, 0x2A, 2), kA2}));

  // A macro that ends with keys held does not leak key-ups into the next one.
  DeviceMacro endsHeld;
  endsHeld.vecEvents = {Ev(0x8001, 0, {0x02, 4})};
  DeviceMacro next;
  next.vecEvents = {Ev(0x8001, 0, {}), Ev(0x8000, 0)};
  rec.vecItems.clear();
  m_codec.DecodeDeviceMacro(endsHeld, rec);
  rec.vecItems.clear();
  m_codec.DecodeDeviceMacro(next, rec);
  EXPECT_EQ(rec.vecItems, std::vector<MacroItem>{});
}

TEST_F(DeviceMacroCodecTest, EncodeImageParseDecodeRoundTrip) {
  m_codec.SetMonitors({RECT{0, 0, 1920, 1080}, RECT{1920, 1080, 3840, 2160}});
  m_codec.SetScreenSize({3840, 2160});
  const std::vector<MacroRecord> recs = {
      Rec(u"keys", {LShiftDown(), Down(A), DelayItem(120), Up(A), KeyItem(0x10, 0x2A, 2)}),
      Rec(u"mouse", {MouseItem(10, -10, 0x3000), MouseItem(0, 0, 0x2), DelayItem(40), MouseItem(0, 0, 0x4),
                     MouseItem(0, 0, 0x780800), MouseItem(0, 0, 0x20100)}),
      Rec(u"absolute", {MouseItem(2500, 1500, 0xB002), DelayItem(5), MouseItem(300, 200, 0xB004)}),
      Rec(u"\uD55C\uAE00", {DelayItem(1000), Down(B), Up(B)}),
      // Consecutive delays add up past what 16 bits hold.
      Rec(u"long", {Down(A), DelayItem(65535), DelayItem(1), Up(A), DelayItem(40000), DelayItem(40000)}),
  };
  for (const MacroRecord& r : recs) ASSERT_TRUE(m_codec.EncodeDeviceMacro(r));
  const std::vector<DeviceMacro> placed = g_vecDeviceMacros;

  DWORD size = 0;
  std::vector<BYTE> image(MACRO_BLOCK_SIZE), area(MACRO_BLOCK_SIZE);
  ASSERT_TRUE(BuildMacroImage(placed, image.data(), size));
  EXPECT_EQ(size, GetMacroImageSize());
  CopyMacroImageToArea(image.data(), area.data());
  std::vector<DeviceMacro> parsed;
  ASSERT_EQ(ParseMacroArea(area.data(), MACRO_BLOCK_SIZE, parsed), MacroAreaStatus::Ok);
  ASSERT_EQ(parsed, placed);

  for (std::size_t i = 0; i < placed.size(); ++i) {
    MacroRecord fromPlaced, fromParsed;
    m_codec.DecodeDeviceMacro(placed[i], fromPlaced);
    m_codec.DecodeDeviceMacro(parsed[i], fromParsed);
    EXPECT_EQ(fromParsed.vecItems, fromPlaced.vecItems);
    EXPECT_FALSE(fromParsed.vecItems.empty());
  }
  MacroRecord keys;
  m_codec.DecodeDeviceMacro(parsed[0], keys);
  const MacroItem kShift1 = KeyItem(0x10, 0x2A, 1), kShift2 = KeyItem(0x10, 0x2A, 2);
  const MacroItem kA1 = KeyItem(0x41, 0x1E, 1), kA2 = KeyItem(0x41, 0x1E, 2);
  EXPECT_EQ(keys.vecItems, (std::vector<MacroItem>{kShift1, DelayItem(20), kShift1, kA1, DelayItem(120), kShift1, kA2,
                                                   DelayItem(20), kShift2, DelayItem(20)}));
  EXPECT_EQ(AnsiToMacroName(parsed[3].szName), CString(u"\uD55C\uAE00"));
  // The summed delays keep all their 32 bits through the image.
  EXPECT_EQ(parsed[4].vecEvents, (std::vector<DeviceMacroEvent>{Ev(0x8001, 65536, {0, 4}), Ev(0x8001, 80000, {})}));
  MacroRecord longDelays;
  m_codec.DecodeDeviceMacro(parsed[4], longDelays);
  EXPECT_EQ(longDelays.vecItems, (std::vector<MacroItem>{kA1, DelayItem(65536), kA2, DelayItem(80000)}));
}

}  // namespace
