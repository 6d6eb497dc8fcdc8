// The keyboard pictures of the key-assignment page: the assignment picture on every picture code
// (hit tests against the key geometry, hover and click transitions, the knob menu and its click
// guard), the key-combination picker (toggle, six-key limit, the record it builds, never one for
// the knob) and the on-screen keyboard (ticks, limit, physical keys). The pictures are saved in the
// test artifacts.
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CloseMessageBoxAsUser.h"
#include "UiTestSupport.h"
#include "UiToolkitSupport.h"
#include "mainwindow/BraksoWareDlg.h"
#include "mainwindow/MainWindowGlobals.h"
#include "mainwindow/AssignWnd.h"
#include "assign/Keyboard.h"
#include "mainwindow/KeyboardSelect.h"
#include "mainwindow/PageTexts.h"
#include "keys/GlobalObjects.h"
#include "keys/KeyGeometry.h"
#include "keys/KeyLabels.h"
#include "platform/desktop/RawInput.h"
#include "platform/internal/win32/user/WindowCapture.h"
#include "platform/mfc/AppProfile.h"
#include "support/PrivateUserFolders.h"
#include "ui/CustomMessageBox.h"

namespace {

using tv::test::PumpPending;
using tv::test::PumpUntil;

constexpr int kKeyA = 59, kKeyS = 60, kKeyC = 77, kKeyLeftCtrl = 91, kKeyLeftShift = 74;

// Closes every message box of the program as it opens and keeps its text.
class BoxWatcher {
 public:
  BoxWatcher() {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      if (!g_pCustomMessageBox || !g_pCustomMessageBox->m_hWnd || g_pCustomMessageBox->m_hWnd == m_hLast) return;
      m_hLast = g_pCustomMessageBox->m_hWnd;
      texts.push_back(g_pCustomMessageBox->m_strMessage.ToUtf8());
      tv::test::CloseMessageBoxAsUser();
    });
    m_timer.start(10);
  }
  std::vector<std::string> texts;

 private:
  QTimer m_timer;
  HWND m_hLast = nullptr;
};

// The main window, with the commands its pages post to it noted instead of run.
class ObservedMainWindow : public CBraksoWareDlg {
 public:
  using CBraksoWareDlg::CBraksoWareDlg;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND && lParam == 0) {
      const UINT nId = LOWORD(wParam);
      if (nId == 1004 || nId == 1143 || nId == 1144 || (nId >= 32876 && nId <= 32880)) {
        commands.push_back(nId);
        return 0;
      }
    }
    if (message == WM_TIMER) timers.push_back(wParam);
    return CBraksoWareDlg::WindowProc(message, wParam, lParam);
  }
  std::vector<UINT> commands;
  std::vector<WPARAM> timers;
};

template <class Page>
void CreatePage(Page*& pPage, CWnd* pParent, int x, int y, int cx, int cy) {
  pPage = new Page(pParent);
  pPage->Create(Page::IDD, pParent);
  pPage->SetWindowPos(nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
  pPage->ShowWindow(SW_HIDE);
}

template <class Page>
void DestroyPage(Page*& pPage) {
  if (!pPage) return;
  pPage->DestroyWindow();
  delete pPage;
  pPage = nullptr;
}

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }
LPARAM AtCentre(const KeyRect& rc) { return At(rc.CentreX(), rc.CentreY()); }

