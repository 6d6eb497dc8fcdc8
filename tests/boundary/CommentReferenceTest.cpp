// Comments that send the reader to a file send them to one that exists: every source or header
// file name (.cpp, .h) that a comment of the program's sources or build files mentions is a file
// of the tree. A path is looked for from the project root, from the commenting file's folder and from
// tests/ (where the test programs' includes start); a bare name anywhere in the tree. A name in
// angle brackets is a system header and is not looked for; neither is a pattern
// (`MacroDlg*.cpp`, `BraksoWareDlg<Concern>.cpp`).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Comment {
  int line;  // where it starts
  std::string text;
};

// The end of a quoted literal that opens at text[i] (quote character q), past its close.
std::size_t SkipQuoted(std::string_view text, std::size_t i, char q) {
  std::size_t j = i + 1;
  while (j < text.size() && text[j] != q && text[j] != '\n') j += text[j] == '\\' ? 2 : 1;
  return std::min(j + 1, text.size());
}

// The end of a raw string literal R"d(...)d" whose quote is text[i], past its close; npos when
// text[i] does not open one.
std::size_t SkipRaw(std::string_view text, std::size_t i) {
  if (i == 0 || text[i - 1] != 'R') return std::string_view::npos;
  if (i >= 2 && (std::isalnum(static_cast<unsigned char>(text[i - 2])) || text[i - 2] == '_') &&
      text[i - 2] != 'u' && text[i - 2] != 'U' && text[i - 2] != 'L' && text[i - 2] != '8')
    return std::string_view::npos;
  const std::size_t open = text.find('(', i);
  if (open == std::string_view::npos) return std::string_view::npos;
  const std::string close = ")" + std::string(text.substr(i + 1, open - i - 1)) + "\"";
  const std::size_t end = text.find(close, open);
  return end == std::string_view::npos ? text.size() : end + close.size();
}

// The // and /* */ comments of C++ source, string and character literals left out.
std::vector<Comment> CppComments(std::string_view text) {
  std::vector<Comment> out;
  int line = 1;
  std::size_t i = 0;
  auto advance = [&](std::size_t to) {
    for (std::size_t k = i; k < to && k < text.size(); ++k) line += text[k] == '\n';
    i = to;
  };
  while (i < text.size()) {
    const std::string_view rest = text.substr(i);
    if (rest.starts_with("//")) {
      const std::size_t end = std::min(text.find('\n', i), text.size());
      out.push_back({line, std::string(text.substr(i + 2, end - i - 2))});
      advance(end);
    } else if (rest.starts_with("/*")) {
      const std::size_t close = text.find("*/", i + 2);
      const std::size_t end = close == std::string_view::npos ? text.size() : close;
      out.push_back({line, std::string(text.substr(i + 2, end - i - 2))});
      advance(std::min(end + 2, text.size()));
    } else if (text[i] == '"') {
      const std::size_t raw = SkipRaw(text, i);
      advance(raw != std::string_view::npos ? raw : SkipQuoted(text, i, '"'));
    } else if (text[i] == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(text[i - 1])) &&
                                    i + 1 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])))) {
      advance(SkipQuoted(text, i, '\''));  // not a digit separator (0x3'BC)
    } else {
      advance(i + 1);
    }
  }
  return out;
}

// The # comments of a CMake file, quoted arguments left out.
std::vector<Comment> CMakeComments(std::string_view text) {
  std::vector<Comment> out;
  std::istringstream in{std::string(text)};
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\\') ++i;
      else if (line[i] == '"') quoted = !quoted;
      else if (line[i] == '#' && !quoted) {
        out.push_back({number, line.substr(i + 1)});
        break;
      }
    }
  }
  return out;
}

bool NameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool PathChar(char c) { return NameChar(c) || c == '/' || c == '.' || c == '-'; }

// The .cpp and .h files a comment mentions, as written ("device/HidCmd.h", "Callback.cpp").
std::vector<std::string> MentionedFiles(std::string_view comment) {
  std::vector<std::string> out;
  for (std::string_view ext : {".cpp", ".h"}) {
    for (std::size_t at = comment.find(ext); at != std::string_view::npos; at = comment.find(ext, at + 1)) {
      const std::size_t end = at + ext.size();
      if (end < comment.size() && NameChar(comment[end])) continue;  // .hpp, .html, .cpp2
      if (at == 0 || !NameChar(comment[at - 1])) continue;             // *.cpp, <Concern>.cpp
      std::size_t start = at;
      while (start > 0 && PathChar(comment[start - 1])) --start;
      while (start < at && !NameChar(comment[start])) ++start;  // ./, ../ and the like
      if (start > 0 && comment[start - 1] == '<') continue;     // <sys/types.h>
      out.emplace_back(comment.substr(start, end - start));
    }
  }
  return out;
}

// What the tree holds: every file's path from the root, and every file name.
struct Tree {
  std::set<std::string> paths;
  std::set<std::string> names;
};

Tree ReadTree(const std::filesystem::path& root) {
  Tree tree;
  auto it = std::filesystem::recursive_directory_iterator(root);
  for (auto end = std::filesystem::end(it); it != end; ++it) {
    const std::string name = it->path().filename().string();
    if (it->is_directory() && (name.starts_with(".") || (it.depth() == 0 && name.starts_with("build")))) {
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file()) continue;
    tree.paths.insert(std::filesystem::relative(it->path(), root).generic_string());
    tree.names.insert(name);
  }
  return tree;
}

