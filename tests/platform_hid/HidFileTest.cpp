// The HID calls the device code makes (SetupDi enumeration, CreateFileW, overlapped WriteFile
// and ReadFile, GetOverlappedResult, CancelIo, device notifications), end to end against the
// software keyboard on a private bus folder. Waits are bounded only so that a broken build
// fails instead of hanging; nothing here measures time.
#include "platform/hid/HidFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "emulator/Emulator.h"
#include "platform/hid/DeviceNotification.h"
#include "platform/hid/Hid.h"
#include "platform/hid/InterfacePath.h"
#include "platform/win32/kernel/Clock.h"
#include "platform/win32/kernel/Sync.h"
#include "platform_hid/FakeHidDevice.h"
#include "platform_hid/KeyboardOnBus.h"

namespace tv::hid {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::HidInterface;
using testing::OpenHidInterface;
using testing::StartKeyboard;
using testing::TempBus;
using testing::VisitHidInterfaces;

constexpr DWORD kBoundMs = 20000;
constexpr auto kBound = std::chrono::milliseconds(kBoundMs);
constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr DWORD kReport = 65;

std::string Upper(std::u16string_view path) {
  std::string s = NarrowPath(path);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Every HID interface of vendor:product, in enumeration order, each with its capabilities.
std::vector<HidInterface> FindInterfaces(USHORT vendor, USHORT product) {
  std::vector<HidInterface> found;
  EXPECT_TRUE(VisitHidInterfaces(vendor, product, [&found](const HidInterface& i) {
    EXPECT_TRUE(i.preparsedTaken) << NarrowPath(i.path);
    EXPECT_TRUE(i.capsRead) << NarrowPath(i.path);
    EXPECT_TRUE(i.preparsedFreed) << NarrowPath(i.path);
    found.push_back(i);
    return true;
  }));
  return found;
}

LPCWSTR W(const std::u16string& s) { return reinterpret_cast<LPCWSTR>(s.c_str()); }

// One opened command collection: a read and a write handle, as the device code holds them, or
// one handle for both (one connection to the device).
class Channel {
 public:
  explicit Channel(const std::u16string& path, DWORD flags = FILE_FLAG_OVERLAPPED,
                   bool oneHandle = false) {
    if (oneHandle) {
      read_ = write_ = OpenHidInterface(path, GENERIC_READ | GENERIC_WRITE, flags);
    } else {
      read_ = OpenHidInterface(path, GENERIC_READ, flags);
      write_ = OpenHidInterface(path, GENERIC_WRITE, flags);
    }
    event_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  }
  ~Channel() {
    if (read_ != INVALID_HANDLE_VALUE) CloseHandle(read_);
    if (write_ != INVALID_HANDLE_VALUE && write_ != read_) CloseHandle(write_);
    CloseHandle(event_);
  }
  bool Open() const { return read_ != INVALID_HANDLE_VALUE && write_ != INVALID_HANDLE_VALUE; }
  HANDLE Reader() const { return read_; }
  HANDLE Writer() const { return write_; }
  HANDLE Event() const { return event_; }

  // Writes report id 0 and the packet (zero-padded to 64 bytes); true when it went out.
  bool Write(Bytes packet) {
    packet.resize(kReport - 1, 0);
    packet.insert(packet.begin(), 0);
    OVERLAPPED o{};
    o.hEvent = event_;
    if (WriteFile(write_, packet.data(), kReport, nullptr, &o)) return true;
    if (GetLastError() != ERROR_IO_PENDING) return false;
    DWORD n = 0;
    return GetOverlappedResult(write_, &o, &n, TRUE) && n == kReport;
  }

  // Starts a read into buffer_; the caller ends it.
  BOOL StartRead(OVERLAPPED* o) {
    std::fill(buffer_.begin(), buffer_.end(), 0xEE);
    *o = OVERLAPPED{};
    o->hEvent = event_;
    return ReadFile(read_, buffer_.data(), kReport, nullptr, o);
  }

  // Reads one input report (report id first); empty when the read failed.
  Bytes Read(DWORD* error = nullptr) {
    OVERLAPPED o{};
    DWORD n = 0;
    BOOL ok = StartRead(&o);
    if (ok) {
      ok = GetOverlappedResult(read_, &o, &n, FALSE);
    } else if (GetLastError() == ERROR_IO_PENDING) {
      EXPECT_EQ(WaitForSingleObject(event_, kBoundMs), WAIT_OBJECT_0);
      ok = GetOverlappedResult(read_, &o, &n, FALSE);
    }
    if (error) *error = ok ? ERROR_SUCCESS : GetLastError();
    if (!ok) return {};
    return Bytes(buffer_.begin(), buffer_.begin() + n);
  }

  Bytes Exchange(Bytes packet) {
    if (!Write(std::move(packet))) return {};
    return Read();
  }

  std::array<std::uint8_t, kReport> buffer_{};

 private:
  HANDLE read_;
  HANDLE write_;
  HANDLE event_;
};

Bytes FlashRequest(std::uint8_t command, std::uint8_t length, std::uint32_t address,
                   const Bytes& data = {}) {
  Bytes p(64, 0);
  p[0] = command;
  p[1] = length;
  p[2] = 3;  // data flash
  for (int i = 0; i < 4; ++i) p[4 + i] = static_cast<std::uint8_t>(address >> (8 * i));
  std::copy(data.begin(), data.end(), p.begin() + 8);
  return p;
}

Bytes Erase(std::uint32_t address, std::uint32_t length) {
  Bytes p(64, 0);
  p[0] = 0xF1;
  p[1] = 3;
  for (int i = 0; i < 4; ++i) p[4 + i] = static_cast<std::uint8_t>(length >> (8 * i));
  for (int i = 0; i < 4; ++i) p[8 + i] = static_cast<std::uint8_t>(address >> (8 * i));
  return p;
}

class HidFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    emu_ = StartKeyboard(bus_.Bus(), &error);
    ASSERT_TRUE(emu_) << error;
    auto all = FindInterfaces(0x5E3B, 0xA417);
    ASSERT_EQ(all.size(), 8u);
    for (const HidInterface& i : all)
      if (i.caps.Usage == 0) command_ = i.path;
    ASSERT_FALSE(command_.empty());
  }

