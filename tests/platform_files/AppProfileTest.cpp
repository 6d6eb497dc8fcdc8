#include "platform/mfc/AppProfile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/mfc/CWinApp.h"
#include "platform/win32/files/Registry.h"
#include "support/PrivateUserFolders.h"

namespace {

class AppProfileTest : public ::testing::Test {
 protected:
  void TearDown() override { SetAppProfileKey(nullptr, nullptr); }
  tv::test::PrivateUserFolders m_folders;
};

TEST_F(AppProfileTest, WithoutAKeyReadsGiveDefaultsAndWritesFail) {
  SetAppProfileKey(nullptr, nullptr);
  EXPECT_EQ(AppProfileGetInt(u"Tandrel Vrel", u"Min", 7), 7u);
  EXPECT_EQ(AppProfileGetString(u"Path", u"Profile", u"none"), CString(u"none"));
  EXPECT_FALSE(AppProfileWriteInt(u"Tandrel Vrel", u"Min", 1));
  EXPECT_FALSE(AppProfileWriteString(u"Path", u"Profile", u"/x"));
}

TEST_F(AppProfileTest, ValuesLiveUnderTheApplicationKey) {
  SetAppProfileKey(u"Tandrel Vrel", u"Tandrel Vrel");
  EXPECT_EQ(GetAppProfileKey(), CString(u"Software\\Tandrel Vrel\\Tandrel Vrel"));
  EXPECT_EQ(AppProfileGetInt(u"Profile", u"Index", -1), static_cast<UINT>(-1));
  EXPECT_EQ(AppProfileGetString(u"Path", u"Profile"), CString());

  EXPECT_TRUE(AppProfileWriteInt(u"Profile", u"Index", 3));
  EXPECT_TRUE(AppProfileWriteInt(u"Tandrel Vrel", u"Topmost", -1));
  EXPECT_TRUE(AppProfileWriteString(u"Path", u"Profile", u"/home/u/Documents/Tandrel Vrel"));
  tv::ResetRegistryStore();
  EXPECT_EQ(AppProfileGetInt(u"Profile", u"Index", -1), 3u);
  EXPECT_EQ(static_cast<int>(AppProfileGetInt(u"Tandrel Vrel", u"Topmost", 0)), -1);
  EXPECT_EQ(AppProfileGetString(u"Path", u"Profile"), CString(u"/home/u/Documents/Tandrel Vrel"));

  // The same values, seen through the registry calls.
  HKEY hKey = nullptr;
  ASSERT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, u"Software\\Tandrel Vrel\\Tandrel Vrel\\Profile", &hKey), ERROR_SUCCESS);
  DWORD type = 0, value = 0, cb = 4;
  EXPECT_EQ(RegQueryValueExW(hKey, u"Index", nullptr, &type, reinterpret_cast<BYTE*>(&value), &cb), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(value, 3u);
  RegCloseKey(hKey);
}

TEST_F(AppProfileTest, OtherTypesReadAsTheDefaultAndNullTextDeletes) {
  SetAppProfileKey(u"Tandrel Vrel", u"Tandrel Vrel");
  ASSERT_TRUE(AppProfileWriteString(u"Tandrel Vrel", u"Language", u"1"));
  EXPECT_EQ(AppProfileGetInt(u"Tandrel Vrel", u"Language", 0), 0u);
  ASSERT_TRUE(AppProfileWriteInt(u"Path", u"Image", 5));
  EXPECT_EQ(AppProfileGetString(u"Path", u"Image", u"dflt"), CString(u"dflt"));

  ASSERT_TRUE(AppProfileWriteString(u"Path", u"Macro", u"/m.mac"));
  EXPECT_TRUE(AppProfileWriteString(u"Path", u"Macro", nullptr));
  EXPECT_EQ(AppProfileGetString(u"Path", u"Macro", u"gone"), CString(u"gone"));
  EXPECT_TRUE(AppProfileWriteString(u"Path", u"Empty", u""));
  EXPECT_EQ(AppProfileGetString(u"Path", u"Empty", u"dflt"), CString());
}

}  // namespace

namespace {

// The application object's profile calls go to the key SetRegistryKey chose, under the
// application's name.
TEST_F(AppProfileTest, ApplicationObjectReadsAndWritesUnderItsRegistryKey) {
  CWinApp app(u"Tandrel Vrel");
  EXPECT_EQ(app.GetProfileInt(u"Tandrel Vrel", u"Min", 9), 9u);
  app.SetRegistryKey(u"Tandrel Vrel");
  EXPECT_EQ(CString(app.m_pszRegistryKey), CString(u"Tandrel Vrel"));
  EXPECT_EQ(GetAppProfileKey(), CString(u"Software\\Tandrel Vrel\\Tandrel Vrel"));

  EXPECT_TRUE(app.WriteProfileInt(u"Tandrel Vrel", u"Min", 1));
  EXPECT_TRUE(app.WriteProfileString(u"Path", u"Data", u"/d"));
  tv::ResetRegistryStore();
  EXPECT_EQ(app.GetProfileInt(u"Tandrel Vrel", u"Min", 0), 1u);
  EXPECT_EQ(app.GetProfileString(u"Path", u"Data"), CString(u"/d"));
  EXPECT_EQ(AppProfileGetInt(u"Tandrel Vrel", u"Min", 0), 1u);
}

}  // namespace
