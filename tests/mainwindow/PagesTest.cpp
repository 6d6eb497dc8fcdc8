// The main window's page switching, its mode captions and popup menus, and the settings window
// with its six pages: what each page shows and enables with and without a keyboard, the menus'
// items in order, the caption tables at and beyond their ends, the tabs, the program settings,
// the language choice, the version page and the web pages. Every page and tab is saved as a
// picture in the test artifacts.
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "CloseMessageBoxAsUser.h"
#include "MainWindowPagesFixture.h"
#include "UiTestSupport.h"
#include "UiToolkitSupport.h"
#include "platform/desktop/FileDialogs.h"
#include "mainwindow/BraksoWareDlg.h"
#include "mainwindow/DownloadDlg.h"
#include "mainwindow/DownloadUpdater.h"
#include "mainwindow/FeedbackDlg.h"
#include "mainwindow/HomepageDlg.h"
#include "mainwindow/LanguageDlg.h"
#include "mainwindow/MainWindowGlobals.h"
#include "mainwindow/ModeCaptions.h"
#include "mainwindow/PopupMenus.h"
#include "mainwindow/ProgramSetting.h"
#include "device/ServerSettings.h"
#include "mainwindow/Setting.h"
#include "mainwindow/VersionInfoDlg.h"
#include "mainwindow/WebPages.h"
#include "platform/desktop/Shell.h"
#include "mainwindow/AssignWnd.h"
#include "mainwindow/KeyboardSelect.h"
#include "mainwindow/PollingrateDlg.h"
#include "mainwindow/FrontLed.h"
#include "mainwindow/MacroDlg.h"
#include "macros/MacroModel.h"
#include "profiles/SettingsImages.h"
#include "platform/mfc/AppProfile.h"
#include "platform/win32/files/Registry.h"
#include "platform/win32/files/Resources.h"
#include "support/PrivateUserFolders.h"
#include "ui/CustomMessageBox.h"
#include "ui/MenuXPItem.h"

namespace {

namespace fs = std::filesystem;
using tv::test::PumpPending;
using tv::test::PumpUntil;

std::string Utf8(const CString& s) { return s.ToUtf8(); }

// ---- page switching --------------------------------------------------------------------------

struct PageCase {
  const char* name;
  UINT nButton;
  int nPage;
  bool bConnected;
  CWnd* (*child)();
  bool bEmptiesKeySelection;
  // The page buttons' enabled state afterwards, in page order.
  std::array<bool, 5> enabled;
};

CWnd* AssignPage() { return g_pAssignWnd; }
CWnd* ColorPage() { return g_pFrontLed; }
CWnd* MacroPage() { return g_pMacroDlg; }
CWnd* PollingPage() { return g_pPollingrateDlg; }
CWnd* SettingPage() { return g_pSetting; }

constexpr std::array<bool, 5> kAllBut(int n) {
  std::array<bool, 5> a{true, true, true, true, true};
  a[static_cast<std::size_t>(n)] = false;
  return a;
}
constexpr std::array<bool, 5> kNone{false, false, false, false, false};

TEST_F(MainWindowTest, EachPageShowsItsChildSelectsItsButtonAndForgetsTheKeySelection) {
  const PageCase cases[] = {
      {"assignment, keyboard", 1004, kPageAssign, true, AssignPage, true, kAllBut(0)},
      {"assignment, none", 1004, kPageAssign, false, AssignPage, true, kAllBut(0)},
      {"COLOR, keyboard", 1005, kPageColor, true, ColorPage, true, kAllBut(1)},
      {"COLOR, none", 1005, kPageColor, false, ColorPage, true, kAllBut(1)},
      {"MACRO, keyboard", 1003, kPageMacro, true, MacroPage, false, kAllBut(2)},
      {"MACRO, none", 1003, kPageMacro, false, MacroPage, false, kAllBut(2)},
      {"polling rate, keyboard", 1081, kPagePolling, true, PollingPage, false, kAllBut(3)},
      // Without a keyboard the removal left every page button disabled, and so they stay.
      {"polling rate, none", 1081, kPagePolling, false, PollingPage, false, kNone},
      {"SETTING, keyboard", 1080, kPageSetting, true, SettingPage, false, kAllBut(4)},
      {"SETTING, none", 1080, kPageSetting, false, SettingPage, false, kAllBut(4)},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.name);
    Connect(c.bConnected);
    g_vecSelectedKeys = {3, 4, 5};
    m_pDlg->m_nSelKey = 7;
    m_pDlg->m_bKeyPickerShown = 1;
    g_strKeyInfoText = u"Q: Calculator";

    Click(c.nButton);

    EXPECT_EQ(m_pDlg->m_nCurPage, c.nPage);
    for (int nPage = 0; nPage < 5; ++nPage) {
      EXPECT_EQ(Enabled(kPageButtonIds[nPage]), c.enabled[nPage]) << "page button " << kPageButtonIds[nPage];
    }
    for (CWnd* pChild : {AssignPage(), ColorPage(), MacroPage(), PollingPage(), SettingPage()}) {
      EXPECT_EQ(HasVisibleStyle(pChild), pChild == c.child()) << "child of page " << c.nPage;
    }
    EXPECT_FALSE(HasVisibleStyle(g_pKeyboardSelect));
    EXPECT_EQ(m_pDlg->m_nSelKey, -1);
    EXPECT_EQ(m_pDlg->m_bKeyPickerShown, 0);
    EXPECT_TRUE(g_strKeyInfoText.IsEmpty());
    EXPECT_EQ(g_vecSelectedKeys.empty(), c.bEmptiesKeySelection);
    const CGdipButton* buttons[] = {&m_pDlg->m_btnPageAssign, &m_pDlg->m_btnPageColor, &m_pDlg->m_btnPageMacro,
                                    &m_pDlg->m_btnPagePolling, &m_pDlg->m_btnPageSetting};
    for (int nPage = 0; nPage < 5; ++nPage) {
      EXPECT_EQ(buttons[nPage]->m_bToggled != FALSE, nPage == c.nPage) << "look of page button " << nPage;
    }
    const COLORREF crSelected = c.nPage == kPageMacro ? RGB(0xE7, 0xFF, 0xFF) : RGB(0xFF, 0xFF, 0xFF);
    EXPECT_EQ(buttons[c.nPage]->m_crCaption, crSelected);
    PumpPending();
    TimerWasRunning(IDT_UPDATE_CHECK_DELAY);
    TimerWasRunning(IDT_LED_READBACK);
  }
}

