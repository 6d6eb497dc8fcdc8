#include "platform/win32/files/Registry.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/string/CString.h"
#include "platform/win32/files/RegistryStore.h"
#include "FileTestSupport.h"
#include "support/PrivateUserFolders.h"

namespace {

using tv::test::PrivateUserFolders;

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<BYTE> Bytes(std::initializer_list<int> values) {
  std::vector<BYTE> out;
  for (int v : values) out.push_back(static_cast<BYTE>(v));
  return out;
}

std::vector<BYTE> StringBytes(std::u16string_view text, bool bTerminate = true) {
  std::vector<BYTE> out;
  for (char16_t c : text) {
    out.push_back(static_cast<BYTE>(c & 0xFF));
    out.push_back(static_cast<BYTE>(c >> 8));
  }
  if (bTerminate) out.insert(out.end(), {0, 0});
  return out;
}

class RegistryTest : public ::testing::Test {
 protected:
  HKEY Create(LPCWSTR path, REGSAM access = KEY_READ | KEY_WRITE) {
    HKEY hKey = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &hKey, nullptr),
              ERROR_SUCCESS);
    return hKey;
  }
  LSTATUS Set(HKEY hKey, LPCWSTR name, DWORD type, const std::vector<BYTE>& data) {
    return RegSetValueExW(hKey, name, 0, type, data.data(), static_cast<DWORD>(data.size()));
  }
  // The value's type and bytes; the status when it cannot be read.
  LSTATUS Get(HKEY hKey, LPCWSTR name, DWORD& type, std::vector<BYTE>& data) {
    DWORD cb = 0;
    LSTATUS l = RegQueryValueExW(hKey, name, nullptr, &type, nullptr, &cb);
    if (l != ERROR_SUCCESS) return l;
    data.assign(cb, 0xCC);
    return RegQueryValueExW(hKey, name, nullptr, &type, data.data(), &cb);
  }

  PrivateUserFolders m_folders;
};

TEST_F(RegistryTest, ValuesKeepTheirTypesAndBytesAcrossReopen) {
  const struct {
    const char16_t* name;
    DWORD type;
    std::vector<BYTE> data;
  } values[] = {
      {u"RecOptions", REG_DWORD, Bytes({0xB7, 0, 0, 0})},
      {u"ExecuteFile", REG_SZ, StringBytes(u"/opt/Tandrel Vrel/tandrel-vrel \"\\ \uD0A4\n")},
      {u"Unterminated", REG_SZ, StringBytes(u"ab", false)},
      {u"Blob", REG_BINARY, Bytes({0x01, 0x00, 0xFF})},
      {u"Empty", REG_BINARY, {}},
      {u"Quad", REG_QWORD, Bytes({1, 2, 3, 4, 5, 6, 7, 8})},
      {u"ShortDword", REG_DWORD, Bytes({0x7B})},
      {u"", REG_SZ, StringBytes(u"default value")},
  };
  HKEY hKey = Create(u"Software\\Tandrel Vrel\\Tandrel Vrel\\Tandrel Vrel");
  for (const auto& v : values) EXPECT_EQ(Set(hKey, v.name, v.type, v.data), ERROR_SUCCESS);
  RegCloseKey(hKey);

  tv::ResetRegistryStore();  // as a new process would read it
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"software\\TANDREL VREL\\tandrel vrel\\Tandrel Vrel", 0, KEY_READ, &hKey),
            ERROR_SUCCESS);
  for (const auto& v : values) {
    SCOPED_TRACE(CString(v.name).ToUtf8());
    DWORD type = 0;
    std::vector<BYTE> data;
    ASSERT_EQ(Get(hKey, v.name, type, data), ERROR_SUCCESS);
    EXPECT_EQ(type, v.type);
    EXPECT_EQ(data, v.data);
  }
  RegCloseKey(hKey);
  // The file is text a person can read.
  const std::string text = ReadText(m_folders.StoreFile());
  EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Tandrel Vrel\\Tandrel Vrel\\Tandrel Vrel]"), std::string::npos);
  EXPECT_NE(text.find("\"RecOptions\"=dword:000000b7"), std::string::npos);
  EXPECT_NE(text.find("\"Blob\"=hex:01,00,ff"), std::string::npos);
}

