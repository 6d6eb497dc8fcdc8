#include "platform/win32/files/FileApi.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "FileTestSupport.h"
#include "platform/mfc/CFile.h"
#include "platform/win32/files/AtomicFile.h"

namespace {

using tv::test::RunInChild;
using tv::test::ScratchFolder;

TEST(FileApi, AttributesTellFilesFoldersAndNothing) {
  ScratchFolder dir;
  dir.Put("profile.WKD", "x");
  dir.Put(".hidden", "x");
  std::filesystem::create_directory(dir.Native("folder"));
  EXPECT_EQ(GetFileAttributesW(dir.Path("profile.WKD")), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(GetFileAttributesW(dir.Path("folder")) & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesW(dir.Path(".hidden")) & FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(GetFileAttributesW(dir.Path("missing")), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetFileAttributesW(dir.Path("profile.WKD/inside")), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(PathFileExistsW(dir.Path("folder")));
  EXPECT_FALSE(PathFileExistsW(dir.Path("missing")));
}

TEST(FileApi, CreateDirectoryMakesOneLevel) {
  ScratchFolder dir;
  EXPECT_TRUE(CreateDirectoryW(dir.Path("Tandrel Vrel"), nullptr));
  EXPECT_FALSE(CreateDirectoryW(dir.Path("Tandrel Vrel"), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_FALSE(CreateDirectoryW(dir.Path("a/b"), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST(FileApi, DeleteRemovesFilesOnly) {
  ScratchFolder dir;
  dir.Put("TandrelVrelUpdate.exe", "old");
  std::filesystem::create_directory(dir.Native("folder"));
  EXPECT_TRUE(DeleteFileW(dir.Path("TandrelVrelUpdate.exe")));
  EXPECT_FALSE(dir.Exists("TandrelVrelUpdate.exe"));
  EXPECT_FALSE(DeleteFileW(dir.Path("TandrelVrelUpdate.exe")));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(DeleteFileW(dir.Path("folder")));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(dir.Exists("folder"));
}

TEST(FileApi, MoveNeverReplaces) {
  ScratchFolder dir;
  dir.Put("Game.WKD", "game");
  dir.Put("Work.WKD", "work");
  EXPECT_FALSE(MoveFileW(dir.Path("Game.WKD"), dir.Path("Work.WKD")));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(dir.Get("Game.WKD"), "game");
  EXPECT_EQ(dir.Get("Work.WKD"), "work");

  EXPECT_TRUE(MoveFileW(dir.Path("Game.WKD"), dir.Path("Play.WKD")));
  EXPECT_FALSE(dir.Exists("Game.WKD"));
  EXPECT_EQ(dir.Get("Play.WKD"), "game");
  EXPECT_FALSE(MoveFileW(dir.Path("Game.WKD"), dir.Path("Other.WKD")));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(FileApi, CopyReplacesOnlyWhenAllowed) {
  ScratchFolder dir;
  dir.Put("a.mac", "new macros");
  dir.Put("b.mac", "old macros");
  ::chmod(dir.Native("a.mac").c_str(), 0640);
  EXPECT_FALSE(CopyFileW(dir.Path("a.mac"), dir.Path("b.mac"), TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_EQ(dir.Get("b.mac"), "old macros");

  EXPECT_TRUE(CopyFileW(dir.Path("a.mac"), dir.Path("b.mac"), FALSE));
  EXPECT_EQ(dir.Get("b.mac"), "new macros");
  EXPECT_TRUE(CopyFileW(dir.Path("a.mac"), dir.Path("c.mac"), TRUE));
  EXPECT_EQ(dir.Get("c.mac"), "new macros");
  struct stat st;
  ASSERT_EQ(::stat(dir.Native("c.mac").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  EXPECT_FALSE(CopyFileW(dir.Path("missing.mac"), dir.Path("d.mac"), FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // No temporary file is left behind by any of these.
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.mac", "b.mac", "c.mac"}));
}

// Temporary files are new, private and unique; a missing folder gives none.
TEST(FileApi, TempFileNamesAreNewPrivateFiles) {
  ScratchFolder dir;
  WCHAR first[MAX_PATH] = {}, second[MAX_PATH] = {};
  ASSERT_NE(GetTempFileNameW(dir.Folder(), u"info-", 0, first), 0u);
  ASSERT_NE(GetTempFileNameW(dir.Folder(), u"info-", 0, second), 0u);
  EXPECT_NE(CString(first), CString(second));
  for (const WCHAR* path : {first, second}) {
    struct stat st {};
    ASSERT_EQ(::stat(CString(path).ToUtf8().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 0);
    EXPECT_EQ(CString(path).Find(u"info-"), dir.Folder().GetLength() + 1);
  }
  WCHAR none[MAX_PATH] = {};
  EXPECT_EQ(GetTempFileNameW(dir.Path("missing"), u"x", 0, none), 0u);
  EXPECT_EQ(none[0], 0);
}

TEST(AtomicFile, ReplaceKeepsPermissionsAndFollowsLinks) {
  ScratchFolder dir;
  dir.Put("real.WKD", "old");
  ::chmod(dir.Native("real.WKD").c_str(), 0600);
  std::filesystem::create_symlink("real.WKD", dir.Native("link.WKD"));
  ASSERT_TRUE(tv::ReplaceFileContents(dir.Path("link.WKD"), "new content", 11));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.Native("link.WKD")));
  EXPECT_EQ(dir.Get("real.WKD"), "new content");
  struct stat st;
  ASSERT_EQ(::stat(dir.Native("real.WKD").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(AtomicFile, CrashBeforeTheRenameLeavesTheOldFileWhole) {
  ScratchFolder dir;
  const std::string oldContent(69790, 'o');
  dir.Put("Game.WKD", oldContent);
  const std::string newContent(69790, 'n');

  // The whole-file helper.
  const int status = RunInChild([&] {
    tv::SetAtomicReplaceHookForTest([](const std::string&) { ::_exit(42); });
    tv::ReplaceFileContents(dir.Path("Game.WKD"), newContent.data(), newContent.size());
    ::_exit(0);
  });
  EXPECT_EQ(status, 42);
  EXPECT_EQ(dir.Get("Game.WKD"), oldContent);

  // A CFile opened to create the file, written in part when the process ends.
  const int status2 = RunInChild([&] {
    CFile file;
    if (!file.Open(dir.Path("Game.WKD"), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) ::_exit(1);
    file.Write(newContent.data(), 1000);
    ::_exit(43);
  });
  EXPECT_EQ(status2, 43);
  EXPECT_EQ(dir.Get("Game.WKD"), oldContent);
}

TEST(AtomicFile, FailedWriteKeepsTheOldFile) {
  ScratchFolder dir;
  dir.Put("Game.WKD", "old profile");
  // A file size limit stands for a full disk: the write fails part way.
  const int status = RunInChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    CFile file;
    if (!file.Open(dir.Path("Game.WKD"), CFile::modeCreate | CFile::modeWrite)) ::_exit(1);
    const std::string big(69790, 'n');
    const BOOL bWritten = file.Write(big.data(), static_cast<UINT>(big.size()));
    const BOOL bClosed = file.Close();
    ::_exit(!bWritten && !bClosed ? 7 : 2);
  });
  EXPECT_EQ(status, 7);
  EXPECT_EQ(dir.Get("Game.WKD"), "old profile");
  EXPECT_EQ(dir.List(), std::vector<std::string>{"Game.WKD"});
}

TEST(AtomicFile, LeftoverTemporariesOfInterruptedSavesAreRemovedAndNothingElse) {
  ScratchFolder dir;
  dir.Put("Game.WKD", "profile");
  // Two saves killed before their rename: what they leave is a name of the writer's own form.
  for (int nExit : {40, 41}) {
    const int status = RunInChild([&] {
      tv::SetAtomicReplaceHookForTest([nExit](const std::string&) { ::_exit(nExit); });
      tv::ReplaceFileContents(dir.Path("Game.WKD"), "new", 3);
      ::_exit(0);
    });
    ASSERT_EQ(status, nExit);
  }
  // Files of other forms are the user's (or another program's) and stay.
  const std::vector<std::string> kept = {"Game.WKD", ".Game.WKD.tmp", ".Game.WKD.0123456789AB.tmp",
                                         ".Game.WKD.0123456789a.tmp", "Game.WKD.0123456789ab.tmp",
                                         ".Game.WKD.0123456789ab.tmp.bak", "notes.txt"};
  for (const std::string& name : kept) {
    if (name != "Game.WKD") dir.Put(name, "keep");
  }
  std::filesystem::create_directory(dir.Native(".Folder.0123456789ab.tmp"));
  ASSERT_EQ(dir.List().size(), kept.size() + 1 + 2);

  // Only the autostart file's temporaries in a shared folder: the others stay.
  EXPECT_EQ(tv::RemoveLeftoverTemporaries(dir.Native(""), "tandrel-vrel.desktop"), 0);
  EXPECT_EQ(tv::RemoveLeftoverTemporaries(dir.Native("")), 2);
  std::vector<std::string> expected = kept;
  expected.push_back(".Folder.0123456789ab.tmp");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(dir.List(), expected);
  EXPECT_EQ(dir.Get("Game.WKD"), "profile");
}

}  // namespace