class AssignPictures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    CGlobalObjectSlots rows;
    FillKeyboardGlobalSlots(rows);
    FillMainWindowGlobalSlots(rows);
    s_pGlobals = new CGlobalObjects(rows);
  }
  static void TearDownTestSuite() {
    delete s_pGlobals;
    s_pGlobals = nullptr;
  }

  void SetUp() override {
    SetAppProfileKey(u"Tandrel Vrel", u"Tandrel Vrel");
    m_pDlg = new ObservedMainWindow(nullptr);
    ASSERT_TRUE(m_pDlg->Create(CBraksoWareDlg::IDD, nullptr));
    DestroyPage(g_pAssignWnd);
    DestroyPage(g_pKeyboardSelect);
    CreatePage(g_pAssignWnd, m_pDlg, 394, 100, 1010, 327);
    CreatePage(g_pKeyboardSelect, m_pDlg, 615, 561, 614, 199);
    g_pAssignWnd->ShowWindow(SW_SHOW);
    g_vecSelectedKeys.clear();
    g_vecRemapKeyMarks.clear();
    PumpPending();
    m_pDlg->commands.clear();
  }
  void TearDown() override {
    DestroyPage(g_pAssignWnd);
    DestroyPage(g_pKeyboardSelect);
    m_pDlg->DestroyWindow();
    delete m_pDlg;
    g_vecSelectedKeys.clear();
    g_vecRemapKeyMarks.clear();
    SetHoverKeyText(CString());
    SetKeyInfoText(CString());
    SetComboKeyText(CString());
  }

  CAssignWnd& Picture() { return *g_pAssignWnd; }
  KeyRect RectOf(int nKey) { return DeviceKeyRect(PagePictureLayout(Picture().m_nLayoutCode), nKey); }
  void Send(UINT msg, LPARAM lParam) {
    Picture().SendMessage(msg, 0, lParam);
    PumpPending();
  }
  // The mouse over a point of the picture, as the window system delivers it (the picture then
  // also knows the pointer is over it).
  void MoveTo(LPARAM lParam) {
    m_pDlg->ShowWindow(SW_SHOW);
    tv::test::MouseEvent(m_pDlg->m_hWnd, QEvent::MouseMove, QPoint(394 + static_cast<short>(LOWORD(lParam)), 100 + static_cast<short>(HIWORD(lParam))),
                         Qt::NoButton);
    PumpPending();
  }
  void ClickKey(int nKey) {
    Send(WM_LBUTTONDOWN, AtCentre(RectOf(nKey)));
    Send(WM_LBUTTONUP, AtCentre(RectOf(nKey)));
  }
  bool Posted(UINT nId) const {
    return std::find(m_pDlg->commands.begin(), m_pDlg->commands.end(), nId) != m_pDlg->commands.end();
  }

  static CGlobalObjects* s_pGlobals;
  tv::test::PrivateUserFolders m_folders;
  ObservedMainWindow* m_pDlg = nullptr;
};

CGlobalObjects* AssignPictures::s_pGlobals = nullptr;

// ---- the assignment picture ----------------------------------------------------------------

// Every picture code: each key's centre selects the device key the picture shows there, and the
// badge shows that key's legend from the picture's own legend table.
TEST_F(AssignPictures, EveryKeysCentreSelectsTheDeviceKeyItShowsOnEveryPictureCode) {
  for (int nCode = 0; nCode < kPictureCodeCount; ++nCode) {
    Picture().SetLayout(nCode);
    const KeyPictureLayout& layout = PagePictureLayout(nCode);
    EXPECT_EQ(Picture().m_nLoadedImageId, layout.nImageId) << "code " << nCode;
    int nKeys = 0;
    for (const PictureKey& key : layout.keys) {
      if (key.nDeviceKey < 0) continue;
      ++nKeys;
      RECT rc{};
      EXPECT_EQ(Picture().HitTestKey(key.rc.CentreX(), key.rc.CentreY(), &rc), key.nDeviceKey)
          << "code " << nCode << " slot " << key.nSlot;
      EXPECT_EQ(rc.left, key.rc.x);
      EXPECT_EQ(rc.bottom, key.rc.y + key.rc.height);
      EXPECT_EQ(g_rcAssignWndRects[key.nDeviceKey], key.rc);
      // The picture's legend of the key is the legend of its own order's slot.
      const CString legend = Picture().KeyLegend(key.nDeviceKey);
      switch (layout.order) {
        case KeySlotOrder::Compact84: EXPECT_EQ(legend, g_KeyLabels84[key.nSlot]); break;
        case KeySlotOrder::Compact86: EXPECT_EQ(legend, g_KeyLabels86[key.nSlot]); break;
        default: EXPECT_EQ(legend, g_KeyLabelsFull[key.nSlot]); break;
      }
    }
    EXPECT_GE(nKeys, 84) << "code " << nCode;
    // The picture's corner is no key.
    EXPECT_EQ(Picture().HitTestKey(1, 1, nullptr), -1) << "code " << nCode;
  }
  // A compact picture: the key drawn as "Z" is device key Z (75), whatever its place in the
  // compact order, and a click on it selects exactly that key.
  Picture().SetLayout(3);
  ClickKey(75);
  EXPECT_EQ(Picture().m_nClickKey, 75);
  EXPECT_EQ(g_strKeyInfoText.ToUtf8(), g_KeyLabelsFull[75].ToUtf8());
}

