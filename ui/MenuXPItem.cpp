#include "ui/MenuXPItem.h"

#include <mutex>
#include <unordered_set>

namespace {

// Every live item, so that a menu can tell its own item data from any other value before it
// reads the tag through it.
std::mutex g_itemsMutex;
std::unordered_set<const CMenuXPItem*>& LiveItems() {
  static std::unordered_set<const CMenuXPItem*> items;
  return items;
}

}  // namespace

CMenuXPItem::CMenuXPItem() {
  std::lock_guard lock(g_itemsMutex);
  LiveItems().insert(this);
}

CMenuXPItem::~CMenuXPItem() {
  {
    std::lock_guard lock(g_itemsMutex);
    LiveItems().erase(this);
  }
  if (m_hIcon) ::DestroyIcon(m_hIcon);
}

CMenuXPItem* CMenuXPItem::FromItemData(ULONG_PTR data) {
  if (!data) return nullptr;
  auto* item = reinterpret_cast<CMenuXPItem*>(data);
  std::lock_guard lock(g_itemsMutex);
  if (!LiveItems().count(item)) return nullptr;
  return item->m_dwMagic == MenuItemTag ? item : nullptr;
}
