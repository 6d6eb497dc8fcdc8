// tools/make-suf: the update file it writes, and the images it refuses without leaving a file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "protocol/SufFile.h"

namespace {

class MakeSufTool : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/tv-makesuf-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_dir = folder;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
  }
  std::string Write(const std::string& name, const std::vector<BYTE>& bytes) {
    const std::string path = m_dir + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  static std::vector<BYTE> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // The tool's exit status.
  static int Run(const std::string& args) {
    const std::string command = std::string("'") + TV_MAKE_SUF + "' " + args + " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string m_dir;
};

TEST_F(MakeSufTool, WritesTheScrambledFileForTheIdsGiven) {
  std::vector<BYTE> image(3000);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<BYTE>(i * 5);
  const std::string bin = Write("fw.bin", image);
  ASSERT_EQ(Run("'" + bin + "' '" + m_dir + "/fw.suf'"), 0);
  EXPECT_EQ(Read(m_dir + "/fw.suf"), BuildSufFile(image, 0x5E3B, 0xA417));
  ASSERT_EQ(Run("'" + bin + "' '" + m_dir + "/other.suf' --pid a418 --vid 258A"), 0);
  EXPECT_EQ(Read(m_dir + "/other.suf"), BuildSufFile(image, 0x258A, 0xA418));
}

TEST_F(MakeSufTool, RefusesWhatCannotBeAnUpdateAndLeavesNoFile) {
  struct Case {
    const char* name;
    std::size_t imageSize;
    std::string extra;
    int status;
  } cases[] = {
      {"empty image", 0, "", 1},
      {"image too large", 0x1F001, "", 1},
      {"id not hexadecimal", 10, "--pid xyz", 2},
      {"id too large", 10, "--vid 12345", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bin = Write("in.bin", std::vector<BYTE>(c.imageSize, 0x11));
    const std::string out = m_dir + "/out.suf";
    EXPECT_EQ(Run("'" + bin + "' '" + out + "' " + c.extra), c.status);
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_FALSE(std::filesystem::exists(out + ".tmp"));
  }
  EXPECT_EQ(Run("'" + m_dir + "/missing.bin' '" + m_dir + "/out.suf'"), 1);
}

}  // namespace
