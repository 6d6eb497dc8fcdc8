// The emulator on a private bus folder, spoken to by a raw Unix-socket client, as any program
// acting as a host would. Waits are bounded only so that a broken build fails instead of
// hanging; nothing here measures time.

#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>

#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "emulator/Collections.h"
#include "emulator/Emulator.h"
#include "emulator/Frame.h"

namespace tv::emu {
namespace {

using namespace std::chrono_literals;
constexpr auto kBound = 5s;

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One connection = one open handle.
class RawClient {
 public:
  explicit RawClient(const std::string& path) {
    m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    m_connected = connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawClient() { close(m_fd); }
  bool Connected() const { return m_connected; }

  void SendRaw(const std::vector<uint8_t>& bytes) {
    ASSERT_EQ(send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
  }
  void SendCommand(std::vector<uint8_t> command) {
    command.resize(kPacketSize, 0);
    command.insert(command.begin(), 0);  // report id
    SendRaw(EncodeFrame(FrameKind::OutputReport, command));
  }
  // Next frame's payload; nullopt at end-of-file (or when the bound runs out).
  std::optional<std::vector<uint8_t>> Receive() {
    std::vector<FrameEvent> events;
    while (m_frames.empty()) {
      pollfd p{m_fd, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(std::chrono::milliseconds(kBound).count())) != 1) {
        return std::nullopt;
      }
      uint8_t buffer[4096];
      const ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
      if (n <= 0) return std::nullopt;
      m_reader.Feed(std::span(buffer, static_cast<size_t>(n)), events);
      for (FrameEvent& e : events) {
        EXPECT_EQ(e.kind, static_cast<uint8_t>(FrameKind::InputReport));
        m_frames.push_back(std::move(e.payload));
      }
      events.clear();
    }
    std::vector<uint8_t> front = std::move(m_frames.front());
    m_frames.erase(m_frames.begin());
    return front;
  }
  std::optional<std::vector<uint8_t>> Exchange(std::vector<uint8_t> command) {
    SendCommand(std::move(command));
    return Receive();
  }
  // Control socket: one line in, lines out up to "ok" or "error: ...".
  std::string Control(const std::string& line) {
    const std::string out = line + "\n";
    SendRaw(std::vector<uint8_t>(out.begin(), out.end()));
    std::string answer;
    for (;;) {
      const size_t end = answer.rfind('\n', answer.size() >= 2 ? answer.size() - 2 : 0);
      const std::string last = answer.substr(end == std::string::npos ? 0 : end + 1);
      if (!answer.empty() && answer.back() == '\n' &&
          (last == "ok\n" || last.rfind("error: ", 0) == 0)) {
        return answer;
      }
      pollfd p{m_fd, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(std::chrono::milliseconds(kBound).count())) != 1) {
        return answer + "<timeout>";
      }
      char buffer[4096];
      const ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
      if (n <= 0) return answer + "<eof>";
      answer.append(buffer, static_cast<size_t>(n));
    }
  }

 private:
  int m_fd = -1;
  bool m_connected = false;
  FrameReader m_reader{4096};
  std::vector<std::vector<uint8_t>> m_frames;
};

class EmulatorSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/tv-emu-bus-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    m_root = dir;
    m_options.busDir = m_root + "/hid";
    m_options.reenumerateMs = 5;
    m_options.detachDelayMs = 1;
    m_options.eraseBusyMs = 5;
  }
  void TearDown() override {
    m_emu.reset();
    rmdir(m_options.busDir.c_str());
    rmdir(m_root.c_str());
  }
  Emulator& Start() {
    m_emu = std::make_unique<Emulator>(m_options);
    std::string error;
    EXPECT_TRUE(m_emu->Start(&error)) << error;
    return *m_emu;
  }
  std::string Socket(const char* name) const { return m_emu->DeviceDir() + "/" + name; }
  std::string CommandSocket() const { return Socket("mi03-col01.sock"); }

  std::string m_root;
  Options m_options;
  std::unique_ptr<Emulator> m_emu;
};