TEST_F(RegistryTest, QueryReportsSizesAndShortBuffers) {
  HKEY hKey = Create(u"Software\\Tandrel Vrel\\Tandrel Vrel\\Path");
  ASSERT_EQ(Set(hKey, u"Profile", REG_SZ, StringBytes(u"/home/u/Documents/Tandrel Vrel")), ERROR_SUCCESS);
  DWORD type = 0;
  DWORD cb = 0;
  EXPECT_EQ(RegQueryValueExW(hKey, u"Profile", nullptr, &type, nullptr, &cb), ERROR_SUCCESS);
  EXPECT_EQ(cb, 62u);
  BYTE small[8];
  std::memset(small, 0xAA, sizeof small);
  cb = sizeof small;
  EXPECT_EQ(RegQueryValueExW(hKey, u"Profile", nullptr, &type, small, &cb), ERROR_MORE_DATA);
  EXPECT_EQ(cb, 62u);
  EXPECT_EQ(small[0], 0xAA);
  EXPECT_EQ(RegQueryValueExW(hKey, u"Profile", nullptr, &type, small, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegQueryValueExW(hKey, u"Missing", nullptr, &type, nullptr, &cb), ERROR_FILE_NOT_FOUND);
  RegCloseKey(hKey);
}

TEST_F(RegistryTest, MissingKeysValuesAndHandles) {
  HKEY hKey = nullptr;
  EXPECT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, u"Software\\Nobody", &hKey), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(hKey, nullptr);
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\A\\B", 0, nullptr, 0, KEY_READ, nullptr, &hKey, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  RegCloseKey(hKey);
  // Creating a key creates its parents; creating it again opens it.
  ASSERT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, u"Software\\A", &hKey), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueW(hKey, u"Nothing"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(hKey);
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"software\\a\\b", 0, nullptr, 0, KEY_READ, nullptr, &hKey, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  EXPECT_EQ(RegCloseKey(hKey), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(hKey), ERROR_INVALID_HANDLE);
  DWORD cb = 0;
  EXPECT_EQ(RegQueryValueExW(hKey, u"x", nullptr, nullptr, nullptr, &cb), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, AccessFollowsTheHandle) {
  HKEY hRead = Create(u"Software\\Tandrel Vrel\\Tandrel Vrel\\Initialization", KEY_READ);
  const DWORD dw = 5;
  EXPECT_EQ(RegSetValueExW(hRead, u"MacroSel", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dw), 4), ERROR_ACCESS_DENIED);
  HKEY hWrite = Create(u"Software\\Tandrel Vrel\\Tandrel Vrel\\Initialization", KEY_WRITE);
  EXPECT_EQ(RegSetValueExW(hWrite, u"MacroSel", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dw), 4), ERROR_SUCCESS);
  DWORD cb = 4;
  DWORD value = 0;
  EXPECT_EQ(RegQueryValueExW(hWrite, u"MacroSel", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &cb),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegQueryValueExW(hRead, u"macrosel", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &cb), ERROR_SUCCESS);
  EXPECT_EQ(value, 5u);
  EXPECT_EQ(RegDeleteValueW(hWrite, u"MacroSel"), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExW(hRead, u"MacroSel", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &cb),
            ERROR_FILE_NOT_FOUND);
  RegCloseKey(hRead);
  RegCloseKey(hWrite);
}

TEST_F(RegistryTest, TwoProcessesDoNotUndoEachOthersChanges) {
  // Two stores on the same file stand for two copies of the program.
  tv::CRegistryStore first(m_folders.StoreFile(), m_folders.AutostartFile());
  tv::CRegistryStore second(m_folders.StoreFile(), m_folders.AutostartFile());
  const std::u16string key = u"HKEY_CURRENT_USER\\Software\\Tandrel Vrel\\Tandrel Vrel\\Initialization";
  const BYTE one[4] = {1, 0, 0, 0};
  const BYTE two[4] = {2, 0, 0, 0};
  ASSERT_EQ(first.OpenKey(key, true), ERROR_SUCCESS);
  ASSERT_EQ(second.OpenKey(key, true), ERROR_SUCCESS);
  ASSERT_EQ(first.SetValue(key, u"GameWidth", REG_DWORD, one, 4), ERROR_SUCCESS);
  ASSERT_EQ(second.SetValue(key, u"GameHeight", REG_DWORD, two, 4), ERROR_SUCCESS);
  std::vector<BYTE> data;
  DWORD type = 0;
  EXPECT_EQ(first.QueryValue(key, u"GameHeight", &type, &data), ERROR_SUCCESS);
  EXPECT_EQ(data, Bytes({2, 0, 0, 0}));
  tv::CRegistryStore third(m_folders.StoreFile(), m_folders.AutostartFile());
  EXPECT_EQ(third.QueryValue(key, u"GameWidth", &type, &data), ERROR_SUCCESS);
  EXPECT_EQ(data, Bytes({1, 0, 0, 0}));
}

