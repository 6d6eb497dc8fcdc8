// Profile files: names, the listing order, the check before a load, the atomic and serialised
// write, the idle event held across nested writes, and the current profile kept by name.
#include "profiles/ProfileFiles.h"
#include "res/ResourceIds.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "FileTestSupport.h"
#include "platform/mfc/AppProfile.h"
#include "platform/win32/files/AtomicFile.h"
#include "platform/win32/kernel/Sync.h"
#include "support/PrivateUserFolders.h"

namespace {

using tv::test::RunInChild;
using tv::test::ScratchFolder;

std::string Record(char fill) { return std::string(sizeof(SettingsImage), fill); }

std::vector<std::string> Utf8(const std::vector<CString>& names) {
  std::vector<std::string> out;
  for (const CString& s : names) out.push_back(s.ToUtf8());
  return out;
}

TEST(ProfileNames, TheNameIsTheFileNameCutAtItsLastDot) {
  const struct {
    const char16_t* file;
    const char16_t* name;
  } cases[] = {
      {u"Game.WKD", u"Game"},
      {u".Default.WKD", u".Default"},
      {u"v1.2.WKD", u"v1.2"},
      {u"Game.wkd", u"Game"},
      {u"NoDot", u"NoDot"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProfileNameFromFileName(c.file), CString(c.name)) << CString(c.file).ToUtf8();
  EXPECT_EQ(FormatProfilePath(u"/p/Tandrel Vrel", u".Default"), CString(u"/p/Tandrel Vrel/.Default.WKD"));
}

// A name that cannot name a file is refused with the reason the name dialog shows.
TEST(ProfileNames, OnlyANameThatCanNameAFileIsValidAndEachRefusalSaysWhy) {
  const struct {
    std::u16string name;
    UINT problem;  // 0: valid
  } cases[] = {
      {u"Profile0", 0},
      {u"Game 2", 0},                 // inner spaces are fine
      {u".Default", 0},
      {u"...", 0},                    // only "." and ".." name folders
      {u"\uAC8C\uC784", 0},           // not only Latin letters
      {std::u16string(19, u'x'), 0},  // the longest
      {std::u16string(20, u'x'), IDS_PROFILE_NAME_LONG},
      {u"", IDS_PROFILE_NAME_EMPTY},
      {u".", IDS_PROFILE_NAME_DOTS},
      {u"..", IDS_PROFILE_NAME_DOTS},
      {u"a/b", IDS_PROFILE_NAME_SLASH},
      {u"a\\b", IDS_PROFILE_NAME_SLASH},
      {u"/", IDS_PROFILE_NAME_SLASH},
      {u"a\tb", IDS_PROFILE_NAME_CONTROL},
      {u"a\nb", IDS_PROFILE_NAME_CONTROL},
      {std::u16string(u"a\x7F"), IDS_PROFILE_NAME_CONTROL},
      {u" a", IDS_PROFILE_NAME_SPACE},
      {u"a ", IDS_PROFILE_NAME_SPACE},
  };
  for (const auto& c : cases) {
    const CString name(c.name.c_str());
    EXPECT_EQ(IsValidProfileName(name) != FALSE, c.problem == 0) << name.ToUtf8();
    EXPECT_EQ(ProfileNameProblem(name), c.problem) << name.ToUtf8();
    if (c.problem != 0) {
      CString text;
      EXPECT_TRUE(text.LoadString(c.problem)) << "no text for " << c.problem;
      EXPECT_FALSE(text.IsEmpty());
    }
  }
}

TEST(ProfileFileWrite, ANewProfileFileNeverReplacesAnExistingOne) {
  ScratchFolder folder;
  SettingsImage rec{};
  std::memset(&rec, 'n', sizeof rec);
  DWORD dwError = ERROR_SUCCESS;
  ASSERT_TRUE(CreateProfileFile(folder.Path("Game.WKD"), rec, dwError));
  EXPECT_EQ(folder.Get("Game.WKD"), Record('n'));
  std::memset(&rec, 'm', sizeof rec);
  EXPECT_FALSE(CreateProfileFile(folder.Path("Game.WKD"), rec, dwError));
  EXPECT_EQ(dwError, static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(folder.Get("Game.WKD"), Record('n'));
  // Nothing is left beside it.
  EXPECT_EQ(folder.List(), std::vector<std::string>{"Game.WKD"});
}

TEST(ProfileNames, ListingFindsDotFilesAndIgnoresFoldersAndTemporaryFilesInAStableOrder) {
  ScratchFolder dir;
  // Made in an order unlike the expected one; the file system's own order does not count.
  for (const char* name :
       {"b.WKD", "Zeta.WKD", "....WKD", ".Default.WKD", "alpha.wkd", "10.WKD", "v1.2.WKD", "notes.txt"}) {
    dir.Put(name, Record('x'));
  }
  std::filesystem::create_directories(dir.Native("Folder.WKD"));
  // What an interrupted save leaves behind is not a profile.
  dir.Put(".Zeta.WKD.0a1b2c3d0001.tmp", Record('t'));

  // ".Default" first, also before "..." that sorts below it code unit by code unit.
  const std::vector<std::string> expected = {".Default", "...", "10", "Zeta", "alpha", "b", "v1.2"};
  EXPECT_EQ(Utf8(FindProfileNames(dir.Folder())), expected);
  EXPECT_EQ(Utf8(FindProfileNames(dir.Folder())), expected);  // and again the same
  EXPECT_TRUE(FindProfileNames(dir.Path("missing")).empty());
}

TEST(ProfileFileCheckTest, OnlyAFileWithAWholeRecordIsUsable) {
  ScratchFolder dir;
  dir.Put("whole.WKD", Record('w'));
  dir.Put("longer.WKD", Record('l') + "tail");
  dir.Put("short.WKD", Record('s').substr(0, 69789));
  dir.Put("empty.WKD", "");
  std::filesystem::create_directories(dir.Native("folder.WKD"));
  const struct {
    const char* name;
    ProfileFileState state;
    ULONGLONG nLength;
    DWORD dwError;
  } cases[] = {
      {"whole.WKD", ProfileFileState::kUsable, 69790, ERROR_SUCCESS},
      {"longer.WKD", ProfileFileState::kUsable, 69794, ERROR_SUCCESS},
      {"short.WKD", ProfileFileState::kShort, 69789, ERROR_SUCCESS},
      {"empty.WKD", ProfileFileState::kShort, 0, ERROR_SUCCESS},
      {"missing.WKD", ProfileFileState::kMissing, 0, ERROR_FILE_NOT_FOUND},
      {"nofolder/x.WKD", ProfileFileState::kMissing, 0, ERROR_FILE_NOT_FOUND},
      {"whole.WKD/x.WKD", ProfileFileState::kMissing, 0, ERROR_PATH_NOT_FOUND},
      {"folder.WKD", ProfileFileState::kUnreadable, 0, ERROR_ACCESS_DENIED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProfileFileCheck check = CheckProfileFile(dir.Path(c.name));
    EXPECT_EQ(check.state, c.state);
    EXPECT_EQ(check.nLength, c.nLength);
    EXPECT_EQ(check.dwError, c.dwError);
  }
  // Checking changes nothing.
  EXPECT_EQ(dir.Get("short.WKD").size(), 69789u);
  EXPECT_EQ(dir.Get("empty.WKD").size(), 0u);
}

TEST(ProfileFileWrite, ACrashBeforeTheRenameLeavesTheOldFileWholeAndItsTemporaryFileUnlisted) {
  ScratchFolder dir;
  dir.Put("Game.WKD", Record('o'));
  const int status = RunInChild([&] {
    tv::SetAtomicReplaceHookForTest([](const std::string&) { ::_exit(42); });
    auto pRecord = std::make_unique<SettingsImage>();
    std::memset(pRecord.get(), 'n', sizeof(SettingsImage));
    DWORD dwError = 0;
    WriteProfileFile(dir.Path("Game.WKD"), *pRecord, dwError);
    ::_exit(0);
  });
  ASSERT_EQ(status, 42);
  EXPECT_EQ(dir.Get("Game.WKD"), Record('o'));
  // The temporary file stays beside it (the process died), and nothing takes it for a profile.
  EXPECT_EQ(dir.List().size(), 2u);
  EXPECT_EQ(Utf8(FindProfileNames(dir.Folder())), std::vector<std::string>{"Game"});
  EXPECT_EQ(CheckProfileFile(dir.Path("Game.WKD")).state, ProfileFileState::kUsable);
}

TEST(ProfileFileWrite, AFailedWriteKeepsTheOldFileAndTheSavedImageAndTellsWhy) {
  ScratchFolder dir;
  dir.Put("Game.WKD", Record('o'));
  dir.Put("plain", "a file, not a folder");
  SharedSettingsImage source, saved;
  source.Patch([](SettingsImage& r) { r.byPollingRate = 4; });
  saved.Patch([](SettingsImage& r) { r.byPollingRate = 2; });

  // A path below a plain file: the folder cannot take the file.
  DWORD dwError = 0;
  EXPECT_FALSE(WriteProfileFile(dir.Path("plain/Game.WKD"), source, &saved, dwError));
  EXPECT_EQ(dwError, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(ProfileErrorReasonId(dwError), 433u);
  EXPECT_EQ(saved.Inspect([](const SettingsImage& r) { return r.byPollingRate; }), 2);

  // A full disk (a file size limit) stops the write part way: the old file stays.
  const int status = RunInChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    DWORD dwChildError = 0;
    const BOOL bWritten = WriteProfileFile(dir.Path("Game.WKD"), source, &saved, dwChildError);
    const BYTE bySaved = saved.Inspect([](const SettingsImage& r) { return r.byPollingRate; });
    ::_exit(!bWritten && dwChildError != ERROR_SUCCESS && bySaved == 2 ? 7 : 1);
  });
  EXPECT_EQ(status, 7);
  EXPECT_EQ(dir.Get("Game.WKD"), Record('o'));
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"Game.WKD", "plain"}));

