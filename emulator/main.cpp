// tandrel-vrel-emulator: serves the software keyboard on the virtual HID bus until it is
// interrupted (SIGINT, SIGTERM).

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "emulator/Emulator.h"

namespace {

void Usage(FILE* to) {
  std::fprintf(to,
               "usage: tandrel-vrel-emulator [options]\n"
               "  --bus DIR             bus folder (default $TANDREL_VREL_HID_DIR, else\n"
               "                        $XDG_RUNTIME_DIR/tandrel-vrel/hid)\n"
               "  --name NAME           device sub-folder (default keyboard)\n"
               "  --product HEX         product id of the application (default A417)\n"
               "  --bootloader          start in the boot loader, application area erased\n"
               "  --latency MS          delay every reply (default 0)\n"
               "  --reenumerate MS      time off the bus when re-enumerating (default 500)\n"
               "  --version A.B.C       application firmware version (default 1.0.5)\n"
               "  --update-version A.B.C  version after a firmware update (default: next)\n"
               "  --state FILE          load the keyboard from FILE and save it there on exit\n"
               "  --control PATH        a second control socket at PATH, outside the device\n"
               "                        folder: it stays while the keyboard is unplugged\n"
               "  --traffic FILE        append every command handled to FILE as hex lines\n"
               "  --help                this text\n"
               "Control: connect to <bus>/<name>/control.sock and send 'help'.\n");
}

bool ParseInt(const char* text, long low, long high, long& out) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < low || value > high) return false;
  out = value;
  return true;
}

enum class Taken { Ok, BadValue, Unknown };

// Takes the option argv[i] and its value (i moves past the value).
Taken TakeOption(const std::string& arg, int argc, char** argv, int& i, tv::emu::Options& options) {
  const bool hasValue = i + 1 < argc;
  long number = 0;
  if (arg == "--bus") {
    if (!hasValue) return Taken::BadValue;
    options.busDir = argv[++i];
  } else if (arg == "--name") {
    if (!hasValue) return Taken::BadValue;
    options.name = argv[++i];
    if (options.name.empty() || options.name.find('/') != std::string::npos ||
        options.name[0] == '.') {
      return Taken::BadValue;
    }
  } else if (arg == "--product") {
    if (!hasValue) return Taken::BadValue;
    char* end = nullptr;
    const unsigned long id = std::strtoul(argv[++i], &end, 16);
    if (*end != '\0' || id == 0 || id > 0xFFFF) return Taken::BadValue;
    options.productId = static_cast<uint16_t>(id);
  } else if (arg == "--bootloader") {
    options.startInBootLoader = true;
  } else if (arg == "--latency") {
    if (!hasValue || !ParseInt(argv[++i], 0, 60000, number)) return Taken::BadValue;
    options.replyLatencyMs = static_cast<int>(number);
  } else if (arg == "--reenumerate") {
    if (!hasValue || !ParseInt(argv[++i], 0, 60000, number)) return Taken::BadValue;
    options.reenumerateMs = static_cast<int>(number);
  } else if (arg == "--version" || arg == "--update-version") {
    if (!hasValue) return Taken::BadValue;
    const auto version = tv::emu::FirmwareVersion::Parse(argv[++i]);
    if (!version) return Taken::BadValue;
    if (arg == "--version") {
      options.version = *version;
    } else {
      options.updateVersion = *version;
    }
  } else if (arg == "--control") {
    if (!hasValue) return Taken::BadValue;
    options.controlSocket = argv[++i];
    if (options.controlSocket.empty()) return Taken::BadValue;
  } else if (arg == "--traffic") {
    if (!hasValue) return Taken::BadValue;
    options.trafficFile = argv[++i];
    if (options.trafficFile.empty()) return Taken::BadValue;
  } else if (arg == "--state") {
    if (!hasValue) return Taken::BadValue;
    options.stateFile = argv[++i];
  } else {
    return Taken::Unknown;
  }
  return Taken::Ok;
}

// Reads the command line into options: -1 to go on and serve, else the exit status.
int ReadCommandLine(int argc, char** argv, tv::emu::Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      Usage(stdout);
      return 0;
    }
    switch (TakeOption(arg, argc, argv, i, options)) {
      case Taken::Ok:
        break;
      case Taken::BadValue:
        std::fprintf(stderr, "tandrel-vrel-emulator: bad or missing value for %s\n", arg.c_str());
        Usage(stderr);
        return 2;
      case Taken::Unknown:
        std::fprintf(stderr, "tandrel-vrel-emulator: unknown option %s\n", arg.c_str());
        Usage(stderr);
        return 2;
    }
  }
  return -1;
}

// Serves the keyboard until SIGINT or SIGTERM; the exit status.
int Serve(const tv::emu::Options& options) {
  // Signals are taken by sigwait below, so the I/O thread never sees them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  tv::emu::Emulator emulator(options);
  std::string error;
  if (!emulator.Start(&error)) {
    std::fprintf(stderr, "tandrel-vrel-emulator: %s\n", error.c_str());
    return 1;
  }
  std::printf("tandrel-vrel-emulator: serving %s; control socket %s/control.sock\n",
              emulator.DeviceDir().c_str(), emulator.DeviceDir().c_str());
  if (!options.controlSocket.empty()) {
    std::printf("tandrel-vrel-emulator: control socket outside the device folder %s\n",
                options.controlSocket.c_str());
  }
  std::fflush(stdout);
  int signal = 0;
  sigwait(&signals, &signal);
  emulator.Stop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  tv::emu::Options options;
  options.reenumerateMs = 500;
  if (const int status = ReadCommandLine(argc, argv, options); status >= 0) return status;
  return Serve(options);
}
