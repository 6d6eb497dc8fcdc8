// The program's message box: what each button set returns for each way of ending it, closes
// from code (also from a worker thread and before the window exists), the published pointer,
// the layout and look.
#include <QImage>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "UiTestSupport.h"
#include "UiToolkitSupport.h"
#include "platform/internal/win32/user/WindowCapture.h"
#include "res/ResourceIds.h"
#include "ui/CustomMessageBox.h"
#include "ui/Texts.h"

namespace {

using tv::test::PumpUntil;

enum class Action { ClickOk, ClickCancel, Enter, Escape, PostedIdOk, CloseFromCode, CloseFromWorker };

const char* Name(Action a) {
  switch (a) {
    case Action::ClickOk: return "click OK/Yes";
    case Action::ClickCancel: return "click Cancel/No";
    case Action::Enter: return "Enter";
    case Action::Escape: return "Esc";
    case Action::PostedIdOk: return "posted IDOK";
    case Action::CloseFromCode: return "CloseCustomMessageBox";
    case Action::CloseFromWorker: return "CloseCustomMessageBox on a worker";
  }
  return "";
}

void ClickControl(HWND box, int id) {
  HWND ctl = GetDlgItem(box, id);
  ASSERT_TRUE(ctl && IsWindowVisible(ctl));
  RECT r;
  GetWindowRect(ctl, &r);
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ScreenToClient(box, &p);
  static unsigned long t = 100000;
  t += 5000;  // never a double click
  tv::test::Click(box, QPoint(p.x, p.y), t);
}

// Runs onShown inside the box's modal loop once its window is up and painted.
void WhenShown(std::function<void(HWND)> onShown) {
  tv::platform::PostToUiThread([onShown] {
    HWND box = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
      box = g_pCustomMessageBox ? g_pCustomMessageBox->m_hWnd : nullptr;
      return box && IsWindowVisible(box);
    }));
    UpdateWindow(box);
    onShown(box);
  });
}

INT_PTR RunBox(int type, Action action, const char16_t* text = u"Apply the profile to the keyboard?") {
  std::thread worker;
  WhenShown([&](HWND box) {
    switch (action) {
      case Action::ClickOk: ClickControl(box, IDOK); break;
      case Action::ClickCancel: ClickControl(box, IDCANCEL); break;
      case Action::Enter: tv::test::Key(box, Qt::Key_Return, "\r"); break;
      case Action::Escape: tv::test::Key(box, Qt::Key_Escape); break;
      case Action::PostedIdOk: PostMessageW(box, WM_COMMAND, IDOK, 0); break;
      case Action::CloseFromCode: EXPECT_TRUE(CloseCustomMessageBox()); break;
      case Action::CloseFromWorker: worker = std::thread([] { EXPECT_TRUE(CloseCustomMessageBox()); }); break;
    }
  });
  CCustomMessageBox box(nullptr);
  box.m_strMessage = text;
  box.m_nType = type;
  const INT_PTR result = box.DoModal();
  if (worker.joinable()) worker.join();
  return result;
}

TEST(CustomMessageBox, EachButtonSetAnswersEachWayOfEndingIt) {
  struct Case {
    int type;
    Action action;
    INT_PTR result;
  };
  const Case cases[] = {
      {kMessageBoxOk, Action::ClickOk, IDOK},
      {kMessageBoxOk, Action::Enter, IDOK},
      {kMessageBoxOk, Action::Escape, IDCANCEL},
      {kMessageBoxOk, Action::PostedIdOk, IDOK},
      {kMessageBoxOkCancel, Action::ClickOk, IDOK},
      {kMessageBoxOkCancel, Action::ClickCancel, IDCANCEL},
      {kMessageBoxOkCancel, Action::Enter, IDOK},
      {kMessageBoxYesNo, Action::ClickOk, IDOK},
      {kMessageBoxYesNo, Action::ClickCancel, IDCANCEL},
      {kMessageBoxYesNo, Action::Escape, IDCANCEL},
      // Code closing a question never answers it: the box says Cancel / No.
      {kMessageBoxOkCancel, Action::PostedIdOk, IDCANCEL},
      {kMessageBoxYesNo, Action::PostedIdOk, IDCANCEL},
      {kMessageBoxYesNo, Action::CloseFromWorker, IDCANCEL},
      // A wait box ends when the work is done.
      {kMessageBoxWait, Action::PostedIdOk, IDOK},
      {kMessageBoxWait, Action::CloseFromCode, IDOK},
      {kMessageBoxWait, Action::CloseFromWorker, IDOK},
      {kMessageBoxOk, Action::CloseFromWorker, IDOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type << ", " << Name(c.action));
    EXPECT_EQ(RunBox(c.type, c.action), c.result);
    EXPECT_EQ(g_pCustomMessageBox, nullptr);  // nothing stays published
  }
}