TEST_F(EmulatorSocketTest, AnnouncesEightCollectionsWithTheCommandChannelLast) {
  Emulator& emu = Start();
  EXPECT_EQ(emu.DeviceDir(), m_options.busDir + "/keyboard");
  const std::string json = ReadText(emu.DeviceDir() + "/device.json");
  EXPECT_EQ(json.rfind("{\"vendor_id\":24123,\"product_id\":42007,\"release\":256,", 0), 0u)
      << json;
  const auto& collections = ApplicationCollections();
  ASSERT_EQ(collections.size(), 8u);
  for (size_t i = 0; i < collections.size(); ++i) {
    EXPECT_TRUE(Exists(emu.DeviceDir() + "/" + collections[i].SocketName()));
    EXPECT_NE(json.find("\"socket\":\"" + collections[i].SocketName() + "\""),
              std::string::npos);
    EXPECT_EQ(collections[i].usage == 0, i == 7) << "only the last one has usage 0";
  }
  EXPECT_NE(json.find("{\"interface\":3,\"collection\":1,\"usage_page\":65280,\"usage\":0,"
                      "\"input_report_length\":65,\"output_report_length\":65,"
                      "\"socket\":\"mi03-col01.sock\"}"),
            std::string::npos);
  EXPECT_FALSE(Exists(emu.DeviceDir() + "/.device.json.tmp"));
}

TEST_F(EmulatorSocketTest, RawClientExchangesAFrameAndEveryHandleGetsTheReply) {
  Start();
  RawClient reader(CommandSocket());
  RawClient writer(CommandSocket());
  ASSERT_TRUE(reader.Connected() && writer.Connected());
  writer.SendCommand({0xF0});
  for (RawClient* handle : {&reader, &writer}) {
    const auto reply = handle->Receive();
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->size(), 65u);
    EXPECT_EQ(std::vector<uint8_t>(reply->begin(), reply->begin() + 5),
              (std::vector<uint8_t>{0x00, 0xF0, 1, 0, 5}));
  }
  const auto log = m_emu->Log();
  ASSERT_EQ(m_emu->Commands().size(), 1u);
  EXPECT_EQ(m_emu->Commands()[0][0], 0xF0);
}

TEST_F(EmulatorSocketTest, BadFramesAreLoggedAndTheNextCommandIsAnswered) {
  Start();
  RawClient client(CommandSocket());
  client.SendRaw(EncodeFrame(FrameKind::OutputReport, std::vector<uint8_t>(4000, 0xEE)));
  client.SendRaw(EncodeFrame(FrameKind::InputReport, std::vector<uint8_t>(65, 0)));
  client.SendRaw(EncodeFrame(FrameKind::OutputReport, std::vector<uint8_t>{7, 0xF0}));
  client.SendRaw(EncodeFrame(FrameKind::OutputReport, {}));
  const auto reply = client.Exchange({0x21, 0x01});
  ASSERT_TRUE(reply);
  EXPECT_EQ((*reply)[1], 0x21);
  size_t errors = 0;
  for (const LogEntry& e : m_emu->Log()) errors += e.kind == LogKind::ProtocolError;
  EXPECT_EQ(errors, 4u);
  EXPECT_EQ(m_emu->CommandCount(), 1u);
}

TEST_F(EmulatorSocketTest, TheTrafficFileHoldsEachCommandAndItsReplyAcrossRestarts) {
  m_options.trafficFile = m_root + "/traffic.log";
  {
    Start();
    RawClient client(CommandSocket());
    client.SendRaw(EncodeFrame(FrameKind::OutputReport, std::vector<uint8_t>(4000, 0xEE)));
    ASSERT_TRUE(client.Exchange({0x21, 0x01}));
    m_emu->Stop();
  }
  Start();
  {
    RawClient client(CommandSocket());
    ASSERT_TRUE(client.Exchange({0xF0}));
  }
  m_emu.reset();
  const std::string traffic = ReadText(m_options.trafficFile);
  unlink(m_options.trafficFile.c_str());
  // One line per command, request and reply without trailing zeros or times; the bad frame
  // is no command, and the second run appends.
  ASSERT_EQ(std::count(traffic.begin(), traffic.end(), '\n'), 2) << traffic;
  EXPECT_EQ(traffic.rfind("21 01 -> 21", 0), 0u) << traffic;
  EXPECT_NE(traffic.find("\nF0 -> F0 "), std::string::npos) << traffic;
  EXPECT_EQ(traffic.find("ms"), std::string::npos) << traffic;
}

