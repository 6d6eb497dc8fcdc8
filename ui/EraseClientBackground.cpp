#include "ui/EraseClientBackground.h"

#include "platform/mfc/CGdiObject.h"
#include "platform/mfc/CRect.h"

void EraseClientBackground(const CWnd& wnd, CDC* pDC, COLORREF colour) {
  CRect rc;
  wnd.GetClientRect(&rc);
  CDC mem;
  mem.CreateCompatibleDC(pDC);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(pDC, rc.Width(), rc.Height());
  CBitmap* old = mem.SelectObject(&bitmap);
  mem.FillSolidRect(&rc, colour);
  pDC->BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
  mem.SelectObject(old);
}
