// MFC's image list: owns an HIMAGELIST (deleted with the object unless detached). FromHandle
// returns a temporary wrapper that does not own the list; temporaries live per thread until
// DeleteTempMap.
#pragma once

#include "platform/mfc/CDC.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/mfc/CRect.h"
#include "platform/win32/gdi/ImageList.h"

class CWnd;

class CImageList {
 public:
  CImageList() = default;
  virtual ~CImageList();
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  HIMAGELIST m_hImageList = nullptr;

  operator HIMAGELIST() const { return m_hImageList; }
  HIMAGELIST GetSafeHandle() const { return m_hImageList; }

  BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
  // Images cx wide cut from a bitmap resource; mask: the colour drawn transparent (CLR_NONE: none).
  BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
  BOOL Attach(HIMAGELIST list);
  HIMAGELIST Detach();
  BOOL DeleteImageList();

  int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
  BOOL GetImageInfo(int image, IMAGEINFO* info) const { return ImageList_GetImageInfo(m_hImageList, image, info); }
  COLORREF SetBkColor(COLORREF color) { return ImageList_SetBkColor(m_hImageList, color); }
  COLORREF GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }

  int Add(CBitmap* bitmap, CBitmap* mask);
  int Add(CBitmap* bitmap, COLORREF mask);
  int Add(HICON icon) { return ImageList_AddIcon(m_hImageList, icon); }
  BOOL Replace(int image, CBitmap* bitmap, CBitmap* mask);
  int Replace(int image, HICON icon) { return ImageList_ReplaceIcon(m_hImageList, image, icon); }
  BOOL Remove(int image) { return ImageList_Remove(m_hImageList, image); }

  BOOL Draw(CDC* dc, int image, POINT pt, UINT style);
  BOOL DrawEx(CDC* dc, int image, POINT pt, SIZE size, COLORREF background, COLORREF foreground, UINT style);
  HICON ExtractIcon(int image) { return ImageList_GetIcon(m_hImageList, image, 0); }

  // Dragging (platform/win32/user/ImageListDrag.h): points are relative to the lock window.
  BOOL BeginDrag(int nImage, CPoint ptHotSpot);
  static BOOL DragEnter(CWnd* pWndLock, CPoint point);
  static BOOL DragMove(CPoint pt);
  static BOOL DragLeave(CWnd* pWndLock);
  static void EndDrag();
  static BOOL DragShowNolock(BOOL bShow);

  static CImageList* FromHandle(HIMAGELIST list);
  static void DeleteTempMap();  // drops this thread's temporary wrappers

 private:
  bool m_temporary = false;
};
