// Runs a fuzz target over files without libFuzzer: each argument is a file or a folder of
// files (the target's seed corpus). Used by the regular test run, so the seeds are checked
// with every build, and to reproduce a crash file with a plain build.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "FuzzTarget.h"

namespace {

int RunFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "cannot read " << path << "\n";
    return 1;
  }
  const std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int nFiles = 0;
  int nFailed = 0;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path arg(argv[i]);
    if (std::filesystem::is_directory(arg)) {
      for (const auto& entry : std::filesystem::directory_iterator(arg)) {
        if (!entry.is_regular_file()) continue;
        nFailed += RunFile(entry.path());
        ++nFiles;
      }
    } else {
      nFailed += RunFile(arg);
      ++nFiles;
    }
  }
  std::cout << nFiles << " inputs run\n";
  return nFailed == 0 && nFiles > 0 ? 0 : 1;
}
