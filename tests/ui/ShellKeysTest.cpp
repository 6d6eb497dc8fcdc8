// The skinned pages' key filter: which key presses lose their code and what the page is told.
#include <gtest/gtest.h>

#include "ui/ShellKeys.h"

namespace {

TEST(PageKeys, PressesOfTheClosingKeysLoseTheirCodeAndTheRestStay) {
  struct Case {
    UINT message;
    WPARAM vk;
    PageKey expected;
  };
  const Case cases[] = {
      {WM_KEYDOWN, VK_RETURN, PageKey::Neutralised}, {WM_KEYDOWN, VK_ESCAPE, PageKey::Neutralised},
      {WM_KEYDOWN, VK_SPACE, PageKey::Neutralised},  {WM_SYSKEYDOWN, VK_LWIN, PageKey::Neutralised},
      {WM_KEYDOWN, VK_RWIN, PageKey::Neutralised},   {WM_KEYDOWN, VK_F1, PageKey::F1},
      {WM_SYSKEYDOWN, VK_F1, PageKey::F1},           {WM_SYSKEYDOWN, VK_MENU, PageKey::Alt},
      {WM_KEYDOWN, VK_MENU, PageKey::Alt},           {WM_KEYDOWN, 'A', PageKey::Other},
      {WM_KEYDOWN, VK_DELETE, PageKey::Other},       {WM_KEYUP, VK_ESCAPE, PageKey::Other},
      {WM_CHAR, VK_SPACE, PageKey::Other},           {WM_SYSKEYUP, VK_MENU, PageKey::Other},
  };
  for (const Case& c : cases) {
    MSG msg{};
    msg.message = c.message;
    msg.wParam = c.vk;
    EXPECT_EQ(NeutralisePageKeys(&msg), c.expected) << std::hex << c.message << " " << c.vk;
    EXPECT_EQ(msg.wParam, c.expected == PageKey::Other ? c.vk : 0u) << std::hex << c.message << " " << c.vk;
  }
  EXPECT_EQ(NeutralisePageKeys(nullptr), PageKey::Other);
}

}  // namespace
