// The update file: its check, the scrambling and the choice of the boot-loader image.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "device/DeviceUpdate.h"
#include "protocol/SufFile.h"

namespace {

std::vector<BYTE> Image(std::size_t n) {
  std::vector<BYTE> image(n);
  for (std::size_t i = 0; i < n; ++i) image[i] = static_cast<BYTE>(i * 7 + 3);
  return image;
}

std::vector<BYTE> File(std::size_t nImage, WORD wVid = 0x5E3B, WORD wPid = 0xA417) {
  std::vector<BYTE> file(0x200 + nImage, 0);
  std::copy(g_SufMagic, g_SufMagic + 16, file.begin());
  file[0x10] = static_cast<BYTE>(wPid);
  file[0x11] = static_cast<BYTE>(wPid >> 8);
  file[0x12] = static_cast<BYTE>(wVid);
  file[0x13] = static_cast<BYTE>(wVid >> 8);
  return file;
}

std::vector<BYTE> Cut(std::vector<BYTE> file, std::size_t n) {
  file.resize(n);
  return file;
}

TEST(SufFile, CheckJudgesSizeMagicAndIds) {
  struct Case {
    const char* name;
    std::vector<BYTE> file;
    SufCheck expected;
  };
  std::vector<BYTE> badMagic = File(100);
  badMagic[15] = 'X';
  const Case cases[] = {
      {"one byte of firmware", File(1), SufCheck::Ok},
      {"the largest firmware", File(0x1F000), SufCheck::Ok},
      {"one byte too many", File(0x1F001), SufCheck::TooLarge},
      {"exactly the header: no firmware", File(0), SufCheck::NoPayload},
      {"shorter than the header", Cut(File(0), 100), SufCheck::NoPayload},
      {"too short to name its ids", std::vector<BYTE>(19, 0), SufCheck::WrongIds},
      {"empty", {}, SufCheck::WrongIds},
      {"wrong magic", badMagic, SufCheck::BadMagic},
      {"another product", File(100, 0x5E3B, 0xA418), SufCheck::WrongIds},
      {"another vendor", File(100, 0x258A, 0xA417), SufCheck::WrongIds},
      {"the boot loader's ids", File(100, 0x5E3B, 0x6D58), SufCheck::WrongIds},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckSufFile(c.file, 0x5E3B, 0xA417), c.expected) << c.name;
}

TEST(SufFile, ScramblingFollowsBlockAndPosition) {
  // Byte i of block k: plain ^ key[i & 15] ^ (k & 0xFF) ^ (i & 0xFF).
  std::vector<BYTE> zeros(3 * 512 + 57, 0);
  ScrambleSufPayload(zeros);
  struct Probe {
    std::size_t at;
    BYTE expected;
  };
  const Probe probes[] = {
      {0, g_SufKey[0]},
      {17, static_cast<BYTE>(g_SufKey[1] ^ 17)},
      {256, static_cast<BYTE>(g_SufKey[0] ^ 0)},         // positions 256.. repeat 0..
      {511, static_cast<BYTE>(g_SufKey[15] ^ 0xFF)},
      {512, static_cast<BYTE>(g_SufKey[0] ^ 1)},          // block 1
      {2 * 512 + 300, static_cast<BYTE>(g_SufKey[300 & 15] ^ 2 ^ (300 & 0xFF))},
      {3 * 512 + 56, static_cast<BYTE>(g_SufKey[56 & 15] ^ 3 ^ 56)},  // the short last block
  };
  for (const Probe& p : probes) EXPECT_EQ(zeros[p.at], p.expected) << "at " << p.at;
  // The same operation gives the plain bytes back.
  std::vector<BYTE> data = Image(0x1F000);
  const std::vector<BYTE> plain = data;
  ScrambleSufPayload(data);
  EXPECT_NE(data, plain);
  ScrambleSufPayload(data);
  EXPECT_EQ(data, plain);
}

// A file made with the program's key, written out byte for byte: a change to any key byte, the
// block or position terms, or the header layout makes it unreadable to the program.
TEST(SufFile, AKnownFileDescramblesToItsImage) {
  const std::string plainText = "Tandrel Vrel firmware 1.4.2 test";
  const std::vector<BYTE> plain(plainText.begin(), plainText.end());
  const std::vector<BYTE> scrambled = {
      0x0E, 0xA3, 0x7B, 0xF9, 0x34, 0xB8, 0x01, 0x26, 0xAA, 0x46, 0xE7, 0x40, 0x9A, 0x17, 0x8E, 0x2D,
      0x27, 0xA5, 0x64, 0xFF, 0x33, 0xED, 0x4C, 0x38, 0xD8, 0x0A, 0xA0, 0x1C, 0xDE, 0x04, 0x84, 0x3B};
  const std::string magic = "TRAMBOLIX_DELVIR";
  std::vector<BYTE> file(magic.begin(), magic.end());
  for (BYTE b : {0x17, 0xA4, 0x3B, 0x5E}) file.push_back(b);  // product A417, vendor 5E3B
  file.resize(0x200, 0);
  file.insert(file.end(), scrambled.begin(), scrambled.end());

  EXPECT_EQ(CheckSufFile(file, 0x5E3B, 0xA417), SufCheck::Ok);
  std::vector<BYTE> payload(file.begin() + 0x200, file.end());
  ScrambleSufPayload(payload);
  EXPECT_EQ(payload, plain);
  EXPECT_EQ(BuildSufFile(plain, 0x5E3B, 0xA417), file);
}

TEST(SufFile, BuiltFilesCarryTheScrambledImage) {
  const std::vector<BYTE> image = Image(1000);
  std::vector<BYTE> file = BuildSufFile(image, 0x5E3B, 0xA417);
  ASSERT_EQ(file.size(), 0x200 + image.size());
  EXPECT_EQ(CheckSufFile(file, 0x5E3B, 0xA417), SufCheck::Ok);
  WORD wVid = 0, wPid = 0;
  ASSERT_TRUE(ReadSufIds(file, wVid, wPid));
  EXPECT_EQ(wVid, 0x5E3B);
  EXPECT_EQ(wPid, 0xA417);
  std::vector<BYTE> payload(file.begin() + 0x200, file.end());
  ScrambleSufPayload(payload);
  EXPECT_EQ(payload, image);
  // Nothing to build from an empty or too large image.
  EXPECT_TRUE(BuildSufFile({}, 0x5E3B, 0xA417).empty());
  EXPECT_TRUE(BuildSufFile(Image(0x1F001), 0x5E3B, 0xA417).empty());
  EXPECT_EQ(BuildSufFile(Image(0x1F000), 0x5E3B, 0xA417).size(), 0x200u + 0x1F000u);
}

TEST(LdromImage, OnlyARealImageIsEverChosen) {
  // The images built in are placeholders: none is written to any keyboard.
  EXPECT_FALSE(BuiltInLdromImage(0x5E3B, 0xA417));
  EXPECT_FALSE(BuiltInLdromImage(0x1234, 0xE001));
  EXPECT_FALSE(BuiltInLdromImage(0x258A, 0x1001));
  // With real images, the ids choose: no image at all for these.
  TestLdromImage(std::vector<BYTE>(3856, 0x42));
  struct Case {
    WORD vid, pid;
    bool chosen;
  } cases[] = {{0x5E3B, 0xA417, true}, {0x258A, 0x1000, true}, {0x258A, 0xF000, true}, {0x258A, 0xE000, false},
               {0x1234, 0xE000, true}, {0x5E3B, 0x6D58, false},  {0x5E3B, 0x0417, false}};
  for (const Case& c : cases) EXPECT_EQ(BuiltInLdromImage(c.vid, c.pid).has_value(), c.chosen) << std::hex << c.vid << ":" << c.pid;
  TestLdromImage(std::nullopt);
}

}  // namespace