TEST_F(RegistryTest, BadStoreFileIsKeptAsideAndTheStoreStartsEmpty) {
  const struct {
    const char* name;
    std::string content;
  } cases[] = {
      {"not the format", "this is not a registry file\n"},
      {"value outside a key", "\"Min\"=dword:00000001\n"},
      {"bad number", "[HKEY_CURRENT_USER\\Software]\n\"Min\"=dword:xyz\n"},
      {"bad bytes", "[HKEY_CURRENT_USER\\Software]\n\"Blob\"=hex:1,2\n"},
      {"half a file", "[HKEY_CURRENT_USER\\Software]\n\"ExecuteFile\"=sz:\"/opt/tandr"},
      {"not utf-8", "[HKEY_CURRENT_USER\\Software\\\xFF]\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PrivateUserFolders folders;
    std::filesystem::create_directories(folders.Config() + "/Tandrel Vrel");
    std::ofstream(folders.StoreFile(), std::ios::binary) << c.content;

    HKEY hKey = nullptr;
    EXPECT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, u"Software\\Tandrel Vrel", &hKey), ERROR_FILE_NOT_FOUND);
    std::vector<std::string> aside;
    for (const auto& e : std::filesystem::directory_iterator(folders.Config() + "/Tandrel Vrel"))
      if (e.path().filename().string().rfind("registry.ini.corrupt-", 0) == 0) aside.push_back(e.path().string());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadText(aside[0]), c.content);
    // The program learns the kept file's name once, to tell the user.
    EXPECT_EQ(std::filesystem::path(tv::GetRegistryStore().TakeSetAsideFile()), std::filesystem::path(aside[0]));
    EXPECT_EQ(tv::GetRegistryStore().TakeSetAsideFile(), "");

    // The store works again and the kept file stays as it was.
    hKey = Create(u"Software\\Tandrel Vrel\\Tandrel Vrel\\Tandrel Vrel");
    EXPECT_EQ(Set(hKey, u"Min", REG_DWORD, Bytes({1, 0, 0, 0})), ERROR_SUCCESS);
    RegCloseKey(hKey);
    EXPECT_EQ(ReadText(aside[0]), c.content);
  }
}

TEST_F(RegistryTest, UnreadableStoreIsKeptAside) {
  // A folder where the file should be cannot be read as one.
  std::filesystem::create_directories(m_folders.StoreFile() + "/inside");
  HKEY hKey = Create(u"Software\\Tandrel Vrel");
  EXPECT_EQ(Set(hKey, u"x", REG_DWORD, Bytes({1, 0, 0, 0})), ERROR_SUCCESS);
  RegCloseKey(hKey);
  EXPECT_TRUE(std::filesystem::is_regular_file(m_folders.StoreFile()));
  int nAside = 0;
  for (const auto& e : std::filesystem::directory_iterator(m_folders.Config() + "/Tandrel Vrel"))
    if (e.path().filename().string().rfind("registry.ini.corrupt-", 0) == 0 && e.is_directory()) ++nAside;
  EXPECT_EQ(nAside, 1);
}

TEST_F(RegistryTest, UnwritableStoreRefusesChangesAndReadsNothing) {
  // The store's folder cannot be made: a file stands in its place.
  std::ofstream(m_folders.Config() + "/Tandrel Vrel") << "in the way";
  HKEY hKey = nullptr;
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Tandrel Vrel\\Tandrel Vrel\\Initialization", 0, nullptr, 0,
                            KEY_READ, nullptr, &hKey, nullptr),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(hKey, nullptr);
  // Keys that need no change still open, and writes to them fail.
  ASSERT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, u"Software\\Microsoft\\Windows\\CurrentVersion\\Run", &hKey), ERROR_SUCCESS);
  EXPECT_EQ(Set(hKey, u"Other", REG_SZ, StringBytes(u"x")), ERROR_ACCESS_DENIED);
  RegCloseKey(hKey);
  EXPECT_EQ(ReadText(m_folders.Config() + "/Tandrel Vrel"), "in the way");
}

