// The main window as its page tests use it: created with its child pages as the start-up leaves
// them, clicks on its buttons, and the keyboard's presence as the connection sets it.
#pragma once

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "mainwindow/AssignWnd.h"
#include "mainwindow/BraksoWareDlg.h"
#include "mainwindow/FrontLed.h"
#include "mainwindow/KeyboardSelect.h"
#include "mainwindow/MacroDlg.h"
#include "mainwindow/MainWindowGlobals.h"
#include "mainwindow/PollingrateDlg.h"
#include "mainwindow/Setting.h"
#include "platform/mfc/AppProfile.h"
#include "support/PrivateUserFolders.h"

inline bool HasVisibleStyle(const CWnd* pWnd) {
  return pWnd && pWnd->GetSafeHwnd() && (::GetWindowLongW(pWnd->GetSafeHwnd(), GWL_STYLE) & WS_VISIBLE) != 0;
}
inline bool HasVisibleStyle(HWND hWnd) { return hWnd && (::GetWindowLongW(hWnd, GWL_STYLE) & WS_VISIBLE) != 0; }

template <class Page>
void EnsurePage(Page*& pPage, CWnd* pParent) {
  if (pPage) return;
  pPage = new Page(pParent);
  pPage->Create(Page::IDD, pParent);
  pPage->ShowWindow(SW_HIDE);
}

// A main window with its child pages, as the start-up leaves it; the page buttons and palette
// categories carry their two looks.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetAppProfileKey(u"Tandrel Vrel", u"Tandrel Vrel");
    m_pDlg = new CBraksoWareDlg(nullptr);
    ASSERT_TRUE(m_pDlg->Create(CBraksoWareDlg::IDD, nullptr));
    EnsurePage(g_pAssignWnd, m_pDlg);
    EnsurePage(g_pFrontLed, m_pDlg);
    EnsurePage(g_pMacroDlg, m_pDlg);
    EnsurePage(g_pPollingrateDlg, m_pDlg);
    EnsurePage(g_pKeyboardSelect, m_pDlg);
    if (!g_pSetting) {
      g_pSetting = new CSetting(m_pDlg);
      g_pSetting->Create(CSetting::IDD, m_pDlg);
      g_pSetting->SetWindowPos(nullptr, 335, 530, 1140, 350, SWP_NOZORDER | SWP_NOACTIVATE);
      g_pSetting->ShowWindow(SW_HIDE);
    }
    for (CGdipButton* pButton : {&m_pDlg->m_btnPageAssign, &m_pDlg->m_btnPageColor, &m_pDlg->m_btnPageMacro,
                                 &m_pDlg->m_btnPagePolling, &m_pDlg->m_btnPageSetting, &m_pDlg->m_btnLedOn,
                                 &m_pDlg->m_btnSideLed, &m_pDlg->m_btnKeyTouch, &m_pDlg->m_btnPreSetMode}) {
      pButton->m_bHasAltImage = TRUE;
    }
    for (int i = 0; i < 5; ++i) m_pDlg->m_btnFunction[i].m_bHasAltImage = TRUE;
    tv::test::PumpPending();
  }
  void TearDown() override {
    if (m_pDlg) {
      m_pDlg->DestroyWindow();
      delete m_pDlg;
    }
    g_bMacroModified = FALSE;
    g_vecSelectedKeys.clear();
  }

  // A click on a main-window button as its notification reaches the window.
  void Click(UINT nId) {
    m_pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED),
                        reinterpret_cast<LPARAM>(::GetDlgItem(m_pDlg->m_hWnd, static_cast<int>(nId))));
  }
  bool Enabled(UINT nId) { return ::IsWindowEnabled(::GetDlgItem(m_pDlg->m_hWnd, static_cast<int>(nId))) != FALSE; }
  bool Shown(UINT nId) { return HasVisibleStyle(::GetDlgItem(m_pDlg->m_hWnd, static_cast<int>(nId))); }
  void Connect(bool bConnected) {
    m_pDlg->m_bConnected = bConnected ? 1 : 0;
    m_pDlg->EnableControls(bConnected ? TRUE : FALSE);
  }
  bool TimerWasRunning(UINT_PTR nId) { return ::KillTimer(m_pDlg->m_hWnd, nId) != FALSE; }

  tv::test::PrivateUserFolders m_folders;
  CBraksoWareDlg* m_pDlg = nullptr;
};

