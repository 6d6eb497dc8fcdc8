#include "platform/mfc/CFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "FileTestSupport.h"
#include "platform/mfc/CFileFind.h"
#include "platform/mfc/CStdioFile.h"
#include "platform/win32/files/Paths.h"

namespace {

using tv::test::ScratchFolder;

TEST(CFile, ReadsWritesSeeksAndMeasures) {
  ScratchFolder dir;
  CFile file;
  ASSERT_TRUE(file.Open(dir.Path("Game.WKD"), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
  EXPECT_TRUE(file.Write("0123456789", 10));
  EXPECT_EQ(file.GetLength(), 10u);
  EXPECT_EQ(file.Seek(4, CFile::begin), 4u);
  char buf[16] = {};
  EXPECT_EQ(file.Read(buf, 3), 3u);
  EXPECT_EQ(std::string(buf, 3), "456");
  EXPECT_EQ(file.GetPosition(), 7u);
  EXPECT_EQ(file.Read(buf, 16), 3u);  // short only at the end
  EXPECT_EQ(file.SeekToEnd(), 10u);
  EXPECT_TRUE(file.SetLength(6));
  EXPECT_EQ(file.GetFileName(), CString(u"Game.WKD"));
  EXPECT_EQ(file.GetFileTitle(), CString(u"Game"));
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(file.m_hFile, CFile::hFileNull);
  EXPECT_EQ(dir.Get("Game.WKD"), "012345");
}

TEST(CFile, OpenFailuresAreReported) {
  ScratchFolder dir;
  std::filesystem::create_directory(dir.Native("folder"));
  CFile file;
  EXPECT_FALSE(file.Open(dir.Path("missing.WKD"), CFile::modeRead | CFile::shareDenyNone));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(file.Open(dir.Path("missing.WKD"), CFile::modeWrite));
  EXPECT_FALSE(dir.Exists("missing.WKD"));
  EXPECT_FALSE(file.Open(dir.Path("folder"), CFile::modeRead));
  EXPECT_FALSE(file.Open(dir.Path("folder"), CFile::modeCreate | CFile::modeWrite));
  EXPECT_FALSE(file.Open(dir.Path("no/such/folder/x.WKD"), CFile::modeCreate | CFile::modeWrite));
  EXPECT_EQ(file.m_hFile, CFile::hFileNull);
}

TEST(CFile, CreateReplacesOnlyWhenClosed) {
  ScratchFolder dir;
  dir.Put("Game.WKD", "old");
  {
    CFile file;
    ASSERT_TRUE(file.Open(dir.Path("Game.WKD"), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
    file.Write("new", 3);
    EXPECT_EQ(dir.Get("Game.WKD"), "old");  // readers still see the whole old file
    EXPECT_TRUE(file.Close());
  }
  EXPECT_EQ(dir.Get("Game.WKD"), "new");
  {
    CFile file;
    ASSERT_TRUE(file.Open(dir.Path("Game.WKD"), CFile::modeCreate | CFile::modeWrite));
    file.Write("dropped", 7);
    file.Abort();
  }
  EXPECT_EQ(dir.Get("Game.WKD"), "new");
  {
    CFile file;  // closed by its destructor
    ASSERT_TRUE(file.Open(dir.Path("Other.WKD"), CFile::modeCreate | CFile::modeWrite));
    file.Write("other", 5);
  }
  EXPECT_EQ(dir.Get("Other.WKD"), "other");
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"Game.WKD", "Other.WKD"}));
}

TEST(CFile, NoTruncateWritesInPlace) {
  ScratchFolder dir;
  dir.Put("log.txt", "abcdef");
  CFile file;
  ASSERT_TRUE(file.Open(dir.Path("log.txt"), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite));
  file.Seek(2, CFile::begin);
  file.Write("XY", 2);
  file.Close();
  EXPECT_EQ(dir.Get("log.txt"), "abXYef");
  ASSERT_TRUE(file.Open(dir.Path("new.txt"), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite));
  file.Close();
  EXPECT_TRUE(dir.Exists("new.txt"));
}

TEST(CStdioFile, ReadsAnsiLines) {
  ScratchFolder dir;
  // The firmware info file: CP949, CRLF line ends, TAB fields, no line end after the last line.
  dir.Put("info.txt", std::string("\xC5\xB0\xBA\xB8\xB5\xE5\t5E3BA417\t1.3.7\tQ7M.suf\r\n") + "\r\n" + "bad \xFF byte\n" +
                          "last line");
  CStdioFile file;
  ASSERT_TRUE(file.Open(dir.Path("info.txt"), CFile::modeRead | CFile::shareDenyNone | CFile::typeText));
  std::vector<CString> lines;
  CString line;
  while (file.ReadString(line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<CString>{CString(u"\uD0A4\uBCF4\uB4DC\t5E3BA417\t1.3.7\tQ7M.suf"), CString(u""),
                                         CString(u"bad \uFFFD byte"), CString(u"last line")}));
  EXPECT_FALSE(file.ReadString(line));
  EXPECT_TRUE(line.IsEmpty());
}

TEST(CStdioFile, Utf8ByteOrderMarkAndBinaryMode) {
  ScratchFolder dir;
  dir.Put("utf8.mcr", "\xEF\xBB\xBF" "DELAY 100\r\nKEYBOARD \xED\x82\xA4\n");
  CStdioFile file;
  ASSERT_TRUE(file.Open(dir.Path("utf8.mcr"), CFile::modeRead));
  CString line;
  ASSERT_TRUE(file.ReadString(line));
  EXPECT_EQ(line, CString(u"DELAY 100"));
  ASSERT_TRUE(file.ReadString(line));
  EXPECT_EQ(line, CString(u"KEYBOARD \uD0A4"));
  file.Close();

  ASSERT_TRUE(file.Open(dir.Path("utf8.mcr"), CFile::modeRead | CFile::typeBinary));
  ASSERT_TRUE(file.ReadString(line));
  EXPECT_EQ(line, CString(u"DELAY 100\r"));
}

TEST(CStdioFile, WritesAnsiAndMixesWithRawReads) {
  ScratchFolder dir;
  CStdioFile file;
  ASSERT_TRUE(file.Open(dir.Path("out.txt"), CFile::modeCreate | CFile::modeWrite | CFile::typeText));
  EXPECT_TRUE(file.WriteString(u"\uD0A4 caf\u00E9\n"));
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(dir.Get("out.txt"), "\xC5\xB0 caf?\n");

  dir.Put("mixed.txt", "line one\nRAW");
  ASSERT_TRUE(file.Open(dir.Path("mixed.txt"), CFile::modeRead));
  CString line;
  ASSERT_TRUE(file.ReadString(line));
  EXPECT_EQ(file.GetPosition(), 9u);
  char raw[3];
  EXPECT_EQ(file.Read(raw, 3), 3u);
  EXPECT_EQ(std::string(raw, 3), "RAW");
}

struct FindCase {
  const char* name;
  const char16_t* pattern;
  std::vector<CString> found;
};

TEST(CFileFind, WildcardsFindTheirFilesInNameOrder) {
  ScratchFolder dir;
  for (const char* name : {"b.wkd", "a.WKD", ".Default.WKD", "c.WKDX", "d.TKD", "noext", "BraksoMacro.mac"})
    dir.Put(name, "x");
  std::filesystem::create_directory(dir.Native("sub"));
  const std::vector<FindCase> cases = {
      {"extension, any case", u"*.WKD", {u".Default.WKD", u"a.WKD", u"b.wkd"}},
      {"question mark", u"?.TKD", {u"d.TKD"}},
      {"star dot star takes everything", u"*.*",
       {u".", u"..", u".Default.WKD", u"a.WKD", u"b.wkd", u"BraksoMacro.mac", u"c.WKDX", u"d.TKD", u"noext", u"sub"}},
      {"dot star finds a name without extension", u"noext.*", {u"noext"}},
      {"exact name", u"BRAKSOMACRO.MAC", {u"BraksoMacro.mac"}},
      {"star in the middle", u"*a*.mac", {u"BraksoMacro.mac"}},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.name);
    CFileFind finder;
    std::vector<CString> found;
    BOOL bMore = finder.FindFile(dir.Folder() + u"/" + c.pattern);
    EXPECT_TRUE(bMore);
    while (bMore) {
      bMore = finder.FindNextFile();
      found.push_back(finder.GetFileName());
    }
    EXPECT_EQ(found, c.found);
  }
}

TEST(CFileFind, EntryDetails) {
  ScratchFolder dir;
  dir.Put("Game.WKD", std::string(69790, 'x'));
  std::filesystem::create_directory(dir.Native("sub.WKD"));
  CFileFind finder;
  ASSERT_TRUE(finder.FindFile(dir.Folder() + u"/*.WKD"));
  EXPECT_TRUE(finder.FindNextFile());
  EXPECT_EQ(finder.GetFileName(), CString(u"Game.WKD"));
  EXPECT_EQ(finder.GetFileTitle(), CString(u"Game"));
  EXPECT_EQ(finder.GetFilePath(), dir.Path("Game.WKD"));
  EXPECT_EQ(finder.GetRoot(), dir.Folder() + u"/");
  EXPECT_EQ(finder.GetLength(), 69790u);
  EXPECT_FALSE(finder.IsDirectory());
  EXPECT_FALSE(finder.FindNextFile());  // the last entry
  EXPECT_EQ(finder.GetFileName(), CString(u"sub.WKD"));
  EXPECT_TRUE(finder.IsDirectory());
  EXPECT_FALSE(finder.IsDots());
  EXPECT_FALSE(finder.FindNextFile());
  EXPECT_EQ(finder.GetFileName(), CString(u"sub.WKD"));
}

TEST(CFileFind, NothingFound) {
  ScratchFolder dir;
  dir.Put("a.mac", "x");
  CFileFind finder;
  EXPECT_FALSE(finder.FindFile(dir.Folder() + u"/*.WKD"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(finder.FindNextFile());
  EXPECT_TRUE(finder.GetFileName().IsEmpty());
  EXPECT_FALSE(finder.FindFile(dir.Folder() + u"/missing/*.WKD"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

}  // namespace

// A named pipe where a file belongs: every reader refuses it at once instead of waiting for a
// writer, and the atomic writer does not replace it.
namespace {

// Runs fn on a thread; when it has not returned after a generous bound (it waits in open), a
// writer is attached to the pipe so that it ends, and the result says it blocked.
bool ReturnsWithoutAWriter(const std::string& strFifo, const std::function<void()>& fn) {
  std::atomic<bool> bDone{false};
  std::thread worker([&] {
    fn();
    bDone = true;
  });
  for (int i = 0; i < 3000 && !bDone; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const bool bReturned = bDone;
  if (!bReturned) {
    const int fd = ::open(strFifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  }
  worker.join();
  return bReturned;
}

}  // namespace

TEST(CFile, ANamedPipeIsRefusedWithoutWaiting) {
  tv::test::ScratchFolder dir;
  const std::string strFifo = dir.Native("pipe.WKD");
  ASSERT_EQ(::mkfifo(strFifo.c_str(), 0600), 0);
  const struct {
    const char* name;
    UINT nFlags;
  } cases[] = {
      {"read", CFile::modeRead | CFile::typeBinary},
      {"read-write in place", CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BOOL bOpened = TRUE;
    DWORD dwError = 0;
    EXPECT_TRUE(ReturnsWithoutAWriter(strFifo, [&] {
      CFile file;
      bOpened = file.Open(dir.Path("pipe.WKD"), c.nFlags);
      dwError = GetLastError();
    }));
    EXPECT_FALSE(bOpened);
    EXPECT_EQ(dwError, static_cast<DWORD>(ERROR_BAD_FILE_TYPE));
  }
  // A replacement leaves the pipe where it is.
  CFile file;
  EXPECT_FALSE(file.Open(dir.Path("pipe.WKD"), CFile::modeCreate | CFile::modeWrite));
  struct stat st;
  ASSERT_EQ(::lstat(strFifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}