  // The last step fails (the temporary file vanishes before its rename): the old file stays,
  // and the record is not taken as saved.
  tv::SetAtomicReplaceHookForTest([](const std::string& temp) { std::filesystem::remove(temp); });
  const BOOL bCommitted = WriteProfileFile(dir.Path("Game.WKD"), source, &saved, dwError);
  tv::SetAtomicReplaceHookForTest(nullptr);
  EXPECT_FALSE(bCommitted);
  EXPECT_NE(dwError, static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(saved.Inspect([](const SettingsImage& r) { return r.byPollingRate; }), 2);
  EXPECT_EQ(dir.Get("Game.WKD"), Record('o'));
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"Game.WKD", "plain"}));

  // A write that succeeds moves the saved image with it.
  EXPECT_TRUE(WriteProfileFile(dir.Path("Game.WKD"), source, &saved, dwError));
  EXPECT_EQ(saved.Inspect([](const SettingsImage& r) { return r.byPollingRate; }), 4);
  EXPECT_EQ(dir.Get("Game.WKD")[0], '\x04');
}

TEST(ProfileFileWrite, SavesFromSeveralThreadsEachLeaveAWholeRecord) {
  ScratchFolder dir;
  SharedSettingsImage saved;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      SharedSettingsImage source;
      source.Patch([t](SettingsImage& r) { std::memset(&r, 'a' + t, sizeof r); });
      for (int i = 0; i < 10; ++i) {
        DWORD dwError = 0;
        EXPECT_TRUE(WriteProfileFile(dir.Path("Game.WKD"), source, &saved, dwError));
      }
    });
  }
  for (std::thread& th : threads) th.join();
  const std::string content = dir.Get("Game.WKD");
  ASSERT_EQ(content.size(), sizeof(SettingsImage));
  EXPECT_EQ(content.find_first_not_of(content[0]), std::string::npos);
  // The saved image is the record that was written last.
  EXPECT_EQ(saved.Inspect([](const SettingsImage& r) { return static_cast<char>(r.byPollingRate); }), content[0]);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"Game.WKD"});
}