TEST_F(EmulatorSocketTest, UnplugGivesEndOfFileAndRemovesTheFolder) {
  Emulator& emu = Start();
  RawClient client(CommandSocket());
  ASSERT_TRUE(client.Exchange({0xF0}));
  emu.Unplug();
  EXPECT_FALSE(client.Receive()) << "end-of-file, as with a pulled cable";
  EXPECT_FALSE(Exists(emu.DeviceDir()));
  EXPECT_FALSE(emu.IsPresent());
  emu.Replug();
  EXPECT_TRUE(Exists(emu.DeviceDir() + "/device.json"));
  RawClient again(CommandSocket());
  EXPECT_TRUE(again.Exchange({0xF0}));
  EXPECT_EQ(emu.Arrivals(), 2u);
}

TEST_F(EmulatorSocketTest, PollingRateChangeReenumeratesAndKeepsTheSettings) {
  Emulator& emu = Start();
  {
    RawClient client(CommandSocket());
    const auto reply = client.Exchange({0x23, 0x02});
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)[1], 0x23);
    EXPECT_FALSE(client.Receive()) << "the handle ends when the keyboard leaves";
  }
  ASSERT_TRUE(emu.WaitArrivals(2, kBound));
  RawClient client(CommandSocket());
  const auto rate = client.Exchange({0x23, 0x00});
  ASSERT_TRUE(rate);
  EXPECT_EQ((*rate)[2], 2);
}

TEST_F(EmulatorSocketTest, FlashSurvivesReenumeration) {
  Emulator& emu = Start();
  {
    RawClient client(CommandSocket());
    ASSERT_TRUE(client.Exchange({0xF1, 3, 0, 0, 0xCC, 0x0E, 0, 0, 0, 0, 7, 0}));
    ASSERT_TRUE(client.Exchange({0xF2, 2, 3, 0, 0, 0, 7, 0, 'R', 'E'}));
    ASSERT_TRUE(client.Exchange({0x23, 0x08}));
  }
  ASSERT_TRUE(emu.WaitArrivals(2, kBound));
  RawClient client(CommandSocket());
  const auto reply = client.Exchange({0xF3, 3, 3, 0, 0, 0, 7, 0});
  ASSERT_TRUE(reply);
  EXPECT_EQ(std::vector<uint8_t>(reply->begin() + 3, reply->begin() + 6),
            (std::vector<uint8_t>{'R', 'E', 0xFF}));
}

TEST_F(EmulatorSocketTest, NorViolationIsLoggedAfterItsCommand) {
  Emulator& emu = Start();
  RawClient client(CommandSocket());
  ASSERT_TRUE(client.Exchange({0xF2, 1, 3, 0, 0, 0, 7, 0, 0x00}));
  const auto reply = client.Exchange({0xF2, 1, 3, 0, 0, 0, 7, 0, 0x01});
  ASSERT_TRUE(reply);
  EXPECT_EQ((*reply)[3], 0x00) << "the echo shows what the flash holds";
  const auto log = emu.Log();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2].kind, LogKind::Command);
  EXPECT_EQ(log.back().kind, LogKind::NorViolation);
  EXPECT_NE(log.back().text.find("0x00070000"), std::string::npos) << log.back().text;
}