TEST_F(MainWindowTest, RemovingTheKeyboardEndsOnThePollingPageWithEveryPageButtonDisabled) {
  Connect(true);
  Click(1005);
  ASSERT_EQ(m_pDlg->m_nCurPage, kPageColor);
  // What the connection does when the keyboard goes.
  Connect(false);
  m_pDlg->PostMessage(WM_COMMAND, IDC_PAGE_POLLING, 0);
  ASSERT_TRUE(PumpUntil([&] { return m_pDlg->m_nCurPage == kPagePolling; }));
  for (UINT nId : kPageButtonIds) EXPECT_FALSE(Enabled(nId)) << nId;
  EXPECT_TRUE(HasVisibleStyle(g_pPollingrateDlg));
}

TEST_F(MainWindowTest, AssignmentPageShowsOnlyTheDisabledCategoriesWithDefaultSelected) {
  Click(1004);
  for (int i = 0; i < FUNCTION_BUTTON_COUNT; ++i) {
    const bool bCategory = i < 5;
    EXPECT_EQ(HasVisibleStyle(&m_pDlg->m_btnFunction[i]), bCategory) << kFunctionButtonIds[i];
    EXPECT_FALSE(m_pDlg->m_btnFunction[i].IsWindowEnabled()) << kFunctionButtonIds[i];
  }
  EXPECT_EQ(m_pDlg->m_bFuncButtonsEnabled, 0);
  EXPECT_TRUE(m_pDlg->m_btnFunction[0].m_bToggled);
  EXPECT_EQ(m_pDlg->m_btnFunction[0].m_crCaption, RGB(0xE4, 0xE4, 0xE6));
  for (int i = 1; i < 5; ++i) EXPECT_FALSE(m_pDlg->m_btnFunction[i].m_bToggled);
  EXPECT_TRUE(Shown(IDC_DEFAULT));
  EXPECT_EQ(g_pAssignWnd->m_nSelectMode, 0);
  EXPECT_EQ(g_pAssignWnd->m_nClickKey, -1);
  // Another page hides the palette again.
  Click(1003);
  for (int i = 0; i < FUNCTION_BUTTON_COUNT; ++i) EXPECT_FALSE(HasVisibleStyle(&m_pDlg->m_btnFunction[i]));
  EXPECT_FALSE(Shown(IDC_DEFAULT));
}

TEST_F(MainWindowTest, ColorPageShowsTheSpeedSliderExceptForTheEffectWithoutSpeed) {
  struct Case {
    int nKind, nMode;
    bool bSlider;
  } cases[] = {{2, 10, false}, {2, 9, true}, {2, 1, true}, {3, 10, true}, {3, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.nKind << " mode " << c.nMode);
    m_pDlg->m_nEffectKind = c.nKind;
    m_pDlg->m_nEffectMode = c.nMode;
    Click(1003);
    Click(1005);
    EXPECT_EQ(Shown(IDC_SLIDER_LED_SPEED), c.bSlider);
    EXPECT_TRUE(Shown(IDC_SLIDER_LED_BRIGHTNESS));
    EXPECT_FALSE(Shown(IDC_SLIDER_LED_VALUE_B));
    EXPECT_EQ(g_pAssignWnd->m_nSelectMode, 1);
  }
}

TEST_F(MainWindowTest, ColorPageWithTheLedsOffOffersOnlyTheOnButton) {
  m_pDlg->m_bLedOn = 0;
  Click(1005);
  EXPECT_TRUE(Shown(IDC_LED_ON));
  EXPECT_TRUE(Enabled(IDC_LED_ON));
  EXPECT_FALSE(m_pDlg->m_btnLedOn.m_bToggled);
  for (UINT nId : {IDC_WAVE, IDC_KEY_LED, IDC_KEY_MASK, IDC_KEY_MASK_CLEAR, IDC_KEY_TOUCH, IDC_SIDE_LED, IDC_PRESET_MODE}) {
    EXPECT_FALSE(Shown(nId)) << nId;
  }
  m_pDlg->m_bLedOn = 1;
  Click(1005);
  for (UINT nId : {IDC_LED_ON, IDC_WAVE, IDC_KEY_LED, IDC_KEY_MASK, IDC_KEY_TOUCH, IDC_SIDE_LED, IDC_PRESET_MODE}) {
    EXPECT_TRUE(Shown(nId)) << nId;
  }
  EXPECT_TRUE(m_pDlg->m_btnLedOn.m_bToggled);
  EXPECT_FALSE(Shown(IDC_FRONT_LED));
  EXPECT_FALSE(Shown(IDC_BACK_SIDE_LED));
}

TEST_F(MainWindowTest, ColorPageReadsTheKeyColoursBackOnlyWithAKeyboardLitAndNoWave) {
  struct Case {
    bool bConnected;
    int bLedOn;
    BYTE byRecordKind;
    bool bTimer;
    int bCompare;
  } cases[] = {{true, 1, 3, true, 1}, {true, 1, 2, false, 1}, {true, 0, 3, false, 1}, {false, 1, 3, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bConnected << c.bLedOn << int(c.byRecordKind));
    Connect(c.bConnected);
    m_pDlg->m_bLedOn = c.bLedOn;
    m_pDlg->m_bCompareColors = 0;
    g_Settings.Patch([&](SettingsImage& rec) { rec.byEffectKind = c.byRecordKind; });
    Click(1005);
    EXPECT_EQ(TimerWasRunning(IDT_LED_READBACK), c.bTimer);
    EXPECT_EQ(m_pDlg->m_bCompareColors, c.bCompare);
  }
}

TEST_F(MainWindowTest, SettingPageChecksForUpdatesOnlyWithADownloadServer) {
  Click(1080);
  EXPECT_FALSE(TimerWasRunning(IDT_UPDATE_CHECK_DELAY));
  AppProfileWriteString(kServerSection, kDownloadServerEntry, u"https://updates.example.org");
  Click(1004);
  Click(1080);
  EXPECT_TRUE(TimerWasRunning(IDT_UPDATE_CHECK_DELAY));
}

