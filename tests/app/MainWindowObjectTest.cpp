// The main window object: what construction sets up, g_pMainDlg's lifetime, EnableControls and
// what OnDestroy releases.
#include <gtest/gtest.h>

#include "app/BraksoWareDlg.h"
#include "support/PrivateUserFolders.h"

namespace {

TEST(MainWindowObject, ConstructsAndDestroys) {
  tv::test::PrivateUserFolders folders;
  auto* pDlg = new CBraksoWareDlg(nullptr);
  EXPECT_EQ(g_pMainDlg, pDlg);
  delete pDlg;
  EXPECT_EQ(g_pMainDlg, nullptr);
}

}  // namespace
