#include "keys/Ini.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "platform/win32/files/Registry.h"
#include "support/PrivateUserFolders.h"

namespace {

constexpr char16_t kKey[] = u"SOFTWARE\\Tandrel Vrel\\Tandrel Vrel\\Initialization";

class IniTest : public ::testing::Test {
 protected:
  // Stores raw data under the settings key, as another program (or an older version) might.
  void Store(LPCWSTR name, DWORD type, const std::vector<BYTE>& data) {
    HKEY hKey = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &hKey, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(hKey, name, 0, type, data.data(), static_cast<DWORD>(data.size())), ERROR_SUCCESS);
    RegCloseKey(hKey);
  }
  // The stored type and bytes of a value; false when it is missing.
  bool Stored(LPCWSTR name, DWORD& type, std::vector<BYTE>& data) {
    HKEY hKey = nullptr;
    if (RegOpenKeyW(HKEY_CURRENT_USER, kKey, &hKey) != ERROR_SUCCESS) return false;
    DWORD cb = 64;
    data.assign(64, 0);
    const bool bFound = RegQueryValueExW(hKey, name, nullptr, &type, data.data(), &cb) == ERROR_SUCCESS;
    data.resize(cb);
    RegCloseKey(hKey);
    return bFound;
  }

  tv::test::PrivateUserFolders m_folders;
  CIni m_ini;
};

TEST_F(IniTest, KeyPathIsTheInitializationKey) { EXPECT_EQ(CIni::GetKeyPath(), CString(kKey)); }

TEST_F(IniTest, MissingKeyReadsTheDefaultAndCreatesTheKeyOnly) {
  HKEY hKey = nullptr;
  ASSERT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, kKey, &hKey), ERROR_FILE_NOT_FOUND);
  DWORD dwValue = 0;
  m_ini.ExchangeDword(false, u"RecOptions", &dwValue, 0xB7);
  EXPECT_EQ(dwValue, 0xB7u);
  ASSERT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, kKey, &hKey), ERROR_SUCCESS);
  RegCloseKey(hKey);
  DWORD type = 0;
  std::vector<BYTE> data;
  EXPECT_FALSE(Stored(u"RecOptions", type, data));
}

TEST_F(IniTest, StoredDataOfEveryShapeReadsAsAValue) {
  const struct {
    const char* name;
    DWORD type;
    std::vector<BYTE> data;
    DWORD expected;  // kDefault: the default is taken
  } cases[] = {
      {"dword", REG_DWORD, {0x77, 0, 0, 0}, 0x77},
      {"binary of 4 bytes, little-endian", REG_BINARY, {0x78, 0x56, 0x34, 0x12}, 0x12345678},
      {"string of one character and its zero", REG_SZ, {'A', 0, 0, 0}, 0x41},
      {"binary of 2 bytes is zero-extended", REG_BINARY, {0x34, 0x12}, 0x1234},
      {"dword of 1 byte is zero-extended", REG_DWORD, {0xFF}, 0xFF},
      {"no data at all", REG_BINARY, {}, 0},
      {"qword is too long", REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0}, 0xDEFA},
      {"longer string is too long", REG_SZ, {'1', 0, '0', 0, 0, 0}, 0xDEFA},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Store(u"Value", c.type, c.data);
    EXPECT_EQ(m_ini.ReadDword(kKey, u"Value", 0xDEFA), c.expected);
  }
}

TEST_F(IniTest, WritingReplacesAnotherTypeAndPersists) {
  Store(u"KeyMacroRecord", REG_SZ, {'F', 0, '9', 0, 0, 0});
  DWORD dwValue = 0x77;
  m_ini.ExchangeDword(true, u"KeyMacroRecord", &dwValue, 0x78);
  DWORD type = 0;
  std::vector<BYTE> data;
  ASSERT_TRUE(Stored(u"KeyMacroRecord", type, data));
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(data, (std::vector<BYTE>{0x77, 0, 0, 0}));

  tv::ResetRegistryStore();  // a later start of the program
  CIni later;
  DWORD dwRead = 0;
  later.ExchangeDword(false, u"KeyMacroRecord", &dwRead, 0x78);
  EXPECT_EQ(dwRead, 0x77u);
}

TEST_F(IniTest, UnwritableStoreGivesDefaultsAndDropsWrites) {
  // A file where the store's folder belongs: the key can be neither opened nor created.
  std::ofstream(m_folders.Config() + "/Tandrel Vrel") << "x";
  EXPECT_EQ(m_ini.ReadDword(kKey, u"EventDelay", 33), 33u);
  EXPECT_FALSE(m_ini.WriteDword(kKey, u"EventDelay", 50));
  DWORD dwValue = 50;
  m_ini.ExchangeDword(true, u"EventDelay", &dwValue, 33);
  EXPECT_EQ(dwValue, 50u);
  m_ini.ExchangeDword(false, u"EventDelay", &dwValue, 33);
  EXPECT_EQ(dwValue, 33u);
}

}  // namespace
