// Linked into every test program: the process (and the programs it starts) gets a runtime
// folder of its own, so lock files and sockets of parallel test processes never meet, nor
// those of a running copy of the program; and a configuration folder of its own inside it, so
// that no test reads or writes the user's settings (the registry store, autostart entry).
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

struct PrivateRuntimeFolder {
  PrivateRuntimeFolder() {
    std::error_code ec;
    std::string tmpl = (std::filesystem::temp_directory_path(ec) / "tv-test-runtime-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) return;
    path = tmpl;
    owner = ::getpid();
    ::setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
    const std::string config = path + "/config";
    if (std::filesystem::create_directory(config, ec)) ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  }
  ~PrivateRuntimeFolder() {
    std::error_code ec;
    if (!path.empty() && ::getpid() == owner) std::filesystem::remove_all(path, ec);  // not a forked child
  }
  std::string path;
  pid_t owner = 0;
};

PrivateRuntimeFolder g_folder;

}  // namespace
