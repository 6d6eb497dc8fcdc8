// The device's folder on the virtual bus: created with its parents, written atomically, and
// removed only when it holds nothing but what the emulator puts there.

#include "emulator/DeviceFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace tv::emu {
namespace {

bool IsDir(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void Touch(const std::string& path) { std::ofstream(path) << "x"; }

class DeviceFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/tv-emu-folder-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    m_root = dir;
  }
  void TearDown() override {
    const std::string clean = "rm -rf '" + m_root + "'";
    EXPECT_EQ(std::system(clean.c_str()), 0);
  }
  std::string m_root;
};

TEST_F(DeviceFolderTest, MakeDirsCreatesEveryMissingFolderOfAnAbsoluteOrRelativePath) {
  std::string error;
  ASSERT_TRUE(MakeDirs(m_root + "/a/b//c/", &error)) << error;
  EXPECT_TRUE(IsDir(m_root + "/a/b/c"));
  EXPECT_TRUE(MakeDirs(m_root + "/a/b/c", &error)) << "an existing folder is no failure";

  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(m_root.c_str()), 0);
  const bool made = MakeDirs("rel/sub", &error);
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_TRUE(made) << error;
  EXPECT_TRUE(IsDir(m_root + "/rel/sub")) << "a relative path is made below the working folder";
}

TEST_F(DeviceFolderTest, MakeDirsNamesTheFolderItCouldNotCreate) {
  Touch(m_root + "/file");
  std::string error;
  EXPECT_FALSE(MakeDirs(m_root + "/file/sub", &error));
  EXPECT_NE(error.find(m_root + "/file/sub"), std::string::npos) << error;
}

TEST_F(DeviceFolderTest, DeviceJsonIsWrittenWithoutLeavingItsTemporaryFile) {
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(m_root, "{\"first\":1}", &error)) << error;
  ASSERT_TRUE(WriteFileAtomically(m_root, "{\"second\":2}", &error)) << error;
  EXPECT_EQ(Read(m_root + "/" + kDeviceJson), "{\"second\":2}");
  EXPECT_NE(access((m_root + "/" + kDeviceJsonTemp).c_str(), F_OK), 0);
}

TEST_F(DeviceFolderTest, RemoveDeviceDirTakesOnlyTheEmulatorsOwnFiles) {
  const std::string dir = m_root + "/keyboard";
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  for (const char* name : {kDeviceJson, kDeviceJsonTemp, kControlSocket, "mi03-col01.sock"})
    Touch(dir + "/" + name);
  std::string error;
  EXPECT_TRUE(RemoveDeviceDir(dir, &error)) << error;
  EXPECT_FALSE(IsDir(dir));
  EXPECT_TRUE(RemoveDeviceDir(dir, &error)) << "a folder that is gone already is no failure";

  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  Touch(dir + "/" + kDeviceJson);
  Touch(dir + "/notes.txt");
  EXPECT_FALSE(RemoveDeviceDir(dir, &error)) << "a foreign file keeps the folder";
  EXPECT_TRUE(IsDir(dir));
  EXPECT_EQ(access((dir + "/notes.txt").c_str(), F_OK), 0);
  EXPECT_NE(error.find(dir), std::string::npos) << error;
}

TEST_F(DeviceFolderTest, ASocketIsAliveOnlyWhileSomethingListens) {
  const std::string path = m_root + "/" + kControlSocket;
  EXPECT_FALSE(SocketAlive(path));
  std::string error;
  const int fd = Listen(path, &error);
  ASSERT_GE(fd, 0) << error;
  EXPECT_TRUE(SocketAlive(path));
  close(fd);
  EXPECT_FALSE(SocketAlive(path)) << "a socket file nobody listens on is dead";
  EXPECT_LT(Listen(m_root + "/" + std::string(200, 'x'), &error), 0);
  EXPECT_NE(error.find("too long"), std::string::npos) << error;
}

}  // namespace
}  // namespace tv::emu