TEST_F(MainWindowTest, MacroPageAsksBeforeReadingTheFileOverUnsavedEdits) {
  const fs::path dir(m_folders.Home());
  struct Case {
    const char* name;
    bool bModified;
    int nAnswer;       // IDOK or IDCANCEL; 0: no box expected
    bool bSavePossible;
    bool bReloaded;
    bool bSaved;
  } cases[] = {
      {"nothing unsaved: no question", false, 0, true, true, false},
      {"OK saves, then reads", true, IDOK, true, true, true},
      {"Cancel drops the edits", true, IDCANCEL, true, true, false},
      {"a failed save keeps the edits", true, IDOK, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = c.bSavePossible ? dir / "macros.mac" : dir / "missing" / "macros.mac";
    fs::remove(file);
    g_pMacroDlg->m_strMacroFile = CString::FromUtf8(file.string());
    g_bMacroModified = c.bModified ? TRUE : FALSE;
    bool bAsked = false;
    if (c.nAnswer) {
      tv::platform::PostToUiThread([&] {
        ASSERT_TRUE(PumpUntil([] { return g_pCustomMessageBox && g_pCustomMessageBox->m_hWnd; }));
        bAsked = Utf8(g_pCustomMessageBox->m_strMessage) == "Your data has been changed. Do you want to save it?";
        CWnd& button = c.nAnswer == IDOK ? static_cast<CWnd&>(g_pCustomMessageBox->m_btnOK)
                                         : static_cast<CWnd&>(g_pCustomMessageBox->m_btnCancel);
        g_pCustomMessageBox->PostMessage(WM_COMMAND, MAKEWPARAM(c.nAnswer, BN_CLICKED),
                                         reinterpret_cast<LPARAM>(button.m_hWnd));
      });
    }
    // A reload fills the page's list from the macros in memory (the file, when it could be read).
    g_vecMacros = {MacroRecord::CreateNew(u"Kept")};
    g_pMacroDlg->m_lstMacros.DeleteAllItems();
    Click(1003);
    EXPECT_EQ(bAsked, c.nAnswer != 0);
    const bool bReloaded = g_pMacroDlg->m_lstMacros.GetItemCount() == 1;
    EXPECT_EQ(bReloaded, c.bReloaded);
    EXPECT_EQ(fs::exists(file), c.bSaved);
    if (c.bSaved) {
      EXPECT_FALSE(g_bMacroModified);
    }
    if (!c.bReloaded) {
      EXPECT_TRUE(g_bMacroModified);
    }
    EXPECT_TRUE(HasVisibleStyle(g_pMacroDlg));
  }
}

TEST_F(MainWindowTest, ScreenshotsOfTheFivePages) {
  Connect(true);
  m_pDlg->SetWindowPos(nullptr, 0, 0, 1500, 960, SWP_NOZORDER | SWP_NOACTIVATE);
  m_pDlg->ShowWindow(SW_SHOW);
  const std::pair<UINT, const char*> pages[] = {
      {1004, "main_page_assign"}, {1005, "main_page_color"}, {1003, "main_page_macro"},
      {1081, "main_page_polling"}, {1080, "main_page_setting"}};
  for (const auto& [nId, name] : pages) {
    Click(nId);
    PumpPending();
    m_pDlg->UpdateWindow();
    EXPECT_FALSE(tv::test::SaveScreenshot(m_pDlg->m_hWnd, name).empty()) << name;
  }
  TimerWasRunning(IDT_LED_READBACK);
}

// ---- captions ----------------------------------------------------------------------------

TEST(ModeCaptionTables, TextsAtAndBeyondTheEnds) {
  struct Case {
    CString (*text)(int);
    int n;
    const char* expected;
  } cases[] = {
      {SideLedCaptionText, 0, "RED"},           {SideLedCaptionText, 10, "FLOW DOWN TO TOP"},
      {SideLedCaptionText, 11, "Turn off"},     {SideLedCaptionText, 12, ""},
      {SideLedCaptionText, -1, ""},             {KeyTouchCaptionText, 0, "One key"},
      {KeyTouchCaptionText, 5, "Lightning"},    {KeyTouchCaptionText, 6, "Turn off"},
      {KeyTouchCaptionText, 7, ""},             {KeyTouchCaptionText, -1, ""},
      {StaticPresetCaptionText, 0, "STATIC PRESET 1"}, {StaticPresetCaptionText, 6, "STATIC PRESET 7"},
      {StaticPresetCaptionText, 7, ""},         {StaticPresetCaptionText, 0x80, ""},
      {RgbEffectCaptionText, 0, ""},            {RgbEffectCaptionText, 1, "RGB EFFECT 1"},
      {RgbEffectCaptionText, 10, "RGB EFFECT 10"}, {RgbEffectCaptionText, 11, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8(c.text(c.n)), c.expected) << c.n;
}

// One numbering from the menu to the caption: the effect an item stores is the one the caption
// then names, and the slider goes only for the effect that has no speed.
TEST(ModeCaptionTables, MenuItemsCaptionsAndSpeedAgree) {
  for (const MenuEntry& entry : RgbEffectMenuEntries()) {
    const int n = RgbEffectOfCommand(entry.nCommand);
    if (n == 0) continue;  // "Turn off"
    std::string menuText = Utf8(LoadModeText(entry.text));
    menuText.erase(menuText.find('&'), 1);
    EXPECT_EQ(Utf8(RgbEffectCaptionText(n)), menuText);
    EXPECT_EQ(EffectHasSpeed(EFFECT_KIND_WAVE, n), n != 10);
  }
  for (const MenuEntry& entry : PresetMenuEntries()) {
    const int n = PresetOfCommand(entry.nCommand);
    if (n < 0) continue;
    std::string menuText = Utf8(LoadModeText(entry.text));  // "PRESET &n"
    menuText.erase(menuText.find('&'), 1);
    EXPECT_EQ(Utf8(StaticPresetCaptionText(n)), "STATIC " + menuText);
  }
  EXPECT_EQ(RgbEffectOfCommand(32809), 1);
  EXPECT_EQ(RgbEffectOfCommand(32884), 10);
  EXPECT_EQ(RgbEffectOfCommand(32889), 0);
}

TEST_F(MainWindowTest, CaptionSettersLabelTheirButtonsAndLeaveOutOfRangeValuesAlone) {
  struct Case {
    const char* name;
    int* pMember;
    int nValue;
    void (CBraksoWareDlg::*setter)();
    CGdipButton* pButton;
    const char* label;  // nullptr: unchanged
    bool bSelected;
  };
  CBraksoWareDlg& d = *m_pDlg;
  const Case cases[] = {
      {"side 0", &d.m_nSideLedMode, 0, &CBraksoWareDlg::SetSideLedCaption, &d.m_btnSideLed, "RED", true},
      {"side 11", &d.m_nSideLedMode, 11, &CBraksoWareDlg::SetSideLedCaption, &d.m_btnSideLed, "Turn off", false},
      {"side 12", &d.m_nSideLedMode, 12, &CBraksoWareDlg::SetSideLedCaption, &d.m_btnSideLed, nullptr, true},
      {"touch 2", &d.m_nTouchEffectMode, 2, &CBraksoWareDlg::SetKeyTouchCaption, &d.m_btnKeyTouch, "Around", true},
      {"touch 6", &d.m_nTouchEffectMode, 6, &CBraksoWareDlg::SetKeyTouchCaption, &d.m_btnKeyTouch, "Turn off", false},
      {"touch -1", &d.m_nTouchEffectMode, -1, &CBraksoWareDlg::SetKeyTouchCaption, &d.m_btnKeyTouch, nullptr, true},
      {"preset 0", &d.m_nEffectMode, 0, &CBraksoWareDlg::SetStaticPresetCaption, &d.m_btnPreSetMode, "STATIC PRESET 1",
       true},
      {"preset off", &d.m_nEffectMode, 0x83, &CBraksoWareDlg::SetStaticPresetCaption, &d.m_btnPreSetMode, nullptr,
       true},
      {"effect 3", &d.m_nEffectMode, 3, &CBraksoWareDlg::SetRgbEffectCaption, &d.m_btnWave, "RGB EFFECT 3", false},
      {"effect 10", &d.m_nEffectMode, 10, &CBraksoWareDlg::SetRgbEffectCaption, &d.m_btnWave, "RGB EFFECT 10", false},
      {"effect 11", &d.m_nEffectMode, 11, &CBraksoWareDlg::SetRgbEffectCaption, &d.m_btnWave, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.pButton->m_strLabel = u"before";
    *c.pMember = c.nValue;
    (d.*c.setter)();
    EXPECT_EQ(Utf8(c.pButton->m_strLabel), c.label ? c.label : "before");
    if (c.setter == &CBraksoWareDlg::SetRgbEffectCaption) {
      EXPECT_FALSE(d.m_btnPreSetMode.m_bToggled);  // the effect replaces the preset
    } else {
      EXPECT_EQ(c.pButton->m_bToggled != FALSE, c.bSelected);
    }
    if (c.label) {
      CRect rcClient;
      c.pButton->GetClientRect(&rcClient);
      EXPECT_EQ(c.pButton->m_rcLabel.left, rcClient.left + 20);
      EXPECT_EQ(c.pButton->m_nTextFormat, static_cast<UINT>(DT_VCENTER | DT_SINGLELINE));
      EXPECT_EQ(c.pButton->m_lfLabel.lfHeight, 24);
    }
  }
}

TEST_F(MainWindowTest, SpeedSliderFollowsTheEffectCaptionOnTheColorPage) {
  Click(1005);
  struct Case {
    bool bPreset;  // else an RGB effect
    int nMode;
    bool bSlider;
  } steps[] = {{false, 10, false},
               {false, 3, true},
               {false, 10, false},
               {false, 12, false},  // out of range: untouched
               {true, 2, true}};
  CBraksoWareDlg& dlg = *m_pDlg;
  for (const Case& c : steps) {
    dlg.m_nEffectMode = c.nMode;
    if (c.bPreset) {
      dlg.SetStaticPresetCaption();
    } else {
      dlg.SetRgbEffectCaption();
    }
    EXPECT_EQ(Shown(IDC_SLIDER_LED_SPEED), c.bSlider) << c.nMode;
  }
}

TEST_F(MainWindowTest, CaptionChangesFromAWorkerRunOnTheUiThread) {
  m_pDlg->m_btnSideLed.m_strLabel = u"before";
  m_pDlg->m_nSideLedMode = 7;
  std::thread worker([this] { m_pDlg->SetSideLedCaption(); });
  worker.join();
  // The UI thread was waiting in join(): the button is untouched until it runs its queue.
  EXPECT_EQ(Utf8(m_pDlg->m_btnSideLed.m_strLabel), "before");
  ASSERT_TRUE(PumpUntil([&] { return Utf8(m_pDlg->m_btnSideLed.m_strLabel) == "FLOW CW"; }));
}

// ---- popup menus ---------------------------------------------------------------------------

using MenuList = std::vector<std::pair<UINT, std::string>>;

MenuList ItemsOf(HMENU hMenu) {
  MenuList items;
  const int n = ::GetMenuItemCount(hMenu);
  for (int i = 0; i < n; ++i) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_ID | MIIM_DATA | MIIM_FTYPE | MIIM_SUBMENU;
    ::GetMenuItemInfoW(hMenu, static_cast<UINT>(i), TRUE, &info);
    const CMenuXPItem* pItem = CMenuXPItem::FromItemData(info.dwItemData);
    items.emplace_back(info.hSubMenu ? 0u : info.wID, pItem ? Utf8(pItem->m_strText) : "?");
  }
  return items;
}

TEST_F(MainWindowTest, EachMenuBuilderListsItsItemsInOrder) {
  struct Case {
    const char* name;
    CMenuXP* (CBraksoWareDlg::*builder)();
    int nLayout;
    MenuList expected;
  };
  const Case cases[] = {
      {"side LED", &CBraksoWareDlg::BuildSideLedMenu, 0,
       {{32853, "Turn off"}, {32837, "&RED"}, {32838, "&GREEN"}, {32839, "&BLUE"}, {32840, "RED &ORANGE"},
        {32841, "&YELLOW GREEN"}, {32842, "BLUE &PURPLE"}, {32843, "&WHITE"}, {32844, "FLOW &CW"},
        {32850, "&FLOW CCW"}, {32851, "FLOW &TOP TO DOWN"}, {32852, "FLOW &DOWN TO TOP"}}},
      {"preset", &CBraksoWareDlg::BuildPresetMenu, 0,
       {{32890, "&Turn off"}, {32855, "PRESET &1"}, {32856, "PRESET &2"}, {32857, "PRESET &3"}, {32858, "PRESET &4"},
        {32859, "PRESET &5"}, {32860, "PRESET &6"}, {32861, "PRESET &7"}}},
      {"RGB effect", &CBraksoWareDlg::BuildRgbEffectMenu, 0,
       {{32889, "Turn off"}, {32809, "RGB EFFECT &1"}, {32810, "RGB EFFECT &2"}, {32811, "RGB EFFECT &3"},
        {32812, "RGB EFFECT &4"}, {32813, "RGB EFFECT &5"}, {32814, "RGB EFFECT &6"}, {32815, "RGB EFFECT &7"},
        {32882, "RGB EFFECT &8"}, {32883, "RGB EFFECT &9"}, {32884, "RGB EFFECT 1&0"}}},
      {"key touch", &CBraksoWareDlg::BuildKeyTouchMenu, 0,
       {{32823, "Turn off"}, {32817, "One key"}, {32824, "One key long"}, {32819, "Around"}, {32820, "Split"},
        {32821, "Spear"}, {32822, "Lightning"}}},
      {"profile", &CBraksoWareDlg::BuildProfileMenu, 0, {{32893, "Rename"}, {32888, "Delete"}}},
      {"bottom LED", &CBraksoWareDlg::BuildBottomLedMenu, 0,
       {{32826, "Fixed"}, {32827, "Flow"}, {32828, "Breath"}, {32829, "Random color"}, {32830, "Color rotation"}}},
      {"wheel", &CBraksoWareDlg::BuildWheelMenu, 0,
       {{32876, "Volume"}, {32877, "Prev / Next"}, {32878, "Monitor Brightness"}, {32879, "Keyboard Brightness"},
        {32880, "Scroll"}}},
      {"key count, US", &CBraksoWareDlg::BuildKeyCountMenu, 0, {{32834, "87KEY"}, {32835, "84KEY"}, {32836, "86KEY"}}},
      {"key count, UK", &CBraksoWareDlg::BuildKeyCountMenu, 1, {{32834, "88KEY"}, {32835, "85KEY"}, {32836, "87KEY"}}},
      {"key count, KR", &CBraksoWareDlg::BuildKeyCountMenu, 2, {{32834, "88KEY"}, {32835, "85KEY"}, {32836, "87KEY"}}},
      {"wave mode", &CBraksoWareDlg::BuildWaveModeMenu, 0,
       {{32806, "&LED ON"}, {0, "WAVE MODE"}, {32806, "&KEY LED"}, {32807, "KEY &MASK"}}},
      {"tray", &CBraksoWareDlg::BuildTrayMenu, 0,
       {{32771, "&Show"}, {32803, "Always on top"}, {32774, "&Autorun"}, {32772, "&Exit..."}, {32786, "&Factory Reset"}}},
  };
  CBraksoWareDlg& dlg = *m_pDlg;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dlg.m_nLayout = c.nLayout;
    CMenuXP* pBar = (dlg.*c.builder)();
    ASSERT_NE(pBar, nullptr);
    EXPECT_EQ(pBar, g_pPopupMenuBar);
    // The outer menu holds one popup, "&FILE", which is the item menu.
    EXPECT_EQ(ItemsOf(pBar->GetSafeHmenu()), (MenuList{{0, "&FILE"}}));
    EXPECT_EQ(::GetSubMenu(pBar->GetSafeHmenu(), 0), g_pPopupMenu->GetSafeHmenu());
    EXPECT_EQ(ItemsOf(g_pPopupMenu->GetSafeHmenu()), c.expected);
    // No two items of a menu answer the same key: each underlines a letter of its own.
    std::set<char> mnemonics;
    for (const auto& [id, text] : c.expected) {
      const std::size_t at = text.find('&');
      if (at == std::string::npos || at + 1 >= text.size()) continue;
      const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(text[at + 1])));
      EXPECT_TRUE(mnemonics.insert(key).second) << "\"" << text << "\" underlines a letter another item underlines";
    }
    if (c.builder == &CBraksoWareDlg::BuildWaveModeMenu) {
      MenuList waves;
      for (int n = 1; n <= 7; ++n) waves.emplace_back(32808 + n, "&WAVE " + std::to_string(n));
      EXPECT_EQ(ItemsOf(::GetSubMenu(g_pPopupMenu->GetSafeHmenu(), 1)), waves);
    }
    DeletePopupMenus();
    EXPECT_EQ(g_pPopupMenuBar, nullptr);
    EXPECT_EQ(g_pPopupMenu, nullptr);
  }
}

