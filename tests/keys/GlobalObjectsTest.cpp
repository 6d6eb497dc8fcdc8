#include "keys/GlobalObjects.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "keys/KeyCodeTable.h"
#include "keys/KeyLabels.h"
#include "keys/RegisteredMessages.h"
#include "platform/win32/user/WinUser.h"
#include "platform/win32/kernel/WorkerThreads.h"

namespace {

// Whether the objects of a built-in row are there, read from the objects themselves.
bool BuiltInRowIsLive(GlobalRow row) {
  switch (row) {
    case GlobalRow::KeyLegendsColorSelect:
      return g_KeyLabelsColor.IsFilled() && g_KeyLabelsSelect.IsFilled();
    case GlobalRow::KeyLegendsUs:
      return g_KeyLabelsUs.IsFilled();
    case GlobalRow::KeyCodeTable:
      return g_KeyCodeTable.IsFilled();
    case GlobalRow::KeyLegendsFullCompact:
      return g_KeyLabelsFull.IsFilled() && g_KeyLabels84.IsFilled() && g_KeyLabels86.IsFilled();
    case GlobalRow::KeyLegendsUsMouse:
      return g_KeyLabelsUsMouse.IsFilled();
    default:
      return false;
  }
}

// One build or exit action of a slot, with the built-in rows that were live at that moment.
struct Event {
  int nRow;
  bool bBuild;
  std::vector<int> liveBuiltIns;
  bool operator==(const Event&) const = default;
};

std::vector<int> LiveBuiltIns() {
  std::vector<int> live;
  for (int n = 1; n <= GLOBAL_ROW_COUNT; ++n)
    if (BuiltInRowIsLive(static_cast<GlobalRow>(n))) live.push_back(n);
  return live;
}

// Fills every slot with a fake that records its build and exit actions.
CGlobalObjectSlots RecordingSlots(std::vector<Event>& events) {
  CGlobalObjectSlots slots;
  for (int n = 1; n <= GLOBAL_ROW_COUNT; ++n) {
    const GlobalRow row = static_cast<GlobalRow>(n);
    if (IsBuiltInGlobalRow(row)) continue;
    slots.Fill(
        row, [&events, n] { events.push_back({n, true, LiveBuiltIns()}); },
        [&events, n] { events.push_back({n, false, LiveBuiltIns()}); });
  }
  return slots;
}

// The events that the fixed order produces: slots built from row 1 up, each seeing exactly the
// built-in rows before it; exit actions from row 24 down, each seeing the built-in rows before it.
std::vector<Event> ExpectedEvents() {
  std::vector<Event> events;
  std::vector<int> builtInsBefore[GLOBAL_ROW_COUNT + 1];
  for (int n = 1; n <= GLOBAL_ROW_COUNT; ++n) {
    builtInsBefore[n] = n > 1 ? builtInsBefore[n - 1] : std::vector<int>{};
    if (n > 1 && IsBuiltInGlobalRow(static_cast<GlobalRow>(n - 1)) &&
        static_cast<GlobalRow>(n - 1) != GlobalRow::ColorPickerMessages)
      builtInsBefore[n].push_back(n - 1);
  }
  for (int n = 1; n <= GLOBAL_ROW_COUNT; ++n)
    if (!IsBuiltInGlobalRow(static_cast<GlobalRow>(n))) events.push_back({n, true, builtInsBefore[n]});
  for (int n = GLOBAL_ROW_COUNT; n >= 1; --n)
    if (!IsBuiltInGlobalRow(static_cast<GlobalRow>(n))) events.push_back({n, false, builtInsBefore[n]});
  return events;
}

// A worker thread that runs until it is asked to stop (or, when bHoldOn, until Release()).
class FakeWorker : public CJoinableWorker {
 public:
  explicit FakeWorker(std::vector<std::string>* pLog, bool bHoldOn = false) : m_pLog(pLog), m_bHoldOn(bHoldOn) {
    m_thread = std::thread([this] {
      std::unique_lock lock(m_mutex);
      m_cv.wait(lock, [this] { return (m_bStop && !m_bHoldOn) || m_bReleased; });
      m_bEnded = true;
      m_cv.notify_all();
    });
  }
  ~FakeWorker() override {
    Release();
    if (m_thread.joinable()) m_thread.join();
  }
  void RequestStop() override {
    std::lock_guard lock(m_mutex);
    m_bStop = true;
    m_cv.notify_all();
  }
  BOOL Join(DWORD dwTimeoutMs) override {
    {
      std::unique_lock lock(m_mutex);
      if (!m_cv.wait_for(lock, std::chrono::milliseconds(dwTimeoutMs), [this] { return m_bEnded; }))
        return FALSE;
    }
    if (m_thread.joinable()) {
      m_thread.join();
      if (m_pLog) m_pLog->push_back("joined");
    }
    return TRUE;
  }
  void Release() {
    std::lock_guard lock(m_mutex);
    m_bReleased = true;
    m_cv.notify_all();
  }
  // Until the thread has run to its end (however long a busy machine takes to schedule it).
  void WaitEnded() {
    std::unique_lock lock(m_mutex);
    m_cv.wait(lock, [this] { return m_bEnded; });
  }

