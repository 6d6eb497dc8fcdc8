// The one text module: every named text id has its text, one name per id, and the program's
// code reaches the string table through LoadText only.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "keys/ProgramSettings.h"
#include "ui/Texts.h"

namespace {

const std::filesystem::path kRoot(TV_TEST_SOURCE_DIR);

// Every "IDS_NAME = number" of the resource id header, by name.
std::map<std::string, unsigned> NamedTextIds() {
  std::ifstream in(kRoot / "res/ResourceIds.h");
  const std::regex id(R"(\b(IDS_\w+) = (\d+);)");
  std::map<std::string, unsigned> ids;
  std::string line;
  std::smatch m;
  while (std::getline(in, line))
    if (std::regex_search(line, m, id)) ids[m[1]] = static_cast<unsigned>(std::stoul(m[2]));
  return ids;
}

TEST(Texts, EveryNamedIdHasItsTextAndOneName) {
  const std::map<std::string, unsigned> ids = NamedTextIds();
  ASSERT_GT(ids.size(), 200u) << "the resource id header was not read";
  std::map<unsigned, std::string> names;
  for (const auto& [name, id] : ids) {
    EXPECT_FALSE(LoadText(id).IsEmpty()) << name << " = " << id << " has no text in the string table";
    const auto [it, fresh] = names.emplace(id, name);
    EXPECT_TRUE(fresh) << id << " is named both " << it->second << " and " << name;
  }
}

TEST(Texts, LoadsTheTableTextOrNothing) {
  EXPECT_EQ(LoadText(IDS_CANCEL), CString(u"Cancel"));
  EXPECT_EQ(LoadText(IDS_POLLING_RATE_CHANGED), CString(u"Polling rate changed to %d,000 Hz"));
  EXPECT_TRUE(LoadText(61594).IsEmpty());
  EXPECT_EQ(GetUiLanguageId(), kEnglishLanguageId);
}

// What the program's code may not hold, and the one file that may.
struct Forbidden {
  std::string_view text;
  std::string_view allowedIn;  // path below the source folder; empty: nowhere
  std::string_view why;
};
constexpr std::array<Forbidden, 5> kForbidden = {{
    {"LoadString(", "ui/Texts.cpp", "a text loaded around LoadText"},
    {"0x409", "keys/ProgramSettings.h", "a second English language id"},
    {"AfxMessageBox(u\"", "", "a message written in the code instead of the string table"},
    {"SetWindowText(u\"", "", "a caption written in the code instead of the string table"},
    {"{0, u\"", "", "a menu or caption text written in the code instead of the string table"},
}};
constexpr std::array<std::string_view, 9> kProgramFolders = {"app",    "mainwindow", "assign", "profiles", "macros",
                                                             "device", "ui",         "keys",   "protocol"};

// The forbidden texts a line's code (what precedes a // comment) holds.
std::vector<const Forbidden*> ForbiddenIn(std::string_view line, std::string_view path) {
  line = line.substr(0, line.find("//"));
  std::vector<const Forbidden*> found;
  for (const Forbidden& f : kForbidden)
    if (line.find(f.text) != std::string_view::npos && path != f.allowedIn) found.push_back(&f);
  return found;
}

TEST(Texts, TheCheckFindsEachForbiddenTextInCodeOnly) {
  struct Case {
    const char* line;
    const char* path;
    std::size_t found;
  };
  const Case cases[] = {
      {"  s.LoadString(nullptr, nId, 0x409);", "mainwindow/X.cpp", 2},
      {"  s.LoadString(AfxGetInstanceHandle(), nId, GetUiLanguageId());", "ui/Texts.cpp", 0},
      {"  AfxMessageBox(u\"ERROR: Failed to set timer!\");", "mainwindow/X.cpp", 1},
      {"  SetWindowText(u\"MACRO\");", "macros/X.cpp", 1},
      {"    {32837, {0, u\"&RED\"}},", "mainwindow/X.cpp", 1},
      {"  AfxMessageBox(LoadText(IDS_TIMER_FAILED));", "mainwindow/X.cpp", 0},
      {"  // strings are loaded with LoadString( once, in 0x409", "mainwindow/X.cpp", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ForbiddenIn(c.line, c.path).size(), c.found) << c.line;
}

TEST(Texts, TheProgramReachesTheStringTableThroughLoadTextOnly) {
  std::vector<std::string> found;
  std::size_t files = 0;
  for (std::string_view folder : kProgramFolders) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kRoot / folder)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      ++files;
      const std::string path = std::filesystem::relative(entry.path(), kRoot).generic_string();
      std::ifstream in(entry.path());
      std::string line;
      for (int number = 1; std::getline(in, line); ++number)
        for (const Forbidden* f : ForbiddenIn(line, path))
          found.push_back(path + ":" + std::to_string(number) + ": " + std::string(f->why));
    }
  }
  EXPECT_GT(files, 100u);
  for (const std::string& f : found) ADD_FAILURE() << f;
}

}  // namespace