// The popups of the COLOR page, the knob and the key count mark the current choice, and only
// it: the record's effect, the members' side light, key touch, knob and key-count variant.
TEST_F(MainWindowTest, EachChoiceMenuMarksTheCurrentChoice) {
  struct Case {
    const char* name;
    std::function<void(CBraksoWareDlg&)> set;
    CMenuXP* (CBraksoWareDlg::*builder)();
    UINT nMarked;  // 0: no item marked
  };
  const auto effect = [](int nKind, int nMode) {
    return [=](CBraksoWareDlg&) {
      g_Settings.Patch([=](SettingsImage& r) {
        r.byEffectKind = static_cast<BYTE>(nKind);
        r.byEffectMode = static_cast<BYTE>(nMode);
      });
    };
  };
  const Case cases[] = {
      {"side light blue", [](CBraksoWareDlg& d) { d.m_nSideLedMode = 2; }, &CBraksoWareDlg::BuildSideLedMenu, 32839},
      {"side light flow ccw", [](CBraksoWareDlg& d) { d.m_nSideLedMode = 8; }, &CBraksoWareDlg::BuildSideLedMenu, 32850},
      {"side light off", [](CBraksoWareDlg& d) { d.m_nSideLedMode = 11; }, &CBraksoWareDlg::BuildSideLedMenu, 32853},
      {"key touch split", [](CBraksoWareDlg& d) { d.m_nTouchEffectMode = 3; }, &CBraksoWareDlg::BuildKeyTouchMenu, 32820},
      {"key touch off", [](CBraksoWareDlg& d) { d.m_nTouchEffectMode = 6; }, &CBraksoWareDlg::BuildKeyTouchMenu, 32823},
      {"preset 3", effect(3, 2), &CBraksoWareDlg::BuildPresetMenu, 32857},
      {"preset off", effect(3, 0x82), &CBraksoWareDlg::BuildPresetMenu, 32890},
      {"preset during a wave", effect(2, 4), &CBraksoWareDlg::BuildPresetMenu, 0},
      {"wave 4", effect(2, 4), &CBraksoWareDlg::BuildRgbEffectMenu, 32812},
      {"wave 9", effect(2, 9), &CBraksoWareDlg::BuildRgbEffectMenu, 32883},
      {"no wave", effect(4, 0), &CBraksoWareDlg::BuildRgbEffectMenu, 32889},
      {"knob scroll", [](CBraksoWareDlg& d) { d.m_nKnobFunction = 4; }, &CBraksoWareDlg::BuildWheelMenu, 32880},
      {"knob volume", [](CBraksoWareDlg& d) { d.m_nKnobFunction = 0; }, &CBraksoWareDlg::BuildWheelMenu, 32876},
      {"86 keys", [](CBraksoWareDlg& d) { d.m_nSizeVariant = 2; }, &CBraksoWareDlg::BuildKeyCountMenu, 32836},
  };
  CBraksoWareDlg& dlg = *m_pDlg;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set(dlg);
    (dlg.*c.builder)();
    std::vector<UINT> marked;
    const HMENU hMenu = g_pPopupMenu->GetSafeHmenu();
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i)
      if (::GetMenuState(hMenu, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED)
        marked.push_back(::GetMenuItemID(hMenu, i));
    EXPECT_EQ(marked, c.nMarked ? std::vector<UINT>{c.nMarked} : std::vector<UINT>{});
    DeletePopupMenus();
  }
}