  TempBus bus_;
  std::unique_ptr<emu::Emulator> emu_;
  std::u16string command_;
};

TEST_F(HidFileTest, EnumeratesEightCollectionsWithWindowsPathsAndTheCommandOneLast) {
  const auto all = FindInterfaces(0x5E3B, 0xA417);
  const char* const kPatterns[] = {
      "VID_5E3B&PID_A417&MI_00",       "VID_5E3B&PID_A417&MI_01&COL01",
      "VID_5E3B&PID_A417&MI_01&COL02", "VID_5E3B&PID_A417&MI_01&COL03",
      "VID_5E3B&PID_A417&MI_01&COL04", "VID_5E3B&PID_A417&MI_02&COL01",
      "VID_5E3B&PID_A417&MI_02&COL02", "VID_5E3B&PID_A417&MI_03"};
  ASSERT_EQ(all.size(), 8u);
  for (std::size_t k = 0; k < 8; ++k) {
    const std::string path = Upper(all[k].path);
    EXPECT_NE(path.find(kPatterns[k]), std::string::npos) << path;
    // An interface with one collection has no COLnn, as on Windows.
    if (k == 0 || k == 7) {
      EXPECT_EQ(path.find("&COL"), std::string::npos) << path;
    }
  }
  // Only the last one is the command channel, with the report lengths the device code expects.
  for (std::size_t k = 0; k < 7; ++k) EXPECT_NE(all[k].caps.Usage, 0) << k;
  EXPECT_EQ(all[7].caps.Usage, 0);
  EXPECT_EQ(all[7].caps.UsagePage, 0xFF00);
  EXPECT_EQ(all[7].caps.InputReportByteLength, kReport);
  EXPECT_EQ(all[7].caps.OutputReportByteLength, kReport);
}

