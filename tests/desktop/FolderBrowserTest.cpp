#include <gtest/gtest.h>

#include <filesystem>

#include "platform/desktop/FileDialogs.h"
#include "platform/desktop/FolderBrowser.h"
#include "platform/string/CString.h"

namespace fs = std::filesystem;
using namespace tv::desktop;

namespace {

TEST(FolderBrowser, ChosenFolderComesBackAsAnItem) {
  const fs::path dir = fs::temp_directory_path() / ("tv-browse-" + std::to_string(::getpid()));
  fs::create_directories(dir / "Profiles");
  std::vector<FileDialogRequest> asked;
  FileDialogAnswer answer{true, tv::Utf8ToUtf16((dir / "Profiles").string()) + u"/", -1};
  SetFileDialogHook([&](const FileDialogRequest& req) {
    asked.push_back(req);
    return answer;
  });
  WCHAR name[MAX_PATH] = {};
  BROWSEINFOW bi{};
  bi.pszDisplayName = name;
  bi.lpszTitle = u"Select Folder";
  bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  PIDLIST_ABSOLUTE item = SHBrowseForFolderW(&bi);
  ASSERT_NE(item, nullptr);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, FileDialogRequest::Kind::Folder);
  EXPECT_EQ(asked[0].title, u"Select Folder");
  WCHAR path[MAX_PATH];
  ASSERT_TRUE(SHGetPathFromIDListW(item, path));
  EXPECT_EQ(std::u16string(path), tv::Utf8ToUtf16((dir / "Profiles").string()));
  EXPECT_EQ(std::u16string(name), u"Profiles");
  CoTaskMemFree(item);

  // Cancelled: no item, the name buffer untouched.
  name[0] = u'x';
  name[1] = 0;
  answer = {};
  EXPECT_EQ(SHBrowseForFolderW(&bi), nullptr);
  EXPECT_EQ(std::u16string(name), u"x");
  SetFileDialogHook(nullptr);
  fs::remove_all(dir);
}

}  // namespace
