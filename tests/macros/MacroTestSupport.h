// Small helpers shared by the macro tests: a private temporary folder and item builders.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <string>
#include <vector>

#include "protocol/DeviceMacro.h"
#include "macros/MacroModel.h"
#include "platform/string/CString.h"

class TempDir {
 public:
  TempDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "tv-macros-XXXXXX").string();
    char* p = mkdtemp(templ.data());
    if (p == nullptr) throw std::runtime_error("mkdtemp failed");
    m_path = p;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::filesystem::path Path(const std::string& name) const { return m_path / name; }
  CString File(const std::string& name) const { return CString::FromUtf8(Path(name).string()); }

  void Write(const std::string& name, const std::vector<BYTE>& bytes) const {
    std::ofstream out(Path(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  void Write(const std::string& name, const std::string& text) const {
    Write(name, std::vector<BYTE>(text.begin(), text.end()));
  }
  std::vector<BYTE> Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path m_path;
};

inline MacroItem KeyItem(std::uint32_t vk, std::uint32_t scan, std::int32_t action) {
  return MacroItem{MACRO_ITEM_KEY, static_cast<std::int32_t>(vk | (scan << 16)), action, 0};
}
inline MacroItem MouseItem(std::int32_t x, std::int32_t y, std::uint32_t flags) {
  return MacroItem{MACRO_ITEM_MOUSE, x, y, static_cast<std::int32_t>(flags)};
}
inline MacroItem DelayItem(std::int32_t ms) { return MacroItem{MACRO_ITEM_DELAY, ms, 0, 0}; }
constexpr MacroItem kStartItem{MACRO_ITEM_START, 0, 0, 0};

inline void PrintTo(const MacroItem& item, std::ostream* os) {
  *os << "{" << item.nType << ", " << item.nData1 << ", " << item.nData2 << ", 0x" << std::hex
      << static_cast<std::uint32_t>(item.nData3) << std::dec << "}";
}

inline void PrintTo(const DeviceMacroEvent& e, std::ostream* os) {
  *os << "{0x" << std::hex << e.wCode << std::dec << ", " << e.dwDelay << ", [" << std::hex;
  for (int i = 0; i < 6; ++i) *os << (i ? " " : "") << std::setw(2) << std::setfill('0') << int(e.abyData[i]);
  *os << "]}" << std::dec << std::setfill(' ');
}

inline void PrintTo(const DeviceMacro& m, std::ostream* os) {
  *os << "{\"" << std::string(m.szName, strnlen(m.szName, sizeof m.szName)) << "\", count " << m.wEventCount
      << ", repeat " << m.sRepeat << ", " << m.vecEvents.size() << " events";
  for (std::size_t i = 0; i < m.vecEvents.size() && i < 8; ++i) {
    *os << " ";
    PrintTo(m.vecEvents[i], os);
  }
  *os << "}";
}