 private:
  std::vector<std::string>* m_pLog;
  bool m_bHoldOn;
  std::mutex m_mutex;
  std::condition_variable m_cv;
  bool m_bStop = false;
  bool m_bReleased = false;
  bool m_bEnded = false;
  std::thread m_thread;
};

}  // namespace

TEST(GlobalObjects, BuildsInTheFixedOrderAndTearsDownInReverse) {
  std::vector<Event> events;
  {
    CGlobalObjects globals(RecordingSlots(events));
    EXPECT_EQ(CGlobalObjects::GetLive(), &globals);
    for (int n = 1; n <= GLOBAL_ROW_COUNT; ++n) EXPECT_TRUE(globals.IsRowBuilt(static_cast<GlobalRow>(n))) << n;
    // The registered messages exist before any window, distinct and in the registered range.
    EXPECT_GE(WM_XCOLORPICKER_SELCHANGE, REGISTERED_MESSAGE_FIRST);
    EXPECT_GE(WM_XCOLORPICKER_SELENDOK, REGISTERED_MESSAGE_FIRST);
    EXPECT_NE(WM_XCOLORPICKER_SELCHANGE, WM_XCOLORPICKER_SELENDOK);
    EXPECT_EQ(RegisterNamedMessage(u"wm_xcolorpicker_selchange"), WM_XCOLORPICKER_SELCHANGE);
    EXPECT_EQ(LiveBuiltIns(), (std::vector<int>{2, 6, 13, 18, 20}));
  }
  EXPECT_EQ(CGlobalObjects::GetLive(), nullptr);
  EXPECT_TRUE(LiveBuiltIns().empty());
  EXPECT_EQ(events, ExpectedEvents());

  // Spelled out for the rows other parts rely on: theApp (19) is built after the key tables of
  // row 18 and gone before them; the macro settings (11) are written after theApp, GDI+ (17) and
  // the menu hook (16) are gone and before the first timer object (9) restores the resolution.
  auto indexOf = [&events](int nRow, bool bBuild) {
    for (size_t i = 0; i < events.size(); ++i)
      if (events[i].nRow == nRow && events[i].bBuild == bBuild) return static_cast<int>(i);
    return -1;
  };
  EXPECT_LT(indexOf(19, false), indexOf(17, false));
  EXPECT_LT(indexOf(17, false), indexOf(16, false));
  EXPECT_LT(indexOf(16, false), indexOf(15, false));
  EXPECT_LT(indexOf(15, false), indexOf(11, false));
  EXPECT_LT(indexOf(11, false), indexOf(9, false));
}

TEST(GlobalObjects, SlotsOfBuiltInRowsCannotBeFilled) {
  CGlobalObjectSlots slots;
  EXPECT_FALSE(slots.Fill(GlobalRow::KeyCodeTable, [] {}, [] {}));
  EXPECT_FALSE(slots.Fill(GlobalRow::ColorPickerMessages, [] {}, [] {}));
  EXPECT_FALSE(slots.Fill(static_cast<GlobalRow>(25), [] {}, [] {}));
  EXPECT_TRUE(slots.Fill(GlobalRow::AppIni, [] {}, [] {}));
}

TEST(GlobalObjects, OnlyOneSetLivesAtATime) {
  CGlobalObjects globals;
  EXPECT_THROW(CGlobalObjects second, std::logic_error);
  EXPECT_EQ(CGlobalObjects::GetLive(), &globals);
  EXPECT_TRUE(g_KeyLabelsFull.IsFilled());
}