TEST(IdleEvent, StaysResetUntilTheLastNestedWriteEnds) {
  HANDLE hEvent = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  ASSERT_NE(hEvent, nullptr);
  {
    CIdleEventHold outer(hEvent);  // the profile writer
    EXPECT_EQ(WaitForSingleObject(hEvent, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    {
      CIdleEventHold inner(hEvent);  // a save inside it
    }
    EXPECT_EQ(WaitForSingleObject(hEvent, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  }
  EXPECT_EQ(WaitForSingleObject(hEvent, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  CloseHandle(hEvent);
}

class CurrentProfile : public ::testing::Test {
 protected:
  void SetUp() override { SetAppProfileKey(u"Tandrel Vrel", u"Tandrel Vrel"); }
  tv::test::PrivateUserFolders m_folders;
};

TEST_F(CurrentProfile, TheStoredNameFindsTheProfileWhereverItMoved) {
  const std::vector<CString> before = {u".Default", u"b", u"c"};
  const std::vector<CString> after = {u".Default", u"a", u"b", u"c"};  // "a" added outside
  EXPECT_EQ(RecallCurrentProfileIndex(before), -1);                   // nothing stored

  StoreCurrentProfile(2, u"c");
  EXPECT_EQ(RecallCurrentProfileIndex(before), 2);
  EXPECT_EQ(RecallCurrentProfileIndex(after), 3);
  // The named profile is gone: the index is all there is.
  EXPECT_EQ(RecallCurrentProfileIndex({u".Default", u"b"}), 2);
  // Code that moved "Index" alone is believed over the older name.
  AppProfileWriteInt(kCurrentProfileSection, kCurrentProfileIndexEntry, 1);
  EXPECT_EQ(RecallCurrentProfileIndex(after), 1);
  // No profile: "Index" -1, the name stays as it was.
  StoreCurrentProfile(-1, CString());
  EXPECT_EQ(static_cast<int>(AppProfileGetInt(kCurrentProfileSection, kCurrentProfileIndexEntry, 0)), -1);
  EXPECT_EQ(RecallCurrentProfileIndex(after), -1);
}

}  // namespace
