// Gives one test its own home and configuration folders: HOME and XDG_CONFIG_HOME point into a
// fresh temporary folder (XDG_RUNTIME_DIR too), the registry store is reopened there, and
// everything is removed and restored afterwards. Nothing a test does reaches the user's own
// settings.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/win32/files/RegistryStore.h"

namespace tv::test {

class PrivateUserFolders {
 public:
  PrivateUserFolders() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tv-user-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    m_root = pattern;
    std::filesystem::create_directories(m_root / "home");
    std::filesystem::create_directories(m_root / "config");
    std::filesystem::create_directories(m_root / "runtime");
    std::filesystem::permissions(m_root / "runtime", std::filesystem::perms::owner_all);
    Save("HOME", m_home);
    Save("XDG_CONFIG_HOME", m_config);
    Save("XDG_RUNTIME_DIR", m_runtime);
    ::setenv("HOME", Home().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", Config().c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (m_root / "runtime").c_str(), 1);
    tv::ResetRegistryStore();
  }
  ~PrivateUserFolders() {
    tv::ResetRegistryStore();
    Restore("HOME", m_home);
    Restore("XDG_CONFIG_HOME", m_config);
    Restore("XDG_RUNTIME_DIR", m_runtime);
    std::error_code ec;
    std::filesystem::permissions(m_root, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(m_root, ec);
  }
  PrivateUserFolders(const PrivateUserFolders&) = delete;
  PrivateUserFolders& operator=(const PrivateUserFolders&) = delete;

  std::filesystem::path Root() const { return m_root; }
  std::string Home() const { return (m_root / "home").string(); }
  std::string Config() const { return (m_root / "config").string(); }
  // The registry store file and the autorun entry.
  std::string StoreFile() const { return Config() + "/Tandrel Vrel/registry.ini"; }
  std::string AutostartFile() const { return Config() + "/autostart/tandrel-vrel.desktop"; }

 private:
  static void Save(const char* name, std::optional<std::string>& slot) {
    if (const char* v = std::getenv(name)) slot = v;
  }
  static void Restore(const char* name, const std::optional<std::string>& slot) {
    if (slot) ::setenv(name, slot->c_str(), 1);
    else ::unsetenv(name);
  }

  std::filesystem::path m_root;
  std::optional<std::string> m_home, m_config, m_runtime;
};

}  // namespace tv::test
