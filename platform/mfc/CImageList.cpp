#include "platform/mfc/CImageList.h"

#include <memory>
#include <unordered_map>

namespace {

using TempMapType = std::unordered_map<HIMAGELIST, std::unique_ptr<CImageList>>;

TempMapType& TempMap() {
  thread_local TempMapType map;
  return map;
}

}  // namespace

CImageList::~CImageList() {
  if (!m_temporary) DeleteImageList();
}

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
  return Attach(ImageList_Create(cx, cy, flags, initial, grow));
}

BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask) {
  return Attach(ImageList_LoadBitmapResource(bitmapId, cx, grow, mask));
}

BOOL CImageList::Attach(HIMAGELIST list) {
  if (!list) return FALSE;
  if (m_hImageList && !m_temporary) ImageList_Destroy(m_hImageList);
  m_hImageList = list;
  return TRUE;
}

HIMAGELIST CImageList::Detach() {
  HIMAGELIST list = m_hImageList;
  m_hImageList = nullptr;
  return list;
}

BOOL CImageList::DeleteImageList() {
  if (!m_hImageList) return FALSE;
  return ImageList_Destroy(Detach());
}

int CImageList::Add(CBitmap* bitmap, CBitmap* mask) {
  if (!bitmap) return -1;
  return ImageList_Add(m_hImageList, static_cast<HBITMAP>(bitmap->m_hObject),
                       mask ? static_cast<HBITMAP>(mask->m_hObject) : nullptr);
}

int CImageList::Add(CBitmap* bitmap, COLORREF mask) {
  if (!bitmap) return -1;
  return ImageList_AddMasked(m_hImageList, static_cast<HBITMAP>(bitmap->m_hObject), mask);
}

BOOL CImageList::Replace(int image, CBitmap* bitmap, CBitmap* mask) {
  if (!bitmap) return FALSE;
  return ImageList_Replace(m_hImageList, image, static_cast<HBITMAP>(bitmap->m_hObject),
                           mask ? static_cast<HBITMAP>(mask->m_hObject) : nullptr);
}

BOOL CImageList::Draw(CDC* dc, int image, POINT pt, UINT style) {
  if (!dc) return FALSE;
  return ImageList_Draw(m_hImageList, image, dc->m_hDC, pt.x, pt.y, style);
}

BOOL CImageList::DrawEx(CDC* dc, int image, POINT pt, SIZE size, COLORREF background, COLORREF foreground,
                        UINT style) {
  if (!dc) return FALSE;
  return ImageList_DrawEx(m_hImageList, image, dc->m_hDC, pt.x, pt.y, size.cx, size.cy, background, foreground,
                          style);
}

CImageList* CImageList::FromHandle(HIMAGELIST list) {
  if (!list) return nullptr;
  auto& map = TempMap();
  // Wrappers of lists destroyed since are dropped before a new one is made.
  for (auto it = map.begin(); it != map.end();) {
    if (!tv::imagelist::IsImageList(it->first))
      it = map.erase(it);
    else
      ++it;
  }
  auto it = map.find(list);
  if (it != map.end()) {
    it->second->m_hImageList = list;
    return it->second.get();
  }
  auto wrapper = std::make_unique<CImageList>();
  wrapper->m_hImageList = list;
  wrapper->m_temporary = true;
  CImageList* result = wrapper.get();
  map.emplace(list, std::move(wrapper));
  return result;
}

void CImageList::DeleteTempMap() { TempMap().clear(); }