TEST_F(AssignPictures, APictureCodeChangeLoadsItsPictureAndDropsAHoverItDoesNotShow) {
  Picture().SetLayout(0);
  MoveTo(AtCentre(RectOf(33)));  // Num Lock: only the full-size pictures have it
  EXPECT_EQ(Picture().m_nHoverKey, 33);
  Picture().SetLayout(3);
  EXPECT_EQ(Picture().m_nLayoutCode, 3);
  EXPECT_EQ(Picture().m_nLoadedImageId, PagePictureLayout(3).nImageId);
  EXPECT_EQ(Picture().m_nHoverKey, -1);
  EXPECT_TRUE(g_rcAssignWndRects[33].IsEmpty());
  // An unknown code shows the full-size picture.
  Picture().SetLayout(9);
  EXPECT_EQ(Picture().m_nLoadedImageId, PagePictureLayout(0).nImageId);
  EXPECT_FALSE(g_rcAssignWndRects[33].IsEmpty());
}

TEST_F(AssignPictures, HoverShowsTheLegendAndLeavingClearsIt) {
  Picture().SetLayout(0);
  MoveTo(AtCentre(RectOf(kKeyA)));
  EXPECT_EQ(Picture().m_nHoverKey, kKeyA);
  EXPECT_EQ(g_strHoverKeyText.ToUtf8(), g_KeyLabelsFull[kKeyA].ToUtf8());
  MoveTo(At(2, 2));
  EXPECT_EQ(Picture().m_nHoverKey, -1);
  EXPECT_TRUE(g_strHoverKeyText.IsEmpty());
  MoveTo(AtCentre(RectOf(kKeyS)));
  Send(WM_MOUSELEAVE, 0);
  EXPECT_EQ(Picture().m_nHoverKey, -1);
  EXPECT_TRUE(g_strHoverKeyText.IsEmpty());
}

// The clicks and what they leave: the selected key, the badge and the commands to the window.
TEST_F(AssignPictures, ClickTransitions) {
  struct Step {
    const char* what;
    std::vector<int> clicks;  // device keys; -1 a point on no key
    bool bDoubleClick;
    int nClickKey;
    const char* info;  // nullptr: the first clicked key's legend
    UINT nLastCommand;
  };
  const Step steps[] = {
      {"a key selects it", {kKeyA}, false, kKeyA, nullptr, 1144},
      {"the same key again deselects", {kKeyA, kKeyA}, false, -1, "", 1004},
      {"another key moves the selection", {kKeyA, kKeyS}, false, kKeyS, "S", 1144},
      {"no key deselects", {kKeyA, -1}, false, -1, "", 1004},
      {"the knob shows the knob buttons", {KEY_INDEX_KNOB}, false, KEY_INDEX_KNOB, "Knob", 1143},
      {"the knob again deselects", {KEY_INDEX_KNOB, KEY_INDEX_KNOB}, false, -1, "", 1004},
      {"a double click deselects", {kKeyA}, true, -1, "", 1004},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    Picture().SetLayout(0);
    Picture().m_nClickKey = -1;
    Picture().m_nHoverKey = -1;
    SetKeyInfoText(CString());
    m_pDlg->commands.clear();
    for (int nKey : step.clicks) {
      if (nKey < 0) {
        Send(WM_LBUTTONDOWN, At(2, 2));
        Send(WM_LBUTTONUP, At(2, 2));
      } else {
        ClickKey(nKey);
      }
    }
    if (step.bDoubleClick) Send(WM_LBUTTONDBLCLK, AtCentre(RectOf(step.clicks.back())));
    EXPECT_EQ(Picture().m_nClickKey, step.nClickKey);
    const std::string info = step.info ? step.info : g_KeyLabelsFull[step.clicks.front()].ToUtf8();
    EXPECT_EQ(g_strKeyInfoText.ToUtf8(), info);
    ASSERT_FALSE(m_pDlg->commands.empty());
    EXPECT_EQ(m_pDlg->commands.back(), step.nLastCommand);
  }
}

