#include "mainwindow/PopupMenus.h"

#include "ui/MenuXPText.h"

CMenuXP* g_pPopupMenuBar = nullptr;
CMenuXP* g_pPopupMenu = nullptr;

namespace {
constexpr char16_t kPopupTitle[] = u"&FILE";
}  // namespace

CMenuXP* BeginPopupMenu() {
  DeletePopupMenus();
  g_pPopupMenuBar = new CMenuXP;
  g_pPopupMenuBar->CreatePopupMenu();
  g_pPopupMenu = new CMenuXP;
  g_pPopupMenu->CreatePopupMenu();
  return g_pPopupMenu;
}

CMenuXP* FinishPopupMenu() {
  auto* pTitle = new CMenuXPText;
  pTitle->m_nID = 0;
  pTitle->m_strText = kPopupTitle;
  g_pPopupMenuBar->AppendItem(MF_POPUP, pTitle, g_pPopupMenu->GetSafeHmenu());
  return g_pPopupMenuBar;
}

void TrackBuiltPopupMenu(CMenuXP* pBar, CWnd* pOwner, int x, int y) {
  if (pBar) {
    if (CMenu* pPopup = pBar->GetSubMenu(0)) pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, x, y, pOwner);
  }
  DeletePopupMenus();
}

void DeletePopupMenus() {
  delete g_pPopupMenu;
  g_pPopupMenu = nullptr;
  delete g_pPopupMenuBar;
  g_pPopupMenuBar = nullptr;
}
