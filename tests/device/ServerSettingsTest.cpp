// The download server and web host settings.
#include <gtest/gtest.h>

#include "device/ServerSettings.h"
#include "platform/mfc/AppProfile.h"
#include "support/PrivateUserFolders.h"

namespace {

TEST(ServerSettings, OnlyHttpAddressesAreTaken) {
  const CString strDefault = u"https://fallback.example/";
  struct Case {
    const char16_t* value;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"https://mirror.example/files/", u"https://mirror.example/files/"},
      {u"http://192.168.1.5:8080", u"http://192.168.1.5:8080/"},  // a "/" is added
      {u"  HTTPS://Mirror.example/a  ", u"HTTPS://Mirror.example/a/"},  // spaces around go
      {u"", u"https://fallback.example/"},
      {u"ftp://mirror.example/", u"https://fallback.example/"},
      {u"mirror.example/", u"https://fallback.example/"},
      {u"https://", u"https://fallback.example/"},
      {u"https://mirror example/", u"https://fallback.example/"},  // no spaces inside
      {u"file:///etc/passwd", u"https://fallback.example/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NormaliseServerUrl(c.value, strDefault), CString(c.expected)) << CString(c.value).ToUtf8();
  }
}

TEST(ServerSettings, RegistryValuesWithExampleDefaults) {
  tv::test::PrivateUserFolders folders;
  SetAppProfileKey(u"Tandrel Vrel", u"Tandrel Vrel");
  EXPECT_EQ(GetDownloadServerUrl(), CString(kDefaultDownloadServer));
  EXPECT_EQ(GetWebHostUrl(), CString(kDefaultWebHost));
  EXPECT_NE(GetDownloadServerUrl().Find(u".example/"), -1);

  AppProfileWriteString(kServerSection, kDownloadServerEntry, u"https://dl.my-lan.test");
  AppProfileWriteString(kServerSection, kWebHostEntry, u"not a url");
  EXPECT_EQ(GetDownloadServerUrl(), CString(u"https://dl.my-lan.test/"));
  EXPECT_EQ(GetWebHostUrl(), CString(kDefaultWebHost));
}

}  // namespace