TEST_F(AssignPictures, SelectingAKeyEmptiesTheCombinationAndFnIsRefused) {
  Picture().SetLayout(0);
  g_vecSelectedKeys = {kKeyLeftCtrl, kKeyC};
  ClickKey(kKeyA);
  EXPECT_TRUE(g_vecSelectedKeys.empty());

  BoxWatcher boxes;
  ClickKey(KEY_INDEX_FN);
  ASSERT_TRUE(PumpUntil([&] { return !boxes.texts.empty() && g_pCustomMessageBox == nullptr; }));
  EXPECT_EQ(boxes.texts.front(), "The FN key cannot be changed.");
  EXPECT_EQ(Picture().m_nClickKey, -1);
  EXPECT_TRUE(g_strKeyInfoText.IsEmpty());
}

// The right click on the knob opens the knob menu; the left release that may close it selects
// nothing, and the picture's own timer (never the main window's read-back timer 103) ends the
// guard.
TEST_F(AssignPictures, TheKnobMenuGuardsTheNextReleaseAndThePicturesOwnTimerEndsTheGuard) {
  Picture().SetLayout(0);
  m_pDlg->ShowWindow(SW_SHOW);
  const KeyRect knob = RectOf(KEY_INDEX_KNOB);
  std::vector<UINT> items;
  MoveTo(AtCentre(knob));
  tv::platform::PostToUiThread([&items] {
    ASSERT_TRUE(PumpUntil([] { return QApplication::activePopupWidget() != nullptr; }));
    const HMENU hMenu = g_pKnobMenu ? g_pKnobMenu->GetSafeHmenu() : nullptr;
    for (int i = 0; hMenu && i < ::GetMenuItemCount(hMenu); ++i) items.push_back(::GetMenuItemID(hMenu, i));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(QApplication::activePopupWidget(), &esc);
  });
  Send(WM_RBUTTONUP, AtCentre(knob));
  EXPECT_EQ(items, (std::vector<UINT>{32876, 32877, 32878, 32879, 32880}));
  EXPECT_EQ(g_pKnobMenu, nullptr);
  EXPECT_EQ(g_pKnobMenuBar, nullptr);
  EXPECT_EQ(Picture().m_bClickSuppress, 1);

  // The release after the menu is swallowed.
  ClickKey(kKeyA);
  EXPECT_EQ(Picture().m_nClickKey, -1);
  EXPECT_EQ(Picture().m_bClickSuppress, 0);
  EXPECT_FALSE(Picture().KillTimer(IDT_ASSIGN_CLICK_SUPPRESS)) << "the swallowed release leaves a timer running";

  // Without a release, the picture's timer lifts the guard; the main window's timer 103 is never
  // involved.
  MoveTo(AtCentre(knob));
  tv::platform::PostToUiThread([] {
    ASSERT_TRUE(PumpUntil([] { return QApplication::activePopupWidget() != nullptr; }));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(QApplication::activePopupWidget(), &esc);
  });
  Send(WM_RBUTTONUP, AtCentre(knob));
  ASSERT_EQ(Picture().m_bClickSuppress, 1);
  EXPECT_FALSE(m_pDlg->KillTimer(IDT_DEVICE_SYNC)) << "the main window's read-back timer was started";
  Picture().SendMessage(WM_TIMER, IDT_ASSIGN_CLICK_SUPPRESS, 0);
  EXPECT_EQ(Picture().m_bClickSuppress, 0);
  EXPECT_FALSE(Picture().KillTimer(IDT_ASSIGN_CLICK_SUPPRESS));
  EXPECT_EQ(std::count(m_pDlg->timers.begin(), m_pDlg->timers.end(), IDT_DEVICE_SYNC), 0);
  ClickKey(kKeyA);
  EXPECT_EQ(Picture().m_nClickKey, kKeyA);

  // A knob function chosen in the menu goes to the main window.
  m_pDlg->commands.clear();
  Picture().SendMessage(WM_COMMAND, 32880, 0);
  PumpPending();
  EXPECT_TRUE(Posted(32880));
}