TEST(GlobalObjects, AFailedBuildTearsDownTheRowsBuiltSoFar) {
  std::vector<Event> events;
  CGlobalObjectSlots slots = RecordingSlots(events);
  slots.Fill(GlobalRow::AppIni, [] { throw std::runtime_error("no settings"); }, [] { FAIL() << "never built"; });
  EXPECT_THROW(CGlobalObjects globals(slots), std::runtime_error);
  EXPECT_EQ(CGlobalObjects::GetLive(), nullptr);
  EXPECT_TRUE(LiveBuiltIns().empty());
  const std::vector<Event> expected = {
      {1, true, {}}, {3, true, {2}}, {4, true, {2}}, {5, true, {2}}, {7, true, {2, 6}},
      {8, true, {2, 6}}, {9, true, {2, 6}}, {10, true, {2, 6}},
      {10, false, {2, 6}}, {9, false, {2, 6}}, {8, false, {2, 6}}, {7, false, {2, 6}},
      {5, false, {2}}, {4, false, {2}}, {3, false, {2}}, {1, false, {}}};
  EXPECT_EQ(events, expected);
}

TEST(GlobalObjects, WorkersAreJoinedBeforeAnyObjectIsDestroyed) {
  std::vector<std::string> log;
  auto globals = std::make_unique<CGlobalObjects>([&log] {
    CGlobalObjectSlots slots;
    slots.Fill(GlobalRow::AssignTextKeyNames, nullptr, [&log] { log.push_back("row 23 exit"); });
    slots.Fill(GlobalRow::HeldModifiers, nullptr, [&log] { log.push_back("row 1 exit"); });
    return slots;
  }());
  auto pListener = std::make_shared<FakeWorker>(&log);
  auto pWriter = std::make_shared<FakeWorker>(&log);
  ASSERT_NE(RegisterWorker(pListener), 0u);
  const DWORD dwWriter = RegisterWorker(pWriter);
  ASSERT_NE(dwWriter, 0u);
  // A worker whose starter joined it already leaves the registry itself.
  auto pDone = std::make_shared<FakeWorker>(nullptr);
  const DWORD dwDone = RegisterWorker(pDone);
  pDone->RequestStop();
  ASSERT_TRUE(pDone->Join(1000));
  UnregisterWorker(dwDone);
  // The registry keeps a worker alive even when its starter lets go of it.
  pWriter.reset();
  EXPECT_EQ(GetRegisteredWorkerCount(), 2);

  globals.reset();
  EXPECT_EQ(log, (std::vector<std::string>{"joined", "joined", "row 23 exit", "row 1 exit"}));
  EXPECT_EQ(GetRegisteredWorkerCount(), 0);
  // Once the exit sequence has begun, no new worker is taken on.
  EXPECT_EQ(RegisterWorker(std::make_shared<FakeWorker>(nullptr)), 0u);
}

TEST(GlobalObjects, AWorkerThatDoesNotStopKeepsTheObjectsAlive) {
  std::vector<std::string> log;
  CGlobalObjectSlots slots;
  slots.Fill(GlobalRow::AppIni, nullptr, [&log] { log.push_back("settings written"); });
  CGlobalObjects globals(slots, 50);
  auto pStuck = std::make_shared<FakeWorker>(&log, /*bHoldOn=*/true);
  ASSERT_NE(RegisterWorker(pStuck), 0u);

  EXPECT_FALSE(globals.Shutdown());
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(g_KeyLabelsFull.IsFilled());
  EXPECT_EQ(g_KeyLabelsFull[0], CString(u"ESC"));  // still safe to read for the running thread
  EXPECT_EQ(GetRegisteredWorkerCount(), 1);

  // Once the worker has ended, the next shutdown joins it and tears down; the bound is for a
  // worker that is still running, not for the time the machine takes to wake one that stopped.
  pStuck->Release();
  pStuck->WaitEnded();
  EXPECT_TRUE(globals.Shutdown());
  EXPECT_EQ(log, (std::vector<std::string>{"joined", "settings written"}));
  EXPECT_FALSE(g_KeyLabelsFull.IsFilled());
  EXPECT_TRUE(globals.Shutdown());  // once only
  EXPECT_EQ(log.size(), 2u);
}

TEST(RegisteredMessages, NamesGetStableDistinctIds) {
  const UINT uA = RegisterNamedMessage(u"TV_TEST_MESSAGE_A");
  const UINT uB = RegisterNamedMessage(u"TV_TEST_MESSAGE_B");
  EXPECT_GE(uA, REGISTERED_MESSAGE_FIRST);
  EXPECT_LE(uA, REGISTERED_MESSAGE_LAST);
  EXPECT_NE(uA, uB);
  EXPECT_EQ(RegisterNamedMessage(u"tv_test_message_a"), uA);
  // A window that registers the name itself gets the same id.
  EXPECT_EQ(RegisterWindowMessageW(u"Tv_Test_Message_B"), uB);
  EXPECT_EQ(RegisterNamedMessage(u""), 0u);
  EXPECT_EQ(RegisterNamedMessage(nullptr), 0u);
}