TEST_F(MainWindowTest, TrayMenuListsTheUpdatesThatAreKnown) {
  m_pDlg->m_bNewSw = 1;
  m_pDlg->m_bNewFw = 1;
  m_pDlg->BuildTrayMenu();
  const MenuList items = ItemsOf(g_pPopupMenu->GetSafeHmenu());
  ASSERT_GE(items.size(), 2u);
  EXPECT_EQ(items[0].first, ID_TRAY_SWUPDATE);
  EXPECT_EQ(items[1].first, ID_TRAY_FWDOWNLOAD);
  DeletePopupMenus();
}

TEST_F(MainWindowTest, ATrackedMenuIsDeletedAfterwardsAndItsCommandArrives) {
  m_pDlg->ShowWindow(SW_SHOW);
  CMenuXP* pBar = m_pDlg->BuildProfileMenu();
  // Choose the last item, "Delete", from inside the menu's loop.
  tv::platform::PostToUiThread([] {
    ASSERT_TRUE(PumpUntil([] { return QApplication::activePopupWidget() != nullptr; }));
    for (int key : {int(Qt::Key_Up), int(Qt::Key_Return)}) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(QApplication::activePopupWidget(), &press);
    }
  });
  // "Delete" asks about the right-clicked profile; the question is read and left with No.
  m_pDlg->m_listProfile.InsertItem(0, u"Gone");
  m_pDlg->m_nMenuProfile = 0;
  // (The box runs its own loop: a timer, which fires inside it, reads and closes it.)
  std::string asked;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&asked] {
    if (!asked.empty() || !g_pCustomMessageBox || !g_pCustomMessageBox->m_hWnd) return;
    asked = g_pCustomMessageBox->m_strMessage.ToUtf8();
    tv::test::CloseMessageBoxAsUser();
  });
  answer.start(20);
  TrackBuiltPopupMenu(pBar, m_pDlg, 100, 100);
  EXPECT_EQ(g_pPopupMenuBar, nullptr);
  EXPECT_EQ(g_pPopupMenu, nullptr);
  ASSERT_TRUE(PumpUntil([&asked] { return !asked.empty() && g_pCustomMessageBox == nullptr; }));
  EXPECT_EQ(asked, "Do you really want to delete the profile \"Gone\"?");
  EXPECT_EQ(m_pDlg->m_listProfile.GetItemCount(), 1);
}