TEST(CustomMessageBox, ACloseBeforeTheWindowExistsClosesItAsSoonAsItDoes) {
  struct Case {
    int type;
    bool fromWorker;
    INT_PTR result;
  };
  for (const Case& c : {Case{kMessageBoxWait, false, IDOK}, Case{kMessageBoxWait, true, IDOK},
                        Case{kMessageBoxOk, true, IDOK}, Case{kMessageBoxYesNo, false, IDCANCEL}}) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type << (c.fromWorker ? " from a worker" : ""));
    CCustomMessageBox box(nullptr);
    box.m_strMessage = u"Writing the profile to the keyboard...";
    box.m_nType = c.type;
    EXPECT_EQ(g_pCustomMessageBox, &box);
    if (c.fromWorker) {
      std::thread worker([] { EXPECT_TRUE(CloseCustomMessageBox()); });
      worker.join();
    } else {
      EXPECT_TRUE(CloseCustomMessageBox());
    }
    EXPECT_EQ(box.DoModal(), c.result);  // would wait forever if the request were lost
    EXPECT_EQ(g_pCustomMessageBox, nullptr);
  }
  EXPECT_FALSE(CloseCustomMessageBox());  // no box: nothing to close
}

TEST(CustomMessageBox, OpeningABoxClosesTheOpenOneFirstWhichReturnsAfterTheNewOne) {
  struct Case {
    int olderType;
    INT_PTR olderResult;
  };
  for (const Case& c : {Case{kMessageBoxOk, IDOK}, Case{kMessageBoxWait, IDOK}, Case{kMessageBoxYesNo, IDCANCEL}}) {
    SCOPED_TRACE(::testing::Message() << "older box of type " << c.olderType);
    std::vector<const char*> order;
    WhenShown([&](HWND olderWindow) {
      // A handler running inside the older box closes it and shows its own notice.
      EXPECT_TRUE(CloseCustomMessageBox());
      WhenShown([](HWND) { EXPECT_TRUE(CloseCustomMessageBox()); });
      CCustomMessageBox notice(nullptr);
      notice.m_strMessage = u"The profile was deleted.";
      EXPECT_EQ(notice.DoModal(), IDOK);
      EXPECT_FALSE(IsWindowVisible(olderWindow));  // ended already, waiting for its loop
      order.push_back("newer");
    });
    CCustomMessageBox older(nullptr);
    older.m_strMessage = u"Delete the profile?";
    older.m_nType = c.olderType;
    EXPECT_EQ(older.DoModal(), c.olderResult);
    order.push_back("older");
    ASSERT_EQ(order.size(), 2u);
    EXPECT_STREQ(order[0], "newer");
    EXPECT_EQ(g_pCustomMessageBox, nullptr);
  }
}

