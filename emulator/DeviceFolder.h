#pragma once
// The device's folder on the virtual bus: its sockets, device.json and the folder itself.

#include <string>

namespace tv::emu {

inline constexpr char kControlSocket[] = "control.sock";
inline constexpr char kDeviceJson[] = "device.json";
inline constexpr char kDeviceJsonTemp[] = ".device.json.tmp";

// Creates the folder and its parents (0700).
bool MakeDirs(const std::string& path, std::string* error);

// True when something accepts connections on the socket path.
bool SocketAlive(const std::string& path);

// A non-blocking listening socket at path (an old socket file there is replaced); -1 on failure.
int Listen(const std::string& path, std::string* error);

// Writes device.json into dir: a temporary name first, then renamed.
bool WriteFileAtomically(const std::string& dir, const std::string& content, std::string* error);

// Removes a device folder: its plain entries, then the folder. Refuses folders with sub-folders.
bool RemoveDeviceDir(const std::string& dir, std::string* error);

}  // namespace tv::emu
