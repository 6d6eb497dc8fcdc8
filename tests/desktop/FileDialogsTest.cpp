#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/desktop/FileDialogs.h"
#include "platform/string/CString.h"

namespace fs = std::filesystem;
using namespace tv::desktop;

namespace {

// Each dialog is answered by the test; the requests are kept to check what was asked.
class FileDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tv-dialogs-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    SetFileDialogHook([this](const FileDialogRequest& req) {
      asked.push_back(req);
      if (req.kind == FileDialogRequest::Kind::ConfirmOverwrite) return FileDialogAnswer{replace, {}, -1};
      return answer;
    });
    std::fill(std::begin(file), std::end(file), 0);
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
  }
  void TearDown() override {
    SetFileDialogHook(nullptr);
    fs::remove_all(dir);
  }
  std::u16string U(const fs::path& p) const { return tv::Utf8ToUtf16(p.string()); }
  void Propose(std::u16string_view name) {
    std::copy(name.begin(), name.end(), file);
    file[name.size()] = 0;
  }

  fs::path dir;
  std::vector<FileDialogRequest> asked;
  FileDialogAnswer answer;
  bool replace = false;
  WCHAR file[MAX_PATH];
  OPENFILENAMEW ofn{};
};

TEST_F(FileDialogs, OpenAsksWithFiltersAndFolderAndReturnsThePath) {
  std::ofstream(dir / "keys.mac") << "x";
  const std::u16string folder = U(dir);
  std::u16string windowsFolder = folder + u"\\";
  ofn.lpstrFilter = u"MACRO file\0*.mac\0JITBIT MCR file\0*.mcr\0";
  ofn.nFilterIndex = 2;
  ofn.lpstrInitialDir = windowsFolder.c_str();
  ofn.lpstrTitle = u"Add File";
  ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_ENABLEHOOK;
  answer = {true, U(dir / "keys.mac"), 0};
  ASSERT_TRUE(GetOpenFileNameW(&ofn));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, FileDialogRequest::Kind::Open);
  EXPECT_EQ(asked[0].title, u"Add File");
  EXPECT_EQ(asked[0].initialFolder, folder);
  ASSERT_EQ(asked[0].filters.size(), 2u);
  EXPECT_EQ(asked[0].filters[1], (std::pair<std::u16string, std::u16string>{u"JITBIT MCR file", u"*.mcr"}));
  EXPECT_EQ(asked[0].filterIndex, 1);
  EXPECT_EQ(std::u16string(file), U(dir / "keys.mac"));
  EXPECT_EQ(ofn.nFilterIndex, 1u);
  EXPECT_EQ(std::u16string(file + ofn.nFileOffset), u"keys.mac");
  EXPECT_EQ(std::u16string(file + ofn.nFileExtension), u"mac");
}

TEST_F(FileDialogs, CancelAndUnusableAnswersChangeNothing) {
  Propose(u"keep");
  struct Case {
    const char* name;
    FileDialogAnswer answer;
    DWORD flags;
    DWORD maxFile;
    DWORD error;
  } cases[] = {
      {"cancelled", {false, {}, -1}, 0, MAX_PATH, 0},
      {"file must exist", {true, U(dir / "missing.png"), -1}, OFN_FILEMUSTEXIST, MAX_PATH, 0},
      {"folder must exist", {true, U(dir / "nowhere" / "a.png"), -1}, OFN_PATHMUSTEXIST, MAX_PATH, 0},
      {"buffer too small", {true, U(dir / "a.png"), -1}, 0, 8, FNERR_BUFFERTOOSMALL},
  };
  for (const auto& c : cases) {
    Propose(u"keep");
    answer = c.answer;
    ofn.Flags = c.flags;
    ofn.nMaxFile = c.maxFile;
    EXPECT_FALSE(GetOpenFileNameW(&ofn)) << c.name;
    EXPECT_EQ(CommDlgExtendedError(), c.error) << c.name;
    if (c.error == 0) {
      EXPECT_EQ(std::u16string(file), u"keep") << c.name;
    }
  }
}

TEST_F(FileDialogs, SaveAddsTheExtensionAndAsksBeforeReplacing) {
  std::ofstream(dir / "QarnMacro.mac") << "old";
  const std::u16string proposed = U(dir / "QarnMacro.mac");
  ofn.lpstrFilter = u"MACRO file\0*.mac\0";
  ofn.lpstrDefExt = u"mac";
  ofn.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_OVERWRITEPROMPT;

  // The proposed path gives the folder and the name; a name without extension gets ".mac".
  Propose(proposed);
  answer = {true, U(dir / "mine"), -1};
  ASSERT_TRUE(GetSaveFileNameW(&ofn));
  EXPECT_EQ(asked[0].initialFolder, U(dir));
  EXPECT_EQ(asked[0].fileName, u"QarnMacro.mac");
  EXPECT_EQ(std::u16string(file), U(dir / "mine.mac"));
  EXPECT_EQ(asked.size(), 1u);  // nothing to replace

  // An existing file: "No" keeps it, "Yes" returns it.
  asked.clear();
  Propose(proposed);
  answer = {true, U(dir / "QarnMacro"), -1};
  replace = false;
  EXPECT_FALSE(GetSaveFileNameW(&ofn));
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].kind, FileDialogRequest::Kind::ConfirmOverwrite);
  EXPECT_EQ(asked[1].fileName, proposed);
  replace = true;
  EXPECT_TRUE(GetSaveFileNameW(&ofn));
  EXPECT_EQ(std::u16string(file), proposed);
}

TEST(FileFilter, PairsUpToTheEmptyString) {
  const auto f = ParseFileFilter(u"PNG file\0*.png\0All Files (*.*)\0*.*\0\0ignored\0*.x\0");
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].second, u"*.png");
  EXPECT_EQ(f[1].first, u"All Files (*.*)");
  EXPECT_TRUE(ParseFileFilter(nullptr).empty());
  EXPECT_EQ(ParseFileFilter(u"lonely description\0").size(), 0u);
}

TEST(FileDialogLook, IsDarkLikeTheProgram) {
  int argc = 1;
  char name[] = "dialogs";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  FileDialogRequest req;
  req.kind = FileDialogRequest::Kind::Save;
  req.title = u"Save";
  req.initialFolder = tv::Utf8ToUtf16(fs::temp_directory_path().string());
  req.fileName = u"QarnMacro.mac";
  req.filters = {{u"MACRO file", u"*.mac"}};
  const QImage image = RenderFileDialog(req);
  ASSERT_FALSE(image.isNull());
  // Opened large enough for its columns.
  EXPECT_GE(image.width(), 900);
  EXPECT_GE(image.height(), 560);
  const QColor corner = image.pixelColor(4, image.height() - 4);
  EXPECT_LT(corner.lightness(), 60);
  if (const char* artifacts = std::getenv("TV_TEST_ARTIFACTS")) {
    fs::create_directories(artifacts);
    image.save(QString::fromStdString((fs::path(artifacts) / "file-dialog-save.png").string()));
  }
}

}  // namespace
