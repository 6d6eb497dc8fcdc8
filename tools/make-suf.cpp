// make-suf: builds a firmware update file (.suf) for the keyboard from a raw image of its
// application area, scrambled with the program's own key.
//
//   tandrel-vrel-make-suf IMAGE OUT.suf [--vid HEX] [--pid HEX]
//
// The ids default to the keyboard's (5E3B:A417); the image must hold 1 to 126,976 bytes.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "protocol/SufFile.h"
#include "protocol/UsbIds.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: tandrel-vrel-make-suf IMAGE OUT.suf [--vid HEX] [--pid HEX]\n");
  return 2;
}

bool ParseId(const char* text, WORD& out) {
  char* end = nullptr;
  const unsigned long v = std::strtoul(text, &end, 16);
  if (!end || *end != '\0' || end == text || v > 0xFFFF) return false;
  out = static_cast<WORD>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  WORD wVendorId = KEYBOARD_VENDOR_ID, wProductId = KEYBOARD_PRODUCT_ID;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--vid" || arg == "--pid") && i + 1 < argc) {
      if (!ParseId(argv[++i], arg == "--vid" ? wVendorId : wProductId)) return Usage();
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else {
      files.push_back(arg);
    }
  }
  if (files.size() != 2) return Usage();

  std::ifstream in(files[0], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "make-suf: cannot read %s\n", files[0].c_str());
    return 1;
  }
  const std::vector<BYTE> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<BYTE> suf = BuildSufFile(image, wVendorId, wProductId);
  if (suf.empty()) {
    std::fprintf(stderr, "make-suf: the image must hold 1 to %u bytes (it holds %zu)\n",
                 static_cast<unsigned>(APROM_IMAGE_MAX), image.size());
    return 1;
  }
  // Written beside the target, then renamed: a half-written file is never left under its name.
  const std::string temp = files[1] + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(suf.data()), static_cast<std::streamsize>(suf.size()));
    out.flush();
    if (!out) {
      std::fprintf(stderr, "make-suf: cannot write %s\n", temp.c_str());
      std::remove(temp.c_str());
      return 1;
    }
  }
  if (std::rename(temp.c_str(), files[1].c_str()) != 0) {
    std::fprintf(stderr, "make-suf: cannot write %s\n", files[1].c_str());
    std::remove(temp.c_str());
    return 1;
  }
  std::printf("%s: %zu bytes of firmware for %04X:%04X\n", files[1].c_str(), image.size(), wVendorId, wProductId);
  return 0;
}