TEST_F(EmulatorSocketTest, FaultsActOnTheNamedPackets) {
  Emulator& emu = Start();
  RawClient client(CommandSocket());
  ASSERT_TRUE(emu.AddFault("echo cmd=F0"));
  ASSERT_TRUE(emu.AddFault("short=3 cmd=21"));
  EXPECT_EQ((*client.Exchange({0xF0}))[1], 0x0F);
  EXPECT_EQ(client.Exchange({0x21})->size(), 4u) << "report id + 3 bytes";
  EXPECT_EQ((*client.Exchange({0xF0}))[1], 0xF0) << "each rule acted once";
  ASSERT_TRUE(emu.AddFault("noreply cmd=29"));
  client.SendCommand({0x29, 0x01});
  EXPECT_EQ((*client.Exchange({0x28}))[1], 0x28) << "the next reply belongs to the next command";
  EXPECT_EQ(emu.Settings().breath, 1) << "a lost reply does not undo the command";
  std::string error;
  EXPECT_FALSE(emu.AddFault("unplug after", &error));
  EXPECT_FALSE(error.empty());
}

TEST_F(EmulatorSocketTest, UnplugFaultLeavesTheExchangeWithoutReply) {
  Emulator& emu = Start();
  ASSERT_TRUE(emu.AddFault("unplug after=1"));
  RawClient client(CommandSocket());
  EXPECT_TRUE(client.Exchange({0xF0}));
  EXPECT_FALSE(client.Exchange({0xF0})) << "end-of-file instead of a reply";
  EXPECT_FALSE(emu.IsPresent());
  EXPECT_EQ(emu.CommandCount(), 1u) << "the packet in flight was not carried out";
}

TEST_F(EmulatorSocketTest, HeldPacketsWaitUntilAdvanced) {
  Emulator& emu = Start();
  emu.Hold();
  RawClient client(CommandSocket());
  client.SendCommand({0x27, 0x02});
  client.SendCommand({0x26});
  ASSERT_TRUE(emu.WaitPending(2, kBound));
  EXPECT_EQ(emu.Settings().knobFunction, 0);
  EXPECT_EQ(emu.Advance(1), 1u);
  EXPECT_EQ((*client.Receive())[1], 0x27);
  EXPECT_EQ(emu.PendingPackets(), 1u);
  emu.Release();
  const auto reply = client.Receive();
  ASSERT_TRUE(reply);
  EXPECT_EQ((*reply)[2], 2);
}

TEST_F(EmulatorSocketTest, InputReportsReachEveryOpenCommandHandle) {
  Emulator& emu = Start();
  RawClient listener(CommandSocket());
  RawClient control(Socket("control.sock"));
  EXPECT_EQ(control.Control("inject 25 04"), "ok\n");
  auto report = listener.Receive();
  ASSERT_TRUE(report);
  EXPECT_EQ(std::vector<uint8_t>(report->begin(), report->begin() + 3),
            (std::vector<uint8_t>{0x00, 0x25, 0x04}));
  EXPECT_EQ(report->size(), 65u);
  emu.ChangePollingRateOnDevice(2);
  EXPECT_EQ((*listener.Receive())[2], 2);
  EXPECT_EQ(emu.Settings().pollingRate, 2);
  emu.RequestRefresh();
  EXPECT_EQ((*listener.Receive())[1], 0x2A);
  emu.AnnounceVersion();
  report = listener.Receive();
  EXPECT_EQ(std::vector<uint8_t>(report->begin(), report->begin() + 5),
            (std::vector<uint8_t>{0x00, 0xF0, 1, 0, 5}));
}

