// The thread that moves reports for every open HID channel: it waits on all their
// endpoints at once and lets each channel receive, send what is left of a write, or notice
// that its device has left. Started with the first channel; stopped and joined at exit.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace tv::hid {

class HidChannel;

class HidIoService {
 public:
  static HidIoService& Instance();

  // Starts watching the channel's endpoint. False when the service cannot (at exit, or the
  // system refused).
  bool Add(const std::shared_ptr<HidChannel>& channel);
  // Watches for the endpoint becoming writable too, while the channel has bytes to send, and
  // leaves its input alone while a waiting thread receives for it. With the channel's lock held.
  void UpdateInterest(HidChannel& channel);
  // Stops watching; when it returns the service no longer polls the endpoint.
  void Remove(HidChannel& channel);

  // Stops and joins the thread; later Add calls fail. Run at exit.
  void Shutdown();

 private:
  HidIoService();
  bool StartLocked();
  void Run();

  std::mutex mu_;
  int epoll_ = -1;
  int wake_ = -1;
  bool stopped_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::uint64_t nextId_ = 1;
  std::unordered_map<std::uint64_t, std::weak_ptr<HidChannel>> channels_;
};

}  // namespace tv::hid
