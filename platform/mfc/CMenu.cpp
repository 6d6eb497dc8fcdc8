#include "platform/mfc/CMenu.h"

#include <map>
#include <memory>

namespace {

std::map<HMENU, CMenu*>& Permanent() {
  static std::map<HMENU, CMenu*> map;
  return map;
}
std::map<HMENU, std::unique_ptr<CMenu>>& Temporary() {
  static std::map<HMENU, std::unique_ptr<CMenu>> map;
  return map;
}

// The permanent CMenu of the menu an owner-drawn item belongs to: the item with this data (and
// this id, unless it opens a sub-menu, whose id is 0).
CMenu* MenuOfItem(UINT id, ULONG_PTR data) {
  for (auto& [h, menu] : Permanent()) {
    const int n = ::GetMenuItemCount(h);
    for (int i = 0; i < n; ++i) {
      MENUITEMINFOW info{};
      info.cbSize = sizeof(info);
      info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA;
      if (!::GetMenuItemInfoW(h, static_cast<UINT>(i), TRUE, &info) || !(info.fType & MFT_OWNERDRAW)) continue;
      if (info.dwItemData == data && (info.hSubMenu || info.wID == id)) return menu;
    }
  }
  return nullptr;
}

BOOL DrawMenuItem(LPDRAWITEMSTRUCT dis) {
  CMenu* menu = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(dis->hwndItem));
  if (!menu) return FALSE;
  menu->DrawItem(dis);
  return TRUE;
}

BOOL MeasureMenuItem(LPMEASUREITEMSTRUCT mis) {
  CMenu* menu = MenuOfItem(mis->itemID, mis->itemData);
  if (!menu) return FALSE;
  menu->MeasureItem(mis);
  return TRUE;
}

}  // namespace

CMenu::CMenu() {
  CWnd::s_pfnMenuDrawItem = DrawMenuItem;
  CWnd::s_pfnMenuMeasureItem = MeasureMenuItem;
}

CMenu::~CMenu() {
  if (m_hMenu && !m_temporary) DestroyMenu();
}

CMenu* CMenu::FromHandlePermanent(HMENU hMenu) {
  auto it = Permanent().find(hMenu);
  return it == Permanent().end() ? nullptr : it->second;
}

CMenu* CMenu::FromHandle(HMENU hMenu) {
  if (!hMenu) return nullptr;
  if (CMenu* p = FromHandlePermanent(hMenu)) return p;
  auto& temp = Temporary()[hMenu];
  if (!temp) {
    temp = std::make_unique<CMenu>();
    temp->m_hMenu = hMenu;
    temp->m_temporary = true;
  }
  return temp.get();
}

void CMenu::DeleteTempMap() { Temporary().clear(); }

BOOL CMenu::Attach(HMENU hMenu) {
  if (!hMenu || m_hMenu) return FALSE;
  m_hMenu = hMenu;
  Permanent()[hMenu] = this;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU h = m_hMenu;
  if (h && Permanent()[h] == this) Permanent().erase(h);
  m_hMenu = nullptr;
  return h;
}

BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  HMENU h = Detach();
  // Temporary wrappers of this menu and its sub-menus go stale with it.
  Temporary().erase(h);
  return ::DestroyMenu(h);
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
  WCHAR buffer[512] = {};
  const int n = ::GetMenuStringW(m_hMenu, nIDItem, buffer, 512, nFlags);
  rString = buffer;
  return n;
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const {
  const HMENU menu = ::GetSystemMenu(m_hWnd, bRevert);
  return menu ? CMenu::FromHandle(menu) : nullptr;
}
