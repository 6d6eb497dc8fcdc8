// Emulator::Impl: the command channel's packets: queued, handled by the protocol with the fault
// rules applied, and answered (loop thread).
#include "emulator/EmulatorImpl.h"


namespace tv::emu {

void Emulator::Impl::OnOutputReport(int collection, const FrameEvent& frame) {
  const CollectionInfo& info = collections[static_cast<size_t>(collection)];
  if (frame.kind != static_cast<uint8_t>(FrameKind::OutputReport)) {
    std::lock_guard lock(mu);
    AddLog(LogKind::ProtocolError, "frame of kind " + std::to_string(frame.kind) + " on " +
                                       info.Name() + " ignored");
    return;
  }
  if (frame.oversized) {
    std::lock_guard lock(mu);
    AddLog(LogKind::ProtocolError, "output report of " + std::to_string(frame.length) +
                                       " bytes on " + info.Name() + " ignored (longer than " +
                                       std::to_string(info.outputReportLength) + ")");
    return;
  }
  if (!info.command) {
    std::lock_guard lock(mu);
    AddLog(LogKind::Note, "output report on " + info.Name() + " ignored: " +
                              HexBytes(frame.payload, 16));
    return;
  }
  if (frame.payload.empty() || frame.payload[0] != 0) {
    std::lock_guard lock(mu);
    AddLog(LogKind::ProtocolError,
           frame.payload.empty() ? "empty output report ignored"
                                 : "output report with report id " +
                                       std::to_string(frame.payload[0]) + " ignored");
    return;
  }
  PendingPacket packet;
  packet.data.fill(0);
  const size_t n = std::min(frame.payload.size() - 1, kPacketSize);
  std::copy_n(frame.payload.begin() + 1, n, packet.data.begin());
  {
    std::lock_guard lock(mu);
    pending.push_back(packet);
    cv.notify_all();
  }
  Pump();
}

void Emulator::Impl::Pump() {
  for (;;) {
    PendingPacket packet;
    {
      std::lock_guard lock(mu);
      if (pending.empty() || held || busy || resetting || !present) return;
      packet = pending.front();
      pending.pop_front();
    }
    Process(packet);
  }
}

size_t Emulator::Impl::AdvanceOnLoop(size_t count) {
  size_t done = 0;
  while (done < count) {
    PendingPacket packet;
    {
      std::lock_guard lock(mu);
      if (pending.empty() || resetting || !present) break;
      packet = pending.front();
      pending.pop_front();
    }
    Process(packet);
    ++done;
  }
  return done;
}

void Emulator::Impl::Process(const PendingPacket& packet) {
  const std::vector<uint8_t> request(packet.data.begin(), packet.data.end());
  Outcome outcome;
  std::vector<uint8_t> reply;
  bool sendReply = true;
  bool pullCable = false;
  int delayMs = opt.replyLatencyMs;
  {
    std::lock_guard lock(mu);
    const std::optional<FaultRule> fault = MatchFault(faults, packet.data[0]);
    if (fault && fault->kind == FaultKind::Unplug) {
      char text[96];
      std::snprintf(text, sizeof text, "fault unplug: packet %02X unanswered, cable pulled",
                    packet.data[0]);
      AddLog(LogKind::Fault, text, request);
      pullCable = true;
    } else {
      outcome = HandlePacket(state, packet.data);
      ++commandCount;
      reply.assign(outcome.reply.begin(), outcome.reply.end());
      std::string faultText;
      if (fault) {
        switch (fault->kind) {
          case FaultKind::NoReply:
            sendReply = false;
            faultText = "fault noreply: reply lost";
            break;
          case FaultKind::WrongEcho:
            reply[0] = static_cast<uint8_t>(reply[0] ^ 0xFF);
            faultText = "fault echo: reply echoes " + HexBytes(std::span(reply).first(1));
            break;
          case FaultKind::ShortReply:
            reply.resize(std::min<size_t>(fault->value, reply.size()));
            faultText = "fault short: reply cut to " + std::to_string(reply.size()) + " bytes";
            break;
          case FaultKind::Delay:
            delayMs += static_cast<int>(fault->value);
            faultText = "fault delay: reply " + std::to_string(fault->value) + " ms late";
            break;
          case FaultKind::Unplug:
            break;
        }
      }
      AddLog(LogKind::Command, outcome.text, request,
             sendReply ? reply : std::vector<uint8_t>{});
      for (const LogNote& note : outcome.notes) AddLog(note.kind, note.text);
      if (!faultText.empty()) AddLog(LogKind::Fault, faultText);
    }
    cv.notify_all();
  }
  if (pullCable) {
    UnplugOnLoop(std::nullopt, "unplug fault");
    return;
  }
  if (sendReply) {
    if (delayMs <= 0) {
      SendReport(reply);
    } else {
      Schedule(delayMs, TimerTag::Reply, [this, reply] { SendReport(reply); });
    }
  }
  if (outcome.busy && opt.eraseBusyMs > 0) {
    busy = true;
    Schedule(opt.eraseBusyMs, TimerTag::BusyEnd, [this] {
      busy = false;
      Pump();
    });
  }
  if (outcome.after == After::Reenumerate) {
    Reenumerate(std::max(0, delayMs) + opt.detachDelayMs, "restart");
  }
}

// Sends report id 0 + the bytes to every open handle of the command collection.
void Emulator::Impl::SendReport(const std::vector<uint8_t>& data) {
  const int command = CommandCollection();
  if (command < 0) return;
  std::vector<uint8_t> payload;
  payload.reserve(1 + data.size());
  payload.push_back(0);
  payload.insert(payload.end(), data.begin(), data.end());
  const std::vector<uint8_t> frame = EncodeFrame(FrameKind::InputReport, payload);
  for (auto& c : connections) {
    if (!c->closed && c->collection == command) Enqueue(*c, frame);
  }
}

bool Emulator::Impl::InputReportOnLoop(std::span<const uint8_t> data, std::string* error) {
  std::vector<uint8_t> report(kPacketSize, 0);
  std::copy_n(data.begin(), std::min(data.size(), kPacketSize), report.begin());
  {
    std::lock_guard lock(mu);
    if (!present || resetting) {
      if (error) *error = "the keyboard is not on the bus";
      return false;
    }
    AddLog(LogKind::InputReport,
           "input report " + HexBytes(std::span(report).first(std::max<size_t>(
                                 1, std::min(data.size(), kPacketSize)))),
           std::vector<uint8_t>(report.begin(), report.end()));
  }
  SendReport(report);
  return true;
}

}  // namespace tv::emu