// Selected: the main window's key to assign and the key badge; marked: the picture fills the key
// with the click colour, and the mark stays when the pointer moves on.
TEST_F(AssignPictures, ARightClickOnAKeySelectsItAndMarksIt) {
  Picture().SetLayout(1);
  const auto look = [&] {
    Picture().Invalidate();
    PumpPending();
    return tv::platform::CaptureWindowImage(Picture().m_hWnd);
  };
  const auto area = [&](const QImage& image, int nKey) {
    const KeyRect rc = RectOf(nKey);
    return image.copy(rc.x, rc.y, rc.width, rc.height);
  };
  MoveTo(AtCentre(RectOf(kKeyA)));
  const QImage before = look();
  ASSERT_FALSE(before.isNull());
  MoveTo(AtCentre(RectOf(kKeyS)));
  Send(WM_RBUTTONUP, AtCentre(RectOf(kKeyS)));
  EXPECT_EQ(Picture().m_nClickKey, kKeyS);
  EXPECT_EQ(m_pDlg->m_nSelKey, kKeyS);
  EXPECT_EQ(g_strKeyInfoText, Picture().KeyLegend(kKeyS));
  MoveTo(AtCentre(RectOf(kKeyA)));
  const QImage after = look();
  EXPECT_NE(area(after, kKeyS), area(before, kKeyS)) << "the key is marked";
  EXPECT_EQ(area(after, kKeyA), area(before, kKeyA)) << "only the clicked key changes";
}

// ---- the key-combination picker -------------------------------------------------------------

TEST_F(AssignPictures, ThePickersKeysAreItsDeviceKeysAndTheKnobIsNone) {
  const KeyPictureLayout& layout = LayoutOf(KeyPicture::Combination);
  int nKeys = 0;
  for (const PictureKey& key : layout.keys) {
    RECT rc{};
    EXPECT_EQ(HitTestSelectKey(key.rc.CentreX(), key.rc.CentreY(), &rc), key.nDeviceKey) << key.nSlot;
    EXPECT_EQ(rc.right, key.rc.x + key.rc.width);
    ++nKeys;
  }
  EXPECT_EQ(nKeys, 104);
  EXPECT_EQ(HitTestSelectKey(layout.knob.CentreX(), layout.knob.CentreY(), nullptr), -1);
  EXPECT_EQ(HitTestSelectKey(0, 0, nullptr), -1);
}

