// The main window's message map: messages reach the handlers that own them (most handlers are
// tested by what they do, beside their subsystems).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "mainwindow/BraksoWareDlg.h"
#include "keys/GlobalObjects.h"
#include "keys/RegisteredMessages.h"
#include "platform/mfc/AppProfile.h"
#include "profiles/SettingsImages.h"
#include "support/PrivateUserFolders.h"
#include "ui/CustomMessageBox.h"

namespace {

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
  const auto before = g_Settings.Snapshot();
  const int nPage = m_pDlg->m_nCurPage;
  for (UINT nId : {IDC_BACK_SIDE_LED, IDC_BACK_ALL, IDC_SET_LED_NUM}) m_pDlg->SendMessage(WM_COMMAND, nId, 0);
  m_pDlg->SendMessage(WM_CONTEXTMENU, 0, 0);
  const auto after = g_Settings.Snapshot();
  EXPECT_EQ(std::memcmp(before.get(), after.get(), sizeof *before), 0);
  EXPECT_EQ(m_pDlg->m_nCurPage, nPage);
  EXPECT_EQ(g_pCustomMessageBox, nullptr);
}

}  // namespace
