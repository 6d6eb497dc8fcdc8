// Layered-window attributes (the colour key and alpha of skinned pop-ups) and the framework's
// plain message box as AfxMessageBox shows it.
#include <QImage>

#include <gtest/gtest.h>

#include <functional>

#include "UiTestSupport.h"
#include "platform/mfc/CMessageBoxDialog.h"
#include "platform/string/CString.h"
#include "platform/internal/win32/user/WindowCapture.h"
#include "platform/internal/win32/user/WindowRecord.h"

namespace {

TEST(LayeredWindow, AttributesNeedALayeredTopLevelWindowAndReadBackAsSet) {
  CWnd plain, layered, later, child;
  ASSERT_TRUE(plain.CreateEx(0, nullptr, u"plain", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
  ASSERT_TRUE(layered.CreateEx(WS_EX_LAYERED, nullptr, u"layered", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
  ASSERT_TRUE(later.CreateEx(0, nullptr, u"later", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
  ASSERT_TRUE(child.CreateEx(WS_EX_LAYERED, nullptr, u"child", WS_CHILD, CRect(0, 0, 10, 10), &layered, 1));
  // A window made layered after its creation, as a skinned dialog does in its initialisation.
  ASSERT_TRUE(later.ModifyStyleEx(0, WS_EX_LAYERED));

  struct Case {
    CWnd* wnd;
    COLORREF key;
    BYTE alpha;
    DWORD flags;
    BOOL accepted;
    BYTE alphaRead;
  };
  const Case cases[] = {
      {&plain, RGB(0, 0, 0), 255, LWA_COLORKEY, FALSE, 0},
      {&child, RGB(0, 0, 0), 255, LWA_COLORKEY, FALSE, 0},
      {&layered, RGB(0, 0, 0), 0, LWA_COLORKEY, TRUE, 255},  // alpha counts only with LWA_ALPHA
      {&layered, RGB(1, 2, 3), 128, LWA_ALPHA, TRUE, 128},
      {&layered, RGB(9, 9, 9), 200, LWA_ALPHA | LWA_COLORKEY, TRUE, 200},
      {&later, RGB(0, 0, 0), 0, LWA_COLORKEY, TRUE, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "flags " << c.flags << " alpha " << int(c.alpha));
    EXPECT_EQ(c.wnd->SetLayeredWindowAttributes(c.key, c.alpha, c.flags), c.accepted);
    if (!c.accepted) continue;
    COLORREF key = 0xFFFFFFFF;
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(c.wnd->m_hWnd, &key, &alpha, &flags));
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(alpha, c.alphaRead);
    EXPECT_EQ((flags & LWA_COLORKEY) != 0, (c.flags & LWA_COLORKEY) != 0);
    EXPECT_EQ((flags & LWA_ALPHA) != 0, c.alphaRead != 255);
  }

  // Giving up the layered style drops the colour key: the whole window shows again.
  ASSERT_TRUE(later.SetLayeredWindowAttributes(RGB(0, 0, 0), 255, LWA_COLORKEY));
  EXPECT_TRUE(tv::win::FindWindowRecord(later.m_hWnd)->colorKeyed);
  later.ModifyStyleEx(WS_EX_LAYERED, 0);
  EXPECT_FALSE(tv::win::FindWindowRecord(later.m_hWnd)->colorKeyed);
  EXPECT_FALSE(GetLayeredWindowAttributes(later.m_hWnd, nullptr, nullptr, nullptr));
}

// Runs action on the framework box (caption "Tandrel Vrel" without an application object).
void WhenBoxShown(std::function<void(HWND)> action) {
  tv::platform::PostToUiThread([action] {
    HWND box = nullptr;
    ASSERT_TRUE(tv::test::PumpUntil([&] { return (box = FindWindowW(nullptr, u"Tandrel Vrel")) && IsWindowVisible(box); }));
    action(box);
  });
}

void ClickButton(HWND box, int id) {
  HWND button = GetDlgItem(box, id);
  ASSERT_NE(button, nullptr);
  RECT r;
  GetWindowRect(button, &r);
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ScreenToClient(box, &p);
  static unsigned long t = 200000;
  t += 5000;
  tv::test::Click(box, QPoint(p.x, p.y), t);
}

TEST(AfxMessageBoxShown, ReturnsTheAnswerOfTheButtonOrKeyUsed) {
  enum class Do { Enter, Escape, Click };
  struct Case {
    UINT type;
    Do what;
    int button;
    int result;
  };
  const Case cases[] = {
      {MB_OK, Do::Enter, 0, IDOK},
      {MB_OK, Do::Escape, 0, IDOK},  // a lone OK answers Esc with OK
      {MB_OK | MB_ICONERROR, Do::Click, IDOK, IDOK},
      {MB_YESNO, Do::Click, IDYES, IDYES},
      {MB_YESNO, Do::Click, IDNO, IDNO},
      {MB_YESNO, Do::Enter, 0, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, Do::Enter, 0, IDNO},
      {MB_OKCANCEL, Do::Escape, 0, IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type << " button " << c.button);
    WhenBoxShown([c](HWND box) {
      switch (c.what) {
        case Do::Enter: tv::test::Key(box, Qt::Key_Return, "\r"); break;
        case Do::Escape: tv::test::Key(box, Qt::Key_Escape); break;
        case Do::Click: ClickButton(box, c.button); break;
      }
    });
    EXPECT_EQ(AfxMessageBox(u"ERROR: Failed to set timer!", c.type), c.result);
    tv::test::PumpPending();
    EXPECT_EQ(FindWindowW(nullptr, u"Tandrel Vrel"), nullptr);  // the box is gone
  }
}

TEST(AfxMessageBoxShown, ShowsTheStringTableTextOfAnId) {
  std::u16string seen;
  tv::platform::SetMessageBoxHook([&](HWND, const std::u16string& text, const std::u16string& caption, UINT) {
    seen = text;
    EXPECT_EQ(caption, u"Tandrel Vrel");
    return IDOK;
  });
  EXPECT_EQ(AfxMessageBox(309u), IDOK);
  tv::platform::SetMessageBoxHook(nullptr);
  EXPECT_EQ(seen, u"Breath");
}

}  // namespace
