// The layer boundaries, kept by the build:
// - the program's own code reaches the real libraries (Qt, hidapi, libcurl, libudev, X11, iconv)
//   only through the platform, and never through the platform's internal headers;
// - each top-level folder is one floor and includes only itself and the folders below it
//   (kFloors, the one place this direction is written).
// Every source and header of the program's folders is read and each of its #include lines
// checked.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The folders of the program's own code, and what each may include besides itself: only
// folders below it. app/ is the top, platform/ the ground (its own areas are checked apart).
struct Floor {
  std::string_view folder;
  std::string_view below;  // space-separated
};
constexpr std::array<Floor, 12> kFloors = {{
    {"app", "mainwindow assign profiles macros device ui res keys protocol platform"},
    {"mainwindow", "assign profiles macros device ui res keys protocol platform"},
    {"assign", "profiles macros device ui res keys protocol platform"},
    {"profiles", "device ui res keys protocol platform"},
    {"macros", "device ui res keys protocol platform"},
    {"device", "ui res keys protocol platform"},
    {"ui", "res keys protocol platform"},
    {"res", "keys platform"},
    {"keys", "platform"},
    {"protocol", "platform"},
    {"tools", "protocol platform"},
    {"emulator", ""},
}};

// The platform's own areas, one library each, lowest first; a folder of platform/internal/
// belongs to the area whose real-library side it holds.
struct Area {
  std::string_view folder;  // below platform/
  std::string_view area;
};
constexpr std::array<Area, 13> kPlatformFolders = {{
    {"win32/kernel", "kernel"},
    {"string", "string"},
    {"win32/files", "files"},
    {"win32/gdi", "gdi"},
    {"internal/win32/gdi", "gdi"},
    {"win32/user", "user"},
    {"internal/win32/user", "user"},
    {"win32/controls", "controls"},
    {"hid", "hid"},
    {"desktop", "desktop"},
    {"gdiplus", "gdiplus"},
    {"internal/gdiplus", "gdiplus"},
    {"mfc", "mfc"},
}};
constexpr std::array<Floor, 10> kPlatformAreas = {{
    {"kernel", ""},
    {"string", "kernel"},
    {"files", "string kernel"},
    {"gdi", "files string kernel"},
    {"user", "gdi files string kernel"},
    {"controls", "user gdi files string kernel"},
    {"hid", "user gdi files string kernel"},
    {"desktop", "user gdi files string kernel"},
    {"gdiplus", "gdi files string kernel"},
    {"mfc", "controls user gdi files string kernel"},
}};
// The one include that runs up out of the platform: the resource lookups read the tables of
// compiled-in resources, as the system reads a program's resource section.
constexpr std::string_view kResourceTablesInclude = "res/ResourceData.h";

// The area of a path below platform/ ("platform/win32/gdi/WinGdi.h" -> "gdi"); empty when none.
std::string_view PlatformArea(std::string_view path) {
  if (!path.starts_with("platform/")) return {};
  path.remove_prefix(std::string_view("platform/").size());
  std::string_view best, area;
  for (const Area& a : kPlatformFolders) {
    if (path.starts_with(a.folder) && path.size() > a.folder.size() && path[a.folder.size()] == '/' &&
        a.folder.size() > best.size()) {
      best = a.folder;
      area = a.area;
    }
  }
  return area;
}

bool ListNames(std::string_view list, std::string_view name) {
  while (!list.empty()) {
    const std::size_t space = list.find(' ');
    if (list.substr(0, space) == name) return true;
    if (space == std::string_view::npos) break;
    list.remove_prefix(space + 1);
  }
  return false;
}

// Whether a platform file of area `from` may include `path`.
bool PlatformIncludeRunsDown(std::string_view from, std::string_view path) {
  if (path == kResourceTablesInclude) return from == "files";
  if (!path.starts_with("platform/")) return path.find('/') == std::string_view::npos;
  const std::string_view to = PlatformArea(path);
  if (to == from) return true;
  for (const Floor& f : kPlatformAreas)
    if (f.folder == from) return ListNames(f.below, to);
  return false;
}