TEST(CustomMessageBox, AFailureStaysUntilTheUserClosesItAndCodeClosesOnlyItsOwnWaitBox) {
  // A wait box is open; a failure is shown in front of it. Every close from code leaves the
  // failure up; the wait box's owner still ends its own box behind it; the user's OK ends the
  // failure, and then the wait box's loop returns.
  std::vector<std::string> steps;
  CCustomMessageBox wait(nullptr);
  WhenShown([&](HWND) {
    WhenShown([&](HWND failureWindow) {
      steps.push_back(CloseCustomMessageBox() ? "closed the open box" : "left the open box");
      PostMessageW(failureWindow, WM_COMMAND, IDOK, 0);
      std::thread worker([&] { steps.push_back(CloseCustomMessageBox() ? "worker closed it" : "worker left it"); });
      worker.join();
      steps.push_back(CloseCustomMessageBox(&wait) ? "closed the wait box" : "left the wait box");
      tv::test::PumpPending();
      steps.push_back(IsWindowVisible(failureWindow) ? "failure shown" : "failure gone");
      ClickControl(failureWindow, IDOK);
    });
    CCustomMessageBox failure(nullptr);
    failure.m_strMessage = u"The profile could not be saved:";
    failure.MarkAsFailureReport();
    steps.push_back(failure.DoModal() == IDOK ? "user closed the failure" : "failure ended otherwise");
  });
  wait.m_nType = kMessageBoxWait;
  wait.m_strMessage = u"Polling rate is being changed.";
  EXPECT_EQ(wait.DoModal(), IDOK);
  EXPECT_EQ(steps, (std::vector<std::string>{"left the open box", "worker left it", "closed the wait box",
                                             "failure shown", "user closed the failure"}));
  EXPECT_EQ(g_pCustomMessageBox, nullptr);
}

TEST(CustomMessageBox, TheNewestLiveBoxIsPublishedAndAnOlderOneComesBack) {
  // A wait box is open; a handler inside it shows a notice without closing the wait box. When
  // the notice is gone, the wait box is reachable again, so the worker can still end it.
  INT_PTR notice = 0;
  WhenShown([&](HWND waitBox) {
    CCustomMessageBox* wait = g_pCustomMessageBox;
    WhenShown([](HWND) { EXPECT_TRUE(CloseCustomMessageBox()); });
    CCustomMessageBox inner(nullptr);
    inner.m_strMessage = u"The keyboard was disconnected.";
    EXPECT_EQ(g_pCustomMessageBox, &inner);
    notice = inner.DoModal();
    EXPECT_EQ(g_pCustomMessageBox, wait);
    EXPECT_TRUE(IsWindowVisible(waitBox));
    std::thread worker([] { EXPECT_TRUE(CloseCustomMessageBox()); });
    worker.join();
  });
  CCustomMessageBox wait(nullptr);
  wait.m_nType = kMessageBoxWait;
  wait.m_strMessage = u"Please wait...";
  EXPECT_EQ(wait.DoModal(), IDOK);
  EXPECT_EQ(notice, IDOK);
  EXPECT_EQ(g_pCustomMessageBox, nullptr);

  // A box that is never shown is not left published when it goes.
  {
    CCustomMessageBox unused(nullptr);
    EXPECT_EQ(g_pCustomMessageBox, &unused);
  }
  EXPECT_EQ(g_pCustomMessageBox, nullptr);
}

