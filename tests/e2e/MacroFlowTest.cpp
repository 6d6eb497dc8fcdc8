// The MACRO page as a person uses it: a new macro through the PC macro menu and the name
// dialog, a macro of A down and up with delays sent to the keyboard, and the keyboard's macro
// looked at in the viewer.
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "e2e/KeyboardAndFiles.h"
#include "e2e/MainWindowFlow.h"

namespace tv::e2e {
namespace {

using Bytes = std::vector<uint8_t>;

// Places on the MACRO page, in window pixels (the page sits at the lower panel).
constexpr Control kPcMacroMenuButton{335 + 230, 530 + 30, 30, 30};  // 1111
constexpr Control kPcMacroList{335 + 20, 530 + 70, 240, 200};        // 1471
constexpr Control kDeviceMacroList{335 + 887, 530 + 70, 240, 200};   // 1472
constexpr Control kSendButton{335 + 687, 530 + 188, 79, 30};         // 1503 "->"
constexpr Control kItemMenuButton{335 + 571, 530 + 30, 30, 30};     // 1112
constexpr int kItemMenuEntries = 6;  // Keyboard, Mouse, Delay, Delete, Edit, Delete all
// The key item dialog (template 847, 520 x 250): its key field (1042) and OK.
constexpr Control kKeyDialogField{30, 76, 390, 40};
constexpr Control kKeyDialogOk{410, 190, 80, 35};
constexpr int kPcMacroMenuEntries = 7;
constexpr int kAddEntry = 1;  // Record, Add, Delete, Rename, Open..., Save as..., Add file...

void PutLe32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A .mac file of one macro named name with these items {type, data1, data2, data3}.
Bytes MacFile(const std::u16string& name, const std::vector<std::array<int32_t, 4>>& items) {
  return MacFileOf({{name, items}});
}

// The item count of each macro in a .mac file.
std::vector<uint32_t> MacItemCounts(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const Bytes b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<uint32_t> counts;
  if (b.size() < 4) return counts;
  auto le32 = [&](std::size_t o) { return static_cast<uint32_t>(b[o] | b[o + 1] << 8 | b[o + 2] << 16 | b[o + 3] << 24); };
  std::size_t o = 4;
  for (uint32_t n = le32(0); n > 0 && o + 556 <= b.size(); --n) {
    counts.push_back(le32(o + 552));
    o += 556 + 16 * static_cast<std::size_t>(le32(o + 552));
  }
  return counts;
}

// The bytes of a "flash" answer of the keyboard's control socket (a hex dump, 16 a row).
Bytes ParseDump(const std::string& text) {
  Bytes out;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t bar = line.find("  |");
    std::istringstream words(line.substr(9, bar == std::string::npos ? std::string::npos : bar - 9));
    std::string word;
    while (words >> word) out.push_back(static_cast<uint8_t>(std::stoul(word, nullptr, 16)));
  }
  return out;
}

class MacroFlow : public MainWindowFlow {
 protected:
  Bytes KeyboardFlash(uint32_t address, uint32_t length) {
    const auto answer = session->Keyboard().Send("flash 3 " + std::to_string(address) + " " + std::to_string(length));
    return answer && answer->ok ? ParseDump(answer->text) : Bytes{};
  }
};

TEST_F(MacroFlow, AddNamesMacro1AndAMacroOfADownAndUpReachesTheKeyboardAndTheProfile) {
  // The macro file the page reads: "KeyA" = A down, 100 ms, A up, 50 ms.
  const std::filesystem::path folder = session->Home() / "Documents" / "Tandrel Vrel";
  std::filesystem::create_directories(folder);
  const std::filesystem::path macFile = folder / "BraksoMacro.mac";
  const int32_t keyA = 0x41 | (0x1E << 16);
  {
    const Bytes mac = MacFile(u"KeyA", {{0, 0, 0, 0}, {1, keyA, 1, 0}, {3, 100, 0, 0}, {1, keyA, 2, 0}, {3, 50, 0, 0}});
    std::ofstream(macFile, std::ios::binary).write(reinterpret_cast<const char*>(mac.data()), static_cast<std::streamsize>(mac.size()));
  }

  auto main = OpenMainWindow();
  ASSERT_TRUE(main);
  const auto first = WaitForFirstPage(main->id);
  ASSERT_TRUE(first) << "the read-back opened no page";
  EXPECT_FALSE(session->Screenshot(main->id, "first-page").empty());
  ASSERT_TRUE(ClickUntilChanged(main->id, kPageMacro, kLowerPanel, first, "page macro")) << "no MACRO page";
  ASSERT_TRUE(session->Screen().WaitForSettledPicture(main->id, 10s, 300ms));
  EXPECT_FALSE(session->Screenshot(main->id, "macro-page").empty());

  // PC macro menu -> Add: the name dialog proposes "Macro 1"; OK keeps it.
  session->Note("click the PC macro menu button");
  ASSERT_TRUE(session->Click(main->id, kPcMacroMenuButton.CentreX(), kPcMacroMenuButton.CentreY()));
  const auto menu = NewTopLevel(main->id, "the PC macro menu");
  ASSERT_TRUE(menu);
  EXPECT_FALSE(session->Screenshot(menu->id, "pc-macro-menu").empty());
  const int row = menu->height / kPcMacroMenuEntries;
  ASSERT_TRUE(session->Click(menu->id, menu->width / 2, row * kAddEntry + row / 2));
  const auto nameDialog = NewTopLevel(main->id, "the name dialog");
  if (nameDialog) session->Note("top level: " + nameDialog->title + " " + std::to_string(nameDialog->width) + "x" + std::to_string(nameDialog->height));
  ASSERT_TRUE(nameDialog) << "no name dialog";
  ASSERT_TRUE(session->Screen().WaitForSettledPicture(nameDialog->id, 10s, 300ms));
  EXPECT_FALSE(session->Screenshot(nameDialog->id, "name-dialog").empty());
  ASSERT_TRUE(session->Click(nameDialog->id, 290 + 40, 150 + 17));
  EXPECT_TRUE(XScreen::WaitUntil([&] { return MacFileNames(macFile) == std::vector<std::u16string>{u"KeyA", u"Macro 1"}; }, 10s))
      << "the macro file does not hold the new macro";

  // "KeyA" to the keyboard: its row, then "->".
  ASSERT_TRUE(session->Click(main->id, kPcMacroList.x + 60, kPcMacroList.y + 12));
  XScreen::WaitUntil([] { return false; }, 500ms);
  ASSERT_TRUE(session->Click(main->id, kSendButton.CentreX(), kSendButton.CentreY()));

  // The block the keyboard should hold: one macro of two key-state events.
  Bytes expected;
  PutLe32(expected, 0x4D41524B);
  PutLe32(expected, 1);
  PutLe32(expected, 0x68);
  PutLe32(expected, 0x68 + 24 + 2 * 12);
  for (int i = 2; i < 24; ++i) PutLe32(expected, 0);
  const uint8_t header[24] = {2, 0, 0, 0, 'K', 'e', 'y', 'A'};
  expected.insert(expected.end(), header, header + 24);
  const uint8_t down[12] = {0x01, 0x80, 100, 0, 0, 0, 0x00, 0x04, 0, 0, 0, 0};
  const uint8_t up[12] = {0x01, 0x80, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  expected.insert(expected.end(), down, down + 12);
  expected.insert(expected.end(), up, up + 12);

  Bytes flash;
  EXPECT_TRUE(XScreen::WaitUntil(
      [&] {
        flash = KeyboardFlash(0x60000, static_cast<uint32_t>(expected.size()));
        return flash == expected;
      },
      20s))
      << "the keyboard's macro block is not the macro";
  // The current profile's macro area is the same block.
  const std::filesystem::path profile = folder / ".Default.WKD";
  EXPECT_TRUE(XScreen::WaitUntil(
      [&] {
        std::ifstream in(profile, std::ios::binary);
        Bytes area(expected.size());
        in.seekg(4254);
        in.read(reinterpret_cast<char*>(area.data()), static_cast<std::streamsize>(area.size()));
        return in && area == expected;
      },
      20s))
      << "the profile's macro area is not the keyboard's block";
  ASSERT_TRUE(session->Screen().WaitForSettledPicture(main->id, 10s, 300ms));
  EXPECT_FALSE(session->Screenshot(main->id, "macro-page-sent").empty());

  // The keyboard's macro in the viewer.
  session->Note("double-click the keyboard macro");
  ASSERT_TRUE(session->DoubleClick(main->id, kDeviceMacroList.x + 60, kDeviceMacroList.y + 12));
  const auto viewer = session->WaitForWindow("Macro View");
  ASSERT_TRUE(viewer) << "no viewer";
  ASSERT_TRUE(session->Screen().WaitForSettledPicture(viewer->id, 10s, 300ms));
  EXPECT_FALSE(session->Screenshot(viewer->id, "viewer").empty());
  ASSERT_TRUE(session->Click(viewer->id, 340 + 40, 600 + 17));
  EXPECT_TRUE(session->WaitForUnmapped(viewer->id)) << "Cancel left the viewer open";
}

}  // namespace
}  // namespace tv::e2e