// ---- the settings window -------------------------------------------------------------------

TEST_F(MainWindowTest, SettingsWindowOpensOnTheProgramTabAndSwitchesTabs) {
  Click(1080);
  ASSERT_TRUE(PumpUntil([] { return HasVisibleStyle(g_pProgramSetting); }));
  CWnd* pages[] = {g_pProgramSetting, g_pLanguageDlg, g_pHomepageDlg, g_pVersionInfoDlg, g_pDownloadDlg, g_pFeedbackDlg};
  const char* names[] = {"program", "language", "homepage", "version", "manual", "feedback"};
  const char* labels[] = {"Program Setting", "Language", "Brakso Homepage", "Version Information", "Keyboard Manual",
                          "FeedBack"};
  // The tab order the user clicks: every tab, then back to the first.
  for (int nTab : {0, 1, 2, 3, 4, 5, 0}) {
    SCOPED_TRACE(names[nTab]);
    if (nTab != 0 || g_pSetting->GetCurrentTab() != 0) {
      g_pSetting->SendMessage(WM_COMMAND, MAKEWPARAM(kSettingTabs[nTab].nId, BN_CLICKED),
                              reinterpret_cast<LPARAM>(g_pSetting->TabButton(nTab).m_hWnd));
    }
    EXPECT_EQ(g_pSetting->GetCurrentTab(), nTab);
    for (int i = 0; i < SETTING_TAB_COUNT; ++i) {
      const CGdipButton& tab = g_pSetting->TabButton(i);
      EXPECT_EQ(HasVisibleStyle(pages[i]), i == nTab) << names[i];
      EXPECT_EQ(tab.m_bToggled != FALSE, i == nTab) << names[i];
      EXPECT_EQ(const_cast<CGdipButton&>(tab).IsWindowEnabled() != FALSE, i != nTab) << names[i];
      const COLORREF crSelected = i == kTabFeedback ? RGB(0xFF, 0xFF, 0xFF) : RGB(0xE4, 0xE4, 0xE6);
      EXPECT_EQ(tab.m_crCaption, i == nTab ? crSelected : RGB(0x62, 0x62, 0x6C)) << names[i];
      EXPECT_EQ(Utf8(tab.m_strLabel), labels[i]);
      EXPECT_EQ(tab.m_lfLabel.lfHeight, 28);
    }
  }
  // The last tab chosen is the one shown on the next visit.
  g_pSetting->ShowTab(kTabVersion);
  Click(1004);
  Click(1080);
  EXPECT_TRUE(HasVisibleStyle(g_pVersionInfoDlg));
  TimerWasRunning(IDT_UPDATE_CHECK_DELAY);
}

TEST_F(MainWindowTest, ScreenshotsOfTheSixTabs) {
  for (UINT nPng : {472u, 473u, 497u, 504u, 523u}) ASSERT_FALSE(tv::platform::FindPngResource(nPng).empty()) << nPng;
  // The window at the skin's size, as the start-up makes it.
  m_pDlg->SetWindowPos(nullptr, 0, 0, 1500, 960, SWP_NOZORDER | SWP_NOACTIVATE);
  m_pDlg->ShowWindow(SW_SHOW);
  Click(1080);
  m_pDlg->m_bConnected = 1;
  m_pDlg->m_dwFwVersion = 0x10205;
  const char* names[] = {"setting_tab_program", "setting_tab_language", "setting_tab_homepage",
                         "setting_tab_version", "setting_tab_manual",   "setting_tab_feedback"};
  for (int nTab = 0; nTab < SETTING_TAB_COUNT; ++nTab) {
    g_pSetting->ShowTab(nTab);
    PumpPending();
    g_pSetting->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpPending();
    EXPECT_FALSE(tv::test::SaveScreenshot(g_pSetting->m_hWnd, names[nTab]).empty()) << names[nTab];
  }
}

// ---- program settings ------------------------------------------------------------------------

std::string AutorunEntry() {
  HKEY hKey = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Microsoft\\Windows\\CurrentVersion\\Run", 0, KEY_READ, &hKey) !=
      ERROR_SUCCESS)
    return {};
  WCHAR sz[520] = {};
  DWORD cb = sizeof(sz), type = 0;
  const LSTATUS status = RegQueryValueExW(hKey, u"Tandrel Vrel", nullptr, &type, reinterpret_cast<LPBYTE>(sz), &cb);
  RegCloseKey(hKey);
  return status == ERROR_SUCCESS ? CString(sz).ToUtf8() : std::string();
}

void ClickPageButton(CWnd* pPage, CGdipButton& button) {
  pPage->SendMessage(WM_COMMAND, MAKEWPARAM(button.GetDlgCtrlID(), BN_CLICKED), reinterpret_cast<LPARAM>(button.m_hWnd));
}

