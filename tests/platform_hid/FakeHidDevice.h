// A small device on the virtual HID bus for transport tests: it announces itself with
// device.json, serves each collection on its socket, answers output reports through a
// handler and can push input reports or be pulled out. (Whole-keyboard tests use the
// emulator instead.)
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tv::hid::testing {

struct FakeCollection {
  int interface = 0;
  int collection = 1;
  int usagePage = 0xFF00;
  int usage = 0;
  int inputLength = 65;
  int outputLength = 65;
  std::string socket;  // file name
};

class FakeHidDevice {
 public:
  // (collection index, output report) -> input report to send back on that connection, or
  // nothing.
  using Handler = std::function<std::vector<std::uint8_t>(int, const std::vector<std::uint8_t>&)>;

  FakeHidDevice(std::string folder, std::uint16_t vid, std::uint16_t pid,
                std::vector<FakeCollection> collections)
      : folder_(std::move(folder)), vid_(vid), pid_(pid), collections_(std::move(collections)) {}
  ~FakeHidDevice() { Unplug(); }

  void SetHandler(Handler h) {
    std::lock_guard lock(mu_);
    handler_ = std::move(h);
  }

  void Plug() {
    std::filesystem::create_directories(folder_);
    listeners_.clear();
    for (const FakeCollection& c : collections_) {
      const std::string path = folder_ + "/" + c.socket;
      unlink(path.c_str());
      const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
      if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 64) != 0)
        std::abort();
      listeners_.push_back(fd);
    }
    WriteDeviceFile();
    stop_ = false;
    thread_ = std::thread([this] { Run(); });
  }

  // Announces the device anew (a fresh device.json renamed into place).
  void WriteDeviceFile() {
    std::string json = "{\"vendor_id\":" + std::to_string(vid_) +
                       ",\"product_id\":" + std::to_string(pid_) +
                       ",\"release\":256,\"product\":\"Fake\",\"collections\":[";
    for (std::size_t i = 0; i < collections_.size(); ++i) {
      const FakeCollection& c = collections_[i];
      if (i) json += ",";
      json += "{\"interface\":" + std::to_string(c.interface) +
              ",\"collection\":" + std::to_string(c.collection) +
              ",\"usage_page\":" + std::to_string(c.usagePage) +
              ",\"usage\":" + std::to_string(c.usage) +
              ",\"input_report_length\":" + std::to_string(c.inputLength) +
              ",\"output_report_length\":" + std::to_string(c.outputLength) + ",\"socket\":\"" +
              c.socket + "\"}";
    }
    json += "]}";
    const std::string tmp = folder_ + "/device.json.tmp";
    std::ofstream(tmp) << json;
    std::rename(tmp.c_str(), (folder_ + "/device.json").c_str());
  }

  // Pulls the cable: every connection sees end-of-file and the folder goes away.
  void Unplug() {
    if (thread_.joinable()) {
      stop_ = true;
      thread_.join();
    }
    std::lock_guard lock(mu_);
    for (auto& [fd, index] : connections_) close(fd);
    connections_.clear();
    for (int fd : listeners_) close(fd);
    listeners_.clear();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  // Sends an input report to every open connection of collection `index`.
  void Send(int index, const std::vector<std::uint8_t>& report) {
    std::lock_guard lock(mu_);
    for (auto& [fd, i] : connections_)
      if (i == index) SendFrame(fd, report);
  }

  int Connections(int index) {
    std::lock_guard lock(mu_);
    int n = 0;
    for (auto& [fd, i] : connections_) n += i == index;
    return n;
  }
  int OutputReports() const { return outputReports_; }
  const std::string& Folder() const { return folder_; }

 private:
  static void SendFrame(int fd, const std::vector<std::uint8_t>& payload) {
    std::vector<std::uint8_t> frame{2, static_cast<std::uint8_t>(payload.size() & 0xFF),
                                    static_cast<std::uint8_t>(payload.size() >> 8)};
    frame.insert(frame.end(), payload.begin(), payload.end());
    [[maybe_unused]] ssize_t n = send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
  }

  void Run() {
    std::vector<std::vector<std::uint8_t>> buffers;
    while (!stop_) {
      std::vector<pollfd> fds;
      std::vector<std::pair<int, int>> conns;
      {
        std::lock_guard lock(mu_);
        for (int fd : listeners_) fds.push_back({fd, POLLIN, 0});
        conns = connections_;
        for (auto& [fd, i] : conns) fds.push_back({fd, POLLIN, 0});
      }
      if (poll(fds.data(), fds.size(), 10) <= 0) continue;
      for (std::size_t k = 0; k < listeners_.size(); ++k) {
        if (!fds[k].revents) continue;
        const int c = accept4(listeners_[k], nullptr, nullptr, SOCK_CLOEXEC);
        if (c >= 0) {
          std::lock_guard lock(mu_);
          connections_.push_back({c, static_cast<int>(k)});
          pending_[c].clear();
        }
      }
      for (std::size_t k = 0; k < conns.size(); ++k) {
        if (!fds[listeners_.size() + k].revents) continue;
        const auto [fd, index] = conns[k];
        std::uint8_t buf[4096];
        const ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        std::lock_guard lock(mu_);
        if (n <= 0) {
          close(fd);
          std::erase(connections_, std::make_pair(fd, index));
          pending_.erase(fd);
          continue;
        }
        std::vector<std::uint8_t>& p = pending_[fd];
        p.insert(p.end(), buf, buf + n);
        while (p.size() >= 3 && p.size() >= 3u + (p[1] | (p[2] << 8))) {
          const std::size_t len = p[1] | (p[2] << 8);
          std::vector<std::uint8_t> report(p.begin() + 3, p.begin() + 3 + static_cast<long>(len));
          p.erase(p.begin(), p.begin() + 3 + static_cast<long>(len));
          ++outputReports_;
          if (handler_) {
            std::vector<std::uint8_t> reply = handler_(index, report);
            if (!reply.empty()) SendFrame(fd, reply);
          }
        }
      }
    }
  }

  std::string folder_;
  std::uint16_t vid_, pid_;
  std::vector<FakeCollection> collections_;
  std::mutex mu_;
  Handler handler_;
  std::vector<int> listeners_;
  std::vector<std::pair<int, int>> connections_;  // (fd, collection index)
  std::map<int, std::vector<std::uint8_t>> pending_;
  std::atomic<bool> stop_{false};
  std::atomic<int> outputReports_{0};
  std::thread thread_;
};

// A private bus folder for one test, named by TANDREL_VREL_HID_DIR.
class TempBus {
 public:
  TempBus() {
    char tmpl[] = "/tmp/tv-hid-XXXXXX";
    root_ = mkdtemp(tmpl);
    setenv("TANDREL_VREL_HID_DIR", (root_ + "/hid").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);
    std::filesystem::create_directories(root_ + "/hid");
  }
  ~TempBus() {
    unsetenv("TANDREL_VREL_HID_DIR");
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  std::string Bus() const { return root_ + "/hid"; }
  std::string DeviceFolder(const std::string& name) const { return Bus() + "/" + name; }

 private:
  std::string root_;
};

}  // namespace tv::hid::testing