TEST(CustomMessageBox, LayoutLookAndScreenshots) {
  struct Case {
    int type;
    const char16_t* text;
    const char16_t* ok;
    const char16_t* cancel;
    const char* shot;
  };
  const Case cases[] = {
      {kMessageBoxOk, u"The profile was saved.", u"OK", nullptr, "ui_custom_message_box_ok"},
      {kMessageBoxOkCancel, u"Restore every setting of the keyboard to its factory state?", u"OK", u"Cancel",
       "ui_custom_message_box_ok_cancel"},
      {kMessageBoxYesNo, u"The profile has changed. Save the changes before switching profiles?", u"Yes", u"No",
       "ui_custom_message_box_yes_no"},
      {kMessageBoxWait, u"Writing the profile to the keyboard. Please wait...", nullptr, nullptr,
       "ui_custom_message_box_wait"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shot);
    WhenShown([&](HWND box) {
      RECT rc;
      GetClientRect(box, &rc);
      EXPECT_EQ(rc.right, 400);
      EXPECT_EQ(rc.bottom, 210);
      EXPECT_FALSE(GetWindowLongW(box, GWL_STYLE) & WS_CAPTION);
      EXPECT_TRUE(GetWindowLongW(box, GWL_EXSTYLE) & WS_EX_LAYERED);
      COLORREF key = 1;
      DWORD flags = 0;
      EXPECT_TRUE(GetLayeredWindowAttributes(box, &key, nullptr, &flags));
      EXPECT_EQ(key, RGB(0, 0, 0));
      EXPECT_TRUE(flags & LWA_COLORKEY);
      CCustomMessageBox* b = g_pCustomMessageBox;
      EXPECT_EQ(b->m_btnOK.IsWindowVisible(), c.ok != nullptr);
      EXPECT_EQ(b->m_btnCancel.IsWindowVisible(), c.cancel != nullptr);
      if (c.ok) {
        EXPECT_EQ(b->m_btnOK.m_strLabel, CString(c.ok));
      }
      if (c.cancel) {
        EXPECT_EQ(b->m_btnCancel.m_strLabel, CString(c.cancel));
      }
      // Button places: one centred, or two side by side.
      CRect okRect;
      b->m_btnOK.GetWindowRect(&okRect);
      b->ScreenToClient(&okRect);
      if (c.type == kMessageBoxOk) {
        EXPECT_EQ(okRect, CRect(160, 150, 240, 185));
      }
      if (c.cancel) {
        CRect cancelRect;
        b->m_btnCancel.GetWindowRect(&cancelRect);
        b->ScreenToClient(&cancelRect);
        EXPECT_EQ(okRect, CRect(115, 150, 195, 185));
        EXPECT_EQ(cancelRect, CRect(205, 150, 285, 185));
      }
      // The hidden edit holds the text in the box's colours.
      EXPECT_FALSE(b->m_editMessage.IsWindowVisible());
      CString copy;
      b->m_editMessage.GetWindowText(copy);
      EXPECT_EQ(copy, CString(c.text));
      EXPECT_EQ(b->m_editMessage.m_crBackground, RGB(0x1A, 0x19, 0x1D));
      EXPECT_EQ(b->m_editMessage.m_crText, RGB(0xE4, 0xE4, 0xE6));
      tv::test::PumpPending();
      UpdateWindow(box);
      QImage shot = tv::platform::CaptureWindowImage(box);
      EXPECT_EQ(qAlpha(shot.pixel(0, 0)), 0);  // the rounded corner is a hole
      EXPECT_EQ(qAlpha(shot.pixel(200, 100)), 255);
      tv::test::SaveScreenshot(box, c.shot);
      EXPECT_TRUE(CloseCustomMessageBox());
    });
    CCustomMessageBox box(nullptr);
    box.m_strMessage = c.text;
    box.m_nType = c.type;
    box.DoModal();
  }
}

// The box's picture with this text, once it is up and painted; its client size too.
QImage ShownPicture(const CString& text, CSize* pSize = nullptr, const char* shot = nullptr) {
  QImage picture;
  WhenShown([&](HWND box) {
    tv::test::PumpPending();
    UpdateWindow(box);
    picture = tv::platform::CaptureWindowImage(box);
    if (pSize) {
      RECT rc;
      GetClientRect(box, &rc);
      *pSize = CSize(rc.right, rc.bottom);
    }
    if (shot) tv::test::SaveScreenshot(box, shot);
    EXPECT_TRUE(CloseCustomMessageBox());
  });
  CCustomMessageBox box(nullptr);
  box.m_strMessage = text;
  EXPECT_EQ(box.DoModal(), IDOK);
  return picture;
}