TEST_F(AssignPictures, ThePickerBuildsTheSelectedKeysCombinationAndStopsAtSixKeys) {
  BoxWatcher boxes;
  m_pDlg->m_nSelKey = kKeyA;
  CKeyboardSelect& picker = *g_pKeyboardSelect;
  const KeyPictureLayout& layout = LayoutOf(KeyPicture::Combination);
  auto click = [&](int nKey) {
    const KeyRect rc = DeviceKeyRect(layout, nKey);
    picker.SendMessage(WM_LBUTTONDOWN, 0, AtCentre(rc));
    picker.SendMessage(WM_LBUTTONUP, 0, AtCentre(rc));
    PumpPending();
  };
  click(kKeyLeftCtrl);
  click(kKeyC);
  EXPECT_EQ(g_vecSelectedKeys, (std::vector<unsigned>{kKeyLeftCtrl, kKeyC}));
  // Source: A (byte 6 bit 1); target: left Ctrl (column 2, row 5) and C (column 6, row 4).
  BYTE abySource[16]{}, abyTarget[16]{};
  abySource[6] = 0x02;
  abyTarget[2] = 0x20;
  abyTarget[6] = 0x10;
  // (The commit reuses the window's record as its scratch: the picker's record is the one built.)
  EXPECT_EQ(std::memcmp(picker.m_Scratch.abySource, abySource, 16), 0);
  EXPECT_EQ(std::memcmp(picker.m_Scratch.abyTarget, abyTarget, 16), 0);
  EXPECT_EQ(picker.m_Scratch.byMacro, 0);
  EXPECT_EQ(std::memcmp(m_pDlg->m_KeyAssign.abySource, abySource, 16), 0);
  EXPECT_TRUE(g_strComboKeyText.IsEmpty());

  // Four more make six; the seventh is refused and changes nothing.
  for (int nKey : {kKeyLeftShift, 0, 1, 2}) click(nKey);
  ASSERT_EQ(g_vecSelectedKeys.size(), 6u);
  const KeyAssignRecord before = picker.m_Scratch;
  const std::vector<unsigned> selectionBefore = g_vecSelectedKeys;
  boxes.texts.clear();
  click(3);
  ASSERT_TRUE(PumpUntil([&] {
    return std::count(boxes.texts.begin(), boxes.texts.end(), "Simultaneous 6 keys are allowed") == 1 &&
           g_pCustomMessageBox == nullptr;
  }));
  EXPECT_EQ(g_vecSelectedKeys, selectionBefore);
  EXPECT_EQ(std::memcmp(&picker.m_Scratch, &before, sizeof before), 0);

  // A selected key clicked again leaves the combination; the order of clicks does not matter.
  click(kKeyLeftShift);
  EXPECT_EQ(g_vecSelectedKeys.size(), 5u);
  EXPECT_EQ(std::count(g_vecSelectedKeys.begin(), g_vecSelectedKeys.end(), unsigned(kKeyLeftShift)), 0);
}