TEST_F(RegistryTest, AutorunValueIsTheAutostartFile) {
  HKEY hRun = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Microsoft\\Windows\\CurrentVersion\\Run", 0, nullptr, 0,
                            KEY_READ | KEY_WRITE, nullptr, &hRun, nullptr),
            ERROR_SUCCESS);
  WCHAR szValue[260];
  DWORD cb = sizeof szValue;
  EXPECT_EQ(RegQueryValueExW(hRun, u"Tandrel Vrel", nullptr, nullptr, reinterpret_cast<BYTE*>(szValue), &cb),
            ERROR_FILE_NOT_FOUND);

  const std::u16string texts[] = {
      u"\"/opt/Tandrel Vrel/tandrel-vrel\" /hide",
      u"/usr/bin/tandrel-vrel /hide",
      u" leading blank and back\\slash\tand tab",
  };
  for (const std::u16string& text : texts) {
    SCOPED_TRACE(CString(text).ToUtf8());
    ASSERT_EQ(Set(hRun, u"Tandrel Vrel", REG_SZ, StringBytes(text)), ERROR_SUCCESS);
    ASSERT_TRUE(std::filesystem::exists(m_folders.AutostartFile()));
    cb = sizeof szValue;
    DWORD type = 0;
    ASSERT_EQ(RegQueryValueExW(hRun, u"tandrel vrel", nullptr, &type, reinterpret_cast<BYTE*>(szValue), &cb),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(cb, (text.size() + 1) * 2);
    EXPECT_EQ(std::u16string(szValue), text);
  }
  const std::string file = ReadText(m_folders.AutostartFile());
  EXPECT_EQ(file.rfind("[Desktop Entry]\n", 0), 0u);
  EXPECT_NE(file.find("\nType=Application\n"), std::string::npos);
  EXPECT_NE(file.find("\nExec=\\sleading blank and back\\\\slash\\tand tab\n"), std::string::npos);
  // The store file does not hold it.
  EXPECT_FALSE(std::filesystem::exists(m_folders.StoreFile()) &&
               ReadText(m_folders.StoreFile()).find("Tandrel Vrel\"=") != std::string::npos);

  EXPECT_EQ(Set(hRun, u"Tandrel Vrel", REG_DWORD, Bytes({1, 0, 0, 0})), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegDeleteValueW(hRun, u"Tandrel Vrel"), ERROR_SUCCESS);
  EXPECT_FALSE(std::filesystem::exists(m_folders.AutostartFile()));
  EXPECT_EQ(RegDeleteValueW(hRun, u"Tandrel Vrel"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(hRun);
}

TEST_F(RegistryTest, AutostartFileWrittenByHandIsRead) {
  std::filesystem::create_directories(m_folders.Config() + "/autostart");
  std::ofstream(m_folders.AutostartFile()) << "[Desktop Entry]\r\nName=Tandrel Vrel\r\nExec[de]=nope\r\nExec = "
                                              "/usr/bin/tandrel-vrel /hide\r\n[Desktop Action x]\r\nExec=other\r\n";
  HKEY hRun = nullptr;
  ASSERT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, u"Software\\Microsoft\\Windows\\CurrentVersion\\Run", &hRun), ERROR_SUCCESS);
  WCHAR szValue[260];
  DWORD cb = sizeof szValue;
  ASSERT_EQ(RegQueryValueExW(hRun, u"Tandrel Vrel", nullptr, nullptr, reinterpret_cast<BYTE*>(szValue), &cb),
            ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(szValue), u"/usr/bin/tandrel-vrel /hide");
  // A value longer than the caller's buffer is reported, not cut.
  WCHAR szShort[8];
  cb = sizeof szShort;
  EXPECT_EQ(RegQueryValueExW(hRun, u"Tandrel Vrel", nullptr, nullptr, reinterpret_cast<BYTE*>(szShort), &cb),
            ERROR_MORE_DATA);
  RegCloseKey(hRun);
}

}  // namespace