TEST(CustomMessageBox, ALongTextGrowsTheBoxDownwardsAndEveryLineShows) {
  // White text pixels lie only inside the text area, which runs from (15, 30) to 70 pixels above
  // the grown box's bottom; the buttons move down with it.
  const CString text =
      u"The firmware update could not be started because the keyboard did not answer. Unplug the keyboard, plug "
      u"it in again, wait until its lights come on and then start the update once more from the version page.";
  WhenShown([](HWND box) {
    tv::test::PumpPending();
    UpdateWindow(box);
    RECT rc;
    GetClientRect(box, &rc);
    EXPECT_EQ(rc.right, 400);
    EXPECT_GT(rc.bottom, 210);
    const int textBottom = rc.bottom - 70;
    QImage shot = tv::platform::CaptureWindowImage(box);
    auto whiteIn = [&](int x0, int x1, int y0, int y1) {
      int n = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += (shot.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
      return n;
    };
    EXPECT_GT(whiteIn(15, 385, 30, 60), 0);                       // the first line
    EXPECT_GT(whiteIn(15, 385, textBottom - 40, textBottom), 0);  // the last line, at the area's end
    EXPECT_EQ(whiteIn(0, 400, textBottom, textBottom + 10), 0);   // nothing below it, above the buttons
    EXPECT_EQ(whiteIn(0, 15, 0, rc.bottom), 0);                   // nor beside it
    EXPECT_EQ(whiteIn(385, 400, 0, rc.bottom), 0);
    EXPECT_EQ(qAlpha(shot.pixel(0, 0)), 0);  // the rounded corners are holes, top and bottom
    EXPECT_EQ(qAlpha(shot.pixel(0, rc.bottom - 1)), 0);
    EXPECT_EQ(qAlpha(shot.pixel(200, rc.bottom / 2)), 255);
    CRect okRect;
    g_pCustomMessageBox->m_btnOK.GetWindowRect(&okRect);
    g_pCustomMessageBox->ScreenToClient(&okRect);
    EXPECT_EQ(okRect, CRect(160, rc.bottom - 60, 240, rc.bottom - 25));
    tv::test::SaveScreenshot(box, "ui_custom_message_box_long_text");
    EXPECT_TRUE(CloseCustomMessageBox());
  });
  CCustomMessageBox box(nullptr);
  box.m_strMessage = text;
  EXPECT_EQ(box.DoModal(), IDOK);
}

// The program's longest messages, with the file names they carry: each character that tells
// the user something shows, so the picture changes when it changes. A path is one long word;
// it breaks where it must instead of being cut at the box's edges.
TEST(CustomMessageBox, EveryCharacterOfTheLongestMessagesShows) {
  const CString profilePath =
      u"/home/someone/Documents/Tandrel Vrel/Profiles for the tournament/Evening_Practice_Profile_Version_7.WKD";
  CString sizeSentence;
  sizeSentence.Format(LoadText(436), 1234u, 69790u);
  CString damaged;
  damaged.Format(u"%s\n%s\n%s", LoadText(431).GetString(), profilePath.GetString(), sizeSentence.GetString());
  CString settings;
  settings.Format(LoadText(690),
                  u"/home/someone/.config/Tandrel Vrel/registry.ini.corrupt-20261213-191500");
  struct Case {
    const char* name;
    CString text;
    std::vector<int> places;  // indexes of characters that must show
  };
  const int pathStart = LoadText(431).GetLength() + 1;
  const Case cases[] = {
      {"damaged profile file", damaged,
       {0, pathStart, pathStart + profilePath.GetLength() - 1, damaged.GetLength() - 2}},
      {"profile write failed", LoadText(413), {0, LoadText(413).GetLength() - 2}},
      {"settings file kept aside", settings, {0, settings.GetLength() - 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSize size;
    const QImage original = ShownPicture(c.text, &size, nullptr);
    EXPECT_EQ(size.cx, 400);
    for (int place : c.places) {
      SCOPED_TRACE(place);
      ASSERT_LT(place, c.text.GetLength());
      CString changed = c.text;
      changed.SetAt(place, c.text[place] == u'W' ? u'M' : u'W');
      EXPECT_NE(ShownPicture(changed), original) << "the character at " << place << " does not show";
    }
  }
  ShownPicture(damaged, nullptr, "ui_custom_message_box_damaged_profile");
  ShownPicture(LoadText(413), nullptr, "ui_custom_message_box_write_failed");
  ShownPicture(settings, nullptr, "ui_custom_message_box_settings_kept_aside");
}

}  // namespace
