// The framework's message box: answers, keys, the test hook, and its look.
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

#include "UiTestSupport.h"
#include "platform/mfc/CMessageBoxDialog.h"
#include "platform/internal/win32/user/WindowCapture.h"

namespace {

// Runs action on the box once it is up (from inside its modal loop).
void WhenShown(const char16_t* caption, std::function<void(HWND)> action) {
  tv::platform::PostToUiThread([caption, action] {
    HWND box = nullptr;
    tv::test::PumpUntil([&] { return (box = FindWindowW(nullptr, caption)) && IsWindowVisible(box); });
    action(box);
  });
}

TEST(FrameworkMessageBox, ButtonsAndKeysGiveTheirAnswers) {
  WhenShown(u"Keys", [](HWND box) {
    const char* dir = std::getenv("TV_TEST_ARTIFACTS");
    QImage shot = tv::platform::CaptureWindowImage(box);
    EXPECT_EQ(shot.pixel(3, 3), qRgb(0x1D, 0x19, 0x1A));
    if (dir) {
      QDir().mkpath(dir);
      shot.save(QString::fromUtf8(dir) + "/message-box.png");
    }
    tv::test::Key(box, Qt::Key_Return, "\r");
  });
  EXPECT_EQ(MessageBoxW(nullptr, u"RegisterRawInputDevices Error 5", u"Keys", MB_OK), IDOK);

  // Yes/No: Esc does nothing (there is no cancelling button), a click on No answers IDNO.
  WhenShown(u"Question", [](HWND box) {
    tv::test::Key(box, Qt::Key_Escape);
    EXPECT_TRUE(IsWindowVisible(box));
    HWND no = GetDlgItem(box, IDNO);
    RECT r;
    GetWindowRect(no, &r);
    POINT p{r.left + 5, r.top + 5};
    ScreenToClient(box, &p);
    tv::test::Click(box, QPoint(p.x, p.y), 100);
  });
  EXPECT_EQ(MessageBoxW(nullptr, u"Replace the profile?", u"Question", MB_YESNO), IDNO);

  WhenShown(u"Cancel", [](HWND box) { tv::test::Key(box, Qt::Key_Escape); });
  EXPECT_EQ(MessageBoxW(nullptr, u"Go on?", u"Cancel", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
}

TEST(FrameworkMessageBox, HookAnswersWithoutShowing) {
  std::u16string seen;
  tv::platform::SetMessageBoxHook([&](HWND, const std::u16string& text, const std::u16string&, UINT) {
    seen = text;
    return IDYES;
  });
  EXPECT_EQ(AfxMessageBox(u"ERROR: Failed to set timer!", MB_YESNO), IDYES);
  tv::platform::SetMessageBoxHook(nullptr);
  EXPECT_EQ(seen, u"ERROR: Failed to set timer!");
}

}  // namespace
