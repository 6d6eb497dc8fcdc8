// CMacroDlg: the popup menus of the three lists, opened from their buttons and by right-clicks.
#include <span>

#include "mainwindow/MacroDlg.h"
#include "mainwindow/MacroDlgShared.h"
#include "mainwindow/PopupMenus.h"
#include "platform/win32/user/WinUser.h"
#include "ui/MenuXPText.h"
#include "ui/Texts.h"

using namespace macropage;

CMenuXP* CMacroDlg::CreateMacroPopupMenu(int nSource) {
  struct Entry {
    UINT nText;
    UINT nCommand;
    bool bNeedsSelection;
  };
  static constexpr Entry kMacroEntries[] = {
      {IDS_RECORD, ID_MACRO_RECORD, false},      {IDS_MACRO_ADD, ID_MACRO_ADD, false},
      {IDS_DELETE, ID_MACRO_DELETE, true},       {IDS_RENAME, ID_MACRO_RENAME, true},
      {IDS_MENU_OPEN, ID_MACRO_FILE_OPEN, false}, {IDS_MENU_SAVE_AS, ID_MACRO_FILE_SAVE_AS, false},
      {IDS_MENU_ADD_FILE, ID_MACRO_FILE_ADD, false},
  };
  static constexpr Entry kItemEntries[] = {
      {IDS_MACRO_KEYBOARD, ID_MACRO_ITEM_KEYBOARD, false}, {IDS_MACRO_MOUSE, ID_MACRO_ITEM_MOUSE, false},
      {IDS_MACRO_DELAY, ID_MACRO_ITEM_DELAY, false},       {IDS_DELETE, ID_MACRO_ITEM_DELETE, true},
      {IDS_EDIT, ID_MACRO_ITEM_EDIT, true},          {IDS_DELETE_ALL, ID_MACRO_ITEM_DELETE_ALL, false},
  };
  static constexpr Entry kDeviceEntries[] = {
      {IDS_DELETE, ID_MACRO_DELETE, true},
      {IDS_LOAD, ID_MACRO_LOAD_DEVICE, true},
  };
  std::span<const Entry> entries = kMacroEntries;
  const CListCtrl* pList = &m_lstMacros;
  if (nSource == kPopupItems) {
    entries = kItemEntries;
    pList = &m_lstItems;
  } else if (nSource == kPopupDevice) {
    entries = kDeviceEntries;
    pList = &m_lstDeviceMacros;
  }
  const bool bSelection = pList->GetSelectedCount() > 0;
  CMenuXP* pMenu = BeginPopupMenu();
  for (const Entry& e : entries) {
    auto* pItem = new CMenuXPText;
    pItem->m_nID = e.nCommand;
    pItem->m_strText = LoadText(e.nText);
    pMenu->AppendItem(MF_STRING | (e.bNeedsSelection && !bSelection ? MF_GRAYED : 0u), pItem);
  }
  return FinishPopupMenu();
}

void CMacroDlg::OpenMacroPopupMenu(int nSource, int x, int y) {
  m_nPopupSource = nSource;
  TrackBuiltPopupMenu(CreateMacroPopupMenu(nSource), this, x, y);
}

namespace {
POINT ButtonCorner(const CWnd& button) {
  CRect rc;
  button.GetWindowRect(&rc);
  return POINT{rc.left, rc.bottom};
}
POINT CursorPoint() {
  POINT pt{};
  ::GetCursorPos(&pt);
  return pt;
}
}  // namespace

void CMacroDlg::OnBnClickedPopupMacros() {
  const POINT pt = ButtonCorner(m_btnPopupMacros);
  OpenMacroPopupMenu(kPopupMacros, pt.x, pt.y);
}

void CMacroDlg::OnBnClickedPopupItems() {
  const POINT pt = ButtonCorner(m_btnPopupItems);
  OpenMacroPopupMenu(kPopupItems, pt.x, pt.y);
}

void CMacroDlg::OnBnClickedPopupDevice() {
  const POINT pt = ButtonCorner(m_btnPopupDevice);
  OpenMacroPopupMenu(kPopupDevice, pt.x, pt.y);
}

void CMacroDlg::OnNMRClickMacroList(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  const POINT pt = CursorPoint();
  OpenMacroPopupMenu(kPopupMacros, pt.x, pt.y);
}

void CMacroDlg::OnNMRClickItemList(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  if (m_lstItems.GetSelectedCount() == 0) return;
  const POINT pt = CursorPoint();
  OpenMacroPopupMenu(kPopupItems, pt.x, pt.y);
}

void CMacroDlg::OnNMRClickDeviceList(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  if (m_lstDeviceMacros.GetSelectedCount() == 0) return;
  const POINT pt = CursorPoint();
  OpenMacroPopupMenu(kPopupDevice, pt.x, pt.y);
}