// The folder a path inside the tree starts with ("mainwindow/Update.h" -> "mainwindow").
std::string_view TopFolder(std::string_view path) {
  const std::size_t slash = path.find('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

const Floor* FindFloor(std::string_view folder) {
  for (const Floor& f : kFloors)
    if (f.folder == folder) return &f;
  return nullptr;
}

// The quoted path of an #include "..." line; empty for any other line.
std::string_view QuotedInclude(std::string_view line) {
  const std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos || line[start] != '#') return {};
  std::string_view rest = line.substr(start + 1);
  rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
  if (!rest.starts_with("include")) return {};
  rest.remove_prefix(std::string_view("include").size());
  rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
  if (!rest.starts_with('"')) return {};
  rest.remove_prefix(1);
  const std::size_t end = rest.find('"');
  return end == std::string_view::npos ? std::string_view() : rest.substr(0, end);
}

// Whether a file of folder `from` may include `path`: its own folder, a folder below it, or a
// name without a folder (a file beside it).
bool IncludeRunsDown(std::string_view from, std::string_view path) {
  const std::string_view to = TopFolder(path);
  if (to.empty() || to == from) return true;
  const Floor* floor = FindFloor(from);
  return floor && ListNames(floor->below, to);
}

// What an #include of theirs may not name: (start of the included name, what it belongs to).
struct Forbidden {
  std::string_view prefix;
  std::string_view library;
};
constexpr std::array<Forbidden, 9> kForbidden = {{
    {"<Q", "Qt"},  // <QWidget>, <QtCore/...>
    {"<qt", "Qt"},
    {"<hidapi", "hidapi"},
    {"<curl/", "libcurl"},
    {"<libudev", "libudev"},
    {"<X11/", "X11"},
    {"<iconv", "iconv"},
    {"\"platform/internal/", "the platform's internals"},
    {"<platform/internal/", "the platform's internals"},
}};

// The library an include line reaches that it may not; nothing for any other line.
std::optional<std::string_view> ForbiddenInclude(std::string_view line) {
  const std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos || line[start] != '#') return std::nullopt;
  std::string_view rest = line.substr(start + 1);
  rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
  if (!rest.starts_with("include")) return std::nullopt;
  rest.remove_prefix(std::string_view("include").size());
  rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
  for (const Forbidden& f : kForbidden)
    if (rest.starts_with(f.prefix)) return f.library;
  return std::nullopt;
}

TEST(IncludeBoundary, TheCheckKnowsEachForbiddenIncludeAndLetsTheRestPass) {
  struct Case {
    const char* line;
    const char* library;  // nullptr: allowed
  };
  const Case cases[] = {
      {"#include <QWidget>", "Qt"},
      {"#  include <QtCore/QString>", "Qt"},
      {"#include <hidapi/hidapi.h>", "hidapi"},
      {"#include <curl/curl.h>", "libcurl"},
      {"#include <libudev.h>", "libudev"},
      {"#include <X11/Xlib.h>", "X11"},
      {"#include <iconv.h>", "iconv"},
      {"#include \"platform/internal/win32/gdi/GdiQt.h\"", "the platform's internals"},
      {"#include \"platform/win32/kernel/WinTypes.h\"", nullptr},
      {"#include \"platform/hid/HidFile.h\"", nullptr},
      {"#include <vector>", nullptr},
      {"// #include <QWidget> in a comment", nullptr},
      {"  QWidget* w;", nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<std::string_view> found = ForbiddenInclude(c.line);
    if (c.library) {
      ASSERT_TRUE(found) << c.line;
      EXPECT_EQ(*found, c.library) << c.line;
    } else {
      EXPECT_FALSE(found) << c.line;
    }
  }
}

TEST(IncludeBoundary, TheFloorTableLetsIncludesRunDownOnly) {
  struct Case {
    const char* from;
    const char* line;
    bool allowed;
  };
  const Case cases[] = {
      {"mainwindow", "#include \"device/KeyboardLink.h\"", true},
      {"mainwindow", "#include \"mainwindow/BraksoWareDlg.h\"", true},
      {"app", "#include \"mainwindow/BraksoWareDlg.h\"", true},
      {"device", "#include \"protocol/CommandPacket.h\"", true},
      {"macros", "#include \"SameFolder.h\"", true},
      {"device", "#include \"mainwindow/BraksoWareDlg.h\"", false},  // up
      {"macros", "#include \"mainwindow/MacroDlg.h\"", false},
      {"mainwindow", "#include \"app/BraksoWareApp.h\"", false},
      {"protocol", "#include \"device/HidIO.h\"", false},
      {"macros", "#include \"profiles/ProfileFiles.h\"", false},  // side by side
      {"profiles", "#include \"macros/MacroModel.h\"", false},
      {"keys", "#include \"protocol/CommandPacket.h\"", false},
      {"emulator", "#include \"device/HidIO.h\"", false},
      {"nowhere", "#include \"keys/KeyOrder.h\"", false},  // a folder missing from the table
  };
  for (const Case& c : cases) {
    const std::string_view path = QuotedInclude(c.line);
    ASSERT_FALSE(path.empty()) << c.line;
    EXPECT_EQ(IncludeRunsDown(c.from, path), c.allowed) << c.from << ": " << c.line;
  }
  EXPECT_TRUE(QuotedInclude("#include <vector>").empty());
  EXPECT_TRUE(QuotedInclude("// #include \"app/X.h\"").empty());
  EXPECT_EQ(QuotedInclude("  #  include \"ui/A.h\" // why"), "ui/A.h");
}

TEST(IncludeBoundary, EveryIncludeRunsDownTheFloors) {
  const std::filesystem::path root(TV_TEST_SOURCE_DIR);
  std::vector<std::string> violations;
  std::size_t files = 0;
  for (const Floor& floor : kFloors) {
    const std::filesystem::path dir = root / floor.folder;
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      ++files;
      std::ifstream in(entry.path());
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        const std::string_view path = QuotedInclude(line);
        if (!path.empty() && !IncludeRunsDown(floor.folder, path)) {
          violations.push_back(std::filesystem::relative(entry.path(), root).string() + ":" +
                               std::to_string(number) + " includes " + std::string(path) +
                               ", which is not below " + std::string(floor.folder) + "/");
        }
      }
    }
  }
  EXPECT_GT(files, 250u);  // the folders were found
  for (const std::string& v : violations) ADD_FAILURE() << v;
}