TEST_F(MainWindowTest, AutorunSwitchWritesAndRemovesTheEntryAndShowsWhatItHolds) {
  CProgramSetting& page = *g_pProgramSetting;
  g_pSetting->ShowTab(kTabProgram);
  ASSERT_EQ(AutorunEntry(), "");
  EXPECT_FALSE(page.m_btnAutorunOn.m_bToggled);

  ClickPageButton(&page, page.m_btnAutorunOn);
  const std::string entry = AutorunEntry();
  ASSERT_FALSE(entry.empty());
  EXPECT_EQ(entry.front(), '"');
  EXPECT_NE(entry.find("\" /hide"), std::string::npos);
  EXPECT_EQ(entry.substr(entry.size() - 6), " /hide");
  EXPECT_TRUE(page.m_btnAutorunOn.m_bToggled);
  EXPECT_EQ(page.m_bAutorun, 1);

  ClickPageButton(&page, page.m_btnAutorunOn);
  EXPECT_EQ(AutorunEntry(), "");
  EXPECT_FALSE(page.m_btnAutorunOn.m_bToggled);

  // An entry made elsewhere shows when the tab comes into view again.
  HKEY hKey = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Microsoft\\Windows\\CurrentVersion\\Run", 0, nullptr, 0,
                            KEY_WRITE, nullptr, &hKey, nullptr),
            ERROR_SUCCESS);
  const CString strValue(u"\"/opt/tv/tandrel-vrel\" /hide");
  RegSetValueExW(hKey, u"Tandrel Vrel", 0, REG_SZ, reinterpret_cast<const BYTE*>(strValue.GetString()),
                 static_cast<DWORD>((strValue.GetLength() + 1) * 2));
  RegCloseKey(hKey);
  g_pSetting->ShowTab(kTabLanguage);
  g_pSetting->ShowTab(kTabProgram);
  EXPECT_TRUE(page.m_btnAutorunOn.m_bToggled);
  ClickPageButton(&page, page.m_btnAutorunOn);
  EXPECT_EQ(AutorunEntry(), "");
}

TEST_F(MainWindowTest, AutorunSwitchStaysOffWhenTheEntryCannotBeWritten) {
  CProgramSetting& page = *g_pProgramSetting;
  // The autostart folder cannot be made: a file has its name.
  const fs::path autostart = fs::path(m_folders.AutostartFile()).parent_path();
  fs::remove_all(autostart);
  std::ofstream(autostart) << "in the way";
  ClickPageButton(&page, page.m_btnAutorunOn);
  fs::remove(autostart);
  EXPECT_EQ(AutorunEntry(), "");
  EXPECT_FALSE(page.m_btnAutorunOn.m_bToggled);
  EXPECT_EQ(page.m_bAutorun, 0);
}

TEST_F(MainWindowTest, MinimiseSwitchWritesOneAndZeroInTurn) {
  CProgramSetting& page = *g_pProgramSetting;
  EXPECT_FALSE(page.m_btnMinOn.m_bToggled);
  for (int expected : {1, 0, 1}) {
    ClickPageButton(&page, page.m_btnMinOn);
    EXPECT_EQ(AppProfileGetInt(u"Tandrel Vrel", u"Min", -1), static_cast<UINT>(expected));
    EXPECT_EQ(page.m_btnMinOn.m_bToggled != FALSE, expected == 1);
  }
  EXPECT_FALSE(HasVisibleStyle(&page.m_btnAutorunOff));
  EXPECT_FALSE(HasVisibleStyle(&page.m_btnMinOff));
}

// ---- language --------------------------------------------------------------------------------

TEST(LanguagePage, OffersEnglishOnlyAndKeepsTheChoiceWithEnglishTexts) {
  struct Case {
    int nStored;  // -1: absent
    bool bEnglishEnabled;
  } cases[] = {{-1, false}, {0, false}, {2, true}, {7, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nStored);
    tv::test::PrivateUserFolders folders;
    SetAppProfileKey(u"Tandrel Vrel", u"Tandrel Vrel");
    if (c.nStored >= 0) AppProfileWriteInt(u"Tandrel Vrel", u"Language", c.nStored);
    tv::test::HostWindow host;
    ASSERT_TRUE(host.CreateHost(1140, 350));
    CSetting setting(&host);
    ASSERT_TRUE(setting.Create(CSetting::IDD, &host));
    CLanguageDlg& page = *g_pLanguageDlg;
    EXPECT_TRUE(HasVisibleStyle(&page.m_btnLanguage[0]));
    for (int i = 1; i < LANGUAGE_COUNT; ++i) EXPECT_FALSE(HasVisibleStyle(&page.m_btnLanguage[i]));
    EXPECT_EQ(page.m_btnLanguage[0].IsWindowEnabled() != FALSE, c.bEnglishEnabled);
    EXPECT_EQ(page.m_btnLanguage[0].m_bToggled != FALSE, !c.bEnglishEnabled);
    if (c.bEnglishEnabled) {
      ClickPageButton(&page, page.m_btnLanguage[0]);
      EXPECT_EQ(AppProfileGetInt(u"Tandrel Vrel", u"Language", -1), 0u);
      EXPECT_FALSE(page.m_btnLanguage[0].IsWindowEnabled());
    }
    // Another language is stored as chosen; the texts stay English.
    page.ChooseLanguage(3);
    EXPECT_EQ(AppProfileGetInt(u"Tandrel Vrel", u"Language", -1), 3u);
    setting.SetTabTexts();
    EXPECT_EQ(Utf8(setting.TabButton(kTabLanguage).m_strLabel), "Language");
    setting.DestroyWindow();
    EXPECT_EQ(g_pLanguageDlg, nullptr);
    host.DestroyWindow();
  }
}

// ---- version page ----------------------------------------------------------------------------

TEST(VersionLines, ProgramAsBeforeAndFirmwareWithADotBeforeEachPart) {
  EXPECT_EQ(Utf8(ProgramVersionLine(0x10307)), "Tandrel Vrel 1.37");
  EXPECT_EQ(Utf8(FirmwareVersionLine(0x10005)), "FW 1.0.5");
  EXPECT_EQ(Utf8(FirmwareVersionLine(0x10200)), "FW 1.2.0");
  EXPECT_EQ(Utf8(FirmwareVersionLine(0x1020A)), "FW 1.2.10");
  EXPECT_EQ(Utf8(FirmwareVersionLine(0)), "FW 0.0.0");
}

