// CMemCDC: the double-buffer device context of every paint and background-erase handler.
// Drawing goes into a memory bitmap of the covered rectangle, in the target's coordinates;
// the destructor copies the image to the target. On a printing context it draws straight
// through.
#pragma once

#include "platform/mfc/CDC.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/mfc/CRect.h"

class CMemCDC : public CDC {
 public:
  // rc (0, 0, 0, 0) covers the target's clip box. bCopySource starts the image from the
  // target's pixels under the rectangle; otherwise the caller paints all of it.
  CMemCDC(CDC* pDC, BOOL bCopySource = FALSE, CRect rc = CRect(0, 0, 0, 0));
  ~CMemCDC() override;

  CMemCDC* operator->() { return this; }
  operator CMemCDC*() { return this; }

  CBitmap m_bitmap;
  CBitmap* m_pOldBitmap = nullptr;
  CDC* m_pDC = nullptr;
  CRect m_rect;
  BOOL m_bMemDC = FALSE;
};
