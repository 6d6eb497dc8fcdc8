// Input methods into edits: committed text becomes characters within the edit's limit (never
// half a surrogate pair), the string being composed is shown underlined at the caret without
// becoming text, and the top-level window answers Qt's questions about the focus window.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "UiTestSupport.h"
#include "platform/mfc/CButton.h"
#include "platform/mfc/CEdit.h"
#include "platform/internal/win32/user/WindowCapture.h"
#include "platform/internal/win32/user/WindowRecord.h"
#include "platform/internal/win32/user/WindowWidget.h"

namespace {

constexpr UINT kEditId = 10;

class Host : public CWnd {
 public:
  std::vector<UINT> codes;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND && LOWORD(wParam) == kEditId) codes.push_back(HIWORD(wParam));
    return CWnd::WindowProc(message, wParam, lParam);
  }
  void Make() { ASSERT_TRUE(CreateEx(0, nullptr, u"Name", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 120), nullptr, 0)); }
  QWidget* Widget() const { return tv::win::FindWindowRecord(m_hWnd)->widget; }
  bool Saw(UINT code) const { return std::find(codes.begin(), codes.end(), code) != codes.end(); }
};

void Commit(QWidget* w, const QString& commit, const QString& preedit = QString(), int cursor = -1) {
  QList<QInputMethodEvent::Attribute> attributes;
  if (cursor >= 0) attributes << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, cursor, 1, QVariant());
  QInputMethodEvent e(preedit, attributes);
  if (!commit.isEmpty()) e.setCommitString(commit);
  QCoreApplication::sendEvent(w, &e);
}

QVariant Query(QWidget* w, Qt::InputMethodQuery query) {
  QInputMethodQueryEvent e(query);
  QCoreApplication::sendEvent(w, &e);
  return e.value(query);
}

std::u16string TextOf(CWnd& wnd) {
  CString t;
  wnd.GetWindowText(t);
  return std::u16string(t.GetString());
}

TEST(InputMethod, CommittedTextHonoursTheLimitAndKeepsPairsWhole) {
  struct Case {
    const char* what;
    int limit;
    const char16_t* initial;
    QString commit;
    std::u16string expected;
    bool maxText;
  };
  const Case cases[] = {
      {"hangul syllables", 5, u"", QString::fromUtf8("한글"), u"한글", false},
      {"cut at the limit", 3, u"가나", QString::fromUtf8("다라"), u"가나다", true},
      {"a pair that does not fit is left out whole", 3, u"가나", QString::fromUtf8("😀"), u"가나", true},
      {"a pair that fits", 4, u"가나", QString::fromUtf8("😀"), u"가나😀", false},
      {"text after a pair", 6, u"😀", QString::fromUtf8("한글"), u"😀한글", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Host host;
    host.Make();
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(20, 20, 280, 50), &host, kEditId));
    edit.SetLimitText(static_cast<UINT>(c.limit));
    edit.SetWindowText(c.initial);
    edit.SetSel(100, 100);
    edit.SetFocus();
    host.codes.clear();
    Commit(host.Widget(), c.commit);
    EXPECT_EQ(TextOf(edit), c.expected);
    EXPECT_EQ(host.Saw(EN_MAXTEXT), c.maxText);
    host.DestroyWindow();
  }
}

TEST(InputMethod, ComposingIsShownAtTheCaretUntilCommitted) {
  Host host;
  host.Make();
  CEdit edit, readOnly;
  CButton button;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(20, 20, 280, 50), &host, kEditId));
  ASSERT_TRUE(readOnly.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_READONLY, CRect(20, 60, 150, 90), &host, 11));
  ASSERT_TRUE(button.Create(u"OK", WS_CHILD | WS_VISIBLE, CRect(160, 60, 280, 90), &host, 12));
  QWidget* w = host.Widget();
  edit.SetWindowText(u"ab");
  edit.SetSel(2, 2);
  edit.SetFocus();
  EXPECT_TRUE(w->testAttribute(Qt::WA_InputMethodEnabled));
  EXPECT_TRUE(Query(w, Qt::ImEnabled).toBool());
  const QRect before = Query(w, Qt::ImCursorRectangle).toRect();
  EXPECT_GT(before.left(), 20);
  EXPECT_GE(before.top(), 20);
  EXPECT_LE(before.bottom(), 50);

  // Composing: the text stays, the caret moves behind the composed syllable, which is
  // underlined in the text colour.
  Commit(w, QString(), QString::fromUtf8("한"), 1);
  EXPECT_EQ(TextOf(edit), u"ab");
  const QRect composing = Query(w, Qt::ImCursorRectangle).toRect();
  EXPECT_GT(composing.left(), before.left() + 4);
  const QImage shot = tv::platform::CaptureWindowImage(host.m_hWnd);
  bool underlined = false;
  for (int y = 20; y < 50 && !underlined; ++y) {
    bool run = true;
    for (int x = before.left() + 1; x < composing.left() - 1 && run; ++x)
      run = shot.pixel(x, y) == qRgb(0xE4, 0xE4, 0xE4);
    underlined = run;
  }
  EXPECT_TRUE(underlined);
  if (const char* dir = std::getenv("TV_TEST_ARTIFACTS")) {  // for a look: ime_composing.png
    QDir().mkpath(dir);
    shot.save(QString::fromUtf8(dir) + "/ime_composing.png");
  }

  // A Korean input method commits a syllable while it starts the next one.
  Commit(w, QString::fromUtf8("한"), QString::fromUtf8("ㄱ"), 1);
  EXPECT_EQ(TextOf(edit), u"ab한");
  Commit(w, QString::fromUtf8("글"));
  EXPECT_EQ(TextOf(edit), u"ab한글");
  const QRect after = Query(w, Qt::ImCursorRectangle).toRect();
  EXPECT_GT(after.left(), composing.left());

  // Losing the focus drops what was being composed; a read-only edit and a button take none.
  Commit(w, QString(), QString::fromUtf8("ㅎ"), 1);
  readOnly.SetFocus();
  EXPECT_FALSE(w->testAttribute(Qt::WA_InputMethodEnabled));
  EXPECT_FALSE(Query(w, Qt::ImEnabled).toBool());
  Commit(w, QString::fromUtf8("글"));
  EXPECT_EQ(TextOf(readOnly), u"");
  button.SetFocus();
  EXPECT_FALSE(Query(w, Qt::ImEnabled).toBool());
  edit.SetFocus();
  EXPECT_TRUE(w->testAttribute(Qt::WA_InputMethodEnabled));
  EXPECT_EQ(TextOf(edit), u"ab한글");
  host.DestroyWindow();
}

}  // namespace