TEST_F(MainWindowTest, VersionPageOffersTheUpdatesThatApply) {
  struct Case {
    const char* name;
    int bNewSw, bNewFw, bConnected, bLdrom;
    bool bSwButton, bFwButton;
  } cases[] = {
      {"nothing announced, no keyboard", 0, 0, 0, 0, false, false},
      {"new program", 1, 0, 0, 0, true, false},
      {"new firmware", 0, 1, 0, 0, false, true},
      {"keyboard connected: a firmware file can be put on it", 0, 0, 1, 0, false, true},
      {"an update runs", 0, 0, 1, 1, false, false},
  };
  CVersionInfoDlg& page = *g_pVersionInfoDlg;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_pDlg->m_bNewSw = c.bNewSw;
    m_pDlg->m_bNewFw = c.bNewFw;
    m_pDlg->m_bConnected = c.bConnected;
    m_pDlg->m_bLdromMode = c.bLdrom;
    g_pSetting->ShowTab(kTabManual);
    g_pSetting->ShowTab(kTabVersion);
    EXPECT_EQ(HasVisibleStyle(&page.m_btnSwUpdate), c.bSwButton);
    EXPECT_EQ(page.m_btnSwUpdate.IsWindowEnabled() != FALSE, c.bSwButton);
    EXPECT_EQ(HasVisibleStyle(&page.m_btnFwUpdate), c.bFwButton);
    EXPECT_EQ(page.m_btnFwUpdate.IsWindowEnabled() != FALSE, c.bFwButton);
  }
  // The buttons hand the update to the main window. With no newer firmware announced the
  // firmware update asks for the file to put on the keyboard (cancelled here).
  m_pDlg->m_bNewFw = 0;
  bool bAsked = false;
  tv::desktop::SetFileDialogHook([&](const tv::desktop::FileDialogRequest& req) {
    bAsked = req.kind == tv::desktop::FileDialogRequest::Kind::Open;
    return tv::desktop::FileDialogAnswer{};
  });
  ClickPageButton(&page, page.m_btnFwUpdate);
  EXPECT_TRUE(PumpUntil([&] { return bAsked; }));
  tv::desktop::SetFileDialogHook(nullptr);
  EXPECT_EQ(m_pDlg->m_bLdromMode, 0);
  // The program's update opens the download dialog; Esc closes it again.
  bool bDialogSeen = false;
  QTimer escape;
  escape.setInterval(5);
  QObject::connect(&escape, &QTimer::timeout, [&] {
    if (!g_pDownloadUpdater || !g_pDownloadUpdater->GetSafeHwnd()) return;
    bDialogSeen = true;
    tv::test::Key(g_pDownloadUpdater->m_hWnd, Qt::Key_Escape);
  });
  escape.start();
  ClickPageButton(&page, page.m_btnSwUpdate);
  ASSERT_TRUE(PumpUntil([&] { return bDialogSeen && !g_pDownloadUpdater; }));
}

// ---- web pages -------------------------------------------------------------------------------

class WebPageTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    m_dir = fs::path(m_folders.Home());
    m_opener = m_dir / "opener";
    // Each start leaves its argument in a file of its own.
    fs::create_directories(m_dir / "calls");
    std::ofstream(m_opener) << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << (m_dir / "calls").string()
                            << "/$$.tmp\" && mv \"" << (m_dir / "calls").string() << "/$$.tmp\" \""
                            << (m_dir / "calls").string() << "/$$\"\n";
    fs::permissions(m_opener, fs::perms::owner_all);
    ::setenv("TANDREL_VREL_OPENER", m_opener.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("TANDREL_VREL_OPENER");
    MainWindowTest::TearDown();
  }
  std::string WaitForCalls(int nCalls) {
    std::vector<std::string> calls;
    PumpUntil([&] {
      calls.clear();
      for (const auto& entry : fs::directory_iterator(m_dir / "calls")) {
        if (entry.path().extension() == ".tmp") continue;
        std::ifstream in(entry.path());
        std::stringstream s;
        s << in.rdbuf();
        calls.push_back(s.str());
      }
      return static_cast<int>(calls.size()) >= nCalls;
    }, 60000);
    std::string text;
    for (const std::string& call : calls) text += call + "\n";
    return text;
  }
  fs::path m_dir, m_opener;
};

// With no browser to start (no opener, or one that fails), a link is not silent: the program's
// message box tells the user and shows the address, so it can be opened by hand.
TEST_F(WebPageTest, ALinkNothingCanOpenShowsItsAddress) {
  AppProfileWriteString(kServerSection, kWebHostEntry, u"https://web.example.net");
  const fs::path failing = m_dir / "failing-opener";
  std::ofstream(failing) << "#!/bin/sh\nexit 4\n";
  fs::permissions(failing, fs::perms::owner_all);
  TellWhenNothingOpens();
  struct Case {
    const char* what;
    std::string opener;
  } cases[] = {{"no opener installed", (m_dir / "no-such-opener").string()}, {"opener finds no browser", failing.string()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::setenv("TANDREL_VREL_OPENER", c.opener.c_str(), 1);
    std::string told;
    QTimer reader;
    QObject::connect(&reader, &QTimer::timeout, [&told] {
      if (!told.empty() || !g_pCustomMessageBox || !g_pCustomMessageBox->m_hWnd) return;
      told = g_pCustomMessageBox->m_strMessage.ToUtf8();
      tv::test::SaveScreenshot(g_pCustomMessageBox->m_hWnd, "link-without-browser");
      tv::test::CloseMessageBoxAsUser();
    });
    reader.start(20);
    ClickPageButton(g_pFeedbackDlg, g_pFeedbackDlg->m_btnLink);
    ASSERT_TRUE(PumpUntil([&told] { return !told.empty() && g_pCustomMessageBox == nullptr; }, 60000));
    EXPECT_EQ(told, "No web browser could be started. Please open this address:\n"
                    "https://web.example.net/pages/contact-us/");
  }
  tv::desktop::SetOpenFailureHandler(nullptr);
  EXPECT_EQ(OpenFailureText(u"/home/u/Downloads").ToUtf8(), "No file manager could be started. The folder is:\n/home/u/Downloads");
}

TEST_F(WebPageTest, EachLinkButtonOpensItsPageOnTheWebHost) {
  AppProfileWriteString(kServerSection, kWebHostEntry, u"https://web.example.net");
  for (CLinkPage* pPage : {static_cast<CLinkPage*>(g_pHomepageDlg), static_cast<CLinkPage*>(g_pDownloadDlg),
                           static_cast<CLinkPage*>(g_pFeedbackDlg)}) {
    ClickPageButton(pPage, pPage->m_btnLink);
    EXPECT_FALSE(HasVisibleStyle(&pPage->m_link));
  }
  // The browser starts run side by side, so their order is not the clicks'.
  std::vector<std::string> opened;
  std::stringstream lines(WaitForCalls(3));
  for (std::string line; std::getline(lines, line);) opened.push_back(line);
  std::sort(opened.begin(), opened.end());
  EXPECT_EQ(opened, (std::vector<std::string>{
                        "https://web.example.net/",
                        "https://web.example.net/installation-guide/qx4410zt-brakso-tandrel-gaming-keyboard",
                        "https://web.example.net/pages/contact-us/",
                    }));
  // The hidden hyperlinks carry the addresses the pages were made with (the default host then).
  EXPECT_EQ(Utf8(g_pFeedbackDlg->m_link.m_strURL), "https://www.tandrel-vrel.example/pages/contact-us");
  EXPECT_EQ(Utf8(g_pDownloadDlg->m_link.m_strURL), "https://www.tandrel-vrel.example/");
  EXPECT_EQ(Utf8(g_pHomepageDlg->m_link.m_strURL), "https://www.tandrel-vrel.example/");
}

}  // namespace
