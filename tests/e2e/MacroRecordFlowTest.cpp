// Recording a macro as a person does it: the macro page's Record, F9, Ctrl+C, A, F9 typed on the
// real (virtual) keyboard, the recorder and its strip on the screen, OK, and the macro in the
// macro file with the keys' codes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/ChildProcess.h"
#include "e2e/MainWindowFlow.h"

namespace tv::e2e {
namespace {

// The macro page lies at the lower panel; its PC-macro popup button (1111) at (230, 30) in it,
// the item popup button (1112) at (571, 30).
constexpr Control kMacroPopupButton{kLowerPanel.x + 230, kLowerPanel.y + 30, 30, 30};
constexpr Control kItemPopupButton{kLowerPanel.x + 571, kLowerPanel.y + 30, 30, 30};
constexpr int kPcMacroMenuEntries = 7;  // Record, Add, Delete, Rename, Open..., Save as..., Add file...
// The recorder's OK button (template 376) in the recorder window.
constexpr Control kRecorderOk{500, 545, 80, 35};

struct StoredItem {
  int32_t type, data1, data2, data3;
};
struct StoredMacro {
  std::u16string name;
  std::vector<StoredItem> items;
};

// The macros of a .mac file (count, then name, nine properties, repeat word, item count, items).
std::vector<StoredMacro> ReadMacFile(const std::filesystem::path& path) {
  std::vector<StoredMacro> macros;
  std::ifstream in(path, std::ios::binary);
  int32_t n = 0;
  if (!in.read(reinterpret_cast<char*>(&n), 4)) return macros;
  for (int32_t i = 0; i < n && i < 1000; ++i) {
    char16_t name[256] = {};
    int32_t props[10] = {};
    int32_t m = 0;
    if (!in.read(reinterpret_cast<char*>(name), 512) || !in.read(reinterpret_cast<char*>(props), 40) ||
        !in.read(reinterpret_cast<char*>(&m), 4) || m < 0 || m > 10000)
      break;
    StoredMacro macro{name, std::vector<StoredItem>(static_cast<size_t>(m))};
    if (!in.read(reinterpret_cast<char*>(macro.items.data()), static_cast<std::streamsize>(16 * m))) break;
    macros.push_back(macro);
  }
  return macros;
}

class MacroRecordFlow : public MainWindowFlow {};

TEST_F(MacroRecordFlow, RecordCtrlCAndAWithTheHotKey) {
  auto main = OpenMainWindow();
  ASSERT_TRUE(main);
  ASSERT_TRUE(WaitForFirstPage(main->id)) << "the read-back opened no page";
  const Control whole{0, 0, main->width, main->height};
  ASSERT_TRUE(ClickAndWaitForChange(main->id, kPageMacro, whole, "page macro"));

  // The PC-macro menu: its first entry "Record".
  ASSERT_TRUE(session->Click(main->id, kMacroPopupButton.CentreX(), kMacroPopupButton.CentreY()));
  const auto menu = NewTopLevel(main->id, "the PC macro menu");
  ASSERT_TRUE(menu);
  const int row = menu->height / kPcMacroMenuEntries;
  ASSERT_TRUE(session->Click(menu->id, menu->width / 2, row / 2));
  const auto recorder = session->WaitForWindow("MACRO REC", 10s);
  ASSERT_TRUE(recorder) << "the recorder did not open";
  ASSERT_TRUE(session->Screen().WaitForSettledPicture(recorder->id, 10s));
  EXPECT_FALSE(session->Screenshot(recorder->id, "recorder").empty());

  ASSERT_TRUE(session->Keys("F9"));
  // The strip's clock ticks every 100 ms: its picture never settles, so it is looked for by title.
  std::optional<TopWindow> strip;
  XScreen::WaitUntil(
      [&] {
        const auto windows = session->Screen().Visible("REC STATUS");
        if (!windows.empty()) strip = windows.back();
        return strip.has_value();
      },
      10s);
  ASSERT_TRUE(strip) << "the status strip did not come up";
  XScreen::WaitUntil([] { return false; }, 500ms);
  EXPECT_FALSE(session->Screenshot(strip->id, "strip").empty());
  // Ctrl+C as separate presses and releases: a chord typed with "key ctrl+c" may reach the
  // X server with the releases in either order.
  session->Note("keys ctrl+c a");
  ASSERT_EQ(RunCommand({"xdotool", "keydown", "ctrl", "keydown", "c", "keyup", "c", "keyup", "ctrl", "key", "a"},
                       session->ProgramEnvironment(), 10s)
                .status,
            0);
  ASSERT_TRUE(session->Keys("F9"));
  EXPECT_TRUE(session->WaitForUnmapped(strip->id, 10s)) << "the strip stayed after the stop";
  ASSERT_TRUE(session->Screen().WaitForSettledPicture(recorder->id, 10s));
  EXPECT_FALSE(session->Screenshot(recorder->id, "recorded").empty());
  ASSERT_TRUE(session->Click(recorder->id, kRecorderOk.CentreX(), kRecorderOk.CentreY()));
  ASSERT_TRUE(session->WaitForUnmapped(recorder->id, 10s));

  const auto macFile = session->Home() / "Documents" / "Tandrel Vrel" / "BraksoMacro.mac";
  std::vector<StoredMacro> macros;
  ASSERT_TRUE(XScreen::WaitUntil(
      [&] {
        macros = ReadMacFile(macFile);
        return !macros.empty();
      },
      10s))
      << "no macro in " << macFile;
  // The page shows the new macro with its items; the item menu offers the editing commands.
  ASSERT_TRUE(session->Screen().WaitForSettledPicture(main->id, 10s, 300ms));
  EXPECT_FALSE(session->Screenshot(main->id, "macro-page-with-items").empty());
  ASSERT_TRUE(session->Click(main->id, kItemPopupButton.CentreX(), kItemPopupButton.CentreY()));
  const auto itemMenu = NewTopLevel(main->id, "the item menu");
  ASSERT_TRUE(itemMenu);
  ASSERT_TRUE(session->Screen().WaitForSettledPicture(itemMenu->id, 10s));
  EXPECT_FALSE(session->Screenshot(itemMenu->id, "item-menu").empty());
  ASSERT_TRUE(session->Keys("Escape"));

  const StoredMacro& macro = macros.back();
  EXPECT_EQ(macro.name, u"Macro Rec. 1");
  // The key items (pauses between them are left out): virtual-key code | scan code << 16.
  std::vector<std::pair<int32_t, int32_t>> keys;
  for (const StoredItem& item : macro.items)
    if (item.type == 1) keys.emplace_back(item.data1, item.data2);
  const int32_t ctrl = 0x11 | 0x1D << 16, c = 0x43 | 0x2E << 16, a = 0x41 | 0x1E << 16;
  EXPECT_EQ(keys, (std::vector<std::pair<int32_t, int32_t>>{{ctrl, 1}, {c, 1}, {c, 2}, {ctrl, 2}, {a, 1}, {a, 2}}));
  ASSERT_FALSE(macro.items.empty());
  EXPECT_EQ(macro.items.front().type, 0);
}

}  // namespace
}  // namespace tv::e2e