TEST_F(AssignPictures, ThePickerNeverBuildsARecordForTheKnobOrWithoutASelectedKey) {
  BoxWatcher boxes;
  for (int nSelKey : {KEY_INDEX_KNOB, -1}) {
    SCOPED_TRACE(nSelKey);
    m_pDlg->m_nSelKey = nSelKey;
    std::memset(&m_pDlg->m_KeyAssign, 0, sizeof m_pDlg->m_KeyAssign);
    g_vecSelectedKeys.clear();
    const KeyRemapTable table = m_pDlg->m_RemapTable;
    EXPECT_TRUE(g_pKeyboardSelect->ToggleKey(kKeyC));
    // The click still toggles, but nothing is built, added or written.
    EXPECT_EQ(g_vecSelectedKeys, (std::vector<unsigned>{kKeyC}));
    const KeyAssignRecord zero{};
    EXPECT_EQ(std::memcmp(&m_pDlg->m_KeyAssign, &zero, sizeof zero), 0);
    EXPECT_EQ(std::memcmp(&m_pDlg->m_RemapTable, &table, sizeof table), 0);
  }
  PumpPending();
  EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(AssignPictures, ThePickerShowsTheHoveredKeysLegendAndLeavingEmptiesIt) {
  CKeyboardSelect& picker = *g_pKeyboardSelect;
  const KeyRect rc = DeviceKeyRect(LayoutOf(KeyPicture::Combination), kKeyC);
  picker.SendMessage(WM_MOUSEMOVE, 0, AtCentre(rc));
  EXPECT_EQ(picker.m_nHoverKey, kKeyC);
  EXPECT_EQ(g_strComboKeyText.ToUtf8(), g_KeyLabelsSelect[kKeyC].ToUtf8());
  picker.SendMessage(WM_MOUSELEAVE, 0, 0);
  EXPECT_TRUE(g_strComboKeyText.IsEmpty());
  EXPECT_EQ(picker.m_nHoverKey, kKeyC);  // the tint stays until the mouse comes back
}

// ---- the on-screen keyboard -----------------------------------------------------------------

TEST(OnScreenKeyboard, ButtonsBitsAndPhysicalKeys) {
  // Every button has its own control, and every key button's bit is its key's target bit.
  std::vector<UINT> ids(g_auKeyboardButtonIds.begin(), g_auKeyboardButtonIds.end());
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
  BYTE byByte = 0, byMask = 0;
  ASSERT_TRUE(KeyboardButtonBit(59, byByte, byMask));  // A
  EXPECT_EQ(byByte, 3);
  EXPECT_EQ(byMask, 0x08);
  ASSERT_TRUE(KeyboardButtonBit(KEY_PICKER_ISO, byByte, byMask));  // "<"
  EXPECT_EQ(byByte, 3);
  EXPECT_EQ(byMask, 0x10);
  const struct {
    int nIndex;
    BYTE byMask;
  } mouse[] = {{105, 0x04}, {106, 0x08}, {107, 0x10}, {108, 0x01}, {109, 0x02}};
  for (const auto& m : mouse) {
    ASSERT_TRUE(KeyboardButtonBit(m.nIndex, byByte, byMask));
    EXPECT_EQ(byByte, 0);
    EXPECT_EQ(byMask, m.byMask);
  }
  EXPECT_FALSE(KeyboardButtonBit(110, byByte, byMask));
  // Physical keys: A (usage 0x04) is button 59; "<" (0x64) the ISO button; right Ctrl (0xE4)
  // button 99 (98 in device order, one higher in picker order); no usage, no button.
  EXPECT_EQ(KeyboardButtonOfHidUsage(0x04), 59);
  EXPECT_EQ(KeyboardButtonOfHidUsage(0x64), KEY_PICKER_ISO);
  EXPECT_EQ(KeyboardButtonOfHidUsage(0xE4), 99);
  EXPECT_EQ(KeyboardButtonOfHidUsage(0x32), -1);
  EXPECT_EQ(KeyboardButtonOfHidUsage(0), -1);
  // Each key with a usage comes back to its own button.
  for (int nKey = 0; nKey <= KEY_DEVICE_ISO; ++nKey) {
    if (nKey == KEY_INDEX_FN) continue;
    const int nButton = DeviceToPickerIndex(nKey);
    bool bReached = false;
    for (UINT u = 1; u < 0xE8 && !bReached; ++u) bReached = KeyboardButtonOfHidUsage(u) == nButton;
    EXPECT_TRUE(bReached) << "no usage reaches the button of key " << nKey;
  }
}

TEST_F(AssignPictures, TheOnScreenKeyboardTicksUpToSixKeysAndThePhysicalKeyboardTicksToo) {
  BoxWatcher boxes;
  m_pDlg->ShowWindow(SW_SHOW);
  CKeyboard dlg(m_pDlg);
  EXPECT_EQ(g_pKeyboardDlg, &dlg);
  std::string screenshot;
  BYTE abyResult[16]{};
  int nTickedAtEnd = -1;
  tv::platform::PostToUiThread([&] {
    ASSERT_TRUE(PumpUntil([&] { return dlg.m_hWnd && ::IsWindowVisible(dlg.m_hWnd); }));
    auto click = [&](int nIndex) {
      const HWND hButton = ::GetDlgItem(dlg.m_hWnd, static_cast<int>(g_auKeyboardButtonIds[nIndex]));
      ::SendMessageW(hButton, BM_CLICK, 0, 0);
      PumpPending();
    };
    // Left Ctrl, left Shift and C (picker order: one higher after left Shift).
    click(91 + 1);
    click(74);
    click(77 + 1);
    ::UpdateWindow(dlg.m_hWnd);
    PumpPending();
    screenshot = tv::test::SaveScreenshot(dlg.m_hWnd, "onscreen-keyboard");
    // A pressed and released on the physical keyboard (the main window's raw-input relay): the
    // release ticks A.
    RAWKEYBOARD key{};
    key.VKey = 'A';
    key.MakeCode = 0x1E;
    key.Flags = 0;
    RelayRawKeyboard(&key);
    PumpPending();
    EXPECT_FALSE(g_KeyboardButtons[59].m_bChecked);
    key.Flags = RI_KEY_BREAK;
    RelayRawKeyboard(&key);
    PumpPending();
    EXPECT_TRUE(g_KeyboardButtons[59].m_bChecked);
    // Two more make six; the seventh is refused.
    click(1);
    click(2);
    EXPECT_EQ(dlg.m_nTicked, 6);
    click(3);
    PumpUntil([&] { return !boxes.texts.empty() && g_pCustomMessageBox == nullptr; });
    EXPECT_FALSE(g_KeyboardButtons[3].m_bChecked);
    std::memcpy(abyResult, dlg.m_abyTarget, sizeof abyResult);
    nTickedAtEnd = dlg.m_nTicked;
    dlg.EndDialog(IDOK);
  });
  dlg.DoModal();
  EXPECT_FALSE(screenshot.empty());
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts.front(), "Simultaneous 6 keys are allowed");
  EXPECT_EQ(nTickedAtEnd, 6);
  BYTE abyExpected[16]{};
  abyExpected[2] |= 0x20;  // left Ctrl 2/5
  abyExpected[2] |= 0x10;  // left Shift 2/4
  abyExpected[6] |= 0x10;  // C 6/4
  abyExpected[3] |= 0x08;  // A 3/3
  abyExpected[2] |= 0x01;  // F1 2/0
  abyExpected[3] |= 0x01;  // F2 3/0
  for (int i = 0; i < 16; ++i) EXPECT_EQ(abyResult[i], abyExpected[i]) << "byte " << i;
}

