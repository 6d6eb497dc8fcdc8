#include "emulator/StateFile.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace tv::emu {

namespace {

constexpr char kMagic[] = "TVEMU-STATE 1\n";
constexpr size_t kMagicSize = sizeof kMagic - 1;

class Writer {
 public:
  void Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    m_out.insert(m_out.end(), p, p + size);
  }
  template <typename T>
  bool Value(const T& v) {
    Bytes(&v, sizeof v);
    return true;
  }
  std::vector<uint8_t>& Out() { return m_out; }

 private:
  std::vector<uint8_t> m_out;
};

class Reader {
 public:
  explicit Reader(const std::vector<uint8_t>& in) : m_in(in) {}
  bool Bytes(void* data, size_t size) {
    if (m_in.size() - m_pos < size) return false;
    std::memcpy(data, m_in.data() + m_pos, size);
    m_pos += size;
    return true;
  }
  template <typename T>
  bool Value(T& v) {
    return Bytes(&v, sizeof v);
  }
  bool AtEnd() const { return m_pos == m_in.size(); }

 private:
  const std::vector<uint8_t>& m_in;
  size_t m_pos = 0;
};

// One list of fields for both directions (host byte order: the file stays on this machine).
template <typename Archive>
bool Fields(Archive& a, DeviceState& st) {
  auto& s = st.settings;
  uint8_t mode = st.mode == Mode::BootLoader ? 1 : 0;
  uint8_t valid = st.applicationValid ? 1 : 0;
  uint8_t fault = st.programmingFault ? 1 : 0;
  bool ok = a.Value(mode) && a.Value(st.version.major) && a.Value(st.version.minor) &&
            a.Value(st.version.patch) && a.Value(valid) && a.Value(st.programmedEnd) &&
            a.Value(fault) && a.Value(s.pollingRate) && a.Value(s.layout) &&
            a.Value(s.knobFunction) && a.Value(s.breath) && a.Value(s.ledOn) &&
            a.Value(s.touchMode) && a.Value(s.effectKind) && a.Value(s.effectMode) &&
            a.Value(s.staticMode) && a.Value(s.ledStateByte4) && a.Value(s.spmState) &&
            a.Value(s.sideMode) && a.Value(s.resetStep) && a.Value(s.brightness) &&
            a.Value(s.speed) && a.Value(s.sideBrightness) && a.Value(s.sideValueB) &&
            a.Value(s.keyMask) && a.Value(s.committedColors);
  st.mode = mode ? Mode::BootLoader : Mode::Application;
  st.applicationValid = valid != 0;
  st.programmingFault = fault != 0;
  return ok;
}

bool WriterFields(Writer& w, const DeviceState& st) {
  DeviceState copy = st;  // Fields() takes a mutable state for both directions
  Fields(w, copy);
  for (const NorFlash* area : {&st.bootLoader, &st.application, &st.dataFlash}) {
    w.Bytes(area->Bytes().data(), area->Size());
  }
  return true;
}

}  // namespace

bool SaveStateFile(const DeviceState& state, const std::string& path, std::string* error) {
  Writer w;
  w.Bytes(kMagic, kMagicSize);
  WriterFields(w, state);
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(w.Out().data()),
              static_cast<std::streamsize>(w.Out().size()));
    if (!out) {
      if (error) *error = "cannot write " + temp;
      std::remove(temp.c_str());
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    if (error) *error = "cannot rename " + temp + " to " + path;
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

bool LoadStateFile(DeviceState& state, const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + path;
    return false;
  }
  // Bounded: the file can only be as large as the fields plus the three areas.
  constexpr size_t kLimit = 1 << 20;
  std::vector<uint8_t> bytes;
  bytes.reserve(kLimit);
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.insert(bytes.end(), buffer, buffer + in.gcount());
    if (bytes.size() > kLimit) break;
  }
  Reader r(bytes);
  char magic[kMagicSize];
  DeviceState loaded = state;
  std::vector<uint8_t> areas[3] = {std::vector<uint8_t>(loaded.bootLoader.Size()),
                                   std::vector<uint8_t>(loaded.application.Size()),
                                   std::vector<uint8_t>(loaded.dataFlash.Size())};
  bool ok = r.Bytes(magic, kMagicSize) && std::memcmp(magic, kMagic, kMagicSize) == 0 &&
            Fields(r, loaded);
  for (auto& area : areas) ok = ok && r.Bytes(area.data(), area.size());
  if (!ok || !r.AtEnd()) {
    if (error) *error = path + " is not a state file of this emulator";
    return false;
  }
  loaded.settings.stagedColors = loaded.settings.committedColors;
  loaded.bootLoader.Poke(0, areas[0]);
  loaded.application.Poke(0, areas[1]);
  loaded.dataFlash.Poke(0, areas[2]);
  state = std::move(loaded);
  return true;
}

}  // namespace tv::emu
