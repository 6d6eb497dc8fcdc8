#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>

#include "platform/mfc/CWaitCursor.h"

namespace {

TEST(WaitCursor, ShownWhileTheOutermostObjectLives) {
  int argc = 1;
  char name[] = "cursor";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
  {
    CWaitCursor outer;
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    {
      CWaitCursor inner;
      inner.Restore();
      EXPECT_EQ(CWaitCursor::ActiveCount(), 2);
    }
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(CWaitCursor::ActiveCount(), 0);
}

TEST(WaitCursor, WithoutAGuiOnlyCounts) {
  {
    CWaitCursor wait;
    EXPECT_EQ(CWaitCursor::ActiveCount(), 1);
  }
  EXPECT_EQ(CWaitCursor::ActiveCount(), 0);
}

}  // namespace
