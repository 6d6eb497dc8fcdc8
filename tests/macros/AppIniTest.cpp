#include "macros/AppIni.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "keys/GlobalObjects.h"
#include "macros/MacroGlobals.h"
#include "macros/Monitors.h"
#include "platform/win32/files/Registry.h"
#include "support/PrivateUserFolders.h"

namespace {

constexpr char16_t kKey[] = u"SOFTWARE\\Tandrel Vrel\\Tandrel Vrel\\Initialization";

class FixedScreen : public IScreenSource {
 public:
  FixedScreen(LONG cx, LONG cy) : m_size{cx, cy} {}
  void EnumMonitors(const std::function<BOOL(HMONITOR)>&) const override {}
  BOOL GetMonitorRect(HMONITOR, RECT*) const override { return FALSE; }
  SIZE GetVirtualScreenSize() const override { return m_size; }

 private:
  SIZE m_size;
};

// The 25 values in their order, with the defaults for a 3840 x 1080 virtual screen.
const std::vector<std::pair<std::u16string, DWORD>> kDefaults = {
    {u"MacroOptions", 0x88},  {u"RecOptions", 0xB7},       {u"EditOptions", 0},          {u"HangulKeyboard", 0},
    {u"GameWidth", 3840},     {u"GameHeight", 1080},       {u"WindowSX", 100},           {u"WindowSY", 100},
    {u"DebugSX", 200},        {u"DebugSY", 200},           {u"StatusSX", 300},           {u"StatusSY", 300},
    {u"EventDelay", 33},      {u"KeyMacroRun", 0x7B},      {u"KeyMacroRecord", 0x78},    {u"KeyMousePosCapture", 0x79},
    {u"KeyMacroColorStart", 0x78}, {u"KeyMacroColorStop", 0x77}, {u"RecMouseDistance", 100},
    {u"RecEventTimeInterval", 20}, {u"SequenceStart", 1000}, {u"MacroSel", 0},         {u"DelayTime", 33},
    {u"KeyDelayTime", 33},    {u"MouseDelayTime", 33},
};

struct StoredValue {
  DWORD type = 0;
  std::vector<BYTE> data;
  bool operator==(const StoredValue&) const = default;
};

// Every value the settings key holds, by name (read through the registry calls).
std::map<std::u16string, StoredValue> StoredValues() {
  std::map<std::u16string, StoredValue> values;
  HKEY hKey = nullptr;
  if (RegOpenKeyW(HKEY_CURRENT_USER, kKey, &hKey) != ERROR_SUCCESS) return values;
  for (const auto& [name, dflt] : kDefaults) {
    StoredValue v;
    DWORD cb = 16;
    v.data.assign(16, 0);
    if (RegQueryValueExW(hKey, name.c_str(), nullptr, &v.type, v.data.data(), &cb) != ERROR_SUCCESS) continue;
    v.data.resize(cb);
    values[name] = v;
  }
  RegCloseKey(hKey);
  return values;
}

StoredValue Dword(DWORD v) {
  return {REG_DWORD, {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 24)}};
}

// The program's own start-up and exit of the process-wide objects, with the macro rows filled.
void RunProgramLifetime() {
  CGlobalObjectSlots slots;
  FillMacroGlobalSlots(slots);
  CGlobalObjects globals(slots);
  EXPECT_TRUE(globals.Shutdown());
}

class AppIniTest : public ::testing::Test {
 protected:
  void SetUp() override { SetScreenSource(&m_screen); }
  void TearDown() override {
    g_AppIni.reset();
    SetScreenSource(nullptr);
  }

  tv::test::PrivateUserFolders m_folders;
  FixedScreen m_screen{3840, 1080};
};