namespace tv::e2e {
namespace {

// The key item dialog opened from the item menu shows the key pressed in its field, adds
// nothing while it is open, and on OK puts the key in once (down, pause, up, pause), saved.
TEST_F(MacroFlow, TheKeyDialogShowsTheKeyPressedAndAddsItOnceOnOk) {
  const std::filesystem::path folder = session->Home() / "Documents" / "Tandrel Vrel";
  std::filesystem::create_directories(folder);
  const std::filesystem::path macFile = folder / "BraksoMacro.mac";
  const int32_t keyA = 0x41 | (0x1E << 16);
  {
    const Bytes mac = MacFile(u"KeyA", {{0, 0, 0, 0}, {1, keyA, 1, 0}, {3, 100, 0, 0}, {1, keyA, 2, 0}, {3, 50, 0, 0}});
    std::ofstream(macFile, std::ios::binary).write(reinterpret_cast<const char*>(mac.data()), static_cast<std::streamsize>(mac.size()));
  }
  auto main = OpenMainWindow();
  ASSERT_TRUE(main);
  const auto first = WaitForFirstPage(main->id);
  ASSERT_TRUE(first) << "the read-back opened no page";
  ASSERT_TRUE(ClickUntilChanged(main->id, kPageMacro, kLowerPanel, first, "page macro")) << "no MACRO page";
  ASSERT_TRUE(session->Screen().WaitForSettledPicture(main->id, 10s, 300ms));

  // Item menu -> Keyboard.
  ASSERT_TRUE(session->Click(main->id, kItemMenuButton.CentreX(), kItemMenuButton.CentreY()));
  const auto menu = NewTopLevel(main->id, "the item menu");
  ASSERT_TRUE(menu);
  const int row = menu->height / kItemMenuEntries;
  ASSERT_TRUE(session->Click(menu->id, menu->width / 2, row / 2));
  const auto dialog = NewTopLevel(main->id, "the key dialog");
  ASSERT_TRUE(dialog) << "no key dialog";
  ASSERT_TRUE(session->Screen().WaitForSettledPicture(dialog->id, 10s, 300ms));
  EXPECT_FALSE(session->Screenshot(dialog->id, "key-dialog-open").empty());
  const auto emptyField = session->Screen().Summarize(dialog->id, kKeyDialogField.x, kKeyDialogField.y,
                                                       kKeyDialogField.width, kKeyDialogField.height);
  ASSERT_TRUE(emptyField);

  // "B" pressed and let go: the field shows it, the macro is as it was.
  session->Focus(dialog->id);
  ASSERT_TRUE(session->Keys("b"));
  const bool shown = XScreen::WaitUntil(
      [&] {
        const auto now = session->Screen().Summarize(dialog->id, kKeyDialogField.x, kKeyDialogField.y,
                                                     kKeyDialogField.width, kKeyDialogField.height);
        return now && now->hash != emptyField->hash;
      },
      10s);
  session->Screen().WaitForSettledPicture(dialog->id, 5s, 300ms);
  EXPECT_FALSE(session->Screenshot(dialog->id, "key-dialog-after-key").empty());
  EXPECT_TRUE(shown) << "the key field stayed empty after a key press";
  EXPECT_EQ(MacItemCounts(macFile), std::vector<uint32_t>{5}) << "items went in while the dialog was open";

  // OK: one press of B, saved at once.
  ASSERT_TRUE(session->Click(dialog->id, kKeyDialogOk.CentreX(), kKeyDialogOk.CentreY()));
  EXPECT_TRUE(session->WaitForUnmapped(dialog->id)) << "OK left the key dialog open";
  EXPECT_TRUE(XScreen::WaitUntil([&] { return MacItemCounts(macFile) == std::vector<uint32_t>{9}; }, 10s))
      << "the macro file does not hold the key once";
  session->Screen().WaitForSettledPicture(main->id, 5s, 300ms);
  EXPECT_FALSE(session->Screenshot(main->id, "macro-page-after-key-dialog").empty());
}

}  // namespace
}  // namespace tv::e2e