TEST_F(EmulatorSocketTest, ControlSocketAnswersEveryCommand) {
  Emulator& emu = Start();
  RawClient control(Socket("control.sock"));
  EXPECT_NE(control.Control("help").find("bootloader"), std::string::npos);
  const std::string state = control.Control("state");
  EXPECT_NE(state.find("polling-rate: 8\n"), std::string::npos) << state;
  EXPECT_NE(state.find("identity: 5E3B:A417\n"), std::string::npos) << state;
  EXPECT_EQ(control.Control("flash 3 0x7FFFC 4"),
            "0007FFFC  17 A4 3B 5E                                      |..;^|\nok\n");
  EXPECT_EQ(control.Control("fault delay=1 cmd=F0"), "ok\n");
  EXPECT_NE(control.Control("fault").find("delay=1 cmd=F0"), std::string::npos);
  EXPECT_EQ(control.Control("fault clear"), "ok\n");
  EXPECT_EQ(control.Control("frobnicate").rfind("error: ", 0), 0u);
  EXPECT_EQ(control.Control(std::string(5000, 'x')).rfind("error: line longer", 0), 0u);
  EXPECT_EQ(control.Control("replug"), "error: the keyboard is plugged in\n");
  // The control connection survives the keyboard leaving and can bring it back.
  EXPECT_EQ(control.Control("unplug"), "ok\n");
  EXPECT_FALSE(Exists(emu.DeviceDir()));
  EXPECT_EQ(control.Control("replug"), "ok\n");
  EXPECT_TRUE(emu.IsPresent());
  EXPECT_NE(control.Control("log").find("bus: left the bus (unplugged)"), std::string::npos);
}

TEST_F(EmulatorSocketTest, FirmwareUpdateThroughTheBootLoader) {
  Emulator& emu = Start();
  {
    RawClient app(CommandSocket());
    ASSERT_TRUE(app.Exchange({0xF4, 0x01}));
  }
  ASSERT_TRUE(emu.WaitArrivals(2, kBound));
  EXPECT_EQ(emu.CurrentMode(), Mode::BootLoader);
  const std::string json = ReadText(emu.DeviceDir() + "/device.json");
  EXPECT_NE(json.find("\"product_id\":27992"), std::string::npos) << json;
  RawClient boot(Socket("mi00-col01.sock"));
  const auto id = boot.Exchange({0xF3, 0x04, 0x03, 0x00, 0xFC, 0xFF, 0x07, 0x00});
  ASSERT_TRUE(id);
  EXPECT_EQ(std::vector<uint8_t>(id->begin() + 3, id->begin() + 7),
            (std::vector<uint8_t>{0x17, 0xA4, 0x3B, 0x5E}));
  // Erase (the device is busy for a while: the next request is answered afterwards), then 57
  // bytes in two chunks, each echoed.
  boot.SendCommand({0xF1, 0x02, 0, 0, 0x00, 0x00, 0x06, 0x00, 0, 0, 0, 0});
  std::vector<uint8_t> chunk = {0xF2, 56, 0x02, 0, 0, 0, 0, 0};
  chunk.resize(8 + 56, 0x5A);
  boot.SendCommand(chunk);
  EXPECT_EQ((*boot.Receive())[2], 1) << "erase accepted";
  const auto echo = boot.Receive();
  ASSERT_TRUE(echo);
  EXPECT_EQ((*echo)[2], 1);
  EXPECT_EQ(std::vector<uint8_t>(echo->begin() + 3, echo->begin() + 59),
            std::vector<uint8_t>(56, 0x5A));
  EXPECT_EQ((*boot.Exchange({0xF2, 1, 2, 0, 56, 0, 0, 0, 0xA5}))[3], 0xA5);
  boot.SendCommand({0xF4, 0x01});
  EXPECT_TRUE(emu.WaitArrivals(3, kBound));
  EXPECT_EQ(emu.CurrentMode(), Mode::Application);
  EXPECT_EQ(emu.Version(), (FirmwareVersion{1, 0, 6}));
  RawClient app(CommandSocket());
  EXPECT_EQ((*app.Exchange({0xF0}))[4], 6);
  EXPECT_EQ(emu.ReadFlash(FlashSpace::Application, 56, 2), (std::vector<uint8_t>{0xA5, 0xFF}));
}

