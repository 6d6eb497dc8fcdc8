// The main window's message map: messages reach the handlers that own them (most handlers are
// tested by what they do, beside their subsystems); and the bookkeeping of handlers still to be
// built (PendingHandler).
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

// Stand-ins for handlers still to be built.
void UnbuiltHandler() { PendingHandler(); }
BOOL UnbuiltQuery() { return PendingHandler<BOOL>(); }
CString UnbuiltText() { return PendingHandler<CString>(); }

TEST(PendingHandler, CountsCallsAndNamesTheCaller) {
  ResetPendingHandlerCalls();
  EXPECT_EQ(GetPendingHandlerCalls(), 0);
  EXPECT_STREQ(GetLastPendingHandler(), "");

  UnbuiltHandler();
  EXPECT_EQ(GetPendingHandlerCalls(), 1);
  EXPECT_NE(std::string(GetLastPendingHandler()).find("UnbuiltHandler"), std::string::npos);

  // A stub with a result gives the empty value.
  EXPECT_FALSE(UnbuiltQuery());
  EXPECT_TRUE(UnbuiltText().IsEmpty());
  EXPECT_NE(std::string(GetLastPendingHandler()).find("UnbuiltText"), std::string::npos);
  EXPECT_EQ(GetPendingHandlerCalls(), 3);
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

TEST_F(MainWindowRouting, TheRateButtonsReachTheirHandlers) {
  // Each rate handler lights its own button and disables it (the record and the keyboard have
  // the rate already, so nothing is sent).
  m_pDlg->m_bConnected = 1;
  const BYTE codes[RATE_BUTTON_COUNT] = {1, 2, 4, 8};
  for (int i = 0; i < RATE_BUTTON_COUNT; ++i) {
    g_Settings.Patch([&](SettingsImage& rec) { rec.byPollingRate = codes[i]; });
    m_pDlg->m_nPollingRate = codes[i];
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