TEST_F(HidFileTest, QueryOnlyHandleAnswersQueriesButMovesNoReports) {
  HANDLE probe = CreateFileW(W(command_), 0, kShare, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED,
                             nullptr);
  ASSERT_NE(probe, INVALID_HANDLE_VALUE);
  HIDD_ATTRIBUTES a{};
  ASSERT_TRUE(HidD_GetAttributes(probe, &a));
  EXPECT_EQ(a.VendorID, 0x5E3B);
  EXPECT_EQ(a.ProductID, 0xA417);
  EXPECT_EQ(a.VersionNumber, 0x0100);

  Bytes buffer(kReport, 0);
  OVERLAPPED o{};
  EXPECT_FALSE(ReadFile(probe, buffer.data(), kReport, nullptr, &o));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(WriteFile(probe, buffer.data(), kReport, nullptr, &o));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

  PHIDP_PREPARSED_DATA preparsed = nullptr;
  ASSERT_TRUE(HidD_GetPreparsedData(probe, &preparsed));
  EXPECT_TRUE(HidD_FreePreparsedData(preparsed));
  // Taken back: neither usable nor freeable again.
  HIDP_CAPS caps;
  EXPECT_EQ(HidP_GetCaps(preparsed, &caps), HIDP_STATUS_INVALID_PREPARSED_DATA);
  EXPECT_FALSE(HidD_FreePreparsedData(preparsed));
  EXPECT_TRUE(CloseHandle(probe));
  EXPECT_FALSE(HidD_GetAttributes(probe, &a));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  // A handle of another kind is not a HID collection.
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  EXPECT_FALSE(HidD_GetAttributes(event, &a));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  CloseHandle(event);
}

