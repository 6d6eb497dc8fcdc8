#include "platform/win32/files/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/win32/files/FileApi.h"
#include "platform/win32/files/KnownFolders.h"
#include "platform/win32/files/ProcessInfo.h"
#include "support/PrivateUserFolders.h"

namespace {

TEST(Paths, JoinProducesOneSlash) {
  const struct {
    const char16_t* folder;
    const char16_t* name;
    const char16_t* joined;
  } cases[] = {
      {u"/home/u/Documents/Tandrel Vrel", u".Default.WKD", u"/home/u/Documents/Tandrel Vrel/.Default.WKD"},
      {u"/home/u/Documents/Tandrel Vrel/", u"Game.WKD", u"/home/u/Documents/Tandrel Vrel/Game.WKD"},
      {u"/tmp/", u"/TandrelVrelInfo.txt", u"/tmp/TandrelVrelInfo.txt"},
      {u"/", u"etc", u"/etc"},
      {u"", u"BraksoMacro.mac", u"BraksoMacro.mac"},
  };
  for (const auto& c : cases) EXPECT_EQ(tv::PathJoin(c.folder, c.name), CString(c.joined)) << CString(c.joined);
}

TEST(Paths, FolderNameAndTitle) {
  const struct {
    const char16_t* path;
    const char16_t* folder;
    const char16_t* name;
    const char16_t* title;
  } cases[] = {
      {u"/home/u/Pictures/keys.png", u"/home/u/Pictures", u"keys.png", u"keys"},
      {u"/home/u/Documents/Tandrel Vrel/.Default.WKD", u"/home/u/Documents/Tandrel Vrel", u".Default.WKD", u".Default"},
      {u"/boot.suf", u"/", u"boot.suf", u"boot"},
      {u"noext", u"", u"noext", u"noext"},
      {u"/a/.hidden", u"/a", u".hidden", u".hidden"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.path).ToUtf8());
    EXPECT_EQ(tv::PathFolder(c.path), CString(c.folder));
    EXPECT_EQ(tv::PathFileName(c.path), CString(c.name));
    EXPECT_EQ(tv::PathFileTitle(c.path), CString(c.title));
  }
}

TEST(KnownFolders, UserDirsFileDecidesDocumentsAndDownloads) {
  const struct {
    const char* name;
    const char* fileText;  // nullptr: no user dirs file
    const char* documents;  // relative to home when it does not start with "/"
    const char* downloads;
  } cases[] = {
      {"no file", nullptr, "Documents", "Downloads"},
      {"home relative", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads/web\"\n", "Dokumente",
       "Downloads/web"},
      {"absolute and comments", "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"/srv/docs\"\n", "/srv/docs",
       "Downloads"},
      {"relative values are ignored", "XDG_DOCUMENTS_DIR=\"docs\"\nXDG_DOWNLOAD_DIR=\"$HOMEdl\"\n", "Documents",
       "Downloads"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tv::test::PrivateUserFolders folders;
    if (c.fileText) std::ofstream(folders.Config() + "/user-dirs.dirs") << c.fileText;
    auto expected = [&](const char* p) {
      return CString::FromUtf8(p[0] == '/' ? std::string(p) : folders.Home() + "/" + p);
    };
    EXPECT_EQ(tv::GetDocumentsFolder(), expected(c.documents));
    EXPECT_EQ(tv::GetDownloadsFolder(), expected(c.downloads));
  }
}

TEST(KnownFolders, ShellGivesDocumentsAndCreatesIt) {
  tv::test::PrivateUserFolders folders;
  PIDLIST_ABSOLUTE pidl = nullptr;
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_PERSONAL, &pidl), S_OK);
  WCHAR szPath[MAX_PATH] = {};
  ASSERT_TRUE(SHGetPathFromIDListW(pidl, szPath));
  ILFree(pidl);
  EXPECT_EQ(CString(szPath), CString::FromUtf8(folders.Home() + "/Documents"));
  EXPECT_TRUE(std::filesystem::is_directory(folders.Home() + "/Documents"));

  WCHAR szConfig[MAX_PATH] = {};
  EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, szConfig), S_OK);
  EXPECT_EQ(CString(szConfig), CString::FromUtf8(folders.Config()));
  EXPECT_EQ(SHGetSpecialFolderLocation(nullptr, 0x0027, &pidl), E_INVALIDARG);
  EXPECT_EQ(pidl, nullptr);
}

TEST(KnownFolders, ConfigAndRuntimeFollowTheEnvironment) {
  tv::test::PrivateUserFolders folders;
  EXPECT_EQ(tv::GetConfigHomeFolder(), CString::FromUtf8(folders.Config()));
  ::setenv("XDG_CONFIG_HOME", "relative/config", 1);
  EXPECT_EQ(tv::GetConfigHomeFolder(), CString::FromUtf8(folders.Home() + "/.config"));
  EXPECT_EQ(tv::GetRuntimeFolder(), CString::FromUtf8((folders.Root() / "runtime").string()));
}

TEST(ProcessInfo, ModulePathIsTheExecutableAndIsCutSafely) {
  WCHAR szPath[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameW(nullptr, szPath, MAX_PATH);
  ASSERT_GT(n, 0u);
  ASSERT_LT(n, static_cast<DWORD>(MAX_PATH));
  EXPECT_EQ(CString(szPath), CString::FromUtf8(std::filesystem::read_symlink("/proc/self/exe").string()));

  WCHAR szShort[6];
  for (WCHAR& c : szShort) c = u'#';
  EXPECT_EQ(GetModuleFileNameW(nullptr, szShort, 5), 5u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(szShort[4], 0);
  EXPECT_EQ(szShort[5], u'#');
}

TEST(ProcessInfo, CommandLineTailIsTheTextAfterTheProgram) {
  const struct {
    std::vector<const char*> argv;
    const char16_t* tail;
    const char16_t* whole;
  } cases[] = {
      {{"/opt/Tandrel Vrel/tandrel-vrel"}, u"", u"\"/opt/Tandrel Vrel/tandrel-vrel\""},
      {{"tandrel-vrel", "/hide"}, u"/hide", u"tandrel-vrel /hide"},
      {{"tv", "a b", "say \"hi\""}, u"\"a b\" \"say \\\"hi\\\"\"", u"tv \"a b\" \"say \\\"hi\\\"\""},
  };
  for (const auto& c : cases) {
    tv::SetProcessArguments(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(tv::GetCommandLineTail(), CString(c.tail));
    EXPECT_EQ(CString(GetCommandLineW()), CString(c.whole));
  }
}

TEST(FileApi, TempPathEndsWithSlash) {
  WCHAR szTemp[MAX_PATH];
  const DWORD n = GetTempPathW(MAX_PATH, szTemp);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(szTemp[n - 1], u'/');
  EXPECT_EQ(GetTempPathW(1, szTemp), n + 1);
}

}  // namespace