TEST(IncludeBoundary, ThePlatformAreasIncludeOnlyTheAreasBelowThem) {
  struct Case {
    const char* from;
    const char* path;
    bool allowed;
  };
  const Case cases[] = {
      {"user", "platform/win32/gdi/WinGdi.h", true},
      {"user", "platform/internal/win32/user/WindowModel.h", true},
      {"gdiplus", "platform/internal/gdiplus/Shared.h", true},
      {"files", "platform/string/CString.h", true},
      {"files", "res/ResourceData.h", true},
      {"mfc", "platform/win32/controls/ListView.h", true},
      {"kernel", "platform/string/CString.h", false},
      {"user", "platform/hid/DeviceNotification.h", false},  // registered from above instead
      {"user", "platform/desktop/RawInput.h", false},
      {"gdi", "platform/win32/user/WinUser.h", false},
      {"controls", "platform/mfc/CWnd.h", false},
      {"gdi", "res/ResourceData.h", false},
      {"hid", "device/HidIO.h", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlatformIncludeRunsDown(c.from, c.path), c.allowed) << c.from << ": " << c.path;
  EXPECT_EQ(PlatformArea("platform/internal/win32/gdi/GdiQt.h"), "gdi");
  EXPECT_EQ(PlatformArea("platform/win32/kernel/WinTypes.h"), "kernel");
  EXPECT_TRUE(PlatformArea("platform/NoArea.h").empty());
}

TEST(IncludeBoundary, EveryPlatformIncludeRunsDownItsAreas) {
  const std::filesystem::path root(TV_TEST_SOURCE_DIR);
  std::vector<std::string> violations;
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "platform")) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    const std::string relative = std::filesystem::relative(entry.path(), root).string();
    const std::string_view from = PlatformArea(relative);
    if (from.empty()) {
      violations.push_back(relative + " lies in no area of the platform");
      continue;
    }
    ++files;
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      const std::string_view path = QuotedInclude(line);
      if (!path.empty() && !PlatformIncludeRunsDown(from, path)) {
        violations.push_back(relative + ":" + std::to_string(number) + " includes " + std::string(path) +
                             ", which is not below the " + std::string(from) + " area");
      }
    }
  }
  EXPECT_GT(files, 200u);
  for (const std::string& v : violations) ADD_FAILURE() << v;
}

TEST(IncludeBoundary, NoSubsystemFileIncludesARealLibraryOrAPlatformInternal) {
  const std::filesystem::path root(TV_TEST_SOURCE_DIR);
  std::vector<std::string> violations;
  std::size_t files = 0;
  for (const Floor& floor : kFloors) {
    const std::string_view folder = floor.folder;
    // The software keyboard and the tools are programs of their own.
    if (folder == "emulator" || folder == "tools") continue;
    const std::filesystem::path dir = root / folder;
    if (!std::filesystem::is_directory(dir)) continue;  // a subsystem not built yet
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      // The art generator is a build tool that draws with the toolkit; the program only
      // carries its output.
      if (entry.path().parent_path() == root / "res" / "art") continue;
      ++files;
      std::ifstream in(entry.path());
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        if (const auto library = ForbiddenInclude(line)) {
          violations.push_back(std::filesystem::relative(entry.path(), root).string() + ":" +
                               std::to_string(number) + " includes " + std::string(*library) +
                               ": " + line);
        }
      }
    }
  }
  EXPECT_GT(files, 100u);  // the folders were found
  for (const std::string& v : violations) ADD_FAILURE() << v;
}

}  // namespace