// ---- pictures ---------------------------------------------------------------------------------

TEST_F(AssignPictures, PicturesOfEveryLayoutAndOfThePicker) {
  m_pDlg->ShowWindow(SW_SHOW);
  g_vecRemapKeyMarks = {kKeyC, 1};
  for (int nCode = 0; nCode < kPictureCodeCount; ++nCode) {
    Picture().SetLayout(nCode);
    Picture().m_nClickKey = kKeyA;
    Picture().m_nHoverKey = kKeyS;
    Picture().Invalidate(FALSE);
    Picture().UpdateWindow();
    PumpPending();
    EXPECT_FALSE(tv::test::SaveScreenshot(Picture().m_hWnd, "assign-picture-code-" + std::to_string(nCode)).empty());
    // The page in its window, the picker open beside the palette.
    if (nCode == 0 || nCode == 1 || nCode == 3 || nCode == 6) {
      g_pKeyboardSelect->ShowWindow(SW_SHOW);
      m_pDlg->Invalidate(FALSE);
      m_pDlg->UpdateWindow();
      PumpPending();
      EXPECT_FALSE(tv::test::SaveScreenshot(m_pDlg->m_hWnd, "assign-page-code-" + std::to_string(nCode)).empty());
      g_pKeyboardSelect->ShowWindow(SW_HIDE);
    }
  }
  g_vecSelectedKeys = {kKeyLeftCtrl, kKeyC};
  g_pKeyboardSelect->m_nHoverKey = kKeyA;
  g_pKeyboardSelect->ShowWindow(SW_SHOW);
  g_pKeyboardSelect->Invalidate(FALSE);
  g_pKeyboardSelect->UpdateWindow();
  PumpPending();
  EXPECT_FALSE(tv::test::SaveScreenshot(g_pKeyboardSelect->m_hWnd, "combination-picker").empty());
}

}  // namespace
