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
#include <unordered_set>

namespace tv::hid {

class HidChannel;

class HidIoService {
 public:
  static HidIoService& Instance();

  // Starts watching the channel's endpoint. False when the service cannot (at exit, or the
  // system refused).
  bool Add(const std::shared_ptr<HidChannel>& channel);
  // Watches for the endpoint becoming writable too, while the channel has bytes to send, and
  // leaves its input alone while threads that wait for its reads receive for it. With the
  // channel's lock held.
  void UpdateInterest(HidChannel& channel);
  // The channel's input is left to direct waits from now on (UpdateInterest): the service then
  // looks every HidChannel::DirectIdleMs() for the moment it must watch it again. With the
  // channel's lock held.
  void LeaveInputToDirectWaits(HidChannel& channel);
  // Stops watching; when it returns the service no longer polls the endpoint.
  void Remove(HidChannel& channel);

  // How many channels have their input left to direct waits now, and how many times the watch of
  // a channel was changed so far.
  std::size_t InputLeftToDirectWaits();
  std::uint64_t InterestChanges() const { return interestChanges_; }

  // Stops and joins the thread; later Add calls fail. Run at exit.
  void Shutdown();

 private:
  HidIoService();
  bool StartLocked();
  void Run();
  void WakeLocked();
  // Watches again the input of the channels nobody has waited on directly for a while.
  void SweepInputLeftToDirectWaits();

  std::mutex mu_;
  int epoll_ = -1;
  int wake_ = -1;
  bool stopped_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::uint64_t nextId_ = 1;
  std::atomic<std::uint64_t> interestChanges_{0};
  std::unordered_map<std::uint64_t, std::weak_ptr<HidChannel>> channels_;
  std::unordered_set<std::uint64_t> inputLeft_;  // channels whose input is left to direct waits
};

}  // namespace tv::hid