// A named pipe in the store file's place is read as a bad file at once (kept aside, the store
// starts empty), never waited on.
TEST_F(RegistryTest, ANamedPipeInPlaceOfTheStoreIsKeptAsideWithoutWaiting) {
  PrivateUserFolders folders;
  std::filesystem::create_directories(folders.Config() + "/Tandrel Vrel");
  ASSERT_EQ(::mkfifo(folders.StoreFile().c_str(), 0600), 0);
  std::atomic<bool> bDone{false};
  LSTATUS lOpen = ERROR_SUCCESS;
  std::thread reader([&] {
    HKEY hKey = nullptr;
    lOpen = RegOpenKeyW(HKEY_CURRENT_USER, u"Software\\Tandrel Vrel", &hKey);
    bDone = true;
  });
  for (int i = 0; i < 3000 && !bDone; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const bool bReturned = bDone;
  if (!bReturned) {
    const int fd = ::open(folders.StoreFile().c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  }
  reader.join();
  ASSERT_TRUE(bReturned) << "the store waited on the pipe";
  EXPECT_EQ(lOpen, ERROR_FILE_NOT_FOUND);
  const std::string strKept = tv::GetRegistryStore().TakeSetAsideFile();
  ASSERT_FALSE(strKept.empty());
  struct stat st;
  ASSERT_EQ(::lstat(strKept.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  // A change writes an ordinary file again.
  HKEY hKey = Create(u"Software\\Tandrel Vrel\\Tandrel Vrel");
  EXPECT_EQ(Set(hKey, u"Min", REG_DWORD, Bytes({1, 0, 0, 0})), ERROR_SUCCESS);
  RegCloseKey(hKey);
  EXPECT_NE(ReadText(folders.StoreFile()).find("Min"), std::string::npos);
}

// The store file removed while the program runs: what the store knew stays (the profile folder,
// the current profile), the file is written again at once, and later changes go on reaching it.
TEST_F(RegistryTest, AStoreFileRemovedWhileRunningIsWrittenAgainWithWhatTheStoreKnew) {
  PrivateUserFolders folders;
  HKEY hKey = Create(u"Software\\Tandrel Vrel\\Tandrel Vrel\\Path");
  ASSERT_EQ(Set(hKey, u"Profile", REG_SZ, StringBytes(u"/home/u/Documents/Tandrel Vrel")), ERROR_SUCCESS);
  ASSERT_TRUE(std::filesystem::remove(folders.StoreFile()));

  DWORD type = 0;
  std::vector<BYTE> data;
  ASSERT_EQ(Get(hKey, u"Profile", type, data), ERROR_SUCCESS);
  EXPECT_EQ(data, StringBytes(u"/home/u/Documents/Tandrel Vrel"));
  EXPECT_NE(ReadText(folders.StoreFile()).find("Documents/Tandrel Vrel"), std::string::npos) << "not written again";

  // Removed again, then a change: the file holds both.
  ASSERT_TRUE(std::filesystem::remove(folders.StoreFile()));
  ASSERT_EQ(Set(hKey, u"Data", REG_SZ, StringBytes(u"x")), ERROR_SUCCESS);
  RegCloseKey(hKey);
  const std::string text = ReadText(folders.StoreFile());
  EXPECT_NE(text.find("Documents/Tandrel Vrel"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Data\""), std::string::npos) << text;
  EXPECT_FALSE(tv::GetRegistryStore().TakeWriteFailure());
}

// Changes that cannot be written (a file size limit fails the write for any user, root too)
// are reported once, with the file, and stay in use; the first write that works takes them all
// to the file and ends the report.
TEST_F(RegistryTest, ChangesThatCannotBeWrittenAreReportedOnceAndKept) {
  PrivateUserFolders folders;
  HKEY hKey = Create(u"Software\\Tandrel Vrel\\Tandrel Vrel\\Profile");
  ASSERT_EQ(Set(hKey, u"Index", REG_DWORD, Bytes({0, 0, 0, 0})), ERROR_SUCCESS);
  RegCloseKey(hKey);
  const std::string before = ReadText(folders.StoreFile());
  const int status = tv::test::RunInChild([&] {
    int nCalls = 0;
    tv::GetRegistryStore().SetWriteFailureListener([&] { ++nCalls; });
    ::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit: it can be raised again below without privilege.
    struct rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit limit = {16, old.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    HKEY h = nullptr;
    RegOpenKeyW(HKEY_CURRENT_USER, u"Software\\Tandrel Vrel\\Tandrel Vrel\\Profile", &h);
    for (int i = 1; i <= 3; ++i) {
      const DWORD dw = static_cast<DWORD>(i);
      if (RegSetValueExW(h, u"Index", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dw), 4) == ERROR_SUCCESS) ::_exit(10);
    }
    // Still the program's setting while it runs.
    DWORD dwRead = 0, cb = 4, type = 0;
    if (RegQueryValueExW(h, u"Index", nullptr, &type, reinterpret_cast<BYTE*>(&dwRead), &cb) != ERROR_SUCCESS || dwRead != 3)
      ::_exit(11);
    const auto failure = tv::GetRegistryStore().TakeWriteFailure();
    if (nCalls != 1 || !failure || failure->strFile != folders.StoreFile() || failure->dwError == ERROR_SUCCESS) ::_exit(12);
    if (tv::GetRegistryStore().TakeWriteFailure()) ::_exit(13);
    // The file can be written again: the next change takes the earlier ones along.
    ::setrlimit(RLIMIT_FSIZE, &old);
    const DWORD dwMin = 1;
    if (RegSetValueExW(h, u"Min", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwMin), 4) != ERROR_SUCCESS) ::_exit(14);
    ::_exit(nCalls == 1 ? 0 : 15);
  });
  EXPECT_EQ(status, 0);
  const std::string after = ReadText(folders.StoreFile());
  EXPECT_NE(after, before);
  EXPECT_NE(after.find("\"Index\"=dword:00000003"), std::string::npos) << after;
}
