#pragma once
// Saving and loading the keyboard's persistent state (flash areas, settings, firmware version)
// so that a later run of the emulator finds the keyboard as it was left.

#include <string>

#include "emulator/Protocol.h"

namespace tv::emu {

// Written to a temporary file and renamed over the target.
bool SaveStateFile(const DeviceState& state, const std::string& path, std::string* error);
// Leaves `state` untouched unless the whole file is valid.
bool LoadStateFile(DeviceState& state, const std::string& path, std::string* error);

}  // namespace tv::emu
