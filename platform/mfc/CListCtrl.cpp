#include "platform/mfc/CListCtrl.h"

#include <vector>

CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
  std::vector<WCHAR> buffer(256);
  for (;;) {
    const int n = GetItemText(nItem, nSubItem, buffer.data(), static_cast<int>(buffer.size()));
    if (n < static_cast<int>(buffer.size()) - 1) return CString(buffer.data(), n);
    buffer.resize(buffer.size() * 2);
  }
}

CImageList* CListCtrl::CreateDragImage(int nItem, LPPOINT lpPoint) {
  POINT at{0, 0};
  auto list = reinterpret_cast<HIMAGELIST>(
      SendMessage(LVM_CREATEDRAGIMAGE, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&at)));
  if (!list) return nullptr;
  if (lpPoint) *lpPoint = at;
  auto* image = new CImageList;
  image->Attach(list);
  return image;
}
