#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "HttpTestServer.h"
#include "platform/desktop/UrlMon.h"
#include "platform/string/CString.h"
#include "platform/mfc/CWinThread.h"
#include "platform/win32/kernel/Clock.h"
#include "platform/win32/kernel/Sync.h"

namespace fs = std::filesystem;

namespace {

// A progress callback that records the calls and can refuse to go on.
class RecordingCallback final : public IBindStatusCallback {
 public:
  HRESULT QueryInterface(REFIID, void**) override { return E_NOTIMPL; }
  ULONG AddRef() override { return 0; }
  ULONG Release() override { return 0; }
  HRESULT OnStartBinding(DWORD, IBinding*) override { return E_NOTIMPL; }
  HRESULT GetPriority(LONG*) override { return E_NOTIMPL; }
  HRESULT OnLowResource(DWORD) override { return E_NOTIMPL; }
  HRESULT OnProgress(ULONG progress, ULONG, ULONG, LPCWSTR) override {
    ++calls;
    lastProgress = progress;
    return calls > abortAfter ? E_ABORT : S_OK;
  }
  HRESULT OnStopBinding(HRESULT, LPCWSTR) override { return E_NOTIMPL; }
  HRESULT GetBindInfo(DWORD*, BINDINFO*) override { return E_NOTIMPL; }
  HRESULT OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT OnObjectAvailable(REFIID, IUnknown*) override { return E_NOTIMPL; }

  int calls = 0;
  int abortAfter = 1 << 30;
  ULONG lastProgress = 0;
};

class UrlDownload : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tv-download-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  HRESULT Download(const std::string& url, const fs::path& target, IBindStatusCallback* cb = nullptr) {
    return URLDownloadToFileW(nullptr, CString::FromUtf8(url), CString::FromUtf8(target.string()), 0, cb);
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Only the named files: no temporary left behind.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir;
  tv::test::HttpTestServer server;
};

TEST_F(UrlDownload, WholeBodyArrivesUnderTheTargetName) {
  const std::string body(200000, 'x');
  server.Add("/info.txt", {200, body});
  RecordingCallback cb;
  ASSERT_EQ(Download(server.Url("/info.txt"), dir / "info.txt", &cb), S_OK);
  EXPECT_EQ(Read(dir / "info.txt"), body);
  EXPECT_GE(cb.calls, 1);
  EXPECT_EQ(cb.lastProgress, body.size());
  EXPECT_EQ(Files(), std::vector<std::string>{"info.txt"});
}

TEST_F(UrlDownload, FollowsRedirects) {
  server.Add("/new", {200, "moved body"});
  server.Add("/old", {302, "", std::string::npos, server.Url("/new")});
  ASSERT_EQ(Download(server.Url("/old"), dir / "f"), S_OK);
  EXPECT_EQ(Read(dir / "f"), "moved body");
}

TEST_F(UrlDownload, FailuresLeaveNoFileAndKeepAnOldOne) {
  std::ofstream(dir / "keep.txt") << "previous";
  struct Case {
    const char* name;
    std::string url;
    HRESULT expected;
  } cases[] = {
      {"missing file", server.Url("/missing"), INET_E_RESOURCE_NOT_FOUND},
      {"server error", server.Url("/boom"), INET_E_DOWNLOAD_FAILURE},
      {"nobody listening", "http://127.0.0.1:1/x", INET_E_CANNOT_CONNECT},
      {"not a web address", "ftp://127.0.0.1/x", INET_E_UNKNOWN_PROTOCOL},
      {"empty address", "", INET_E_INVALID_URL},
  };
  server.Add("/boom", {500, "oops"});
  for (const auto& c : cases) {
    EXPECT_EQ(Download(c.url, dir / "keep.txt"), c.expected) << c.name;
    EXPECT_EQ(Read(dir / "keep.txt"), "previous") << c.name;
    EXPECT_EQ(Files(), std::vector<std::string>{"keep.txt"}) << c.name;
  }
}

TEST_F(UrlDownload, UnwritableTargetIsAWriteError) {
  server.Add("/f", {200, "data"});
  EXPECT_EQ(Download(server.Url("/f"), dir / "no-such-folder" / "f"), INET_E_CANNOT_WRITE_FILE);
}

TEST_F(UrlDownload, CallbackCanAbandonTheDownload) {
  server.Add("/big", {200, std::string(4 << 20, 'y')});
  RecordingCallback cb;
  cb.abortAfter = 1;
  EXPECT_EQ(Download(server.Url("/big"), dir / "big", &cb), E_ABORT);
  EXPECT_TRUE(Files().empty());
}

// The server stops sending, after part of the body or before any of it. Time moves only when
// the test says so: a second at a time until the download gives up. It may not give up before
// sixty seconds passed, however late the download thread noted its last byte.
TEST_F(UrlDownload, StallIsAbandonedAfterSixtySecondsOfSilence) {
  for (const size_t sent : {size_t{10}, size_t{0}}) {
    SCOPED_TRACE(sent);
    const int requestsBefore = server.RequestCount();
    server.Add("/stall", {200, std::string(1000, 'z'), sent});
    tv::platform::ScopedVirtualClock clock(1'000'000, /*autoAdvance=*/false);
    std::atomic<bool> done{false};
    HRESULT hr = S_OK;
    std::thread t([&] {
      hr = Download(server.Url("/stall"), dir / "stall");
      done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (server.RequestCount() == requestsBefore && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::uint64_t advanced = 0;
    while (!done && std::chrono::steady_clock::now() < deadline) {
      clock->Advance(1000);
      advanced += 1000;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    t.join();
    EXPECT_EQ(hr, INET_E_CONNECTION_TIMEOUT);
    EXPECT_GT(advanced, 60000u);
    EXPECT_TRUE(Files().empty());
  }
}

TEST_F(UrlDownload, AStopRequestGivesUpADownloadOnAWorker) {
  server.Add("/stall", {200, std::string(1000, 'z'), 10});
  struct Job {
    std::string url;
    fs::path target;
    HRESULT hr = S_OK;
  } job{server.Url("/stall"), dir / "stall"};
  CWinThread* pThread = AfxBeginThread(
      [](LPVOID p) -> UINT {
        auto* j = static_cast<Job*>(p);
        j->hr = URLDownloadToFileW(nullptr, CString::FromUtf8(j->url), CString::FromUtf8(j->target.string()), 0,
                                   nullptr);
        return 0;
      },
      &job, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  ASSERT_NE(pThread, nullptr);
  pThread->m_bAutoDelete = FALSE;
  pThread->ResumeThread();
  for (int i = 0; i < 30000 && server.RequestCount() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(tv::platform::RequestThreadStop(pThread->m_hThread));
  EXPECT_EQ(WaitForSingleObject(pThread->m_hThread, INFINITE), WAIT_OBJECT_0);
  delete pThread;
  EXPECT_EQ(job.hr, E_ABORT);
  EXPECT_TRUE(Files().empty());
}

TEST(UrlCache, HasNothingToPurge) {
  INTERNET_CACHE_ENTRY_INFOW entry{};
  DWORD size = sizeof entry;
  EXPECT_EQ(FindFirstUrlCacheEntryW(nullptr, &entry, &size), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
}

TEST(FormatMessage, KnowsTheDownloadErrors) {
  WCHAR buf[256];
  EXPECT_GT(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, static_cast<DWORD>(INET_E_CANNOT_CONNECT), 0, buf, 256, nullptr), 0u);
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0x12345678u, 0, buf, 256, nullptr), 0u);
}

}  // namespace
