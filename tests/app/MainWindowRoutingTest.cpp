// The main window's message map: each message reaches the handler that owns it. Handlers that
// are not built yet count their calls (PendingHandler), so a table of messages can check where
// each one lands.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/BraksoWareDlg.h"
#include "app/PendingHandler.h"
#include "keys/GlobalObjects.h"
#include "keys/RegisteredMessages.h"
#include "platform/mfc/AppProfile.h"
#include "profiles/SettingsImages.h"
#include "support/PrivateUserFolders.h"

namespace {

TEST(PendingHandler, CountsCallsAndNamesTheCaller) {
  ResetPendingHandlerCalls();
  EXPECT_EQ(GetPendingHandlerCalls(), 0);
  EXPECT_STREQ(GetLastPendingHandler(), "");

  CBraksoWareDlg dlg(nullptr);
  dlg.OnBnClickedResetall();
  EXPECT_EQ(GetPendingHandlerCalls(), 1);
  EXPECT_NE(std::string(GetLastPendingHandler()).find("OnBnClickedResetall"), std::string::npos);

  // A stub with a result gives the empty value.
  CString strText = u"left alone";
  EXPECT_FALSE(dlg.GetRemapText(3, strText));
  EXPECT_EQ(dlg.FindRemapKey(), 0);
  EXPECT_FALSE(dlg.ShowKeyAssign(3, strText));
  EXPECT_TRUE(dlg.FormatAssignText().IsEmpty());
  EXPECT_EQ(GetPendingHandlerCalls(), 5);
  ResetPendingHandlerCalls();
  EXPECT_EQ(GetPendingHandlerCalls(), 0);
}

class MainWindowRouting : public ::testing::Test {
 protected:
  void SetUp() override {
    SetAppProfileKey(u"Tandrel Vrel", u"Tandrel Vrel");
    m_pGlobals = std::make_unique<CGlobalObjects>();  // registers the colour-picker messages
    m_pDlg = std::make_unique<CBraksoWareDlg>(nullptr);
    ASSERT_TRUE(m_pDlg->Create(CBraksoWareDlg::IDD, nullptr));
  }
  void TearDown() override {
    m_pDlg->DestroyWindow();
    m_pDlg.reset();
    m_pGlobals.reset();
  }

  tv::test::PrivateUserFolders m_folders;
  std::unique_ptr<CGlobalObjects> m_pGlobals;
  std::unique_ptr<CBraksoWareDlg> m_pDlg;
};

TEST_F(MainWindowRouting, MessagesReachTheirHandlers) {
  struct Case {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    const char* handler;
  };
  const Case cases[] = {
      // (The timer dispatcher, the read-back and the profile writer are tested with the
      // keyboard: tests/device/. The profile page's commands and list notifications are
      // tested by what they do: tests/profiles/.)
      // Commands posted between windows and by workers.
      {WM_COMMAND, ID_TRAY_FWUPDATE, 0, "OnFwupdate"},
      {WM_COMMAND, ID_FACTORYRESET, 0, "OnFactoryreset"},
      {WM_COMMAND, IDC_RESET_ALL, 0, "OnBnClickedResetall"},
      {WM_COMMAND, IDC_APPLY, 0, "OnBnClickedApply"},
      // Families over command ranges, at both ends and between the parts of a split range.
      {WM_COMMAND, 1111, 0, "OnBnClickedFunction"},
      {WM_COMMAND, 1130, 0, "OnBnClickedFunction"},
      {WM_COMMAND, 1142, 0, "OnBnClickedKnobButton"},
      {WM_COMMAND, 32811, 0, "OnWaveMode"},
      {WM_COMMAND, 32884, 0, "OnWaveMode"},
      {WM_COMMAND, ID_WAVE_OFF, 0, "OnWaveOff"},
      {WM_COMMAND, 32817, 0, "OnKeyTouchMode"},
      {WM_COMMAND, 32823, 0, "OnKeyTouchMode"},
      {WM_COMMAND, 32850, 0, "OnSideLedMode"},
      {WM_COMMAND, 32830, 0, "OnBottomLedMode"},
      {WM_COMMAND, 32861, 0, "OnPresetMode"},
      {WM_COMMAND, ID_PRESET_OFF, 0, "OnPresetOff"},
      {WM_COMMAND, ID_KNOB_SCROLL, 0, "OnKnobScroll"},
      {WM_COMMAND, ID_KEY_VALUE_86, 0, "OnMenuKeyValue86"},
      // Control notifications.
      {WM_HSCROLL, SB_ENDSCROLL, 0, "OnHScroll"},
      // The hexagon table's registered messages.
      {WM_XCOLORPICKER_SELCHANGE, 0x00FF00, IDC_COLOR_HEXAGON, "OnColorPickerSelChange"},
      {WM_XCOLORPICKER_SELENDOK, 0x00FF00, IDC_COLOR_HEXAGON, "OnColorPickerSelEndOk"},
  };
  for (const Case& c : cases) {
    ResetPendingHandlerCalls();
    m_pDlg->SendMessage(c.message, c.wParam, c.lParam);
    EXPECT_EQ(GetPendingHandlerCalls(), 1) << c.handler;
    EXPECT_NE(std::string(GetLastPendingHandler()).find(std::string("CBraksoWareDlg::") + c.handler), std::string::npos)
        << "expected " << c.handler << ", reached " << GetLastPendingHandler();
  }
}

TEST_F(MainWindowRouting, TheRateButtonsReachTheirHandlers) {
  // Each rate handler lights its own button and disables it (the rate is already set, so
  // nothing is sent).
  m_pDlg->m_bConnected = 1;
  const BYTE codes[RATE_BUTTON_COUNT] = {1, 2, 4, 8};
  for (int i = 0; i < RATE_BUTTON_COUNT; ++i) {
    g_Settings.Patch([&](SettingsImage& rec) { rec.byPollingRate = codes[i]; });
    m_pDlg->SendMessage(WM_COMMAND, IDC_RATE_1000 + i, 0);
    for (int j = 0; j < RATE_BUTTON_COUNT; ++j)
      EXPECT_EQ(m_pDlg->m_btnRate[j].IsWindowEnabled() != FALSE, i != j) << i << " " << j;
  }
  m_pDlg->m_bConnected = 0;
}

TEST_F(MainWindowRouting, TheInertButtonsDoNothing) {
  ResetPendingHandlerCalls();
  for (UINT nId : {IDC_BACK_SIDE_LED, IDC_BACK_ALL, IDC_SET_LED_NUM}) m_pDlg->SendMessage(WM_COMMAND, nId, 0);
  m_pDlg->SendMessage(WM_CONTEXTMENU, 0, 0);
  EXPECT_EQ(GetPendingHandlerCalls(), 0);
}

}  // namespace