TEST_F(AppIniTest, FirstStartTakesTheDefaultsAndExitWritesAll25) {
  {
    CAppIni ini;
    const DWORD* fields[] = {&ini.MacroOptions, &ini.RecOptions, &ini.EditOptions, &ini.HangulKeyboard,
                             &ini.GameWidth, &ini.GameHeight, &ini.WindowSX, &ini.WindowSY, &ini.DebugSX,
                             &ini.DebugSY, &ini.StatusSX, &ini.StatusSY, &ini.EventDelay, &ini.KeyMacroRun,
                             &ini.KeyMacroRecord, &ini.KeyMousePosCapture, &ini.KeyMacroColorStart,
                             &ini.KeyMacroColorStop, &ini.RecMouseDistance, &ini.RecEventTimeInterval,
                             &ini.SequenceStart, &ini.MacroSel, &ini.DelayTime, &ini.KeyDelayTime,
                             &ini.MouseDelayTime};
    ASSERT_EQ(std::size(fields), kDefaults.size());
    for (std::size_t i = 0; i < kDefaults.size(); ++i)
      EXPECT_EQ(*fields[i], kDefaults[i].second) << CString(kDefaults[i].first);
    // Loading creates the key but no value.
    EXPECT_TRUE(StoredValues().empty());
  }
  const auto stored = StoredValues();
  ASSERT_EQ(stored.size(), 25u);
  for (const auto& [name, dflt] : kDefaults) EXPECT_EQ(stored.at(name), Dword(dflt)) << CString(name);
}

TEST_F(AppIniTest, ChangesPersistAndTheScreenDefaultsStay) {
  {
    CAppIni ini;
    ini.KeyMacroRecord = 0x77;  // F8
    ini.KeyDelayTime = 50;
    ini.Serialize(TRUE);
  }
  tv::ResetRegistryStore();  // the next start
  FixedScreen smaller(1920, 1080);
  SetScreenSource(&smaller);
  CAppIni ini;
  EXPECT_EQ(ini.KeyMacroRecord, 0x77u);
  EXPECT_EQ(ini.KeyDelayTime, 50u);
  EXPECT_EQ(ini.GameWidth, 3840u);  // saved at the first exit
  EXPECT_EQ(ini.GameHeight, 1080u);
  SetScreenSource(&m_screen);
}

TEST_F(AppIniTest, StoredZeroScreenSizeTakesTheCurrentScreen) {
  CIni ini;
  ini.WriteDword(kKey, u"GameWidth", 0);
  ini.WriteDword(kKey, u"GameHeight", 0);
  CAppIni settings;
  EXPECT_EQ(settings.GameWidth, 3840u);
  EXPECT_EQ(settings.GameHeight, 1080u);
}

TEST_F(AppIniTest, GlobalRowBuildsAndWritesTheSettings) {
  CGlobalObjectSlots slots;
  FillMacroGlobalSlots(slots);
  {
    CGlobalObjects globals(slots);
    ASSERT_TRUE(g_AppIni.has_value());
    EXPECT_EQ(g_AppIni->RecOptions, 0xB7u);
    g_AppIni->RecOptions = 0x37;
    EXPECT_TRUE(StoredValues().empty());
    EXPECT_TRUE(globals.Shutdown());
    EXPECT_FALSE(g_AppIni.has_value());
  }
  EXPECT_EQ(StoredValues().at(u"RecOptions"), Dword(0x37));
}

TEST_F(AppIniTest, SecondInstanceThatEndsAtOnceWritesTheValuesBackUnchanged) {
  // The first copy's settings, some of them changed by the user.
  RunProgramLifetime();
  CIni ini;
  ini.WriteDword(kKey, u"KeyMacroRecord", 0x77);
  ini.WriteDword(kKey, u"MouseDelayTime", 250);
  ini.WriteDword(kKey, u"GameWidth", 2560);
  const auto before = StoredValues();
  ASSERT_EQ(before.size(), 25u);

  // The second copy is its own process: it builds every process-wide object and ends.
  tv::ResetRegistryStore();
  const pid_t pid = ::fork();
  if (pid == 0) {
    FixedScreen other(800, 600);
    SetScreenSource(&other);
    tv::ResetRegistryStore();
    CGlobalObjectSlots slots;
    FillMacroGlobalSlots(slots);
    bool bOk = false;
    {
      CGlobalObjects globals(slots);
      bOk = g_AppIni.has_value() && g_AppIni->KeyMacroRecord == 0x77 && g_AppIni->GameWidth == 2560;
      bOk = globals.Shutdown() && bOk;
    }
    ::_exit(bOk ? 0 : 3);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(StoredValues(), before);
}

}  // namespace