// Whether a mention written in the file at `from` (a path from the root) names a file of the
// tree; tests/ is a starting point for the tests' own files only.
bool Exists(const Tree& tree, std::string_view from, const std::string& mention) {
  if (mention.find('/') == std::string::npos) return tree.names.contains(mention);
  const std::filesystem::path folder = std::filesystem::path(from).parent_path();
  std::vector<std::filesystem::path> candidates = {mention, folder / mention};
  if (from.starts_with("tests/")) candidates.push_back(std::filesystem::path("tests") / mention);
  for (const std::filesystem::path& candidate : candidates)
    if (tree.paths.contains(candidate.lexically_normal().generic_string())) return true;
  return false;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Mentions(const std::vector<Comment>& comments) {
  std::vector<std::string> out;
  for (const Comment& c : comments)
    for (std::string& m : MentionedFiles(c.text)) out.push_back(std::move(m));
  return out;
}

using Names = std::vector<std::string>;

TEST(CommentReference, TheReaderFindsFileNamesInCommentsOnly) {
  struct Case {
    const char* source;
    Names mentions;
  };
  const Case cases[] = {
      {"// see HidCmd.h and device/KeyboardLink.h.\nint x;", {"device/KeyboardLink.h", "HidCmd.h"}},
      {"int a; /* first line\n   Callback.cpp, on the second */ int b;", {"Callback.cpp"}},
      {"const char* s = \"// Quoted.cpp\";", {}},
      {"auto r = R\"(// Raw.cpp)\"; // After.h", {"After.h"}},
      {"auto r = u8R\"x(\" // Inside.h )\" )x\"; // Outside.cpp", {"Outside.cpp"}},
      {"char c = '\"'; // Quote.h", {"Quote.h"}},
      {"int n = 0x3'BC; // Digits.h", {"Digits.h"}},
      {"// <sys/types.h>, MacroDlg*.cpp, BraksoWareDlg<Concern>.cpp, a.hpp, page.html", {}},
      {"// (./Here.cpp) and \"tests/support/There.h\"", {"Here.cpp", "tests/support/There.h"}},
      {"#include \"NotAComment.h\"\n", {}},
  };
  for (const Case& c : cases) {
    Names found = Mentions(CppComments(c.source));
    std::sort(found.begin(), found.end());
    Names expected = c.mentions;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected) << c.source;
  }
  EXPECT_EQ(Mentions(CMakeComments("set(X \"#Quoted.h\") # Build.cpp\n# tools/make-suf.cpp\n")),
            (Names{"Build.cpp", "tools/make-suf.cpp"}));
  const std::vector<Comment> lines = CppComments("int a;\n\n/* one\ntwo */\n// three\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].line, 3);
  EXPECT_EQ(lines[1].line, 5);
}

TEST(CommentReference, AMentionIsLookedForFromTheRootTheFolderAndTests) {
  const Tree tree{{"device/HidCmd.h", "device/HidCmd.cpp", "tests/support/Fixture.h", "ui/CMenu.h"},
                  {"HidCmd.h", "HidCmd.cpp", "Fixture.h", "CMenu.h"}};
  struct Case {
    const char* from;
    const char* mention;
    bool exists;
  };
  const Case cases[] = {
      {"app/Main.cpp", "device/HidCmd.h", true},
      {"device/HidIO.h", "HidCmd.cpp", true},
      {"mainwindow/X.cpp", "CMenu.h", true},  // a bare name anywhere
      {"tests/device/T.cpp", "support/Fixture.h", true},
      {"device/A.h", "../ui/CMenu.h", true},
      {"app/Main.cpp", "RawInputRouter.cpp", false},
      {"app/Main.cpp", "platform/mfc/HidCmd.h", false},  // the name exists, the path does not
      {"device/A.h", "support/Fixture.h", false},  // tests/ is no starting point outside tests/
  };
  for (const Case& c : cases) EXPECT_EQ(Exists(tree, c.from, c.mention), c.exists) << c.from << ": " << c.mention;
}

TEST(CommentReference, EveryFileACommentNamesExists) {
  const std::filesystem::path root(TV_TEST_SOURCE_DIR);
  const Tree tree = ReadTree(root);
  std::vector<std::string> missing;
  std::size_t files = 0, mentions = 0;
  for (const std::string& path : tree.paths) {
    const bool cpp = path.ends_with(".cpp") || path.ends_with(".h");
    const bool cmake = path.ends_with("CMakeLists.txt") || path.ends_with(".cmake");
    if (!cpp && !cmake) continue;
    ++files;
    const std::string text = ReadFile(root / path);
    for (const Comment& c : cpp ? CppComments(text) : CMakeComments(text)) {
      for (const std::string& m : MentionedFiles(c.text)) {
        ++mentions;
        if (!Exists(tree, path, m)) missing.push_back(path + ":" + std::to_string(c.line) + ": " + m);
      }
    }
  }
  EXPECT_GT(files, 500u);
  EXPECT_GT(mentions, 100u);
  std::string list;
  for (const std::string& m : missing) list += "\n  " + m;
  EXPECT_TRUE(missing.empty()) << "comments name files the tree does not hold:" << list;
}

}  // namespace