TEST_F(HidFileTest, AbsentInterfaceIsFileNotFoundAndNoneIsCreated) {
  std::u16string gone = command_;
  // Another location (the hash in the instance part) names no present interface.
  const std::size_t at = gone.find(u"#v&") + 3;
  gone[at] = gone[at] == u'0' ? u'1' : u'0';
  const std::u16string paths[] = {gone, u"\\\\?\\hid#nothing", u"/dev/null"};
  for (const std::u16string& p : paths) {
    SetLastError(0);
    EXPECT_EQ(CreateFileW(W(p), GENERIC_READ | GENERIC_WRITE, kShare, nullptr, OPEN_EXISTING,
                          FILE_FLAG_OVERLAPPED, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND)) << NarrowPath(p);
  }
  // An interface is opened, never created.
  EXPECT_EQ(CreateFileW(W(command_), GENERIC_WRITE, kShare, nullptr, CREATE_ALWAYS,
                        FILE_FLAG_OVERLAPPED, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(HidFileTest, CommandGetsItsEchoedReplyReportIdFirst) {
  Channel ch(command_);
  ASSERT_TRUE(ch.Open());
  const Bytes reply = ch.Exchange({0xF0});
  ASSERT_EQ(reply.size(), kReport);
  EXPECT_EQ(reply[0], 0);  // report id
  EXPECT_EQ(reply[1], 0xF0);
  EXPECT_EQ(Bytes(reply.begin() + 2, reply.begin() + 5), (Bytes{1, 0, 5}));
  ASSERT_EQ(emu_->CommandCount(), 1u);
  EXPECT_EQ(emu_->Commands()[0][0], 0xF0);
}

TEST_F(HidFileTest, BlockingHandlesWaitForTheirTransfer) {
  Channel ch(command_, 0);
  ASSERT_TRUE(ch.Open());
  Bytes packet(kReport, 0);
  packet[1] = 0x21;
  packet[2] = 0x01;
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(ch.Writer(), packet.data(), kReport, &n, nullptr));
  EXPECT_EQ(n, kReport);
  Bytes reply(kReport, 0xEE);
  ASSERT_TRUE(ReadFile(ch.Reader(), reply.data(), kReport, &n, nullptr));
  EXPECT_EQ(n, kReport);
  EXPECT_EQ(reply[0], 0);
  EXPECT_EQ(reply[1], 0x21);
}

TEST_F(HidFileTest, FlashWriteAndReadBack) {
  Channel ch(command_);
  ASSERT_TRUE(ch.Open());
  Bytes data(56);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7 + 1);
  ASSERT_EQ(ch.Exchange(Erase(0x70000, 0xECC)).at(1), 0xF1);
  const Bytes written = ch.Exchange(FlashRequest(0xF2, 56, 0x70000, data));
  ASSERT_EQ(written.at(1), 0xF2);
  EXPECT_EQ(written.at(2), 1);  // taken
  const Bytes read = ch.Exchange(FlashRequest(0xF3, 56, 0x70000));
  ASSERT_EQ(read.size(), kReport);
  EXPECT_EQ(read[1], 0xF3);
  EXPECT_EQ(Bytes(read.begin() + 3, read.begin() + 3 + 56), data);  // reply bytes 2..57
  EXPECT_EQ(emu_->ReadFlash(emu::FlashSpace::Data, 0x70000, 56), data);
}

TEST_F(HidFileTest, WritingUnerasedFlashIsLoggedAsANorViolation) {
  Channel ch(command_);
  ASSERT_TRUE(ch.Open());
  ASSERT_FALSE(ch.Exchange(Erase(0x60000, 0x800)).empty());
  ASSERT_FALSE(ch.Exchange(FlashRequest(0xF2, 2, 0x60000, {0xF0, 0x3C})).empty());
  const Bytes again = ch.Exchange(FlashRequest(0xF2, 2, 0x60000, {0x0F, 0x3C}));
  ASSERT_EQ(again.size(), kReport);
  EXPECT_EQ(again[3], 0x00);  // the stored AND is echoed
  EXPECT_EQ(again[4], 0x3C);
  std::size_t violations = 0;
  for (const emu::LogEntry& e : emu_->Log()) violations += e.kind == emu::LogKind::NorViolation;
  EXPECT_EQ(violations, 1u);
}

TEST_F(HidFileTest, RequestsThatFailAtOnceReturnAtOnceWithoutSettingTheEvent) {
  Channel ch(command_);
  ASSERT_TRUE(ch.Open());
  Bytes buffer(kReport, 0);
  struct Case {
    const char* what;
    HANDLE file;
    bool read;
    DWORD length;
    DWORD error;
  };
  const Case cases[] = {
      {"short report", ch.Writer(), false, 64, ERROR_INVALID_PARAMETER},
      {"write on the read handle", ch.Reader(), false, kReport, ERROR_ACCESS_DENIED},
      {"read on the write handle", ch.Writer(), true, kReport, ERROR_ACCESS_DENIED},
      {"read into a short buffer", ch.Reader(), true, 64, ERROR_INVALID_USER_BUFFER},
      {"closed handle", reinterpret_cast<HANDLE>(0x7FFFFFF0), false, kReport, ERROR_INVALID_HANDLE},
  };
  for (const Case& c : cases) {
    OVERLAPPED o{};
    o.hEvent = ch.Event();
    const BOOL ok = c.read ? ReadFile(c.file, buffer.data(), c.length, nullptr, &o)
                           : WriteFile(c.file, buffer.data(), c.length, nullptr, &o);
    EXPECT_FALSE(ok) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
    EXPECT_EQ(WaitForSingleObject(ch.Event(), 0), WAIT_TIMEOUT) << c.what;
  }
  // An overlapped handle needs an OVERLAPPED record.
  EXPECT_FALSE(WriteFile(ch.Writer(), buffer.data(), kReport, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(emu_->CommandCount(), 0u);
}

TEST_F(HidFileTest, TimedOutReadIsCancelledAndItsBufferLeftAlone) {
  tv::platform::ScopedVirtualClock clock;
  Channel ch(command_);
  ASSERT_TRUE(ch.Open());
  emu_->Hold();
  ASSERT_TRUE(ch.Write({0x21, 0x01}));
  OVERLAPPED o{};
  ASSERT_FALSE(ch.StartRead(&o));
  ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
  DWORD n = 99;
  EXPECT_FALSE(GetOverlappedResult(ch.Reader(), &o, &n, FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_INCOMPLETE));
  // Nothing answers: the wait runs out on the program's clock.
  EXPECT_EQ(WaitForSingleObject(ch.Event(), 2000), WAIT_TIMEOUT);
  ASSERT_TRUE(CancelIo(ch.Reader()));
  EXPECT_TRUE(HasOverlappedIoCompleted(&o));
  EXPECT_FALSE(GetOverlappedResult(ch.Reader(), &o, &n, TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_OPERATION_ABORTED));
  EXPECT_EQ(n, 0u);

  // The late reply waits for the next read and never lands in the abandoned buffer.
  const auto abandoned = ch.buffer_;
  std::array<std::uint8_t, kReport> late{};
  late.fill(0xEE);
  emu_->Release();
  OVERLAPPED next{};
  next.hEvent = ch.Event();
  if (!ReadFile(ch.Reader(), late.data(), kReport, nullptr, &next)) {
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
  }
  ASSERT_TRUE(GetOverlappedResult(ch.Reader(), &next, &n, TRUE));
  EXPECT_EQ(n, kReport);
  EXPECT_EQ(late[1], 0x21);
  EXPECT_EQ(ch.buffer_, abandoned);
  EXPECT_EQ(abandoned[1], 0xEE);
}

TEST_F(HidFileTest, ClosingTheHandleEndsItsPendingRead) {
  Channel ch(command_);
  ASSERT_TRUE(ch.Open());
  OVERLAPPED o{};
  ASSERT_FALSE(ch.StartRead(&o));
  ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
  HANDLE other = CreateFileW(W(command_), GENERIC_READ, kShare, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OVERLAPPED, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(CloseHandle(ch.Reader()));
  EXPECT_TRUE(HasOverlappedIoCompleted(&o));
  EXPECT_EQ(o.InternalHigh, 0u);
  EXPECT_EQ(WaitForSingleObject(ch.Event(), 0), WAIT_OBJECT_0);
  CloseHandle(other);
  // The Channel's destructor must not close the handle twice.
  EXPECT_FALSE(CloseHandle(ch.Reader()));
}

TEST_F(HidFileTest, UnplugMidExchangeFailsTheReadInsteadOfHanging) {
  // One connection, so that the end of the read tells that this handle has seen the departure.
  Channel ch(command_, FILE_FLAG_OVERLAPPED, true);
  ASSERT_TRUE(ch.Open());
  ASSERT_TRUE(emu_->AddFault("unplug cmd=F0"));
  ASSERT_TRUE(ch.Write({0xF0}));
  DWORD error = 0;
  EXPECT_TRUE(ch.Read(&error).empty());
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
  // What follows on the dead handle fails at once.
  OVERLAPPED o{};
  o.hEvent = ch.Event();
  ch.buffer_[0] = 0;
  EXPECT_FALSE(WriteFile(ch.Writer(), ch.buffer_.data(), kReport, nullptr, &o));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
  EXPECT_FALSE(ch.StartRead(&o));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
  EXPECT_EQ(WaitForSingleObject(ch.Event(), 0), WAIT_TIMEOUT);
  // The interface is gone from the bus.
  ASSERT_TRUE(emu_->WaitPresent(false, kBound));
  EXPECT_EQ(CreateFileW(W(command_), GENERIC_READ, kShare, nullptr, OPEN_EXISTING,
                        FILE_FLAG_OVERLAPPED, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// Records the notifications of one registration.
class Notifications : public DeviceChangeSink {
 public:
  Notifications() {
    SetDeviceChangeSink(this);
    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = GUID_DEVINTERFACE_HID;
    registration_ = RegisterDeviceNotificationW(kWindow, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    EXPECT_NE(registration_, nullptr);
  }
  ~Notifications() override {
    UnregisterDeviceNotification(registration_);
    SetDeviceChangeSink(nullptr);
  }
  void DeviceChanged(HANDLE recipient, WPARAM event, const DEV_BROADCAST_HDR* record) override {
    EXPECT_EQ(recipient, kWindow);
    ASSERT_EQ(record->dbch_devicetype, DBT_DEVTYP_DEVICEINTERFACE);
    const auto* r = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(record);
    std::lock_guard lock(mu_);
    events_.emplace_back(event, Upper(reinterpret_cast<const char16_t*>(r->dbcc_name)));
    cv_.notify_all();
  }
  std::vector<std::pair<WPARAM, std::string>> WaitFor(std::size_t n) {
    std::unique_lock lock(mu_);
    cv_.wait_for(lock, kBound, [&] { return events_.size() >= n; });
    return events_;
  }

 private:
  static inline const HANDLE kWindow = reinterpret_cast<HANDLE>(0x5150);
  HDEVNOTIFY registration_ = nullptr;
  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<std::pair<WPARAM, std::string>> events_;
};

TEST_F(HidFileTest, PollingRateChangeReenumeratesEveryCollection) {
  std::vector<std::string> paths;
  for (const HidInterface& i : FindInterfaces(0x5E3B, 0xA417)) paths.push_back(Upper(i.path));
  Notifications notifications;
  Channel ch(command_);
  ASSERT_TRUE(ch.Open());
  ASSERT_EQ(ch.Exchange({0x23, 0x08}).at(1), 0x23);
  const auto events = notifications.WaitFor(16);
  ASSERT_EQ(events.size(), 16u);
  std::vector<std::string> removed, arrived;
  for (std::size_t k = 0; k < 16; ++k) {
    EXPECT_EQ(events[k].first, k < 8 ? DBT_DEVICEREMOVECOMPLETE : DBT_DEVICEARRIVAL) << k;
    (k < 8 ? removed : arrived).push_back(events[k].second);
  }
  EXPECT_EQ(removed, paths);
  EXPECT_EQ(arrived, paths);
  // The keyboard is back on the same paths and answers there.
  ASSERT_TRUE(emu_->WaitArrivals(2, kBound));
  Channel again(command_);
  ASSERT_TRUE(again.Open());
  EXPECT_EQ(again.Exchange({0x23, 0x00}).at(2), 0x08);
}

TEST_F(HidFileTest, RestartIntoTheBootLoaderBringsItsOneCollection) {
  Notifications notifications;
  Channel ch(command_);
  ASSERT_TRUE(ch.Open());
  ASSERT_EQ(ch.Exchange({0xF4, 0x01}).at(1), 0xF4);
  const auto events = notifications.WaitFor(9);
  ASSERT_EQ(events.size(), 9u);
  EXPECT_EQ(events[8].first, DBT_DEVICEARRIVAL);
  EXPECT_NE(events[8].second.find("VID_5E3B&PID_6D58"), std::string::npos) << events[8].second;
  const auto boot = FindInterfaces(0x5E3B, 0x6D58);
  ASSERT_EQ(boot.size(), 1u);
  EXPECT_EQ(boot[0].caps.Usage, 0);
  EXPECT_TRUE(FindInterfaces(0x5E3B, 0xA417).empty());
  Channel loader(boot[0].path);
  ASSERT_TRUE(loader.Open());
  // The identity word at the top of the data flash: product id, vendor id.
  const Bytes id = loader.Exchange(FlashRequest(0xF3, 4, 0x7FFFC));
  ASSERT_EQ(id.size(), kReport);
  EXPECT_EQ(Bytes(id.begin() + 3, id.begin() + 7), (Bytes{0x17, 0xA4, 0x3B, 0x5E}));
}

}  // namespace
}  // namespace tv::hid