TEST_F(EmulatorSocketTest, InterruptedProgrammingKeepsTheBootLoaderAcrossAReplug) {
  Emulator& emu = Start();
  emu.EnterBootLoader();
  ASSERT_TRUE(emu.WaitArrivals(2, kBound));
  {
    RawClient boot(Socket("mi00-col01.sock"));
    ASSERT_TRUE(boot.Exchange({0xF1, 0x02, 0, 0, 0x00, 0x00, 0x06, 0x00, 0, 0, 0, 0}));
    ASSERT_TRUE(boot.Exchange({0xF2, 1, 2, 0, 0, 0, 0, 0, 0x11}));
  }
  emu.Unplug();
  emu.Replug();
  EXPECT_EQ(emu.CurrentMode(), Mode::BootLoader);
  EXPECT_TRUE(Exists(Socket("mi00-col01.sock")));
  EXPECT_FALSE(Exists(CommandSocket()));
  // A boot loader whose application was never erased starts the application on a replug.
  emu.Modify([](DeviceState& s) { s.applicationValid = true; });
  emu.Unplug();
  emu.Replug();
  EXPECT_EQ(emu.CurrentMode(), Mode::Application);
}

TEST_F(EmulatorSocketTest, SecondEmulatorOnTheSameFolderIsRefused) {
  Start();
  Emulator other(m_options);
  std::string error;
  EXPECT_FALSE(other.Start(&error));
  EXPECT_NE(error.find("another emulator"), std::string::npos) << error;
  EXPECT_TRUE(m_emu->IsPresent());
}

// The control socket outside the device folder is there from Start to Stop: after a packet
// pulled the cable (no control connection open then) a new connection can still plug it back.
TEST_F(EmulatorSocketTest, OutsideControlSocketPlugsBackAKeyboardThatLeftForGood) {
  m_options.controlSocket = m_root + "/control.sock";
  Emulator& emu = Start();
  ASSERT_TRUE(emu.AddFault("unplug after=1"));
  {
    RawClient client(CommandSocket());
    EXPECT_TRUE(client.Exchange({0xF0}));
    EXPECT_FALSE(client.Exchange({0xF0}));
  }
  ASSERT_FALSE(emu.IsPresent());
  EXPECT_FALSE(Exists(emu.DeviceDir())) << "the folder and its control socket are gone";

  RawClient control(m_options.controlSocket);
  ASSERT_TRUE(control.Connected());
  EXPECT_NE(control.Control("state").find("present: no"), std::string::npos);
  EXPECT_EQ(control.Control("replug"), "ok\n");
  EXPECT_TRUE(emu.IsPresent());
  RawClient client(CommandSocket());
  EXPECT_TRUE(client.Exchange({0xF0})) << "the keyboard answers again";
  // The device folder's own control socket comes back with it, and the outside one stays.
  RawClient inside(Socket("control.sock"));
  EXPECT_EQ(inside.Control("fault clear"), "ok\n");
  EXPECT_EQ(control.Control("unplug"), "ok\n");
  RawClient again(m_options.controlSocket);
  EXPECT_EQ(again.Control("replug"), "ok\n");

  // A second emulator may not take the socket over; at Stop it goes.
  Options other = m_options;
  other.name = "other";
  Emulator second(other);
  std::string error;
  EXPECT_FALSE(second.Start(&error));
  EXPECT_NE(error.find("another emulator"), std::string::npos) << error;
  EXPECT_FALSE(Exists(m_options.busDir + "/other")) << "a refused start leaves nothing on the bus";
  m_emu.reset();
  EXPECT_FALSE(Exists(m_options.controlSocket));
}

TEST_F(EmulatorSocketTest, StartInBootLoaderAndStateFileAcrossRuns) {
  m_options.stateFile = m_root + "/state";
  Start().Modify([](DeviceState& s) { s.settings.layout = 1; });
  m_emu.reset();  // saves the state file
  m_options.startInBootLoader = true;
  Emulator& emu = Start();
  EXPECT_EQ(emu.Settings().layout, 1) << "loaded from the state file";
  EXPECT_EQ(emu.CurrentMode(), Mode::BootLoader);
  EXPECT_EQ(emu.ReadFlash(FlashSpace::Application, 0, 1), (std::vector<uint8_t>{0xFF}));
  m_emu.reset();
  unlink(m_options.stateFile.c_str());
}

}  // namespace
}  // namespace tv::emu
