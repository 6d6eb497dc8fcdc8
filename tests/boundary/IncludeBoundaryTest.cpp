// The layer boundary, kept by the build: the program's own code reaches the real libraries
// (Qt, hidapi, libcurl, libudev, X11, iconv) only through the platform, and never through the
// platform's internal headers. Every source and header of the subsystems is read and each of its
// #include lines checked.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The folders of the program's own code.
constexpr std::array<std::string_view, 8> kSubsystems = {"keys", "device", "ui", "profiles",
                                                         "assign", "macros", "app"};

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

TEST(IncludeBoundary, NoSubsystemFileIncludesARealLibraryOrAPlatformInternal) {
  const std::filesystem::path root(TV_TEST_SOURCE_DIR);
  std::vector<std::string> violations;
  std::size_t files = 0;
  for (std::string_view folder : kSubsystems) {
    const std::filesystem::path dir = root / folder;
    if (!std::filesystem::is_directory(dir)) continue;  // a subsystem not built yet
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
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
