#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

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
    seen = progress;
    return calls > abortAfter ? E_ABORT : S_OK;
  }
  HRESULT OnStopBinding(HRESULT, LPCWSTR) override { return E_NOTIMPL; }
  HRESULT GetBindInfo(DWORD*, BINDINFO*) override { return E_NOTIMPL; }
  HRESULT OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT OnObjectAvailable(REFIID, IUnknown*) override { return E_NOTIMPL; }

  int calls = 0;
  int abortAfter = 1 << 30;
  ULONG lastProgress = 0;
  std::atomic<ULONG> seen{0};  // lastProgress, for a test that reads it while the download runs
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

// A virtual clock that notes each time a thread other than the test's reads it: the download
// reads the time at every progress call, so the test knows when a time it set has been seen.
class ReadNotingClock : public tv::platform::VirtualClock {
 public:
  ReadNotingClock() : VirtualClock(1'000'000, /*autoAdvance=*/false) {}
  std::uint64_t NowMs() override {
    if (std::this_thread::get_id() != m_test) {
      std::lock_guard lock(mutex);
      ++reads;
      changed.notify_all();
    }
    return VirtualClock::NowMs();
  }
  // Until pred() holds (under mutex); false when it does not within a generous real bound.
  bool Await(const std::function<bool()>& pred) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(60), pred);
  }

  std::mutex mutex;
  std::condition_variable changed;
  int reads = 0;         // since the download began
  bool began = false;    // the download has begun
  bool done = false;     // the download has returned

 private:
  const std::thread::id m_test = std::this_thread::get_id();
};

// The server stops sending, after part of the body or before any of it. Time moves only when
// the test says so: 59 s after the last byte the download still goes on (a later progress call
// comes), 61 s after it the download is given up as timed out. The silence counts from the last
// byte, not from the start: a body held back for 30 s does not shorten it.
TEST_F(UrlDownload, StallIsAbandonedAfterSixtySecondsOfSilence) {
  const struct {
    const char* name;
    size_t sent;
    std::uint64_t heldMs;  // the body waits this long before its bytes come
  } cases[] = {
      {"ten bytes, then silence", 10, 0},
      {"nothing at all", 0, 0},
      {"ten bytes after 30 s, then silence", 10, 30'000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Kept for the rest of the process, as a retired test clock is: a thread that fetched it
    // may still look at it.
    static auto* s_kept = new std::vector<ReadNotingClock*>;
    auto* clock = s_kept->emplace_back(new ReadNotingClock);
    tv::platform::SetClock(clock);
    // The body's gate, shared with the server's connection thread that may outlive this case.
    struct Gate {
      std::mutex mutex;
      std::condition_variable opened;
      bool open = false;
    };
    auto gate = std::make_shared<Gate>();
    gate->open = c.heldMs == 0;
    tv::test::HttpTestServer::Route route(200, std::string(1000, 'z'), c.sent);
    route.beforeBody = [gate] {
      std::unique_lock lock(gate->mutex);
      gate->opened.wait_for(lock, std::chrono::seconds(60), [&] { return gate->open; });
    };
    server.Add("/stall", route);
    RecordingCallback cb;
    struct Job {
      std::string url;
      fs::path target;
      IBindStatusCallback* cb;
      ReadNotingClock* clock;
      HRESULT hr = S_OK;
    } job{server.Url("/stall"), dir / "stall", &cb, clock};
    CWinThread* pThread = AfxBeginThread(
        [](LPVOID p) -> UINT {
          auto* j = static_cast<Job*>(p);
          {
            // Only the download's own reads count: its start, then one per progress call.
            std::lock_guard lock(j->clock->mutex);
            j->clock->reads = 0;
            j->clock->began = true;
          }
          j->hr = URLDownloadToFileW(nullptr, CString::FromUtf8(j->url), CString::FromUtf8(j->target.string()), 0,
                                     j->cb);
          std::lock_guard lock(j->clock->mutex);
          j->clock->done = true;
          j->clock->changed.notify_all();
          return 0;
        },
        &job, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(pThread, nullptr);
    pThread->m_bAutoDelete = FALSE;
    pThread->ResumeThread();

    // The download has begun (read 1) and its first progress call has ended (read 3 comes after
    // it): the time of the start is noted. A held body comes later.
    EXPECT_TRUE(clock->Await([&] { return clock->done || (clock->began && clock->reads >= 3); }));
    if (c.heldMs != 0) {
      clock->Advance(c.heldMs);
      std::lock_guard lock(gate->mutex);
      gate->open = true;
      gate->opened.notify_all();
    }
    // The last byte is noted at the time it came.
    if (c.sent != 0) {
      EXPECT_TRUE(clock->Await([&] { return clock->done || cb.seen == c.sent; }));
    }
    clock->Advance(59'000);
    int seen = 0;
    {
      std::lock_guard lock(clock->mutex);
      seen = clock->reads;
    }
    // The first read after the step sees 59 s; a second one means the download went on.
    bool gaveUp = false;
    EXPECT_TRUE(clock->Await([&] {
      gaveUp = clock->done;
      return gaveUp || clock->reads >= seen + 2;
    }));
    EXPECT_FALSE(gaveUp) << "given up before sixty seconds of silence";
    clock->Advance(2'000);
    EXPECT_TRUE(clock->Await([&] { return clock->done; })) << "not given up after sixty seconds of silence";
    // Whatever happened, the download ends before the test does.
    tv::platform::RequestThreadStop(pThread->m_hThread);
    EXPECT_EQ(WaitForSingleObject(pThread->m_hThread, INFINITE), WAIT_OBJECT_0);
    delete pThread;
    tv::platform::SetClock(nullptr);
    clock->Retire();
    EXPECT_EQ(job.hr, INET_E_CONNECTION_TIMEOUT);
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
